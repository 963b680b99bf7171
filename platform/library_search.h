// Where the process may load DLLs from. An elevated installer started from
// the Downloads folder must never load a DLL that someone dropped beside
// it: on Windows every later library load is limited to System32, and the
// system DLLs the program imports with delay are loaded from System32 by
// full path. POSIX programs have no such search order: nothing to do there.
#pragma once

namespace Platform {

// Call first in the entry point; safe to call again.
void RestrictLibrarySearchToSystem();

}  // namespace Platform
