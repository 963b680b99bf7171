// What the command line got wrong, said and forgiven: the settings file and
// older scripts may carry options of other versions, so nothing here is
// fatal. Each problem is one line for standard error ("velmora-setup:
// unknown option -fooo; see --help").
#pragma once
#include <string>
#include <vector>

#include "utils/argument_map.h"

// Options of the setting table whose value does not parse for them (a
// whole number, a finite number, true or false): each is erased from
// `args`, so its setting keeps its value, and reported.
std::vector<std::string> RefuseUnparsableValues(Utils::ArgumentMap& args);
// Options that neither table (settings, entry options) nor anyone who read
// `args` knows, and words that are no option at all (the program path, the
// first token, aside).
// Call it once every reader has looked at `args`.
std::vector<std::string> ReportUnknownOptions(const Utils::ArgumentMap& args, const std::vector<std::wstring>& tokens);
// True when the tokens ask for the usage text (-help, --help, -h, /?).
bool AsksForHelp(const std::vector<std::wstring>& tokens);
// True when the tokens ask for the version (-version, --version).
bool AsksForVersion(const std::vector<std::wstring>& tokens);
