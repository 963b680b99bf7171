/*
 * Gives access to a track log file. open creates the file when it is missing and keeps it open for
 * reading and writing, readEntries parses it, and clear truncates it. Every method holds mutex_,
 * so the file handle and lineCursor_ change only under the lock. lineCursor_ is -1 after open, the
 * number of lines consumed after a read, and 0 after clear.
 */
#include "analytics/tracker/native_track_logger.h"

#include <cstdio>

#include "platform/file_system.h"

namespace pelko {
namespace analytics {
namespace {

// The whole file from its start; false when it cannot be read.
bool ReadAll(std::FILE* file, std::string& text) {
  text.clear();
  if (std::fseek(file, 0, SEEK_SET) != 0) return false;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
  const bool ok = !std::ferror(file);
  std::clearerr(file);
  return ok;
}

}  // namespace

bool NativeTrackLogger::open() {
  std::lock_guard<std::mutex> lock(mutex_);
  // "r+b" does not create a file, so a missing file is first made with "wb".
  if (!Platform::FileExists(filePath_)) Platform::OpenFile(filePath_, "wb");
  file_ = Platform::OpenFile(filePath_, "r+b");
  lineCursor_ = -1;
  return file_ != nullptr;
}

void NativeTrackLogger::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  file_.reset();
}

// Skips the first firstLine lines, counting blank and malformed ones too. It then collects up to
// maxCount lines that contain at least two tabs. The third field keeps any further tabs:
// "a\tb\tc\td" gives "a", "b" and "c\td".
bool NativeTrackLogger::readEntries(int firstLine, int maxCount, std::vector<TrackLogEntry>& entries) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries.clear();
  if (!file_) return false;
  std::string text;
  // The read result is ignored, so whatever text was read before an error is still parsed.
  ReadAll(file_.get(), text);
  int index = 0;
  size_t start = 0;
  while (static_cast<int>(entries.size()) < maxCount && start < text.size()) {
    const size_t newline = text.find('\n', start);
    std::string line = text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
    start = newline == std::string::npos ? text.size() : newline + 1;
    if (index++ < firstLine) continue;
    // Handles CRLF line endings by removing the trailing carriage return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? std::string::npos : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) continue;
    entries.emplace_back(line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1));
  }
  // The number of lines scanned, including skipped and malformed ones.
  lineCursor_ = index;
  return true;
}

bool NativeTrackLogger::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The handle is released before the file is truncated and reopened.
  file_.reset();
  Platform::OpenFile(filePath_, "wb");  // truncates
  file_ = Platform::OpenFile(filePath_, "r+b");
  lineCursor_ = 0;
  return file_ != nullptr;
}

}  // namespace analytics
}  // namespace pelko
