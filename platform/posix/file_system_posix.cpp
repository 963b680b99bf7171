// Files and folders on POSIX. Wide paths are UTF-8 on disk.
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/code_page.h"

namespace Platform {
namespace {

// stat follows links, so FileExists, DirectoryExists and FileSize judge what a link points to.
bool StatOf(const std::wstring& path, struct stat& info) { return ::stat(ToFileSystemPath(path).c_str(), &info) == 0; }

// Closes a descriptor when it leaves scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports whether the close succeeded.
  bool Close() {
    // Forgets the descriptor before closing so the destructor never closes it twice; a -1
    // descriptor counts as a successful close.
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Loops because write may take fewer bytes than asked; EINTR retries, and zero or an error gives
// false.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool GetDiskSpace(const std::wstring& directory, DiskSpace& space, long& lastError) {
  struct statvfs info {};
  if (::statvfs(ToFileSystemPath(directory).c_str(), &info) != 0) {
    lastError = errno;
    return false;
  }
  // Block counts are in fragment units, with f_bsize used only when f_frsize is 0; 1000 available
  // blocks of 4096 bytes give 4,096,000 free bytes for the caller.
  const uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  space.freeBytesForCaller = static_cast<uint64_t>(info.f_bavail) * unit;
  space.totalBytes = static_cast<uint64_t>(info.f_blocks) * unit;
  space.totalFreeBytes = static_cast<uint64_t>(info.f_bfree) * unit;
  lastError = 0;
  return true;
}

bool FileExists(const std::wstring& path) {
  struct stat info {};
  return StatOf(path, info) && S_ISREG(info.st_mode);
}

bool DirectoryExists(const std::wstring& path) {
  struct stat info {};
  return StatOf(path, info) && S_ISDIR(info.st_mode);
}

bool PathExists(const std::wstring& path) {
  struct stat info {};
  // lstat, so a dangling link still counts as existing.
  return ::lstat(ToFileSystemPath(path).c_str(), &info) == 0;
}

bool CreateOneDirectory(const std::wstring& path) {
  if (path.empty()) return false;
  if (::mkdir(ToFileSystemPath(path).c_str(), 0755) == 0) return true;
  // An existing entry is success only when stat, following links, shows a directory.
  return errno == EEXIST && DirectoryExists(path);
}

bool CreatePrivateDirectory(const std::wstring& path) {
  if (path.empty()) return false;
  const std::string narrow = ToFileSystemPath(path);
  // EEXIST passes through; the lstat check below then decides whether the existing entry is
  // usable.
  if (::mkdir(narrow.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (::lstat(narrow.c_str(), &info) != 0) return false;
  // A link to a directory fails because lstat does not follow it; group or other write bits also
  // fail, while read and search bits are not checked.
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool CreatePrivateDirectoryChain(const std::wstring& path) {
  std::string narrow = ToFileSystemPath(path);
  if (narrow.empty()) return false;
  // The added trailing slash lets the loop treat the last step like the others; searching from
  // index 1 skips the root slash, so "/a/b" gives the prefixes "/a" then "/a/b".
  if (narrow.back() != '/') narrow += '/';
  for (size_t at = narrow.find('/', 1); at != std::string::npos; at = narrow.find('/', at + 1)) {
    const std::string prefix = narrow.substr(0, at);
    struct stat info {};
    // stat follows links, so an existing link to a directory is accepted as it stands.
    if (::stat(prefix.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return false;
      continue;
    }
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  // Confirms the full path is a directory; a step that hit EEXIST is checked only through this
  // final stat.
  return ::stat(narrow.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool DeleteOneFile(const std::wstring& path) { return ::unlink(ToFileSystemPath(path).c_str()) == 0; }

bool CopyOneFile(const std::wstring& from, const std::wstring& to) {
  FileDescriptor in(::open(ToFileSystemPath(from).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat source {};
  if (in.get() < 0 || ::fstat(in.get(), &source) != 0 || !S_ISREG(source.st_mode)) return false;
  // Copying a file onto itself would truncate it before reading it.
  struct stat target {};
  // Same device and inode means the same file, even when reached through another name or a link.
  if (StatOf(to, target) && target.st_dev == source.st_dev && target.st_ino == source.st_ino) return false;
  const mode_t mode = source.st_mode & 0777;
  FileDescriptor out(::open(ToFileSystemPath(to).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
  // fchmod applies the source's permission bits even when the target already existed or the umask
  // trimmed them.
  if (out.get() < 0 || ::fchmod(out.get(), mode) != 0) return false;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    if (!WriteAll(out.get(), buffer.data(), static_cast<size_t>(n))) return false;
  }
  // The close is checked because a write error may only surface then.
  return out.Close();
}

bool RenameFile(const std::wstring& from, const std::wstring& to) {
  return ::rename(ToFileSystemPath(from).c_str(), ToFileSystemPath(to).c_str()) == 0;
}

bool MakeExecutableForOwner(const std::wstring& path) {
  struct stat info {};
  if (!StatOf(path, info)) return false;
  // Keeps every other bit, set-id and sticky included, and adds only the owner's execute bit.
  return ::chmod(ToFileSystemPath(path).c_str(), (info.st_mode & 07777) | S_IXUSR) == 0;
}

int64_t FileSize(const std::wstring& path) {
  struct stat info {};
  if (!StatOf(path, info) || !S_ISREG(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

std::vector<std::wstring> FolderEntryNames(const std::wstring& folder) {
  std::vector<std::wstring> names;
  if (DIR* dir = ::opendir(ToFileSystemPath(folder).c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      // Names are decoded from UTF-8, in whatever order readdir gives.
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
  // unlink removes files and links; when it fails, rmdir tries an empty folder, and a path already
  // gone counts as removed.
  return ::unlink(narrow.c_str()) == 0 || ::rmdir(narrow.c_str()) == 0 || errno == ENOENT;
}

bool FlushToDisk(std::FILE* file) {
  // fflush moves the stream's buffer to the kernel and fsync the kernel's to the disk; the stream
  // stays open.
  return file != nullptr && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
}

bool CutFile(const std::wstring& path, int64_t size) {
  // O_NOFOLLOW makes a link in the last step fail to open.
  const int fd = ::open(ToFileSystemPath(path).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // A negative size or one beyond the current length is refused, so the file is never lengthened.
  const bool cut = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && size >= 0 && size <= info.st_size &&
                   ::ftruncate(fd, static_cast<off_t>(size)) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  return cut;
}

bool ReplaceFileAtomically(const std::wstring& path, const std::string& text) {
  const std::string target = ToFileSystemPath(path);
  // The new content goes beside the target as name + ".new", so the rename stays within one file
  // system.
  const std::string fresh = target + ".new";
  ::unlink(fresh.c_str());
  // O_EXCL with O_NOFOLLOW refuses anything that reappeared at the .new name after the unlink,
  // links included; the replaced file ends up with mode 0600.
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
  // close runs even after a failed write, so the descriptor is never leaked.
  written = ::close(fd) == 0 && written;
  // On any failure the partial .new file is removed and the old file is left as it was.
  if (!written || ::rename(fresh.c_str(), target.c_str()) != 0) {
    ::unlink(fresh.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const int folder = ::open(ToFileSystemPath(ParentFolder(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is skipped; the replacement still reports success.
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

}  // namespace Platform
