// Every command-line option the installer knows, with what it expects, what
// it means and its default: the one list that the usage text prints and the
// option check reads. The settings record's own options come first, in the
// order the settings apply them, then the options of the entry point.
#pragma once
#include <string>
#include <vector>

struct InstallerSettings;

struct InstallerOption {
  enum class Kind {
    Flag,     // no value (any value given is ignored)
    Text,     // any text, also empty
    Integer,  // a whole number (32-bit)
    Number,   // a finite decimal number
    Boolean,  // "true" or "false"
  };
  const wchar_t* name;         // "-downloadurl"
  const wchar_t* placeholder;  // "URL"; empty for a flag
  Kind kind;
  const wchar_t* settingsKey;  // the key in the settings file's [Install]; empty when there is none
  const wchar_t* meaning;
  // The built-in default as text, read from a default settings record (null
  // for the entry point's options, whose defaults are in `meaning`).
  std::wstring (*defaultOf)(const InstallerSettings& defaults);
};

const std::vector<InstallerOption>& InstallerOptions();
// Null when `name` is no option of the table.
const InstallerOption* FindInstallerOption(const std::wstring& name);
// Hidden options (tests only): known, but not listed.
bool IsHiddenInstallerOption(const std::wstring& name);
