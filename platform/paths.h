// Paths and files: the one facility that knows separators, how names
// compare and how a wide path reaches the file system, so no other folder
// handles separators or narrow file names. POSIX: "/" separates, names
// compare exactly and are UTF-8 on disk; Windows: "\" and "/" separate and
// names compare without case. Limits: no ".." resolution, no long-path prefix.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// The platform's separator and the other one, which joins and user input
// turn into the platform's.
extern const wchar_t kPathSeparator;
extern const wchar_t kOtherSeparator;

// Either separator (how typed folders and stored paths are read).
bool IsAnySeparator(wchar_t c);
// A separator by the platform's own rules: POSIX "/" only (a backslash is
// part of a name there), Windows either.
bool IsPlatformSeparator(wchar_t c);
// `folder` + separator + `name`; no second separator when `folder` already
// ends with one.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);
// Everything before the last separator of the platform's rules; empty when
// there is none.
std::wstring ParentFolder(const std::wstring& path);
// Everything after that separator (the whole path when there is none).
std::wstring FileNameOf(const std::wstring& path);
// Every other separator turned into the platform's.
std::wstring WithPlatformSeparators(std::wstring path);
// Same folder by the platform's rules: both rooted or both relative, the same
// steps (empty and "." steps ignored), case folded where names are
// case-insensitive. Empty paths are never the same.
bool SamePath(const std::wstring& a, const std::wstring& b);

// An open C runtime stream, closed when it goes out of scope.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` with a C runtime mode ("rb", "wb", "ab+", ...); null when it
// cannot be opened.
OwnedFile OpenFile(const std::wstring& path, const char* mode);
// Opens `path` for appending only when it is a new file or an existing
// regular file that this process's user owns, never through a link (the
// last step) or a reparse point: an elevated program given a path by
// someone else must not write into a file that someone else chose for it.
OwnedFile OpenOwnFileForAppend(const std::wstring& path);

enum class ReadFileStatus { Ok, CannotOpen, TooLarge, ReadError };
// Reads a whole regular file of at most `maxBytes` bytes (an empty file is
// Ok with no bytes). `bytes` is empty unless the status is Ok.
ReadFileStatus ReadWholeFile(const std::wstring& path, size_t maxBytes, std::vector<uint8_t>& bytes);

// The narrow name the C runtime takes for `path` (POSIX: UTF-8). Only
// platform/ needs it; other code opens files with OpenFile.
std::string ToFileSystemPath(const std::wstring& path);

}  // namespace Platform
