// For the platforms' module-resource lookup: the process-wide table of
// blobs registered at run time (linked-in blobs on POSIX, test stand-ins on
// every platform). Numeric ids and names share one key space per type, as
// on Windows where an id is a name that happens to be a small integer.
#pragma once
#include <string>

#include "platform/module_resources.h"

namespace Platform {

bool FindRegisteredResource(const std::wstring& type, unsigned id, ModuleResource& out);
bool FindRegisteredResource(const std::wstring& type, const std::wstring& name, ModuleResource& out);

}  // namespace Platform
