// Paths and files on POSIX: "/" is the separator, a backslash is part of a
// name (only joins and user input read it as a separator), names compare
// exactly and are UTF-8 on disk.
#include "platform/path_steps.h"
#include "platform/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/wide_text.h"

namespace Platform {

const wchar_t kPathSeparator = L'/';
const wchar_t kOtherSeparator = L'\\';

bool IsPlatformSeparator(wchar_t c) { return c == kPathSeparator; }

bool SamePath(const std::wstring& a, const std::wstring& b) {
  if (a.empty() || b.empty()) return false;
  return IsAnySeparator(a[0]) == IsAnySeparator(b[0]) && PathSteps(a) == PathSteps(b);
}

std::string ToFileSystemPath(const std::wstring& path) {
  // Like the system converter, the name ends at an embedded zero.
  std::string narrow = WideToUtf8(path);
  const size_t zero = narrow.find('\0');
  if (zero != std::string::npos) narrow.resize(zero);
  return narrow;
}

OwnedFile OpenFile(const std::wstring& path, const char* mode) {
  const std::string narrow = ToFileSystemPath(path);
  if (narrow.empty()) return nullptr;
  return OwnedFile(std::fopen(narrow.c_str(), mode));
}

OwnedFile OpenOwnFileForAppend(const std::wstring& path) {
  const std::string narrow = ToFileSystemPath(path);
  if (narrow.empty()) return nullptr;
  const int fd = ::open(narrow.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
    ::close(fd);
    return nullptr;
  }
  OwnedFile file(::fdopen(fd, "a"));
  if (!file) ::close(fd);
  return file;
}

ReadFileStatus ReadWholeFile(const std::wstring& path, size_t maxBytes, std::vector<uint8_t>& bytes) {
  bytes.clear();
  OwnedFile file = OpenFile(path, "rb");
  struct stat info {};
  // Folders open for reading on POSIX; only regular files count.
  if (!file || ::fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) return ReadFileStatus::CannotOpen;
  if (static_cast<uint64_t>(info.st_size) > maxBytes) return ReadFileStatus::TooLarge;
  bytes.resize(static_cast<size_t>(info.st_size));
  size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file.get());
  // The size was only a hint: the file may have grown or shrunk meanwhile.
  if (got == bytes.size()) {
    uint8_t chunk[65536];
    size_t more;
    while ((more = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
      if (bytes.size() + more > maxBytes) {
        bytes.clear();
        return ReadFileStatus::TooLarge;
      }
      bytes.insert(bytes.end(), chunk, chunk + more);
    }
    got = bytes.size();
  }
  if (std::ferror(file.get()) || got != bytes.size()) {
    bytes.clear();
    return ReadFileStatus::ReadError;
  }
  return ReadFileStatus::Ok;
}

}  // namespace Platform
