// The command-line options of the entry point itself (-silent, -instdir,
// -verbose, -help, -version): no settings, so not in the setting table
// (flow/setting_table.h), which holds every other option. The usage text
// lists both; the option check knows both.
#pragma once
#include <string>
#include <vector>

struct EntryOption {
  const wchar_t* name;         // "-instdir"
  const wchar_t* placeholder;  // "DIR"; empty for a flag (any value given is ignored)
  const wchar_t* meaning;      // empty for a spelling the usage text does not list
};

const std::vector<EntryOption>& EntryOptions();
// True for an option of either table, and for the hidden ones (tests only:
// known, but not listed).
bool IsKnownOption(const std::wstring& name);
