// The C runtime's _putenv_s keeps its own copy (getenv) and the process's
// block (GetEnvironmentVariableW) in step; an empty value removes the name.
#include <stdlib.h>

#include "platform/environment.h"

namespace Platform {

bool SetEnvironmentValue(const char* name, const char* value) {
  return ::_putenv_s(name, value != nullptr ? value : "") == 0;
}

}  // namespace Platform
