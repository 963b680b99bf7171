// Module resources on POSIX: the blobs linked into the executable register
// themselves before main() runs, so the lookup is the registry's.
#include "platform/module_resource_registry.h"

namespace Platform {

bool FindModuleResource(const std::wstring& type, unsigned id, ModuleResource& out) {
  return FindRegisteredResource(type, id, out);
}

bool FindModuleResource(const std::wstring& type, const std::wstring& name, ModuleResource& out) {
  return FindRegisteredResource(type, name, out);
}

}  // namespace Platform
