// The shell's "open" verb: a web address or document goes to the desktop's
// handler, a program is started on its own. Fire and forget: the opened
// program is not waited for and outlives us.
// POSIX: addresses and documents through "xdg-open"; programs are started
// directly. `maximized` is a wish the desktop may ignore.
#pragma once
#include <string>

namespace Platform {

// False when nothing could be started.
bool ShellOpen(const std::wstring& target, const std::wstring& workingFolder = std::wstring(),
               bool maximized = false);

}  // namespace Platform
