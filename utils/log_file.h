// The optional log file for support cases: every log record is also
// appended to one file, UTF-8, one record per line (inner line breaks become
// blanks), flushed per record. Off until a path is set. Thread-safe.
#pragma once
#include <string>

namespace Utils {

// Opens `path` for appending (an empty path switches the file off); false
// when it cannot be opened, or is a link or someone else's file, and the
// file stays off.
bool SetLogFile(const std::wstring& path);
// Appends one record when a log file is set; never fails its caller.
void AppendToLogFile(const std::wstring& record);

}  // namespace Utils
