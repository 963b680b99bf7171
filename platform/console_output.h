// Standard output for a program that may have no console of its own. A
// Windows GUI-subsystem program gets none: when its output and error handles
// were not redirected, it attaches to the console of the parent that started
// it (if any) and points stdout and stderr there. POSIX: nothing to do.
#pragma once

namespace Platform {

// True when stdout leads somewhere (a redirected handle, the parent's
// console, or always on POSIX).
bool ConnectStandardOutput();

}  // namespace Platform
