// COM initialised on the calling thread for one scope, when that thread has
// not done so itself (a thread that already chose another model keeps it).
#pragma once
#include <objbase.h>

namespace Platform {

class ComScope {
 public:
  ComScope() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

}  // namespace Platform
