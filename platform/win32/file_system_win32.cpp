// Files and folders on Windows: the wide file calls of the system.
#include <windows.h>
#include <io.h>

#include "platform/file_system.h"

namespace Platform {
namespace {

// An empty path is reported as absent without asking the system.
DWORD AttributesOf(const std::wstring& path) {
  if (path.empty()) return INVALID_FILE_ATTRIBUTES;
  return ::GetFileAttributesW(path.c_str());
}

}  // namespace

// On success lastError is set to 0. On failure it holds the system error code and space is left
// unchanged. The caller's free bytes can be below the total free bytes when quotas apply.
bool GetDiskSpace(const std::wstring& directory, DiskSpace& space, long& lastError) {
  ULARGE_INTEGER caller{}, total{}, free{};
  if (!::GetDiskFreeSpaceExW(directory.c_str(), &caller, &total, &free)) {
    lastError = static_cast<long>(::GetLastError());
    return false;
  }
  space.freeBytesForCaller = caller.QuadPart;
  space.totalBytes = total.QuadPart;
  space.totalFreeBytes = free.QuadPart;
  lastError = 0;
  return true;
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::wstring& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool PathExists(const std::wstring& path) { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }

bool CreateOneDirectory(const std::wstring& path) {
  if (path.empty()) return false;
  if (::CreateDirectoryW(path.c_str(), nullptr)) return true;
  // A directory that already exists counts as success; a file of the same name does not.
  return ::GetLastError() == ERROR_ALREADY_EXISTS && DirectoryExists(path);
}

// The user's own temp folder is already closed to other users on Windows; a
// reparse point (link) planted in its place is refused.
bool CreatePrivateDirectory(const std::wstring& path) {
  if (!CreateOneDirectory(path)) return false;
  // If the attributes cannot be read, INVALID_FILE_ATTRIBUTES has every bit set, so the reparse
  // test fails and the call returns false.
  return (AttributesOf(path) & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// The folders under the user's profile inherit its access rules, which
// already keep other users out; every step must end up a folder.
bool CreatePrivateDirectoryChain(const std::wstring& path) {
  if (path.empty()) return false;
  // Each prefix ending before a separator is created in turn. The search starts at index 1 so a
  // leading separator makes no empty prefix. For "C:\Users\a\b" the prefixes are "C:", "C:\Users"
  // and "C:\Users\a", then the full path.
  for (size_t at = path.find_first_of(L"\\/", 1); at != std::wstring::npos; at = path.find_first_of(L"\\/", at + 1)) {
    const std::wstring prefix = path.substr(0, at);
    if (prefix.empty() || prefix.back() == L':') continue;  // "C:" is a drive, not a folder to create
    if (!CreateOneDirectory(prefix)) return false;
  }
  return CreateOneDirectory(path);
}

bool DeleteOneFile(const std::wstring& path) { return !path.empty() && ::DeleteFileW(path.c_str()); }

bool CopyOneFile(const std::wstring& from, const std::wstring& to) {
  // FALSE lets the copy overwrite an existing target.
  return !from.empty() && !to.empty() && ::CopyFileW(from.c_str(), to.c_str(), FALSE);
}

bool RenameFile(const std::wstring& from, const std::wstring& to) {
  return !from.empty() && !to.empty() && ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// Windows runs any file with an executable's name; nothing to set.
bool MakeExecutableForOwner(const std::wstring& path) { return PathExists(path); }

int64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (path.empty() || !::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return -1;
  // The two 32-bit halves are joined: high 1 and low 5 give 4294967301.
  return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

// A missing folder gives an empty list; names come in the order the system returns them.
std::vector<std::wstring> FolderEntryNames(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry = {};
  const HANDLE search = ::FindFirstFileW(JoinPath(folder, L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return names;
}

bool IsPlainFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // Reparse points (links) are excluded, so a link to a file does not count as a plain file.
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// A path that is already gone counts as removed.
bool RemoveEntry(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  // A junction or folder is removed itself (it must be empty), never entered.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return ::RemoveDirectoryW(path.c_str()) != 0;
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  return ::DeleteFileW(path.c_str()) != 0;
}

// fflush moves the C runtime's buffer to the system, and _commit then asks the system to write it
// to disk.
bool FlushToDisk(std::FILE* file) { return file != nullptr && std::fflush(file) == 0 && ::_commit(::_fileno(file)) == 0; }

bool CutFile(const std::wstring& path, int64_t size) {
  // Only shrinking is allowed; a size above the current length fails, and an equal size leaves the
  // file as it is.
  if (!IsPlainFile(path) || size < 0) return false;
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER length = {};
  LARGE_INTEGER at = {};
  at.QuadPart = size;
  const bool cut = ::GetFileSizeEx(file, &length) && size <= length.QuadPart &&
                   ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file) &&
                   ::FlushFileBuffers(file);
  ::CloseHandle(file);
  return cut;
}

bool ReplaceFileAtomically(const std::wstring& path, const std::string& text) {
  // The text goes into path + ".new", which is then renamed over the target, so the target holds
  // either the old text or all of the new.
  const std::wstring fresh = path + L".new";
  ::DeleteFileW(fresh.c_str());
  const HANDLE file = ::CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // Empty text leaves an empty file without calling WriteFile.
  bool ok = text.empty() ||
            (::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size());
  // The data is flushed before the rename so the new name never points at unwritten contents.
  ok = ok && ::FlushFileBuffers(file);
  ::CloseHandle(file);
  // On any failure the temporary file is removed and the original is left untouched.
  if (!ok || !::MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ::DeleteFileW(fresh.c_str());
    return false;
  }
  return true;
}

}  // namespace Platform
