// The staging folder on Windows: a protected DACL that lets only SYSTEM and
// administrators (elevated) or the user (unelevated) in, nothing inherited
// from the parent, and a parent path without reparse points, so no junction
// can turn the folder's removal into a removal elsewhere.
#include <windows.h>
#include <sddl.h>

#include "platform/accounts.h"
#include "platform/known_folders.h"
#include "platform/paths.h"
#include "platform/staging_folder.h"

namespace Platform {
namespace {

// The token user's SID as text ("S-1-5-21-..."), empty on failure.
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

// Every step from the drive down is a plain folder.
bool NoReparsePointOnTheWay(const std::wstring& folder) {
  std::wstring path = folder;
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

std::wstring SystemTempFolder() {
  wchar_t windows[MAX_PATH] = {};
  const UINT length = ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
  return length > 0 && length < MAX_PATH ? JoinPath(std::wstring(windows, length), L"Temp") : std::wstring();
}

}  // namespace

std::unique_ptr<StagingFolder> StagingFolder::CreateAt(const std::wstring& parent, const std::wstring& name) {
  if (parent.empty() || !NoReparsePointOnTheWay(parent)) return nullptr;
  const bool elevated = IsProcessUserAdmin();
  std::wstring owner = elevated ? L"BA" : UserSidText();
  if (owner.empty()) return nullptr;
  // Protected ("P"): nothing inherited; full access for SYSTEM and the owner
  // account alone, for the folder and everything made in it.
  const std::wstring sddl = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;" + owner + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    return nullptr;
  SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
  const std::wstring path = JoinPath(parent, name);
  // Fails on anything of that name already there, a junction included.
  const BOOL made = ::CreateDirectoryW(path.c_str(), &attributes);
  ::LocalFree(descriptor);
  if (!made) return nullptr;
  return std::unique_ptr<StagingFolder>(new StagingFolder(path));
}

StagingFolder::~StagingFolder() {
  WIN32_FIND_DATAW entry = {};
  const HANDLE search = ::FindFirstFileW(JoinPath(path_, L"*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = JoinPath(path_, name);
      // A junction or folder inside is removed itself (it must be empty), never entered.
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::RemoveDirectoryW(path.c_str());
      } else {
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path.c_str());
      }
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(path_.c_str());
}

std::wstring StagingParentFolder() {
  return IsProcessUserAdmin() ? SystemTempFolder() : KnownFolderPath(KnownFolder::Temp);
}

std::unique_ptr<StagingFolder> StagingFolder::Create() { return CreateAt(StagingParentFolder(), NewStagingName()); }

}  // namespace Platform
