// The installer's own place for a download that outlives the run. It
// belongs to the installer and to nobody else who could change what a later
// (perhaps elevated) run takes from it:
//   POSIX:   "velmora-resume" in the user's cache folder ($XDG_CACHE_HOME or
//            ~/.cache), 0700 and the user's own, never a link.
//   Windows: unelevated, %LOCALAPPDATA%\VelmoraResume, for the user and
//            SYSTEM alone; elevated, %ProgramData%\VelmoraResume, owned by
//            the administrators with a protected DACL (administrators and
//            SYSTEM), no reparse point on the way. A folder of that name
//            that someone else made is never used.
#pragma once
#include <string>

namespace Platform {

// Makes the folder when it is missing; empty when no safe folder can be had.
std::wstring ResumeFolder();

}  // namespace Platform
