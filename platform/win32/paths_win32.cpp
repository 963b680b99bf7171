// Paths and files on Windows: "\" is the separator and "/" is read as one
// too; names compare without case (ordinal, as the file system does); wide
// paths go to the C runtime's wide calls unchanged.
#include <windows.h>
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <cwchar>
#include <vector>

#include "platform/path_steps.h"
#include "platform/paths.h"
#include "platform/wide_text.h"

namespace Platform {

const wchar_t kPathSeparator = L'\\';
const wchar_t kOtherSeparator = L'/';

bool IsPlatformSeparator(wchar_t c) { return IsAnySeparator(c); }

namespace {

bool SameStepIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

// "C:" and "\" both start a rooted path.
bool IsRooted(const std::wstring& path) {
  return IsAnySeparator(path[0]) || (path.size() >= 2 && path[1] == L':');
}

}  // namespace

bool SamePath(const std::wstring& a, const std::wstring& b) {
  if (a.empty() || b.empty() || IsRooted(a) != IsRooted(b)) return false;
  const std::vector<std::wstring> left = PathSteps(a);
  const std::vector<std::wstring> right = PathSteps(b);
  if (left.size() != right.size()) return false;
  for (size_t i = 0; i < left.size(); ++i) {
    if (!SameStepIgnoringCase(left[i], right[i])) return false;
  }
  return true;
}

std::string ToFileSystemPath(const std::wstring& path) {
  std::string narrow = WideToUtf8(path);
  const size_t zero = narrow.find('\0');
  if (zero != std::string::npos) narrow.resize(zero);
  return narrow;
}

OwnedFile OpenFile(const std::wstring& path, const char* mode) {
  if (path.empty() || path.find(L'\0') != std::wstring::npos) return nullptr;
  std::wstring wideMode;
  for (const char* c = mode; *c != '\0'; ++c) wideMode += static_cast<wchar_t>(*c);
  return OwnedFile(::_wfopen(path.c_str(), wideMode.c_str()));
}

namespace {

// The account new files of this process belong to: its user, or the group
// an elevated administrator's files get (the token's default owner).
bool OwnedByThisProcess(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
    return false;
  bool same = false;
  HANDLE token = nullptr;
  if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
      DWORD size = 0;
      ::GetTokenInformation(token, kind, nullptr, 0, &size);
      std::vector<unsigned char> buffer(size);
      if (size == 0 || !::GetTokenInformation(token, kind, buffer.data(), size, &size)) continue;
      const PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                         : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
      if (::EqualSid(sid, owner)) same = true;
    }
    ::CloseHandle(token);
  }
  ::LocalFree(descriptor);
  return same;
}

}  // namespace

OwnedFile OpenOwnFileForAppend(const std::wstring& path) {
  if (path.empty() || path.find(L'\0') != std::wstring::npos) return nullptr;
  // A reparse point (link, junction) is opened as itself, not followed.
  HANDLE handle = ::CreateFileW(path.c_str(), FILE_APPEND_DATA | READ_CONTROL, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  FILE_ATTRIBUTE_TAG_INFO tag = {};
  const bool plainFile = ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof(tag)) &&
                         (tag.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
  if (!plainFile || !OwnedByThisProcess(handle)) {
    ::CloseHandle(handle);
    return nullptr;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_APPEND | _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    return nullptr;
  }
  OwnedFile file(::_fdopen(fd, "ab"));
  if (!file) ::_close(fd);
  return file;
}

ReadFileStatus ReadWholeFile(const std::wstring& path, size_t maxBytes, std::vector<uint8_t>& bytes) {
  bytes.clear();
  // Folders cannot be opened as files here, but a name may still be one.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return ReadFileStatus::CannotOpen;
  OwnedFile file = OpenFile(path, "rb");
  if (!file) return ReadFileStatus::CannotOpen;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    if (bytes.size() + got > maxBytes) {
      bytes.clear();
      return ReadFileStatus::TooLarge;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  if (std::ferror(file.get())) {
    bytes.clear();
    return ReadFileStatus::ReadError;
  }
  return ReadFileStatus::Ok;
}

}  // namespace Platform
