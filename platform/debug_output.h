// Debug-output channel: one call hands over one complete log record.
// Windows: the system's debug-output channel (a debugger or a viewer of it).
// POSIX: nothing by default, so a console stays quiet. With the console copy
// switched on, every record is also written to stderr in a single write of
// its UTF-8 bytes. Tests may capture records instead; capture replaces both
// while it is installed.
#pragma once
#include <functional>
#include <string>

namespace Platform {

void DebugOutput(const std::wstring& record);

// Switches the copy of every record to stderr on or off (off at start).
void SetDebugOutputToConsole(bool on);
bool DebugOutputToConsole();

using DebugOutputCapture = std::function<void(const std::wstring& record)>;
// Installs (or, with an empty function, removes) the process-wide capture.
void SetDebugOutputCapture(DebugOutputCapture capture);

}  // namespace Platform
