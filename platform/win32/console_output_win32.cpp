// A GUI-subsystem program's standard streams: inherited handles (a pipe or a
// file) are used as they are; otherwise the parent's console is attached
// (AttachConsole) and the C runtime's streams are reopened on "CONOUT$".
#include <windows.h>

#include <cstdio>

#include "platform/console_output.h"

namespace Platform {
namespace {

bool Usable(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

bool ConnectStandardOutput() {
  const bool output = Usable(STD_OUTPUT_HANDLE);
  const bool error = Usable(STD_ERROR_HANDLE);
  if (output && error) return true;
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return output;
  if (!output && std::freopen("CONOUT$", "w", stdout) == nullptr) return false;
  if (!error) std::freopen("CONOUT$", "w", stderr);
  return true;
}

}  // namespace Platform
