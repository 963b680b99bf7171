#include "utils/log_observer.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace Utils {
namespace {

// Held while observers are called, so removing one waits for its calls.
std::mutex g_observersMutex;
std::vector<LogObserver::Callback*> g_observers;
// Lets records pass without the lock while nobody watches (the usual case).
std::atomic<size_t> g_observerCount{0};

}  // namespace

LogObserver::LogObserver(Callback callback) : callback_(std::move(callback)) {
  std::lock_guard<std::mutex> lock(g_observersMutex);
  g_observers.push_back(&callback_);
  g_observerCount.store(g_observers.size());
}

LogObserver::~LogObserver() {
  std::lock_guard<std::mutex> lock(g_observersMutex);
  g_observers.erase(std::remove(g_observers.begin(), g_observers.end(), &callback_), g_observers.end());
  g_observerCount.store(g_observers.size());
}

void NotifyLogObservers(const std::wstring& record) {
  if (g_observerCount.load() == 0) return;
  try {
    std::lock_guard<std::mutex> lock(g_observersMutex);
    for (LogObserver::Callback* observer : g_observers) (*observer)(record);
  } catch (...) {
    // An observer's failure never reaches the statement that logged.
  }
}

std::wstring LogMessageOf(const std::wstring& record) {
  // The prefix ends with "(function)<line>: "; the function name never holds ">: ".
  const size_t end = record.find(L">: ");
  std::wstring message = (record.rfind(L"<P", 0) == 0 && end != std::wstring::npos) ? record.substr(end + 3) : record;
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) message.pop_back();
  return message;
}

}  // namespace Utils
