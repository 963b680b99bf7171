// Lets a part of the program watch the log records as they are emitted (the
// silent mode learns the download's attempts and libcurl errors this way).
// An observer is called on the thread that logs, once per record, for as
// long as its LogObserver object lives; it must be thread-safe and must not
// log itself.
#pragma once
#include <functional>
#include <string>

namespace Utils {

class LogObserver {
 public:
  using Callback = std::function<void(const std::wstring& record)>;
  explicit LogObserver(Callback callback);
  // Waits until no call of this observer is running any more.
  ~LogObserver();
  LogObserver(const LogObserver&) = delete;
  LogObserver& operator=(const LogObserver&) = delete;

 private:
  Callback callback_;
};

// Hands one record to every observer; never fails its caller.
void NotifyLogObservers(const std::wstring& record);

// The message part of a record: what follows the prefix's "): ", with the
// record's line end removed; the whole record when there is no prefix.
std::wstring LogMessageOf(const std::wstring& record);

}  // namespace Utils
