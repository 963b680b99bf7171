// Files and folders. Paths are wide; on POSIX they are UTF-8 on disk.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/paths.h"  // separators and file opening

namespace Platform {

struct DiskSpace {
  uint64_t freeBytesForCaller = 0;
  uint64_t totalBytes = 0;
  uint64_t totalFreeBytes = 0;
};
// False with `lastError` set (errno on POSIX) when the volume cannot be asked.
bool GetDiskSpace(const std::wstring& directory, DiskSpace& space, long& lastError);

bool FileExists(const std::wstring& path);       // a regular file
bool DirectoryExists(const std::wstring& path);
bool PathExists(const std::wstring& path);       // anything
// Creates one level; true when the directory exists afterwards.
bool CreateOneDirectory(const std::wstring& path);
// Creates one level that only the current user may use; true when such a
// directory exists afterwards. An existing one must be a real directory (not
// a link) owned by the user and closed to others, so that a folder planted
// by someone else in a shared temp folder is never used (POSIX).
bool CreatePrivateDirectory(const std::wstring& path);
// Creates every missing folder along `path`; the ones it creates only the
// current user may use. Folders that already exist are kept as they are.
// True when the whole chain exists afterwards.
bool CreatePrivateDirectoryChain(const std::wstring& path);
bool DeleteOneFile(const std::wstring& path);
bool CopyOneFile(const std::wstring& from, const std::wstring& to);  // overwrites
bool RenameFile(const std::wstring& from, const std::wstring& to);   // replaces
bool MakeExecutableForOwner(const std::wstring& path);
int64_t FileSize(const std::wstring& path);  // -1 when missing

// The names in `folder` (links and subfolders too), without "." and "..".
std::vector<std::wstring> FolderEntryNames(const std::wstring& folder);
// A regular file, not a link, junction or other reparse point.
bool IsPlainFile(const std::wstring& path);
// Removes the entry itself: a link is removed, never followed; a subfolder
// only when empty.
bool RemoveEntry(const std::wstring& path);
// Hands the stream's buffers to the system and the system's to the disk.
bool FlushToDisk(std::FILE* file);
// Cuts a plain file to `size` bytes (never lengthens it).
bool CutFile(const std::wstring& path, int64_t size);
// Replaces `path` with `text` so that a crash leaves the old or the new
// content, never a mix: a file beside it, flushed to disk, then renamed.
bool ReplaceFileAtomically(const std::wstring& path, const std::string& text);

}  // namespace Platform
