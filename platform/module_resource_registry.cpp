/*
 * Keeps one process-wide map from a (type, name) pair to a stored ModuleResource, guarded by a
 * mutex, and answers lookups by copying the entry out. Numeric ids become the name "#" plus the
 * decimal id, so id 5 and the name "#5" are one key. Registering a key again replaces its entry;
 * only id-keyed entries can be unregistered.
 */
#include "platform/module_resource_registry.h"

#include <map>
#include <mutex>
#include <utility>

namespace Platform {
namespace {

using Key = std::pair<std::wstring, std::wstring>;

struct ResourceTable {
  std::mutex lock;
  std::map<Key, ModuleResource> entries;
};

ResourceTable& Table() {
  static ResourceTable table;  // constructed on first use, so registrars may run in any order
  return table;
}

// Id 42 of type L"X" becomes {L"X", L"#42"}, the same entry a registration under the name L"#42"
// would use.
Key IdKey(const std::wstring& type, unsigned id) { return {type, L"#" + std::to_wstring(id)}; }

bool Find(const Key& key, ModuleResource& out) {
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
  // operator[] inserts or overwrites, so a second registration of the same key replaces the first
  // without any error.
  table.entries[std::move(key)] = ModuleResource{data, size};
}

}  // namespace

bool FindRegisteredResource(const std::wstring& type, unsigned id, ModuleResource& out) {
  return Find(IdKey(type, id), out);
}

bool FindRegisteredResource(const std::wstring& type, const std::wstring& name, ModuleResource& out) {
  return Find({type, name}, out);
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
  // A map erases 0 or 1 entries, so false means the id was not registered.
  return table.entries.erase(IdKey(type, id)) > 0;
}

}  // namespace Platform
