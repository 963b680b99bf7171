// A download kept between runs: the part files of one package in the
// installer's resume folder (platform/resume_folder.h) and a small record
// of what they hold. One package at a time, under fixed names ("part0",
// "part1", "download.rec"); nothing else is kept there.
// Record: the configured URL, the real URL's path, the announced length,
// the validator (ETag, else Last-Modified), the MD5 segment of the URL, the
// engine, each part's file and the bytes of it on disk, and when it was
// written. It is replaced atomically after the bytes it counts were flushed
// to disk, so a kill at any moment leaves a record that holds or none.
// Kept bytes are used only for the same file: same path, length, validator
// and digest segment; a download without a validator is never kept.
// A record that is old (7 days), for another package, damaged or hostile
// (sizes that do not fit, a file name that leaves the folder, a link) is
// deleted with the parts, never followed.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// How often a growing part is recorded: after a 64th of the package (at
// least 1 MiB) or after 5 seconds, whichever comes first. A kill loses at
// most that much per part, and a large package costs at most 64 flushes.
constexpr int64_t kMinCheckpointBytes = 1 << 20;
constexpr int64_t kCheckpointsPerPackage = 64;
constexpr int64_t kCheckpointSeconds = 5;

struct ResumeIdentity {
  std::string path;       // the real URL's path, without query
  int64_t length = 0;     // as the server announced it
  std::string validator;  // ETag or Last-Modified; empty: nothing is kept
  std::string digest;     // the URL's MD5 segment (may be empty)
  int engine = 0;         // DownloadType of the engine whose parts these are
  int parts = 1;
};

class ResumeStore {
 public:
  static constexpr int kMaxParts = 2;
  static constexpr int64_t kMaxAgeSeconds = 7 * 24 * 3600;

  // Seconds since 1970; null means the system clock (tests inject one).
  using Clock = int64_t (*)();

  // Opens `folder` for the package configured as `startUrl` and does the
  // housekeeping (see above). Null when `folder` is empty.
  static std::shared_ptr<ResumeStore> Open(const std::wstring& folder, const std::string& startUrl,
                                           Clock clock = nullptr);

  std::wstring PartPath(int index) const;
  std::wstring RecordPath() const;

  // The file the server announces now. When it is the kept one, the part
  // files are cut to what the record counts and those counts come back;
  // otherwise everything kept goes and the counts are 0. From now on
  // checkpoints describe `identity` (none without a validator).
  std::vector<int64_t> Claim(const ResumeIdentity& identity);
  // Part `index` holds `heldBytes` on disk (flushed by the caller): writes
  // the record with the latest count of every part. Thread-safe.
  void Checkpoint(int index, int64_t heldBytes);
  // Whether checkpoints are written: a file with a validator was claimed and
  // the download has not finished.
  bool Keeping() const;
  // Deletes the parts and the record; later checkpoints start a new record
  // of the same file (a restart from byte 0).
  void Discard();
  // Deletes everything and writes no more records (the package is complete).
  void Finish();

 private:
  ResumeStore(std::wstring folder, std::string startUrl, Clock clock)
      : folder_(std::move(folder)), startUrl_(std::move(startUrl)), clock_(clock) {}
  struct Record {
    std::string startUrl;
    ResumeIdentity identity;
    std::vector<int64_t> held;
    int64_t savedAt = 0;
  };
  // The record on disk when it is whole and fits its part files.
  bool ReadRecord(Record& record) const;
  std::string RecordText() const;  // caller holds mutex_
  void RemoveAll();                // caller holds mutex_
  int64_t Now() const;

  const std::wstring folder_;
  const std::string startUrl_;
  const Clock clock_;
  mutable std::mutex mutex_;
  ResumeIdentity identity_;
  std::vector<int64_t> held_;
  bool keeping_ = false;
};

// The path of `url` without scheme, host, query and fragment ("/" when none).
std::string UrlPathOf(const std::string& url);
