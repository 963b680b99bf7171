/*
 * Moves a finished file by renaming it, or else by copying it and deleting the source.
 */
#include "download/package_move.h"

#include "platform/file_system.h"

bool MoveFileToFolder(const std::wstring& from, const std::wstring& to) {
  if (Platform::RenameFile(from, to)) return true;
  if (!Platform::CopyOneFile(from, to)) {
    // Whatever a failed copy left at `to` is removed.
    Platform::DeleteOneFile(to);
    return false;
  }
  Platform::DeleteOneFile(from);
  return true;
}
