/*
 * Standard output needs no connecting here, so this returns true.
 */
#include "platform/console_output.h"

namespace Platform {

bool ConnectStandardOutput() { return true; }

}  // namespace Platform
