/*
 * Builds and emits log records. The statement macros capture the local time and a function name
 * worked out once per site, and CombineLogFormat puts the prefix format before the message format.
 * DebugLogPrintf then formats the whole record once and hands that same string to the debug
 * output, the log file and the observers, in that order.
 */
#include "utils/log.h"

#include <cstdarg>

#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/process_info.h"
#include "utils/log_file.h"
#include "utils/log_observer.h"
#include "utils/wide_format.h"

namespace Utils {

LogTime CaptureLogTime() {
  const Platform::LocalTime now = Platform::LocalTimeNow();
  return LogTime{now.year, now.month, now.day, now.hour, now.minute, now.second, now.millisecond};
}

std::wstring QualifiedFunctionName(const char* prettyFunction) {
  std::string text = prettyFunction ? prettyFunction : "";
  // A GCC-style pretty name can end in a template binding list such as " [with T = int]"; it is
  // cut first so its blanks and brackets do not mislead the later steps.
  const size_t with = text.find(" [with ");
  if (with != std::string::npos) text.resize(with);

  // Drop every parenthesised group: argument lists and lambda signatures.
  std::string flat;
  int depth = 0;
  for (char c : text) {
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // An unmatched ')' is ignored, because a negative depth would drop all the text after it.
      if (depth > 0) --depth;
    } else if (depth == 0) {
      flat += c;
    }
  }
  // Trailing qualifiers of member functions.
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    while (!flat.empty() && flat.back() == ' ') flat.pop_back();
    for (const char* word : {" const", " volatile", " noexcept", " &&", " &"}) {
      const std::string w(word);
      if (flat.size() >= w.size() && flat.compare(flat.size() - w.size(), w.size(), w) == 0) {
        flat.resize(flat.size() - w.size());
        trimmed = true;
      }
    }
  }
  // The return type ends at the last blank outside template brackets.
  size_t start = 0;
  int angle = 0;
  for (size_t i = 0; i < flat.size(); ++i) {
    if (flat[i] == '<') ++angle;
    if (flat[i] == '>' && angle > 0) --angle;
    // In "void Foo::Bar" the start moves past the blank, giving "Foo::Bar"; in "std::map<int, int>
    // Foo::Get" the blank inside the brackets is skipped.
    if (flat[i] == ' ' && angle == 0) start = i + 1;
  }
  const std::string name = flat.substr(start);
  return std::wstring(name.begin(), name.end());  // identifiers are ASCII
}

std::wstring CombineLogFormat(const wchar_t* messageFormat, bool appendLineEnd) {
  std::wstring combined = kLogPrefix;
  if (messageFormat != nullptr) combined += messageFormat;
  if (appendLineEnd) combined += L"\r\n";
  return combined;
}

int LogProcessId() { return static_cast<int>(Platform::CurrentProcessId()); }
int LogThreadId() { return static_cast<int>(Platform::CurrentThreadId()); }

void DebugLogPrintf(const wchar_t* format, ...) {
  try {
    va_list args;
    va_start(args, format);
    const std::wstring record = FormatWideV(format, args);
    va_end(args);
    // An empty record is not passed to any of the three outputs.
    if (record.empty()) return;
    Platform::DebugOutput(record);
    AppendToLogFile(record);
    NotifyLogObservers(record);
  } catch (...) {
    // An allocation failure drops the record; logging never fails its caller.
  }
}

}  // namespace Utils
