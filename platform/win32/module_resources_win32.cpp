// Module resources on Windows: the executable's resource section, found with
// FindResourceW/LoadResource/LockResource. Registered blobs (tests) come
// first so a test can stand in for a resource the executable lacks.
#include <windows.h>

#include "platform/module_resource_registry.h"

namespace Platform {
namespace {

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
  if (FindRegisteredResource(type, id, out)) return true;
  return id <= 0xFFFF && FindInModule(type, MAKEINTRESOURCEW(id), out);
}

bool FindModuleResource(const std::wstring& type, const std::wstring& name, ModuleResource& out) {
  if (FindRegisteredResource(type, name, out)) return true;
  return FindInModule(type, name.c_str(), out);
}

}  // namespace Platform
