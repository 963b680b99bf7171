// The resume folder on Windows. Elevated, it lies in the machine's program
// data folder, where any user may make folders: one that is not owned by
// the administrators (or SYSTEM) was made by someone else and is not used.
#include <windows.h>
#include <aclapi.h>
#include <shlobj.h>

#include <string>

#include "platform/accounts.h"
#include "platform/paths.h"
#include "platform/resume_folder.h"
#include "platform/win32/private_folder_win32.h"

namespace Platform {
namespace {

std::wstring ShellFolder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer)))
    return std::wstring();
  return buffer;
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
  const std::wstring folder = JoinPath(parent, L"VelmoraResume");
  unsigned long error = 0;
  if (!CreateProtectedFolder(folder, PrivateFolderAccount(), true, error) && error != ERROR_ALREADY_EXISTS)
    return std::wstring();
  if (!NoReparsePointOnTheWay(folder)) return std::wstring();
  if (elevated && !OwnedByAdministrators(folder)) return std::wstring();
  return folder;
}

}  // namespace Platform
