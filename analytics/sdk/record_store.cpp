/*
 * Keeps analytics records, each the text of one JSON object, in a bounded in-memory queue backed
 * by a data file that holds one record per line, and sends them through BatchSender. The file is
 * read once, lazily, by whichever of Load, FlushPart, FlushAll or Close runs first; its records go
 * in front of any added since, and the file is then truncated. Flushing takes batches of up to
 * kBatchSize off the front and puts them back if the send fails. Close writes what is still queued
 * back to the file and drops the sender. recordsMutex_ guards the queue and the load flag, and
 * flushMutex_ lets only one flush or Close run at a time.
 */
#include "analytics/sdk/record_store.h"

#include <algorithm>
#include <exception>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "analytics/sdk/batch_sender.h"
#include "analytics/sdk/sdk_console.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "utils/text.h"

namespace analytics_sdk {
namespace {

// An empty path stays empty, which means no data file. A path ending in a separator, or naming an
// existing directory, gets kDataFileName appended; any other path is taken as the file itself.
std::string ResolveDataFile(const std::string& dataPath) {
  if (dataPath.empty()) return dataPath;
  const char last = dataPath.back();
  if (last == '/' || last == '\\') return dataPath + RecordStore::kDataFileName;
  if (Platform::DirectoryExists(Utils::Utf8ToWide(dataPath))) {
    return dataPath + static_cast<char>(Platform::kPathSeparator) + RecordStore::kDataFileName;
  }
  return dataPath;
}

std::wstring FileSystemPath(const std::string& utf8Path) { return Utils::Utf8ToWide(utf8Path); }

// The data file holds at most the queue's capacity of records; a file far
// beyond that is not one of ours.
constexpr size_t kMaxDataFileBytes = 64u * 1024u * 1024u;

// The lines of the data file, as getline would read them.
std::vector<std::string> ReadLines(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  std::vector<std::string> lines;
  // Any status other than Ok, such as a missing or oversized file, yields no lines, so nothing is
  // loaded.
  if (Platform::ReadWholeFile(path, kMaxDataFileBytes, bytes) != Platform::ReadFileStatus::Ok) return lines;
  std::string line;
  for (uint8_t b : bytes) {
    if (b == '\n') {
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line += static_cast<char>(b);
    }
  }
  // A last line without a newline is kept. Empty lines between records are also kept here and are
  // dropped later by LooksLikeRecord.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// Only the shape is checked; a line cut short lacks its closing brace and is dropped.
bool LooksLikeRecord(const std::string& line) {
  return !line.empty() && line.front() == '{' && line.back() == '}';
}

}  // namespace

RecordStore::RecordStore(const std::string& serverUrl, const std::string& dataPath)
    : dataFilePath_(ResolveDataFile(dataPath)), sender_(std::make_unique<BatchSender>(serverUrl)) {}

RecordStore::~RecordStore() = default;

void RecordStore::Add(const std::string& recordText) {
  std::lock_guard<std::mutex> lock(recordsMutex_);
  queue_.push_back(recordText);
  // Beyond kCapacity the oldest record is dropped.
  if (queue_.size() > kCapacity) queue_.pop_front();
}

std::deque<std::string> RecordStore::QueuedRecords() const {
  std::lock_guard<std::mutex> lock(recordsMutex_);
  return queue_;
}

void RecordStore::Load() {
  std::lock_guard<std::mutex> lock(recordsMutex_);
  LoadLocked();
}

void RecordStore::LoadLocked() {
  if (!loadPending_) return;
  // The flag is cleared before the path check, so the load is tried once per store even when there
  // is no file.
  loadPending_ = false;
  if (dataFilePath_.empty()) return;
  const size_t room = kCapacity - std::min(kCapacity, queue_.size());
  if (room != 0) {
    std::vector<std::string> kept;
    for (std::string& line : ReadLines(FileSystemPath(dataFilePath_))) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (LooksLikeRecord(line)) kept.push_back(line);
    }
    // The newest file records win: with room 3 and 5 lines kept, the first 2 are skipped. They go
    // in front of the records added since, which keeps the queue in oldest-first order.
    const size_t skip = kept.size() > room ? kept.size() - room : 0;
    queue_.insert(queue_.begin(), kept.begin() + static_cast<std::ptrdiff_t>(skip), kept.end());
  }
  Platform::OpenFile(FileSystemPath(dataFilePath_), "wb");  // truncated: the records are in memory now
}

bool RecordStore::SendBatch(const std::string& batchText) {
  try {
    // Exceptions from the send, such as HttpRequest failing to create its handle, count as a
    // failed send, so FlushPart puts the batch back. After Close the sender is gone and this
    // returns false.
    return sender_ && sender_->Send(batchText, {});
  } catch (const std::exception& e) {
    WriteError(std::string("Exception when flush failed: (") + e.what() + ") ");
  } catch (...) {
    WriteError("Exception when flush failed: (unknown) ");
  }
  return false;
}

bool RecordStore::FlushPart() {
  Load();
  std::lock_guard<std::mutex> flushLock(flushMutex_);
  std::vector<std::string> batch;
  {
    std::lock_guard<std::mutex> lock(recordsMutex_);
    const size_t n = std::min(queue_.size(), kBatchSize);
    if (n == 0) return true;
    // The batch leaves the queue under the lock. The lock is then released so Add is not blocked
    // during the network call.
    batch.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
  }
  std::string batchText = "[";
  for (size_t i = 0; i < batch.size(); ++i) {
    if (i) batchText += ',';
    batchText += batch[i];
  }
  batchText += ']';
  const bool sent = SendBatch(batchText);
  if (!sent) {
    std::lock_guard<std::mutex> lock(recordsMutex_);
    // Room is measured again because Add may have filled the queue during the send. Example: a
    // failed batch of 5 with room 2 puts back only its last 2 records.
    const size_t room = kCapacity - std::min(kCapacity, queue_.size());
    const size_t back = std::min(batch.size(), room);
    // The newest records of the batch are the ones kept when room is short.
    queue_.insert(queue_.begin(), batch.end() - static_cast<std::ptrdiff_t>(back), batch.end());
  }
  return sent;
}

bool RecordStore::FlushAll() {
  Load();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(recordsMutex_);
      if (queue_.empty()) return true;
    }
    // Stops at the first failed batch, which FlushPart has already put back in the queue.
    if (!FlushPart()) return false;
  }
}

void RecordStore::Close() {
  // Takes the same lock order as FlushPart, flush then records. LoadLocked is used because
  // recordsMutex_ is already held here.
  std::lock_guard<std::mutex> flushLock(flushMutex_);
  std::lock_guard<std::mutex> lock(recordsMutex_);
  LoadLocked();
  if (!dataFilePath_.empty()) {
    const Platform::OwnedFile out = Platform::OpenFile(FileSystemPath(dataFilePath_), "wb");
    for (const auto& record : queue_) {
      if (!out) break;
      std::fwrite(record.data(), 1, record.size(), out.get());
      // Writes one record per line, the format that ReadLines and LoadLocked read back.
      std::fputc('\n', out.get());
    }
  }
  sender_.reset();
}

}  // namespace analytics_sdk
