// Module resources on Windows: the executable's resource section, found with
// FindResourceW/LoadResource/LockResource. Registered blobs (tests) come
// first so a test can stand in for a resource the executable lacks.
#include <windows.h>

#include <map>
#include <mutex>
#include <utility>

#include "platform/module_resources.h"

namespace Platform {
namespace {

using Key = std::pair<std::wstring, std::wstring>;

struct ResourceTable {
  std::mutex lock;
  std::map<Key, ModuleResource> entries;
};

ResourceTable& Table() {
  static ResourceTable table;
  return table;
}

Key IdKey(const std::wstring& type, unsigned id) { return {type, L"#" + std::to_wstring(id)}; }

bool FindRegistered(const Key& key, ModuleResource& out) {
  ResourceTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.entries.find(key);
  if (it == table.entries.end()) return false;
  out = it->second;
  return true;
}

void Register(Key key, const uint8_t* data, size_t size) {
  ResourceTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  table.entries[std::move(key)] = ModuleResource{data, size};
}

bool FindInModule(const std::wstring& type, LPCWSTR name, ModuleResource& out) {
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC info = ::FindResourceW(module, name, type.c_str());
  if (info == nullptr) return false;
  HGLOBAL loaded = ::LoadResource(module, info);
  if (loaded == nullptr) return false;
  const void* data = ::LockResource(loaded);
  if (data == nullptr) return false;
  out = ModuleResource{static_cast<const uint8_t*>(data), ::SizeofResource(module, info)};
  return true;
}

}  // namespace

bool FindModuleResource(const std::wstring& type, unsigned id, ModuleResource& out) {
  if (FindRegistered(IdKey(type, id), out)) return true;
  return id <= 0xFFFF && FindInModule(type, MAKEINTRESOURCEW(id), out);
}

bool FindModuleResource(const std::wstring& type, const std::wstring& name, ModuleResource& out) {
  if (FindRegistered({type, name}, out)) return true;
  return FindInModule(type, name.c_str(), out);
}

void RegisterModuleResource(const std::wstring& type, unsigned id, const uint8_t* data, size_t size) {
  Register(IdKey(type, id), data, size);
}

void RegisterModuleResource(const std::wstring& type, const std::wstring& name, const uint8_t* data,
                            size_t size) {
  Register({type, name}, data, size);
}

bool UnregisterModuleResource(const std::wstring& type, unsigned id) {
  ResourceTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.entries.erase(IdKey(type, id)) > 0;
}

}  // namespace Platform
