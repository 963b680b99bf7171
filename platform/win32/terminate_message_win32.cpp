// The C++ runtime's default handler for an uncaught exception prints the
// exception's demangled type to standard error before it aborts. A GUI
// program has no standard error to print to, and the demangler it needs is
// about 50 KB of the download stub. This one aborts at once; the crash hook
// (which installs its own handler) reports the crash as before.
#include <cstdlib>

namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
