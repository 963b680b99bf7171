// New GUIDs on Windows: CoCreateGuid.
#include <objbase.h>

#include <cstring>

#include "platform/guid.h"

namespace Platform {

Guid NewGuid() {
  GUID system{};
  Guid out;
  // If the system cannot create a GUID, the Guid is returned as default-constructed.
  if (FAILED(::CoCreateGuid(&system))) return out;
  out.data1 = system.Data1;
  out.data2 = system.Data2;
  out.data3 = system.Data3;
  std::memcpy(out.data4, system.Data4, sizeof(out.data4));
  return out;
}

}  // namespace Platform
