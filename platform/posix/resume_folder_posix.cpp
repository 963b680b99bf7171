/*
 * Returns a per-user folder named velmora-resume under the local app-data folder, creating it and
 * its parent with mode 0700 when missing. It returns an empty string when the app-data path is
 * unknown or either folder cannot be made. It also returns an empty string when the existing
 * folder is not a directory owned by the effective user with no group or other permission bits.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/known_folders.h"
#include "platform/paths.h"
#include "platform/resume_folder.h"

namespace Platform {
namespace {

bool PrivateFolderOfOurs(const std::string& path) {
  // lstat does not follow a symbolic link, so a link at this name fails the S_ISDIR test.
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & 077) == 0;
}

}  // namespace

std::wstring ResumeFolder() {
  const std::wstring cache = KnownFolderPath(KnownFolder::LocalAppData);
  if (cache.empty()) return std::wstring();
  const std::string parent = ToFileSystemPath(cache);
  if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return std::wstring();
  const std::wstring folder = JoinPath(cache, L"velmora-resume");
  const std::string narrow = ToFileSystemPath(folder);
  // mkdir never follows a link; what is there already must be ours and closed.
  if (::mkdir(narrow.c_str(), 0700) != 0 && errno != EEXIST) return std::wstring();
  return PrivateFolderOfOurs(narrow) ? folder : std::wstring();
}

}  // namespace Platform
