// The texts the installer's windows set from code, in the language the
// window shows: each has an id in the skin's language table and a built-in
// (Chinese) wording used when the table lacks it.
#pragma once
#include <string>

enum WindowTextId : int {
  kTextProductRunning = 101,
  kTextInstallFinishing = 102,
  kTextInvalidPath = 103,
  kTextInstallFailed = 108,
  kTextMessageCaption = 109,
  kTextNetworkUnusable = 110,
  kTextChooseFolder = 111,
  kTextNoticeCaption = 220,
  kProgressStartTextId = 214,  // the progress text before any progress
};
// Progress formats: one integer ("%d") and nothing else.
enum WindowFormatId : int {
  kFormatProgress = 105,
  kFormatProgressLong = 106,
  kFormatResume = 107,
};

// The loaded language's text `id`, else `builtIn`.
std::wstring WindowText(int id, const wchar_t* builtIn);
// The loaded language's format `id` when it takes exactly one integer,
// else `builtIn` (a translation must never make the formatter read more).
std::wstring WindowFormat(int id, const wchar_t* builtIn);
// True when `format` takes exactly one integer ("%d", "%i" or "%u", no
// flags beyond width) and nothing else.
bool IsOneNumberFormat(const std::wstring& format);
