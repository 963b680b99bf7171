// libcurl's process-wide state: initialised when the one CurlGlobal object
// is made and cleaned up when it goes. The process entry owns it for the
// whole run; nothing else calls libcurl's global functions.
#pragma once

class CurlGlobal {
 public:
  CurlGlobal();
  ~CurlGlobal();
  CurlGlobal(const CurlGlobal&) = delete;
  CurlGlobal& operator=(const CurlGlobal&) = delete;

  // False when libcurl could not be initialised (its engines must not run).
  bool Ok() const { return ok_; }

 private:
  bool ok_ = false;
};
