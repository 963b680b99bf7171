/*
 * Implements the engine test helpers: a recorder that stores each stage event under a mutex and
 * wakes waiters through a condition variable, package bodies built by a seeded generator, a clock
 * that advances on every call, and timings with zero pauses. Engines call the recorder's callback
 * from their own threads while tests block in WaitForVerdicts or WaitForCode, which re-check the
 * whole event list each time it changes. Events, CodesWithoutProgress, LastVerdict and NoticeText
 * all read a copy taken under the lock.
 */
#include "tests/download/download_test_support.h"

#include <curl/curl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace {
// libcurl's global state for the whole test program, as the installer's entry does.
struct CurlGlobal {
  // A static object, so init runs before main and cleanup runs after every test has finished.
  CurlGlobal() { curl_global_init(CURL_GLOBAL_ALL); }
  ~CurlGlobal() { curl_global_cleanup(); }
} g_curlGlobal;

// SUCCESS, FAIL and RETRY count as verdicts; a RETRY ends one attempt, so a download that is
// restarted once yields two verdicts.
bool IsVerdict(int32_t code) { return code == DL_CODE_SUCCESS || code == DL_CODE_FAIL || code == DL_CODE_RETRY; }
}  // namespace

StageCallback CodeRecorder::Callback(std::function<void(const StageEvent&)> onEvent) {
  // A null text is stored as "(null)" so every event owns a string. onEvent runs before the event
  // is recorded, so a test that restarts on RETRY has already called Start when its waiters wake.
  return [this, onEvent](int32_t code, double value, const wchar_t* text) {
    StageEvent event{code, value, text ? text : L"(null)"};
    if (onEvent) onEvent(event);
    Record(event);
  };
}

void CodeRecorder::Record(const StageEvent& event) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(event);
  }
  // Notified after the lock is released so a woken waiter can take the mutex at once.
  changed_.notify_all();
}

bool CodeRecorder::WaitForVerdicts(int count, std::chrono::seconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate recounts the whole list on each wake, so verdicts that arrived before this call
  // also count toward `count`.
  return changed_.wait_for(lock, timeout, [&] {
    int verdicts = 0;
    for (const auto& e : events_) verdicts += IsVerdict(e.code) ? 1 : 0;
    return verdicts >= count;
  });
}

bool CodeRecorder::WaitForCode(int32_t code, std::chrono::seconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] {
    for (const auto& e : events_)
      if (e.code == code) return true;
    return false;
  });
}

std::vector<StageEvent> CodeRecorder::Events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

std::vector<int32_t> CodeRecorder::CodesWithoutProgress() const {
  std::vector<int32_t> codes;
  for (const auto& e : Events())
    if (e.code != DL_CODE_PROGRESS) codes.push_back(e.code);
  return codes;
}

StageEvent CodeRecorder::LastVerdict() const {
  StageEvent last;
  for (const auto& e : Events())
    if (IsVerdict(e.code)) last = e;
  return last;
}

// A linear congruential generator seeded from `seed`; each byte is the top 8 bits of the new
// state, so the same size and seed always give the same bytes.
std::string PatternBody(size_t size, unsigned seed) {
  std::string body(size, '\0');
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    state = state * 1664525u + 1013904223u;
    body[i] = static_cast<char>(state >> 24);
  }
  return body;
}

std::string ReadFileBytes(const std::string& path) { return ScratchFolder::Read(path); }

bool FileThere(const std::string& path) { return std::filesystem::exists(path); }

int64_t AdvancingSeconds() {
  // Shared by every caller and starting at 1000; the calls return 1001, 1002 and so on, so any
  // gate that waits for a new second opens on each call.
  static std::atomic<int64_t> seconds{1000};
  return ++seconds;
}

DownloadTiming FastTiming() {
  DownloadTiming timing;
  timing.singleRetryMs = 0;
  timing.partRetryMs = 0;
  timing.partStaggerMs = 0;
  timing.waiterPollMs = 5;
  timing.winRetryMs = 0;
  timing.secondsNow = &AdvancingSeconds;
  return timing;
}

// Only the first notice is returned; any later one is ignored.
std::wstring NoticeText(const CodeRecorder& recorder) {
  for (const auto& e : recorder.Events())
    if (e.code == DL_CODE_NOTICE) return e.text;
  return std::wstring();
}
