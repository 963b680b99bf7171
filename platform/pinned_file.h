// Keeps a file from being written, replaced or deleted while the object
// lives, so that the program file a check has approved is the one that is
// started. Windows: an open handle that shares reading only. POSIX has no
// such lock; there the object holds nothing and Held() is true.
#pragma once
#include <string>

namespace Platform {

class PinnedFile {
 public:
  explicit PinnedFile(const std::wstring& path);
  ~PinnedFile();
  PinnedFile(const PinnedFile&) = delete;
  PinnedFile& operator=(const PinnedFile&) = delete;

  // False when the file could not be pinned (missing, or open for writing elsewhere).
  bool Held() const { return held_; }
  // The open handle (Windows: a HANDLE), null when nothing is held.
  void* NativeHandle() const { return handle_; }

 private:
  void* handle_ = nullptr;
  bool held_ = false;
};

}  // namespace Platform
