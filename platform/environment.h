// The process's environment variables, changed in place (tests point the
// probes at scratch folders this way). Names and values are narrow, as the
// C runtime's getenv reads them.
#pragma once

namespace Platform {

// Sets `name` to `value`; a null `value` removes the variable. False when
// the runtime refuses.
bool SetEnvironmentValue(const char* name, const char* value);

}  // namespace Platform
