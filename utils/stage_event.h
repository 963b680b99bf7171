// The one channel every engine and runner reports through: a stage code
// with a value and a text (one numbering for the whole installer: 1001-1006
// downloads, 2001-2004 and 3000-3009 the package, 5002-5005 the old
// uninstaller). Shared by download/ and install/ and their owners.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// (code, value, text): text is never null and valid only during the call.
// Called on engine threads; receivers must be thread-safe.
using StageCallback = std::function<void(int32_t code, double value, const wchar_t* text)>;

// A stage code kept beyond the callback (the callback's text pointer is not).
struct StageEvent {
  int32_t code = 0;
  double value = 0.0;
  std::wstring text;
};
