// Moves a finished download from the resume folder to where it runs from.
// The two may lie on different volumes (a user's cache folder and a
// memory-backed runtime folder): the file is then copied and the original
// removed.
#pragma once
#include <string>

// True when `to` holds the file and `from` is gone (or `from` stays when
// only its removal failed).
bool MoveFileToFolder(const std::wstring& from, const std::wstring& to);
