// The desktop's folder chooser, shown over the installer's window.
// POSIX: "zenity --file-selection --directory" when it is on the PATH;
// without it there is no chooser (the caller's typed folder still works).
// While it is open, `whileOpen` runs about every 50 ms so the caller's
// windows keep dispatching their messages.
#pragma once
#include <functional>
#include <string>

namespace Platform {

bool HasFolderChooser();
// The chosen folder, or false when the user cancelled or there is no chooser.
bool ChooseFolder(const std::wstring& title, const std::wstring& startFolder, std::wstring& chosen,
                  const std::function<void()>& whileOpen);

}  // namespace Platform
