/*
 * Uses setenv, which overwrites an existing value, or unsetenv for a null value.
 */
#include "platform/environment.h"

#include <stdlib.h>

namespace Platform {

bool SetEnvironmentValue(const char* name, const char* value) {
  return value != nullptr ? ::setenv(name, value, 1) == 0 : ::unsetenv(name) == 0;
}

}  // namespace Platform
