// The folder chooser on Windows: the shell's folder browser. It runs its own
// modal loop, so `whileOpen` is not needed here.
#include <windows.h>
#include <shlobj.h>

#include "platform/folder_chooser.h"
#include "platform/win32/com_scope.h"

namespace Platform {
namespace {

// Starts the browser in the current folder when there is one.
int CALLBACK SelectStartFolder(HWND window, UINT message, LPARAM, LPARAM start) {
  if (message == BFFM_INITIALIZED && start != 0) ::SendMessageW(window, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
}

}  // namespace

bool HasFolderChooser() { return true; }

bool ChooseFolder(const std::wstring& title, const std::wstring& startFolder, std::wstring& chosen,
                  const std::function<void()>& /*whileOpen*/) {
  ComScope com;
  BROWSEINFOW info{};
  info.hwndOwner = ::GetActiveWindow();
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = &SelectStartFolder;
  info.lParam = reinterpret_cast<LPARAM>(startFolder.empty() ? nullptr : startFolder.c_str());
  PIDLIST_ABSOLUTE item = ::SHBrowseForFolderW(&info);
  if (item == nullptr) return false;
  wchar_t path[MAX_PATH] = {};
  const bool ok = ::SHGetPathFromIDListW(item, path) != FALSE;
  ::CoTaskMemFree(item);
  if (ok) chosen = path;
  return ok;
}

}  // namespace Platform
