/*
 * Keeps one package's partly downloaded part files between runs, together with a text record of
 * key=value lines that describes the file and how many bytes each part holds. Open checks any
 * existing record against the configured URL and its age, then either empties the folder or prunes
 * it down to the record and its part files. Claim compares the identity the server announces now
 * with the record, and either cuts the parts back to the recorded counts or removes them.
 * Checkpoint rewrites the whole record under the mutex each time a count changes, and Discard and
 * Finish remove everything. ReadRecord runs without the mutex, while RecordText and RemoveAll need
 * the caller to hold it.
 */
#include "download/resume_store.h"

#include <ctime>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/resume_folder.h"

namespace {

// ReadRecord rejects any record whose first line is not exactly this text.
constexpr const char* kMagic = "velmora-resume 1";
constexpr const wchar_t* kRecordName = L"download.rec";
// Passed to ReadWholeFile as the read limit for the record.
constexpr size_t kMaxRecordBytes = 16 * 1024;

// ReadRecord accepts a recorded file name only if it equals this pattern for its index, and Open
// keeps only these names.
std::wstring PartName(int index) { return L"part" + std::to_wstring(index); }

// Accepts 1 to 18 plain digits with no sign or spaces, so the value cannot overflow int64 and is
// never negative. For example, "-5" fails at '-' and "007" gives 7.
bool ReadNumber(const std::string& text, int64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// A value may not break the line-per-key layout.
bool FitsOneLine(const std::string& value) { return value.find_first_of("\r\n") == std::string::npos; }

}  // namespace

std::string UrlPathOf(const std::string& url) {
  size_t at = url.find("://");
  at = at == std::string::npos ? 0 : url.find('/', at + 3);
  if (at == std::string::npos) return "/";
  const size_t end = url.find_first_of("?#", at);
  return url.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The record is usable only if it parses, names the same start URL, was saved no more than a day
// ahead of now, and is at most kMaxAgeSeconds old. A record saved 8 days ago (691200 s, over
// 604800 s) is wiped. Either way the caller gets a store.
std::shared_ptr<ResumeStore> ResumeStore::Open(const std::wstring& folder, const std::string& startUrl, Clock clock) {
  if (folder.empty()) return nullptr;
  std::shared_ptr<ResumeStore> store(new ResumeStore(folder, startUrl, clock));
  Record record;
  const bool usable = store->ReadRecord(record) && record.startUrl == startUrl &&
                      record.savedAt <= store->Now() + 24 * 3600 && store->Now() - record.savedAt <= kMaxAgeSeconds;
  std::lock_guard<std::mutex> lock(store->mutex_);
  if (!usable) {
    store->RemoveAll();
    return store;
  }
  // Only the record and its parts stay; anything else in the folder goes.
  for (const std::wstring& name : Platform::FolderEntryNames(folder)) {
    bool known = name == kRecordName;
    // Only part0 up to the record's part count count as known, so parts beyond that count are
    // removed.
    for (int i = 0; i < record.identity.parts; ++i) known = known || name == PartName(i);
    if (!known) Platform::RemoveEntry(Platform::JoinPath(folder, name));
  }
  return store;
}

std::wstring ResumeStore::PartPath(int index) const { return Platform::JoinPath(folder_, PartName(index)); }

std::wstring ResumeStore::RecordPath() const { return Platform::JoinPath(folder_, kRecordName); }

// Uses the injected clock when one is given, otherwise the system time in seconds.
int64_t ResumeStore::Now() const { return clock_ ? clock_() : static_cast<int64_t>(std::time(nullptr)); }

// Works in two passes. The first splits the text into lines that must each end in '\n', with the
// magic line first and every other line split at its first '=', so a value may contain '='. The
// second interprets the keys: unknown keys are ignored, a repeated key overwrites the earlier one,
// and "file" and "held" accumulate in order.
bool ResumeStore::ReadRecord(Record& record) const {
  const std::wstring path = RecordPath();
  std::vector<uint8_t> bytes;
  if (!Platform::IsPlainFile(path) ||
      Platform::ReadWholeFile(path, kMaxRecordBytes, bytes) != Platform::ReadFileStatus::Ok)
    return false;
  const std::string text(bytes.begin(), bytes.end());
  std::vector<std::pair<std::string, std::string>> fields;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;  // a record always ends with a line end
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (fields.empty() && line == kMagic) {
      fields.emplace_back("magic", "");
      continue;
    }
    const size_t equals = line.find('=');
    if (fields.empty() || equals == std::string::npos) return false;
    fields.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  if (fields.empty()) return false;
  // A record with no "engine" line keeps engine 0, but an unreadable one rejects the record.
  int64_t engine = 0, parts = 0;
  bool saved = false, length = false;
  std::vector<std::string> files;
  for (const auto& field : fields) {
    const std::string& key = field.first;
    const std::string& value = field.second;
    if (key == "start") record.startUrl = value;
    else if (key == "path") record.identity.path = value;
    else if (key == "validator") record.identity.validator = value;
    else if (key == "digest") record.identity.digest = value;
    else if (key == "length") length = ReadNumber(value, record.identity.length);
    else if (key == "engine" && !ReadNumber(value, engine)) return false;
    else if (key == "saved") saved = ReadNumber(value, record.savedAt);
    else if (key == "file") files.push_back(value);
    else if (key == "held") {
      int64_t held = 0;
      if (!ReadNumber(value, held)) return false;
      record.held.push_back(held);
    }
  }
  // The part count is the number of "file" lines. It must be 1 to kMaxParts and must equal the
  // number of "held" lines.
  parts = static_cast<int64_t>(files.size());
  if (!saved || !length || record.identity.validator.empty() || record.identity.length <= 0 || parts < 1 ||
      parts > kMaxParts || record.held.size() != files.size())
    return false;
  record.identity.engine = static_cast<int>(engine);
  record.identity.parts = static_cast<int>(parts);
  int64_t total = 0;
  for (int i = 0; i < record.identity.parts; ++i) {
    // Only our own names: a record that names anything else is not ours.
    if (files[i] != "part" + std::to_string(i)) return false;
    const std::wstring part = PartPath(i);
    // A part file shorter than its recorded count means counted bytes are gone, so the record is
    // rejected.
    if (!Platform::IsPlainFile(part) || Platform::FileSize(part) < record.held[i]) return false;
    total += record.held[i];
  }
  // For example, length 100 with held counts 60 and 50 totals 110 and is rejected.
  return total <= record.identity.length;
}

// Matching needs every identity field to be equal and a non-empty validator. Keeping needs values
// that contain no line break, because one would break the record's layout.
std::vector<int64_t> ResumeStore::Claim(const ResumeIdentity& identity) {
  Record record;
  const bool same = ReadRecord(record) && record.startUrl == startUrl_ && !identity.validator.empty() &&
                    record.identity.path == identity.path && record.identity.length == identity.length &&
                    record.identity.validator == identity.validator && record.identity.digest == identity.digest &&
                    record.identity.engine == identity.engine && record.identity.parts == identity.parts;
  std::lock_guard<std::mutex> lock(mutex_);
  identity_ = identity;
  keeping_ = !identity.validator.empty() && FitsOneLine(identity.validator) && FitsOneLine(identity.path) &&
             FitsOneLine(identity.digest) && FitsOneLine(startUrl_) && identity.parts >= 1 &&
             identity.parts <= kMaxParts;
  // Even a part count of 0 or less gets one zeroed slot, so held_ is never empty.
  held_.assign(static_cast<size_t>(identity.parts > 0 ? identity.parts : 1), 0);
  bool cut = same;
  // If any cut fails, the loop stops and everything kept is removed.
  for (int i = 0; cut && i < identity.parts; ++i) cut = Platform::CutFile(PartPath(i), record.held[i]);
  if (!cut) {
    RemoveAll();
    return held_;
  }
  held_ = record.held;
  return held_;
}

void ResumeStore::Checkpoint(int index, int64_t heldBytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Checkpoints that are not kept or whose index is out of range are ignored. The record is
  // written while the lock is held, so concurrent parts never interleave their writes.
  if (!keeping_ || index < 0 || index >= static_cast<int>(held_.size())) return;
  held_[static_cast<size_t>(index)] = heldBytes;
  Platform::ReplaceFileAtomically(RecordPath(), RecordText());
}

bool ResumeStore::Keeping() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return keeping_;
}

void ResumeStore::Discard() {
  std::lock_guard<std::mutex> lock(mutex_);
  // keeping_ stays as it was, so the next Checkpoint writes a fresh record of the same identity
  // with zero counts.
  for (int64_t& held : held_) held = 0;
  RemoveAll();
}

void ResumeStore::Finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Cleared first, so any Checkpoint after this writes nothing.
  keeping_ = false;
  RemoveAll();
}

std::string ResumeStore::RecordText() const {
  std::string text = std::string(kMagic) + "\n";
  text += "start=" + startUrl_ + "\n";
  text += "path=" + identity_.path + "\n";
  text += "length=" + std::to_string(identity_.length) + "\n";
  text += "validator=" + identity_.validator + "\n";
  text += "digest=" + identity_.digest + "\n";
  text += "engine=" + std::to_string(identity_.engine) + "\n";
  // The file/held pairs are written in index order, which is what ReadRecord's name check against
  // "part" plus the index requires.
  for (size_t i = 0; i < held_.size(); ++i) {
    text += "file=part" + std::to_string(i) + "\n";
    text += "held=" + std::to_string(held_[i]) + "\n";
  }
  text += "saved=" + std::to_string(Now()) + "\n";
  return text;
}

void ResumeStore::RemoveAll() {
  // The record first: parts without a record are never used.
  Platform::RemoveEntry(RecordPath());
  // After the record, every entry in the folder is removed, not only the names this store writes.
  for (const std::wstring& name : Platform::FolderEntryNames(folder_))
    Platform::RemoveEntry(Platform::JoinPath(folder_, name));
}
