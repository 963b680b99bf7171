// The ranged engine (DownloadType 3): one HEAD for the real URL and length,
// one or two byte ranges fetched on their own threads into "<package>_0" and
// "<package>_1", part files resumed after a failed attempt that made
// progress, the parts joined into the package and checked against the MD5
// digest in the real URL. One restart (1005) per engine life, then 1004.
// A package above kMaxPackageBytes is refused; a 206 answer must carry
// exactly the asked range of the announced length, a 200 answer the whole
// package, and bytes past a part's range are never written.
// Every thread it starts (worker, parts, waiter) is joined before it dies.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "download/attempt_runner.h"
#include "download/background_digest.h"
#include "download/curl_handles.h"
#include "download/downloader.h"
#include "download/part_ranges.h"
#include "download/result_codes.h"
#include "download/resume_store.h"
#include "utils/thread.h"

class CMTCurlDownloader;

// One byte range of the package and the file it is fetched into.
struct DownloadPart {
  FileStream file;              // open for appending while the range is fetched
  int64_t nextOffset = 0;       // absolute offset of the next byte to fetch
  int64_t endOffset = 0;        // absolute offset of the range's last byte
  CurlEasy handle;              // reused by every transfer of the part
  std::string url;
  std::wstring path;
  int32_t status = -1;          // -1 to fetch, 0 complete, -2 unopened, else libcurl result
  std::atomic<int64_t> received{0};  // bytes of this part on disk
  int64_t packageLength = 0;    // the whole package's announced length
  int64_t requestStart = 0;     // start of the range asked by the running transfer
  bool answerChecked = false;   // the running transfer's status line was accepted
  int64_t skipLeft = 0;         // bytes of a whole-body answer before the asked range
  // Part 0 only: the package digest, hashed on its own thread from the
  // part's bytes as they arrive (after those of a resumed file); the join
  // feeds it the other part while it copies it.
  std::unique_ptr<BackgroundDigest> digest;
  CMTCurlDownloader* engine = nullptr;
  int index = 0;
  int64_t rangeStart = 0;       // first byte of the part's range
  int64_t checkpointed = 0;     // bytes of the part file the resume record counts
  int64_t checkpointTime = 0;
};

class CMTCurlDownloader : public CDownloader {
 public:
  static constexpr int kPartBudget = 12;
  static constexpr int64_t kMinLength = 256;

  CMTCurlDownloader(StageCallback callback, const std::wstring& url, const std::wstring& packagePath,
                    const DownloadTiming& timing = DownloadTiming(),
                    const DownloadContext& context = DownloadContext());
  // Aborts running transfers, joins every thread of the engine and deletes
  // the part files (an unfinished or failed download leaves nothing behind),
  // unless a resume store keeps them for the next run.
  ~CMTCurlDownloader() override;

  void Start() override;

  static std::wstring PartPath(const std::wstring& packagePath, int index);
  // Where part `index` is fetched to: the resume store's part file, or
  // PartPath() beside the package without a store.
  std::wstring PartFile(int index) const;

 private:
  // Per-attempt state: the ranges and the threads that fetch them.
  struct Attempt {
    std::vector<std::unique_ptr<DownloadPart>> parts;
    std::vector<std::unique_ptr<Utils::Thread>> threads;  // parts, then the waiter
  };

  void RunAttempt();
  void Start_Down();
  bool getRealDownloadUrl(const std::string& url);
  static void downloadThreadFun(CMTCurlDownloader* engine, DownloadPart* part);
  static int32_t downloadExe(CMTCurlDownloader* engine, DownloadPart* part);
  static void waitForFinishThreadFun(CMTCurlDownloader* engine);
  static size_t WritePart(char* data, size_t size, size_t count, void* part);
  // Whether the running transfer's answer is the asked range of the package.
  static bool AnswerFitsThePart(DownloadPart* part);
  static int TransferInfo(void* engine, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
  static int StopOnly(void* engine, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  // Takes up a kept download of the file the lookup found (once per file).
  void ClaimKeptDownload(const std::vector<PartRange>& ranges);
  // Flushes the part's file and records it when enough is new (always with `now`).
  static void Checkpoint(DownloadPart* part, bool now);
  void FailAttempt(int32_t code);
  void ReleaseParts();
  void DeletePartFiles();
  void Emit(int32_t code, double value, const wchar_t* text);
  int64_t NowSeconds() const;

  StageCallback callback_;
  std::wstring packagePath_;
  std::wstring url_;
  DownloadTiming timing_;
  DownloadContext context_;
  std::string realUrl_;
  int64_t length_ = -1;
  std::string expectedDigest_;
  double lastReportedPercent_ = 0.0;  // 0.0 also means: this attempt made no progress
  std::atomic<int> runningParts_{0};
  std::mutex lock_;                   // serialises progress reports
  int64_t lastReportTime_ = 0;
  bool retried_ = false;
  std::string validator_;               // ETag or Last-Modified of the lookup
  std::shared_ptr<ResumeStore> store_;  // null: nothing is kept between runs
  bool claimPending_ = false;           // the store's kept parts are not judged yet
  // An answer came from another version of the file: the attempt ends and
  // the next one starts from byte 0 after a fresh lookup.
  std::atomic<bool> fileChanged_{false};
  Attempt attempt_;
  AttemptRunner runner_;  // last: joined before the members above go away
};
