/*
 * Lists the entry point's own command-line options in a single static table. IsKnownOption checks
 * the setting table first, then this list, then the hidden test switch. The usage text and the
 * option check therefore accept the same names.
 */
#include "app/entry_options.h"

#include "flow/setting_table.h"
#include "utils/test_switches.h"

const std::vector<EntryOption>& EntryOptions() {
  static const std::vector<EntryOption> options = {
      {L"-silent", L"", L"install without a window (the one-click install); see Silent mode"},
      {L"-instdir", L"DIR",
       L"with -silent: install into DIR as it is (default: the folder of an existing installation, else the "
       L"default folder below)"},
      {L"-verbose", L"", L"copy every log record to standard error (VELMORA_DEBUG=1 does the same)"},
      {L"-help", L"", L"this text (also --help, -h and /?)"},
      {L"--help", L"", L""},
      {L"-h", L"", L""},
      {L"-version", L"", L"the installer's version and platform (also --version)"},
      {L"--version", L"", L""},
  };
  return options;
}

bool IsKnownOption(const std::wstring& name) {
  if (FindSettingRow(name) != nullptr) return true;
  for (const EntryOption& option : EntryOptions())
    if (name == option.name) return true;
  // "-crashfortest" is accepted only in builds with test switches. In any other build it counts as
  // unknown.
  return Utils::kBuildHasTestSwitches && name == L"-crashfortest";
}
