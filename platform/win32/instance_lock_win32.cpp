// Named lock on Windows: a named mutex of the given name (the installer's
// guard passes "D1A547DB89C0BC61_" + its name). Whoever creates it holds the lock; ERROR_ALREADY_EXISTS means another process
// does. The system drops the mutex with the holder's last handle, however
// the holder exits.
#include <windows.h>

#include "platform/instance_lock.h"

namespace Platform {

// The Windows state behind NamedLock: the mutex handle.
class NamedLock::Impl {
 public:
  HANDLE mutex_ = nullptr;
};

NamedLock::NamedLock() : impl_(std::make_unique<Impl>()) {}

NamedLock::~NamedLock() { Release(); }

bool NamedLock::Held() const { return impl_->mutex_ != nullptr; }

bool NamedLock::TryAcquire(const std::wstring& name) {
  if (impl_->mutex_ != nullptr) return true;
  if (name.empty()) return false;
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) return false;
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(mutex);
    return false;
  }
  impl_->mutex_ = mutex;
  return true;
}

void NamedLock::Release() {
  if (impl_->mutex_ == nullptr) return;
  ::CloseHandle(impl_->mutex_);
  impl_->mutex_ = nullptr;
}

}  // namespace Platform
