/*
 * Reads and writes the installation's persisted state. ReadInstallRecord fills the existing folder
 * and the old uninstaller from the per-user registry. GetDefaultInstallPath and
 * GetCustomInstallPath derive folders from that state and refresh the account flags. After an
 * attempt, WriteInstallRecord and WriteProductSetIni store chosenFolder and uninstallRecordPath,
 * which the install flow sets. Missing values read as empty, and write results are not checked.
 */
#include "flow/installation_record.h"

#include "flow/installer_settings.h"
#include "platform/file_system.h"
#include "platform/known_folders.h"
#include "platform/paths.h"
#include "platform/private_profile.h"
#include "platform/process_info.h"
#include "platform/registry_store.h"
#include "utils/log.h"
#include "utils/system_probes.h"
#include "utils/wide_format.h"

namespace {

std::wstring ReadRegistry(const wchar_t* name) {
  // A value that cannot be read becomes an empty string, which callers treat as no installation.
  return Platform::ReadUserRegistryString(InstallationRecord::kRegistryKey, name).value_or(std::wstring());
}

}  // namespace

bool InstallationRecord::SameFolder(const std::wstring& a, const std::wstring& b) { return Platform::SamePath(a, b); }

std::wstring InstallationRecord::AppDataFolder() {
  const std::wstring appData = Platform::KnownFolderPath(Platform::KnownFolder::AppData);
  // An empty AppData path falls back to the all-users documents folder.
  return appData.empty() ? Platform::KnownFolderPath(Platform::KnownFolder::CommonDocuments) : appData;
}

std::wstring InstallationRecord::ProductAnalyticsIniPath() {
  const std::wstring folder = Platform::JoinPath(Platform::JoinPath(AppDataFolder(), L"PelkoData"), L"Velmora");
  return Platform::JoinPath(folder, L"DODevuzorOduvarida.ini");
}

void InstallationRecord::ReadInstallRecord() {
  existingFolder = ReadRegistry(L"InstallPath");
  oldUninstaller = ReadRegistry(L"UnInstallEp");
  // When only InstallPath is recorded, the uninstaller is assumed to be "uninst.ep" inside that
  // folder.
  if (oldUninstaller.empty() && !existingFolder.empty())
    oldUninstaller = Platform::JoinPath(existingFolder, L"uninst.ep");
  // A recorded folder that no longer exists on disk does not count as an existing installation.
  existingInstallation = !existingFolder.empty() && Platform::DirectoryExists(existingFolder);
}

void InstallationRecord::WriteInstallRecord() const {
  Platform::WriteUserRegistryString(kRegistryKey, L"InstallPath", chosenFolder);
  const std::wstring uninstaller =
      uninstallRecordPath.empty() ? Platform::JoinPath(chosenFolder, L"uninst.ep") : uninstallRecordPath;
  // When the uninstaller file is absent, UnInstallEp keeps its earlier value.
  if (Platform::FileExists(uninstaller)) Platform::WriteUserRegistryString(kRegistryKey, L"UnInstallEp", uninstaller);
}

std::wstring InstallationRecord::GetDefaultInstallPath() {
  std::wstring user;
  // Both flags are refreshed on every call, before the early return, so Prepare's request sees
  // current values.
  administratorAccount = Utils::ConsoleUserName(user) && Utils::IsAccountAdmin(user);
  elevated = Utils::IsUserAdmin();
  // The existing folder is reused only while its uninstaller file still exists; otherwise a fresh
  // default is built.
  if (!existingFolder.empty() && Platform::FileExists(oldUninstaller)) return existingFolder;

  std::wstring root;
  if (administratorAccount && elevated) {
    const std::wstring appData = Platform::KnownFolderPath(Platform::KnownFolder::AppData);
    // Only an administrator account that is also elevated gets the AppData subfolder, and only
    // when AppData is known.
    if (!appData.empty()) root = Platform::JoinPath(appData, L"pelko");
  }
  if (root.empty()) root = Platform::KnownFolderPath(Platform::KnownFolder::ProgramFilesX86);
  return Platform::JoinPath(root, L"Velmora");
}

std::wstring InstallationRecord::GetCustomInstallPath(const std::wstring& typed) {
  // This also refreshes both account flags as a side effect.
  const std::wstring defaultFolder = GetDefaultInstallPath();
  // A typed folder equal to the default is returned as the default, with no product folder
  // appended.
  if (SameFolder(defaultFolder, typed)) return defaultFolder;
  return Platform::JoinPath(Platform::WithPlatformSeparators(typed), L"Velmora");
}

bool InstallationRecord::KeepsOldVersion(const std::wstring& targetFolder) const {
  // Only a reinstall into the existing folder can keep the old version.
  if (!SameFolder(existingFolder, targetFolder)) return false;
  const std::wstring setIni = Platform::JoinPath(targetFolder, L"set.ini");
  // A missing key reads as "true". Only the exact text "false" keeps the old version, so "False"
  // does not.
  return Platform::GetProfileString(L"Uninstall", L"IsOverride", L"true", setIni, 20) == L"false";
}

void InstallationRecord::WriteProductSetIni() const {
  // The C runtime locale switch of the Windows build is not needed here:
  // private-profile files are UTF-8 on POSIX whatever the locale says.
  const std::wstring setIni = Platform::JoinPath(chosenFolder, L"set.ini");
  const std::wstring executable = Platform::ExecutablePath();
  Platform::WriteProfileString(L"Install", L"APPStore", Platform::FileNameOf(executable), setIni);
  Platform::WriteProfileString(L"Install", L"AppName", Settings().productEnglishName, setIni);
  // A fresh GUID is written on every call, so each write of set.ini replaces the DeviceID.
  Platform::WriteProfileString(L"Install", L"DeviceID", Utils::NewGuidHex(), setIni);

  const std::wstring analyticsIni = ProductAnalyticsIniPath();
  // When the analytics folder cannot be created, set.ini keeps the three Install keys but gets no
  // analytics path, and no time stamp is written.
  if (!Utils::CreateDirectories(Platform::ParentFolder(analyticsIni))) return;
  Platform::WriteProfileString(L"Install", L"DODevuzorOduvaridaIni", analyticsIni, setIni);
  const Utils::LogTime now = Utils::CaptureLogTime();
  // The stamp is zero-padded local time, for example "2024-03-05 09:07:02".
  Platform::WriteProfileString(L"Init", L"UpdateTime",
                               Utils::FormatWide(L"%d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day,
                                                 now.hour, now.minute, now.second),
                               analyticsIni);
}
