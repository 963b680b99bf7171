// The libcurl transfer object of the single-connection engine: resolves the
// package URL and length by HEAD, downloads in one stream into "<target>.part",
// resumes that file on the next call and renames it to the target on
// success. One attempt per Start(); retrying is the engine's business.
// Limits: a package below 1 MiB or above kMaxPackageBytes is never
// downloaded (-998); an answer that would make the file longer than the
// announced length is refused (libcurl's write error) and one that ends
// short of it is a partial transfer; a connection that delivers less than a
// byte per second for the stall window (60 s by default) fails the attempt.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "download/background_digest.h"
#include "download/curl_handles.h"
#include "download/result_codes.h"
#include "download/resume_store.h"

class CurlClient {
 public:
  using ProgressHook = void (*)(void* owner, double speed, double reserved, double percent);
  using SecondsClock = int64_t (*)();
  using FailureReporter = std::function<void(const std::wstring& reason)>;

  static constexpr double kMinLength = 1048576.0;

  // `reportFailure` (may be empty) receives the reason of a failed length lookup.
  CurlClient(std::wstring url, std::wstring targetPath, void* owner, ProgressHook hook,
             SecondsClock secondsNow = nullptr, FailureReporter reportFailure = nullptr);
  // Removes the ".part" file (unless a resume store keeps it) and makes a
  // running transfer abort.
  ~CurlClient();
  CurlClient(const CurlClient&) = delete;
  CurlClient& operator=(const CurlClient&) = delete;

  std::wstring GetFilePath(bool withPart) const;
  // Blocking: one transfer (with lookups when needed). 0, a libcurl code or kXxx.
  int32_t Start();
  // Makes the running transfer (or lookup) abort at its next progress call.
  void RequestStop() { stop_ = true; }
  void SetStallSeconds(int seconds) { stallSeconds_ = seconds; }
  // Keeps the download in `store` between runs: the ".part" file becomes the
  // store's part 0, resumed when the server still offers the same file, and
  // checkpointed while it grows. `onResume` hears the fraction held when a
  // kept download is taken up. Call before the first Start().
  void UseResumeStore(std::shared_ptr<ResumeStore> store, std::function<void(double)> onResume);

  // Lookups (also used on their own by tests).
  CurlEasy Head(const std::string& url);
  static std::string GetRealUrl(CURL* handle);
  double GetDownloadFileLength(CURL* handle);
  std::string GetRealUrl_Str(const std::string& url);
  double GetDownloadFileLength_Str(const std::string& url);
  static int ProgressCallback(void* client, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                              curl_off_t ulnow);

  const std::string& RealUrl() const { return realUrl_; }
  // The answer's ETag or Last-Modified from the lookup (empty when none).
  const std::string& Validator() const { return validator_; }
  // MD5 of the package the last successful Start() produced, computed on a
  // thread of its own while the bytes arrived (a resumed ".part" is read
  // back first); empty when the digest failed.
  const std::string& PackageDigest() const { return packageDigest_; }
  double Length() const { return length_; }

 private:
  static int StopOnlyCallback(void* client, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
  CURLcode ConfigureLookup(CURL* handle, const std::string& url, bool followRedirects);
  int32_t Transfer(const std::wstring& partPath);
  static size_t WriteAndDigest(char* data, size_t size, size_t count, void* client);
  // False (and logged once) when `more` bytes would carry the ".part" past the package's length.
  bool FitsThePackage(size_t more);
  FILE* partFile_ = nullptr;  // the running transfer's ".part", owned by Transfer()
  int64_t written_ = 0;       // bytes the running transfer has written
  bool answerChecked_ = false;
  bool FinishPart();
  // Takes up a kept download of the file the lookups found (once).
  void ClaimKeptDownload();
  // Flushes the ".part" and records it in the store when enough is new
  // (or always when `now` is set).
  void Checkpoint(bool now);
  // Forgets what the lookups learnt, so the next Start() asks again.
  void ForgetLookups();
  int64_t NowSeconds() const;
  // The configured URL as libcurl takes it (also the start of every redirect chain).
  std::string NarrowUrl() const;
  // Reports the failed length lookup ("1.获取文件大小的状态码为=...；").
  void ReportLengthLookupFailure(long responseCode) const;

  std::wstring url_;
  std::wstring targetPath_;
  void* owner_ = nullptr;
  ProgressHook progressHook_ = nullptr;
  SecondsClock secondsNow_ = nullptr;
  FailureReporter reportFailure_;
  int stallSeconds_ = 60;
  double length_ = -1.0;
  int64_t resumeOffset_ = -1;
  int64_t lastReportTime_ = 0;
  std::atomic<bool> stop_{false};
  std::string realUrl_;
  std::unique_ptr<BackgroundDigest> digest_;  // of the running transfer's ".part"
  std::string packageDigest_;
  CURL* transfer_ = nullptr;  // the running transfer's handle, owned by Transfer()
  std::wstring partPath_;
  std::string validator_;
  bool answerChangedFile_ = false;  // the running answer belongs to another version of the file
  std::shared_ptr<ResumeStore> store_;
  std::function<void(double)> onResume_;
  bool claimed_ = false;
  int64_t checkpointed_ = 0;      // bytes of the ".part" the store's record counts
  int64_t checkpointTime_ = 0;
};
