// Finding a running process by its executable's file name: a Toolhelp
// snapshot of every process, compared without regard to case.
#include <windows.h>
#include <tlhelp32.h>

#include "platform/process_info.h"

namespace Platform {
namespace {

struct SnapshotHandle {
  HANDLE handle;
  ~SnapshotHandle() {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
};

}  // namespace

bool IsProcessRunning(const std::wstring& exeName) {
  if (exeName.empty()) return false;
  SnapshotHandle snapshot{::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)};
  if (snapshot.handle == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.handle, &entry); more; more = ::Process32NextW(snapshot.handle, &entry)) {
    if (::CompareStringOrdinal(entry.szExeFile, -1, exeName.c_str(), static_cast<int>(exeName.size()), TRUE) ==
        CSTR_EQUAL)
      return true;
  }
  return false;
}

}  // namespace Platform
