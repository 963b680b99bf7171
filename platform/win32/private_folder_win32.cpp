/*
 * Builds the installer's private folders on Windows. PrivateFolderAccount picks the SDDL trustee:
 * the administrators alias when the user is an admin, otherwise the token user's SID as text from
 * UserSidText. NoReparsePointOnTheWay walks a path upward and rejects any step that is missing, is
 * not a folder, or is a reparse point. Callers check the parent first and then pass the account to
 * CreateProtectedFolder, which builds an SDDL string, turns it into a security descriptor and
 * creates the folder with it.
 */
#include "platform/win32/private_folder_win32.h"

#include <windows.h>
#include <sddl.h>

#include "platform/accounts.h"
#include "platform/paths.h"

namespace Platform {
namespace {

// The token user's SID as text ("S-1-5-21-..."), empty on failure.
std::wstring UserSidText() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return std::wstring();
  std::wstring text;
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  // The first GetTokenInformation call only reports the needed byte count. The extra wchar_t
  // covers an odd byte count; for example, 44 bytes gives 23 characters, which is 46 bytes.
  std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
  if (size > 0 && ::GetTokenInformation(token, TokenUser, &buffer[0], size, &size)) {
    wchar_t* sid = nullptr;
    // ConvertSidToStringSidW allocates the text, so it is copied into `text` and then released
    // with LocalFree.
    if (::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(&buffer[0])->User.Sid, &sid)) {
      text = sid;
      ::LocalFree(sid);
    }
  }
  ::CloseHandle(token);
  return text;
}

}  // namespace

std::wstring PrivateFolderAccount() { return IsProcessUserAdmin() ? L"BA" : UserSidText(); }

bool NoReparsePointOnTheWay(const std::wstring& folder) {
  std::wstring path = folder;
  // The walk stops when ParentFolder gives an empty result, a result that is not shorter than the
  // current path (which guards against looping), or a bare drive such as "C:".
  while (!path.empty()) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
      return false;
    const std::wstring parent = ParentFolder(path);
    if (parent.empty() || parent.size() >= path.size() || parent.back() == L':') break;
    path = parent;
  }
  return true;
}

bool CreateProtectedFolder(const std::wstring& path, const std::wstring& account, bool makeOwner, unsigned long& error) {
  // An empty account returns before any system call, so `error` keeps this preset code.
  error = ERROR_INVALID_PARAMETER;
  if (account.empty()) return false;
  // For example, account "BA" with makeOwner gives "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)": P
  // blocks inherited entries, OICI passes the entries on to files and subfolders, and FA grants
  // full access.
  const std::wstring sddl =
      (makeOwner ? L"O:" + account : std::wstring()) + L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;" + account + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
    error = ::GetLastError();
    return false;
  }
  SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
  const BOOL made = ::CreateDirectoryW(path.c_str(), &attributes);
  // ERROR_ALREADY_EXISTS here tells callers that the name was already taken.
  error = made ? ERROR_SUCCESS : ::GetLastError();
  ::LocalFree(descriptor);
  return made != 0;
}

}  // namespace Platform
