/*
 * Decides where the tracker's configuration INI and folder live, and reads and writes identity and
 * application info in that INI. ResolveAnalyticsPaths must run first, because LoadIdentity,
 * SaveIdentity and SaveApplicationInfo all use the context's configIniPath. LoadIdentity fills the
 * context from the "Base" section, or resets it when the file is missing. It then generates and
 * saves a distinct id if none was found.
 */
#include "analytics/tracker/tracker_storage.h"

#include "analytics/tracker/distinct_id.h"
#include "platform/file_system.h"
#include "platform/known_folders.h"
#include "platform/os_version.h"
#include "platform/private_profile.h"
#include "utils/text.h"

namespace pelko {
namespace analytics {
namespace {

const wchar_t kSep = Platform::kPathSeparator;
constexpr size_t kValueBufferChars = 128;  // longer stored values come back cut to 127

std::wstring ReadBase(const std::wstring& key, const std::wstring& ini) {
  return Platform::GetProfileString(L"Base", key, L"", ini, kValueBufferChars);
}

std::wstring Wide(const std::string& utf8) { return Utils::Utf8ToWide(utf8); }
std::string Narrow(const std::wstring& wide) { return Utils::WideToUtf8(wide); }

std::wstring WithTrailingSeparator(std::wstring path) {
  if (path.empty() || path.back() != kSep) path += kSep;
  return path;
}

}  // namespace

std::wstring NormalizeSeparators(std::wstring path) { return Platform::WithPlatformSeparators(std::move(path)); }

std::wstring DefaultBaseFolder() {
  if (Platform::IsWindows()) {
    const Platform::OsVersionNumbers v = Platform::QueryWindowsVersion();
    // Only Windows 6.0 counts as older. 6.1 and every later version use the local application-data
    // folder.
    const bool win7OrLater = v.major > 6 || (v.major == 6 && v.minor != 0);
    return Platform::KnownFolderPath(win7OrLater ? Platform::KnownFolder::LocalAppData
                                                 : Platform::KnownFolder::CommonDocuments);
  }
  return Platform::KnownFolderPath(Platform::KnownFolder::LocalAppData);
}

bool CreateFoldersAlong(std::wstring path) {
  path = WithTrailingSeparator(NormalizeSeparators(path));
  if (Platform::DirectoryExists(path)) return true;
  // The identity and the unsent records are the user's own.
  return Platform::CreatePrivateDirectoryChain(path);
}

AnalyticsPaths ResolveAnalyticsPaths(const std::wstring& executablePath, const std::wstring& baseFolder,
                                     const std::wstring& appName) {
  const std::wstring exe = NormalizeSeparators(executablePath);
  const size_t cut = exe.rfind(kSep);
  // For "C:\App\setup.exe", the cut is at the last separator, giving "C:\App\Set.ini".
  const std::wstring setIni = WithTrailingSeparator(cut == std::wstring::npos ? std::wstring() : exe.substr(0, cut)) +
                              L"Set.ini";
  std::wstring configured;
  if (Platform::FileExists(setIni)) {
    configured = NormalizeSeparators(Platform::GetProfileString(L"Install", L"DODevuzorOduvaridaIni", L"", setIni));
  }
  AnalyticsPaths paths;
  const size_t lastSep = configured.rfind(kSep);
  // A configured value without any separator is ignored, the same as an empty one.
  if (configured.empty() || lastSep == std::wstring::npos) {
    // On a fresh account even the base folder may not exist yet.
    paths.folder = baseFolder + kSep + L"PKLocal" + kSep + appName + kSep;
    // If this ini were missing or had no separator, the defaults would be "<base>\PKLocal\Foo\"
    // and "<base>\PKLocal\Foo\Foo_PKSConfigure.ini", using "Foo" as the app name.
    CreateFoldersAlong(paths.folder);
    paths.configIni = paths.folder + appName + L"_PKSConfigure.ini";
    return paths;
  }
  paths.configIni = configured;
  // A configured "D:\Data\app.ini" keeps that exact INI path and gives the folder "D:\Data\". The
  // separator is added only after the folder is created.
  paths.folder = configured.substr(0, lastSep);
  CreateFoldersAlong(paths.folder);
  paths.folder = WithTrailingSeparator(paths.folder);
  return paths;
}

void LoadIdentity(TrackerContext& c) {
  const std::wstring& ini = c.configIniPath;
  if (Platform::FileExists(ini)) {
    c.distinctId = Narrow(ReadBase(L"DistinctId", ini));
    c.primaryDistinctId = Narrow(ReadBase(L"PrimaryDistinctId", ini));
    c.userId = Narrow(ReadBase(L"UserId", ini));
    c.userVipLevel = Platform::GetProfileInt(L"Base", L"UserVipLevel", 0, ini);
    // Only "OK" means logged in. SaveIdentity writes "OK" or "NG", so anything else, including a
    // missing key, reads as logged out.
    c.isLogined = ReadBase(L"isLogined", ini) == L"OK";
    c.storedUrl = Narrow(ReadBase(L"URL", ini));
    // An INI without a primary id falls back to the distinct id, so the two start out equal.
    if (c.primaryDistinctId.empty()) c.primaryDistinctId = c.distinctId;
  } else {
    c.distinctId.clear();
    c.primaryDistinctId.clear();
    c.userId.clear();
    c.userVipLevel = 0;
    c.isLogined = false;
    c.storedUrl.clear();
  }
  // Covers both a missing file and an empty stored id. The new id is written straight away, so the
  // next run reads the same one.
  if (c.distinctId.empty()) {
    c.distinctId = GenerateDistinctId();
    SaveIdentity(c);
  }
}

void SaveIdentity(TrackerContext& c) {
  const std::wstring& ini = c.configIniPath;
  Platform::WriteProfileString(L"Base", L"DistinctId", Wide(c.distinctId), ini);
  Platform::WriteProfileString(L"Base", L"PrimaryDistinctId", Wide(c.primaryDistinctId), ini);
  Platform::WriteProfileString(L"Base", L"UserId", Wide(c.userId), ini);
  Platform::WriteProfileString(L"Base", L"UserVipLevel", std::to_wstring(c.userVipLevel), ini);
  Platform::WriteProfileString(L"Base", L"URL", Wide(c.storedUrl), ini);
  Platform::WriteProfileString(L"Base", L"isLogined", c.isLogined ? L"OK" : L"NG", ini);
}

void SaveApplicationInfo(const TrackerContext& c, const std::string& appStore, const std::string& appName,
                         const std::string& appVersion) {
  Platform::WriteProfileString(L"UninstallInfo", L"AppStore", Wide(appStore), c.configIniPath);
  Platform::WriteProfileString(L"UninstallInfo", L"AppName", Wide(appName), c.configIniPath);
  Platform::WriteProfileString(L"UninstallInfo", L"AppVersion", Wide(appVersion), c.configIniPath);
}

}  // namespace analytics
}  // namespace pelko
