// Known folders on Windows: the shell's folder paths and the temporary
// path, without a trailing separator (as on every platform).
#include <windows.h>
#include <shlobj.h>

#include "platform/known_folders.h"

namespace Platform {
namespace {

std::wstring WithoutTrailingSeparators(std::wstring path) {
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

std::wstring ShellFolder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  // A failed lookup gives an empty path.
  if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return std::wstring();
  return buffer;
}

}  // namespace

std::wstring KnownFolderPath(KnownFolder folder) {
  switch (folder) {
    case KnownFolder::AppData:
      return WithoutTrailingSeparators(ShellFolder(CSIDL_APPDATA));
    case KnownFolder::LocalAppData:
      return WithoutTrailingSeparators(ShellFolder(CSIDL_LOCAL_APPDATA));
    case KnownFolder::ProgramFilesX86:
      return WithoutTrailingSeparators(ShellFolder(CSIDL_PROGRAM_FILESX86));
    case KnownFolder::CommonDocuments:
      return WithoutTrailingSeparators(ShellFolder(CSIDL_COMMON_DOCUMENTS));
    case KnownFolder::Temp: {
      wchar_t buffer[MAX_PATH + 1] = {};
      const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
      // GetTempPathW returns the length without the terminator, or the size it needs when the
      // buffer is too small. A result above MAX_PATH therefore means the path did not fit.
      if (n == 0 || n > MAX_PATH) return std::wstring();
      return WithoutTrailingSeparators(std::wstring(buffer, n));
    }
  }
  // Reached only for a value outside the cases above.
  return std::wstring();
}

}  // namespace Platform
