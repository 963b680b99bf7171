// The staging folder on Windows: a protected DACL that lets only SYSTEM and
// administrators (elevated) or the user (unelevated) in, nothing inherited
// from the parent, and a parent path without reparse points, so no junction
// can turn the folder's removal into a removal elsewhere.
#include <windows.h>

#include "platform/accounts.h"
#include "platform/file_system.h"
#include "platform/known_folders.h"
#include "platform/paths.h"
#include "platform/staging_folder.h"
#include "platform/win32/private_folder_win32.h"

namespace Platform {
namespace {

std::wstring SystemTempFolder() {
  wchar_t windows[MAX_PATH] = {};
  const UINT length = ::GetSystemWindowsDirectoryW(windows, MAX_PATH);
  return length > 0 && length < MAX_PATH ? JoinPath(std::wstring(windows, length), L"Temp") : std::wstring();
}

}  // namespace

std::unique_ptr<StagingFolder> StagingFolder::CreateAt(const std::wstring& parent, const std::wstring& name) {
  if (parent.empty() || !NoReparsePointOnTheWay(parent)) return nullptr;
  const std::wstring path = JoinPath(parent, name);
  unsigned long error = 0;
  if (!CreateProtectedFolder(path, PrivateFolderAccount(), false, error)) return nullptr;
  return std::unique_ptr<StagingFolder>(new StagingFolder(path));
}

StagingFolder::~StagingFolder() {
  // A junction or folder inside is removed itself (it must be empty), never entered.
  for (const std::wstring& name : FolderEntryNames(path_)) RemoveEntry(JoinPath(path_, name));
  ::RemoveDirectoryW(path_.c_str());
}

std::wstring StagingParentFolder() {
  return IsProcessUserAdmin() ? SystemTempFolder() : KnownFolderPath(KnownFolder::Temp);
}

std::unique_ptr<StagingFolder> StagingFolder::Create() { return CreateAt(StagingParentFolder(), NewStagingName()); }

}  // namespace Platform
