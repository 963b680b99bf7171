/*
 * Builds the text for --help and --version. CurrentUsagePaths gathers this machine's real paths
 * (the settings file beside the executable, the registry store, the default folder from the
 * installation record, the analytics and staging folders). UsageText lays them out together with
 * the option lists. The option lists come from SettingRows and EntryOptions, so a row added there
 * appears here with no change to this file. Layout is 79 columns wide, with meanings starting at
 * column 30. Wrapped fills the lines and OptionLine puts each option's name before them. Any path
 * that could not be found shows as "(unknown here)".
 */
#include "app/usage_text.h"

#include "app/entry_options.h"
#include "flow/installation_record.h"
#include "flow/installer_settings.h"
#include "flow/setting_table.h"
#include "install/download_installer.h"
#include "platform/known_folders.h"
#include "platform/paths.h"
#include "platform/process_info.h"
#include "platform/registry_store.h"
#include "platform/staging_folder.h"
#include "utils/text.h"

// The build system names the target ("Linux x86_64", "Windows i686").
#ifndef VELMORA_BUILD_PLATFORM
#define VELMORA_BUILD_PLATFORM "unknown platform"
#endif

namespace {

std::string Utf8(const std::wstring& text) { return Utils::WideToUtf8(text); }

std::string OrUnknown(const std::wstring& path) { return path.empty() ? std::string("(unknown here)") : Utf8(path); }

constexpr size_t kColumn = 30;  // where the meanings start
constexpr size_t kWidth = 79;

// `text` in lines that start at the meaning column and end before kWidth.
std::string Wrapped(const std::string& text) {
  std::string out;
  std::string line;
  size_t from = 0;
  while (from < text.size()) {
    size_t to = text.find(' ', from);
    if (to == std::string::npos) to = text.size();
    const std::string word = text.substr(from, to - from);
    if (!line.empty() && kColumn + line.size() + 1 + word.size() > kWidth) {
      out += std::string(kColumn, ' ') + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    from = to + 1;
  }
  if (!line.empty()) out += std::string(kColumn, ' ') + line + "\n";
  return out;
}

// "  -name=PLACEHOLDER" with its meaning beside it (below it when longer).
std::string OptionLine(const wchar_t* name, const wchar_t* placeholder, const wchar_t* meaning) {
  std::string head = "  " + Utf8(name);
  if (placeholder[0] != L'\0') head += "=" + Utf8(placeholder);
  const std::string wrapped = Wrapped(Utf8(meaning));
  // A head of 30 characters or more puts the meaning on the next lines. Otherwise the head
  // replaces that many of the first line's indenting spaces. For example, "  -log=FILE" has 11
  // characters and keeps 19 spaces, so the meaning still starts at column 30.
  if (head.size() >= kColumn) return head + "\n" + wrapped;
  return head + wrapped.substr(head.size());
}

// The default as the usage text shows it: a text in quotes, unless the row
// says how it shows one ("off" for none).
std::wstring ShownDefault(const SettingRow& row, const InstallerSettings& defaults) {
  const std::wstring value = SettingValueText(row, defaults);
  if (row.field.Type() != SettingType::Text) return value;
  if (row.emptyDefaultShownAs == nullptr) return L"\"" + value + L"\"";
  return value.empty() ? std::wstring(row.emptyDefaultShownAs) : value;
}

}  // namespace

UsagePaths CurrentUsagePaths() {
  UsagePaths paths;
  const std::wstring exe = Platform::ExecutablePath();
  // Without a known executable path, only the bare file name is shown.
  paths.settingsFile = exe.empty() ? std::wstring(kSettingsFileName)
                                   : Platform::JoinPath(Platform::ParentFolder(exe), kSettingsFileName);
  paths.registryStore = Platform::UserRegistryStorePath(InstallationRecord::kRegistryKey);
  InstallationRecord record;
  record.ReadInstallRecord();
  paths.defaultFolder = record.GetDefaultInstallPath();
  const std::wstring localData = Platform::KnownFolderPath(Platform::KnownFolder::LocalAppData);
  // The analytics folder stays empty when the local data folder is unknown, and it then shows as
  // unknown.
  if (!localData.empty())
    paths.analyticsFolder = Platform::JoinPath(
        Platform::JoinPath(localData, L"PKLocal"), Settings().productEnglishName + Settings().DlAppNameSuffix);
  paths.tempFolder = Platform::StagingParentFolder();
  paths.productStamp = InstallationRecord::ProductAnalyticsIniPath();
  return paths;
}

std::string UsageText(const UsagePaths& paths) {
  // The defaults come from a freshly constructed InstallerSettings, not from Settings(), so the
  // text does not show values loaded from a file.
  const InstallerSettings defaults;
  std::string text;
  text += "Usage: velmora-setup [options]                      the installer window\n";
  text += "       velmora-setup -silent [-instdir=DIR] [options]  install without a window\n";
  text += "\n";
  text += "Installs Velmora: downloads the installer package, removes an older installed\n";
  text += "version, runs the package silently and records the installation.\n";
  text += "\n";
  text += "Options are written -name=value (names are case-sensitive; the first of two\n";
  text += "wins). They override the settings file, whose [Install] keys override the\n";
  text += "defaults. An unknown option, or a value that does not parse for its option,\n";
  text += "is reported on standard error and ignored.\n";
  text += "\n";
  text += "Settings (option, settings-file key, default):\n";
  for (const SettingRow& row : SettingRows()) {
    text += OptionLine(row.option, row.placeholder, row.help);
    // A row without a settings-file key is marked "no key".
    text += Wrapped((row.iniKey[0] != L'\0' ? "key " + Utf8(row.iniKey) : std::string("no key")) + ", default " +
                    Utf8(ShownDefault(row, defaults)));
  }
  text += "  N is a whole number, X a decimal number, BOOL true or false.\n";
  text += "\n";
  text += "Other options:\n";
  for (const EntryOption& option : EntryOptions())
    if (option.meaning[0] != L'\0') text += OptionLine(option.name, option.placeholder, option.meaning);
  text += "\n";
  text += "Silent mode (-silent):\n";
  text += "  The one-click install without a window. An existing installation is updated\n";
  text += "  (its uninstaller runs first). A running Velmora, a folder that cannot be\n";
  text += "  used and less than 1 GiB of free space refuse the start.\n";
  text += "  Standard output: one line per stage code, UTF-8, flushed per line:\n";
  text += "    <code><TAB><value><TAB><text>      (the value printed as %g)\n";
  text += "  codes 1001-1006 download, 2001-2004 install, 3000-3009 package information,\n";
  text += "  5002-5005 removal of the old version. A failed or refused run ends with one\n";
  text += "  line on standard error saying what failed and why; success adds nothing.\n";
  text += "\n";
  text += "Exit codes:\n";
  text += "  0         installed (silent), the window was closed, or -help / -version\n";
  text += "  1         failed (stage 1004, 2004, 5004 or 5005), the start was refused,\n";
  text += "            or there is no display for the window\n";
  text += "  2         no -silent in a build without the installer window\n";
  text += "  -1 (255)  another installer is running\n";
  text += "\n";
  text += "Files:\n";
  text += "  reads          " + OrUnknown(paths.settingsFile) + "\n";
  text += "                 (the settings file, section [Install]; optional)\n";
  text += "  reads, writes  " + OrUnknown(paths.registryStore) + "\n";
  text += "                 (the installation record: InstallPath, UnInstallEp)\n";
  text += "  writes         the installation folder (default " + OrUnknown(paths.defaultFolder) + "):\n";
  text += "                 set.ini and what the package installs\n";
  text += "  reads, writes  " + OrUnknown(paths.analyticsFolder) + "\n";
  text += "                 (analytics identity and records waiting to be sent)\n";
  const std::wstring staging =
      paths.tempFolder.empty() ? std::wstring() : Platform::JoinPath(paths.tempFolder, L"velmora-<random>");
  text += "  writes         " + OrUnknown(staging) + "\n";
  text += "                 (a fresh private folder for " + Utf8(CDownloadInstaller::kPackageFileName) + ",\n";
  text += "                 the downloaded package, and the old version's uninstaller\n";
  text += "                 copy; both run from there; removed afterwards)\n";
  text += "  writes         " + OrUnknown(paths.productStamp) + "\n";
  text += "                 (the installed product's analytics stamp)\n";
  text += "  writes         the -log file, when one is given\n";
  text += "\n";
  text += "Log records go to the debug-output channel: standard error with -verbose or\n";
  text += "VELMORA_DEBUG=1 (and a debugger on Windows), and the -log file.\n";
  return text;
}

std::string VersionText() {
  // The platform comes from the build's macro, and "unknown platform" is shown when the build does
  // not define it.
  return "velmora-setup " + Utf8(InstallerSettings().installerVersion) + " (" + VELMORA_BUILD_PLATFORM + ")\n";
}
