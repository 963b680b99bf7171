#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/code_page.h"
#include "platform/known_folders.h"
#include "platform/paths.h"
#include "platform/resume_folder.h"

namespace Platform {
namespace {

bool PrivateFolderOfOurs(const std::string& path) {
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

std::vector<std::wstring> FolderEntryNames(const std::wstring& folder) {
  std::vector<std::wstring> names;
  if (DIR* dir = ::opendir(ToFileSystemPath(folder).c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(MultiByteToWide(name, kCodePageUtf8));
    }
    ::closedir(dir);
  }
  return names;
}

bool IsPlainFile(const std::wstring& path) {
  struct stat info {};
  return ::lstat(ToFileSystemPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool RemoveEntry(const std::wstring& path) {
  const std::string narrow = ToFileSystemPath(path);
  return ::unlink(narrow.c_str()) == 0 || ::rmdir(narrow.c_str()) == 0 || errno == ENOENT;
}

bool FlushToDisk(std::FILE* file) {
  return file != nullptr && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
}

bool CutFile(const std::wstring& path, int64_t size) {
  const int fd = ::open(ToFileSystemPath(path).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool cut = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && size >= 0 && size <= info.st_size &&
                   ::ftruncate(fd, static_cast<off_t>(size)) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  return cut;
}

bool ReplaceFileAtomically(const std::wstring& path, const std::string& text) {
  const std::string target = ToFileSystemPath(path);
  const std::string fresh = target + ".new";
  ::unlink(fresh.c_str());
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  bool written = true;
  while (written && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  written = written && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(fresh.c_str(), target.c_str()) != 0) {
    ::unlink(fresh.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const int folder = ::open(ToFileSystemPath(ParentFolder(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

}  // namespace Platform
