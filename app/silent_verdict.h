// The one line on standard error that a failed silent run ends with: what
// failed (the download, the install, the removal of the old version, or the
// start) and why, in plain words, plus the log file to look at when there
// is one. The stage codes say what failed; the why of a failed download
// also comes from the log records (the attempts and the last libcurl error)
// and from the engine's failure reports (the server's HTTP status), which
// SilentVerdict collects while the attempt runs.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "flow/install_flow.h"
#include "utils/log_observer.h"

// Everything the line is made from.
struct SilentFailure {
  int32_t code = 0;  // the verdict's stage code (1004, 2004, 5004, 5005)
  double value = 0.0;
  std::wstring text;
  int attempts = 0;            // transfers started ("start download" records)
  int curlCode = 0;            // the last libcurl error of the download (0: none seen)
  int httpStatus = 0;          // the status of the last failed length lookup (0: none)
  bool checksumFailed = false; // the package's MD5 did not match
  std::wstring url;            // the package URL (its host is named)
  std::wstring logFile;        // -log, named at the end when set
};

// "velmora-setup: download failed after 6 attempts: could not resolve host
// download.example" (no line end).
std::string SilentFailureLine(const SilentFailure& failure);
// The line for a refused start, e.g. "velmora-setup: start refused: ...".
std::string SilentRefusalLine(InstallFlow::Refusal refusal, const std::wstring& folder, const std::wstring& logFile);
std::string SilentNetworkRefusalLine(const std::wstring& logFile);

class SilentVerdict {
 public:
  SilentVerdict(std::wstring url, std::wstring logFile);
  SilentVerdict(const SilentVerdict&) = delete;
  SilentVerdict& operator=(const SilentVerdict&) = delete;

  // One stage code as it reached the silent run.
  void NoteStage(int32_t code, double value, const std::wstring& text);
  // Wraps the engine's failure reporter so the HTTP status is kept too.
  std::function<void(const std::wstring&)> WatchFailureReports(std::function<void(const std::wstring&)> report);
  // The line for the last verdict code noted; empty when none failed.
  std::string FailureLine() const;

 private:
  void NoteRecord(const std::wstring& record);

  mutable std::mutex mutex_;  // the log observer and the reporter run on worker threads
  SilentFailure failure_;
  bool failed_ = false;
  Utils::LogObserver observer_;  // last: it starts calling NoteRecord at once
};
