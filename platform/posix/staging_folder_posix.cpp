#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/known_folders.h"
#include "platform/paths.h"
#include "platform/staging_folder.h"
#include "platform/code_page.h"

namespace Platform {
namespace {

// $XDG_RUNTIME_DIR counts only when it is a folder of our own that nobody
// else can enter.
std::wstring PrivateRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat info {};
  if (runtime == nullptr || runtime[0] != '/' || ::lstat(runtime, &info) != 0 || !S_ISDIR(info.st_mode) ||
      info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
    return std::wstring();
  return MultiByteToWide(runtime, kCodePageUtf8);
}

}  // namespace

std::unique_ptr<StagingFolder> StagingFolder::CreateAt(const std::wstring& parent, const std::wstring& name) {
  const std::wstring path = JoinPath(parent, name);
  const std::string narrow = ToFileSystemPath(path);
  // mkdir never follows a link of that name and fails on anything there.
  if (narrow.empty() || ::mkdir(narrow.c_str(), 0700) != 0) return nullptr;
  struct stat info {};
  if (::lstat(narrow.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
      (info.st_mode & 077) != 0) {
    ::rmdir(narrow.c_str());
    return nullptr;
  }
  return std::unique_ptr<StagingFolder>(new StagingFolder(path));
}

StagingFolder::~StagingFolder() {
  const std::string narrow = ToFileSystemPath(path_);
  if (DIR* folder = ::opendir(narrow.c_str())) {
    const int fd = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      // unlinkat removes a link itself; an (empty) subfolder needs AT_REMOVEDIR.
      if (::unlinkat(fd, name.c_str(), 0) != 0) ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
    ::closedir(folder);
  }
  ::rmdir(narrow.c_str());
}

std::wstring StagingParentFolder() {
  const std::wstring runtime = PrivateRuntimeFolder();
  return runtime.empty() ? KnownFolderPath(KnownFolder::Temp) : runtime;
}

std::unique_ptr<StagingFolder> StagingFolder::Create() {
  const std::wstring parent = StagingParentFolder();
  if (parent.empty()) return nullptr;
  return CreateAt(parent, NewStagingName());
}

}  // namespace Platform
