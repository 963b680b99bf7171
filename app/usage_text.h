// What "velmora-setup --help" and "--version" print: the options with their
// meanings and defaults, the silent mode, the stage-line format, the exit
// codes and the files the installer reads and writes (with this user's
// paths); the version line names the build's platform. UTF-8 text.
#pragma once
#include <string>

// The paths the usage text names, as this run would use them.
struct UsagePaths {
  std::wstring settingsFile;     // "PelkoInstallerConfig.ini" beside the executable
  std::wstring registryStore;    // where the installation record lives
  std::wstring defaultFolder;    // the silent mode's folder without -instdir
  std::wstring analyticsFolder;  // identity and unsent records
  std::wstring tempFolder;       // where the staging folders are made
  std::wstring productStamp;     // the product's analytics INI stamp
};
UsagePaths CurrentUsagePaths();

std::string UsageText(const UsagePaths& paths);
// "velmora-setup 1.7.9 (Linux x86_64)\n"
std::string VersionText();
