/*
 * Wraps the platform queries the installer needs: network state, disk space, admin rights, the
 * console user, fresh GUIDs, a private temp folder, nested directory creation and a named instance
 * lock. The network and GUID probes each have a thin overload that reads the live system and one
 * that takes the platform's answer and holds the logic. Failures come back as false, an empty
 * string or 1, and some are logged.
 */
#include "utils/system_probes.h"

#include <cwchar>

#include "platform/accounts.h"
#include "platform/file_system.h"
#include "platform/known_folders.h"
#include "utils/log.h"
#include "utils/wide_format.h"

namespace Utils {

uint32_t CheckNetwork() { return CheckNetwork(Platform::QueryConnectivity()); }

uint32_t CheckNetwork(const Platform::Connectivity& answer) {
  if (!answer.managerAvailable) return 0;
  // Only the low 16 bits of the flags are kept, which leaves the bits above them free for the
  // verdict.
  const uint32_t flags = answer.flags & 0xFFFFu;
  uint32_t verdict = 0;
  if (flags == 0) {
    LOG_TEXT(L"GetConnectivity %d", static_cast<int>(flags));
    verdict = 1;
  } else if (!answer.internet) {
    LOG_TEXT(L"get_IsConnectedToInternet:%d", 0);
    verdict = 2;
  }
  // Packs the flags low and the verdict high: flags 0 give 0x10000, flags 0x0003 without internet
  // give 0x20003, a connected machine returns just its flags, and an unavailable manager returns
  // 0.
  return flags | (verdict << 16);
}

bool HardDiskManager::CheckFreeSpace(const std::wstring& directory) {
  Platform::DiskSpace space;
  long lastError = 0;
  if (!Platform::GetDiskSpace(directory, space, lastError)) {
    LOG_TEXT(L"HardDiskManager::CheckFreeSpace FAIL code=%ld\r\n", lastError);
    return false;
  }
  // The three sizes are stored only on success, so a failed call leaves the previous values in
  // place.
  freeBytesForCaller = space.freeBytesForCaller;
  totalBytes = space.totalBytes;
  totalFreeBytes = space.totalFreeBytes;
  return true;
}

bool IsUserAdmin() { return Platform::IsProcessUserAdmin(); }

bool IsAccountAdmin(const std::wstring& userName) { return Platform::IsAccountAdmin(userName); }

bool ConsoleUserName(std::wstring& name) { return Platform::ConsoleUserName(name); }

std::wstring NewGuidHex() { return NewGuidHex(Platform::NewGuid()); }

std::wstring NewGuidHex(const Platform::Guid& g) {
  // Produces 32 hex digits (8 + 4 + 4 + 8 × 2) with no dashes or braces.
  return FormatWide(L"%08X%04X%04x%02X%02X%02X%02X%02X%02X%02X%02X", static_cast<unsigned>(g.data1),
                    static_cast<unsigned>(g.data2), static_cast<unsigned>(g.data3), unsigned{g.data4[0]},
                    unsigned{g.data4[1]}, unsigned{g.data4[2]}, unsigned{g.data4[3]}, unsigned{g.data4[4]},
                    unsigned{g.data4[5]}, unsigned{g.data4[6]}, unsigned{g.data4[7]});
}

std::wstring PelkoTempDir() {
  std::wstring temp = Platform::KnownFolderPath(Platform::KnownFolder::Temp);
  if (temp.empty()) return std::wstring();
  if (temp.back() != Platform::kPathSeparator) temp += Platform::kPathSeparator;
  const std::wstring folder = temp + kPelkoTempFolderName;
  // The check keeps the returned path within kMaxPathChars, counting its trailing separator and
  // its terminating zero.
  if (folder.size() + 1 >= kMaxPathChars) return std::wstring();
  // The folder will hold programs that the installer runs, so it must be
  // the user's own even when the temp folder is shared.
  if (!Platform::CreatePrivateDirectory(folder)) return std::wstring();
  return folder + Platform::kPathSeparator;
}

int PelkoTempDir(wchar_t* buffer) {
  if (buffer == nullptr) return 1;
  const std::wstring path = PelkoTempDir();
  if (path.empty()) return 1;
  // Copies the path with its terminating zero, so the caller's buffer must hold path.size() + 1
  // characters; the length check above bounds that by kMaxPathChars.
  std::wmemcpy(buffer, path.c_str(), path.size() + 1);
  return 0;
}

bool CreateDirectories(const std::wstring& path) {
  if (path.empty() || path.size() > kMaxPathChars) return false;
  // Typed paths may use either separator ("C:\\Users/me/Velmora" on Windows).
  for (size_t at = 0; at < path.size(); ++at) {
    if (!Platform::IsPlatformSeparator(path[at])) continue;
    // Each prefix ends at a separator, so "a/b/c" creates "a/" and then "a/b/"; the last component
    // is handled after the loop.
    const std::wstring prefix = path.substr(0, at + 1);
    // The root ("/") always exists; creating it would fail.
    if (prefix.size() > 1 && !Platform::DirectoryExists(prefix) && !Platform::CreateOneDirectory(prefix))
      return false;
  }
  // A path ending in a separator was already fully created inside the loop.
  if (!Platform::IsPlatformSeparator(path.back()) && !Platform::DirectoryExists(path) &&
      !Platform::CreateOneDirectory(path))
    return false;
  return true;
}

bool InstanceLock::Acquire() {
  // A second call while the lock is held does nothing and reports success.
  if (lock_.Held()) return true;
  return lock_.TryAcquire(L"D1A547DB89C0BC61_" + name_);
}

}  // namespace Utils
