#include <windows.h>

#include "platform/pinned_file.h"

namespace Platform {

PinnedFile::PinnedFile(const std::wstring& path) {
  // Starting the program reads it, which this sharing allows; writing,
  // renaming and deleting it are refused while the handle is open.
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  handle_ = file;
  held_ = true;
}

PinnedFile::~PinnedFile() {
  if (handle_ != nullptr) ::CloseHandle(static_cast<HANDLE>(handle_));
}

}  // namespace Platform
