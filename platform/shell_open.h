// The shell's "open" verb: a web address or document goes to the desktop's
// handler, a program is started on its own. Fire and forget: the opened
// program is not waited for and outlives us.
// Windows: an elevated process has the desktop shell open the target with
// the desktop user's own, unelevated token; when the shell cannot be asked,
// nothing is opened (never anything elevated). Without elevation the target
// is opened directly.
// POSIX: addresses and documents through "xdg-open"; programs are started
// directly. `maximized` is a wish the desktop may ignore.
#pragma once
#include <string>

namespace Platform {

// False when nothing could be started (Windows, elevated: when the desktop
// shell could not be asked; whether it then starts the target is its business).
bool ShellOpen(const std::wstring& target, const std::wstring& workingFolder = std::wstring(),
               bool maximized = false);

}  // namespace Platform
