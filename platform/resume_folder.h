// The installer's own place for a download that outlives the run, and the
// few file operations that keeping it needs. The folder belongs to the
// installer and to nobody else who could change what a later (perhaps
// elevated) run takes from it:
//   POSIX:   "velmora-resume" in the user's cache folder ($XDG_CACHE_HOME or
//            ~/.cache), 0700 and the user's own, never a link.
//   Windows: unelevated, %LOCALAPPDATA%\VelmoraResume, for the user and
//            SYSTEM alone; elevated, %ProgramData%\VelmoraResume, owned by
//            the administrators with a protected DACL (administrators and
//            SYSTEM), no reparse point on the way. A folder of that name
//            that someone else made is never used.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Platform {

// Makes the folder when it is missing; empty when no safe folder can be had.
std::wstring ResumeFolder();

// The names in `folder` (links and subfolders too), without "." and "..".
std::vector<std::wstring> FolderEntryNames(const std::wstring& folder);
// A regular file, not a link, junction or other reparse point.
bool IsPlainFile(const std::wstring& path);
// Removes the entry itself: a link is removed, never followed; a subfolder
// only when empty.
bool RemoveEntry(const std::wstring& path);
// Hands the stream's buffers to the system and the system's to the disk.
bool FlushToDisk(std::FILE* file);
// Cuts a plain file to `size` bytes (never lengthens it).
bool CutFile(const std::wstring& path, int64_t size);
// Replaces `path` with `text` so that a crash leaves the old or the new
// content, never a mix: a file beside it, flushed to disk, then renamed.
bool ReplaceFileAtomically(const std::wstring& path, const std::string& text);

}  // namespace Platform
