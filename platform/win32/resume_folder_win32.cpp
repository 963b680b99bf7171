// The resume folder on Windows. Elevated, it lies in the machine's program
// data folder, where any user may make folders: one that is not owned by
// the administrators (or SYSTEM) was made by someone else and is not used.
#include <windows.h>
#include <aclapi.h>
#include <io.h>
#include <sddl.h>
#include <shlobj.h>

#include <string>

#include "platform/accounts.h"
#include "platform/paths.h"
#include "platform/resume_folder.h"

namespace Platform {
namespace {

std::wstring ShellFolder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer)))
    return std::wstring();
  return buffer;
}

// The token user's SID as text, empty on failure.
std::wstring UserSidText() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return std::wstring();
  std::wstring text;
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
  if (size > 0 && ::GetTokenInformation(token, TokenUser, &buffer[0], size, &size)) {
    wchar_t* sid = nullptr;
    if (::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(&buffer[0])->User.Sid, &sid)) {
      text = sid;
      ::LocalFree(sid);
    }
  }
  ::CloseHandle(token);
  return text;
}

bool PlainFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool NoReparsePointOnTheWay(const std::wstring& folder) {
  std::wstring path = folder;
  while (!path.empty()) {
    if (!PlainFolder(path)) return false;
    const std::wstring parent = ParentFolder(path);
    if (parent.empty() || parent.size() >= path.size() || parent.back() == L':') break;
    path = parent;
  }
  return true;
}

// True when `sid` is the owner this (elevated) process gives what it makes:
// on Windows the administrators group, never the user's own account.
bool IsOwnDefaultOwner(PSID sid) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD size = 0;
  ::GetTokenInformation(token, TokenOwner, nullptr, 0, &size);
  std::string buffer(size, '\0');
  const bool same = size > 0 && ::GetTokenInformation(token, TokenOwner, &buffer[0], size, &size) &&
                    ::EqualSid(reinterpret_cast<TOKEN_OWNER*>(&buffer[0])->Owner, sid);
  ::CloseHandle(token);
  return same;
}

// Owned by the administrators, SYSTEM or whoever an elevated run makes the
// owner: made by an elevated run, not by a user.
bool OwnedByAdministrators(const std::wstring& path) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  const bool ours = owner != nullptr && (::IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
                                         ::IsWellKnownSid(owner, WinLocalSystemSid) || IsOwnDefaultOwner(owner));
  ::LocalFree(descriptor);
  return ours;
}

}  // namespace

std::wstring ResumeFolder() {
  const bool elevated = IsProcessUserAdmin();
  const std::wstring parent = ShellFolder(elevated ? CSIDL_COMMON_APPDATA : CSIDL_LOCAL_APPDATA);
  if (parent.empty() || !NoReparsePointOnTheWay(parent)) return std::wstring();
  const std::wstring owner = elevated ? L"BA" : UserSidText();
  if (owner.empty()) return std::wstring();
  // Protected: nothing inherited from the parent, whose rules let users in.
  const std::wstring sddl = L"O:" + owner + L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;" + owner + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    return std::wstring();
  SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
  const std::wstring folder = JoinPath(parent, L"VelmoraResume");
  const BOOL made = ::CreateDirectoryW(folder.c_str(), &attributes);
  const DWORD error = made ? ERROR_SUCCESS : ::GetLastError();
  ::LocalFree(descriptor);
  if (!made && error != ERROR_ALREADY_EXISTS) return std::wstring();
  if (!PlainFolder(folder)) return std::wstring();
  if (elevated && !OwnedByAdministrators(folder)) return std::wstring();
  return folder;
}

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
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool RemoveEntry(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  // A junction or folder is removed itself (it must be empty), never entered.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return ::RemoveDirectoryW(path.c_str()) != 0;
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  return ::DeleteFileW(path.c_str()) != 0;
}

bool FlushToDisk(std::FILE* file) { return file != nullptr && std::fflush(file) == 0 && ::_commit(::_fileno(file)) == 0; }

bool CutFile(const std::wstring& path, int64_t size) {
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
  const std::wstring fresh = path + L".new";
  ::DeleteFileW(fresh.c_str());
  const HANDLE file = ::CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = text.empty() ||
            (::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size());
  ok = ok && ::FlushFileBuffers(file);
  ::CloseHandle(file);
  if (!ok || !::MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ::DeleteFileW(fresh.c_str());
    return false;
  }
  return true;
}

}  // namespace Platform
