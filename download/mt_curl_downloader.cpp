#include "download/mt_curl_downloader.h"

#include <algorithm>
#include <ctime>

#include "download/content_range.h"
#include "download/package_move.h"
#include "download/part_ranges.h"
#include "download/url_redaction.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/resume_folder.h"
#include "utils/file_md5.h"
#include "utils/log.h"
#include "utils/text.h"

namespace {

std::wstring CurlText(int code) { return Utils::ToWide(curl_easy_strerror(static_cast<CURLcode>(code)), 0); }

// Appends `from` to `to`, feeding the bytes to `digest` (may be null) on
// the way; false on a read or write error.
bool AppendFile(FILE* to, FILE* from, BackgroundDigest* digest) {
  std::vector<char> block(BackgroundDigest::kBlockSize);
  size_t got;
  while ((got = std::fread(block.data(), 1, block.size(), from)) > 0) {
    if (std::fwrite(block.data(), 1, got, to) != got) return false;
    if (digest) digest->Feed(block.data(), got);
  }
  return !std::ferror(from);
}

}  // namespace

CMTCurlDownloader::CMTCurlDownloader(StageCallback callback, const std::wstring& url,
                                     const std::wstring& packagePath, const DownloadTiming& timing,
                                     const DownloadContext& context)
    : callback_(std::move(callback)),
      packagePath_(packagePath),
      url_(url),
      timing_(timing),
      context_(context),
      store_(context.resume),
      claimPending_(context.resume != nullptr),
      runner_([this] { RunAttempt(); }) {
  Platform::DeleteOneFile(packagePath_);
  // Kept parts are the store's to judge once the server has been asked.
  if (!store_) DeletePartFiles();
}

CMTCurlDownloader::~CMTCurlDownloader() {
  runner_.Abort();
  runner_.JoinWorker();
  ReleaseParts();
  // Parts the store keeps, or has not judged yet (no lookup succeeded), stay.
  if (!store_ || (!claimPending_ && !store_->Keeping())) DeletePartFiles();
}

std::wstring CMTCurlDownloader::PartFile(int index) const {
  return store_ ? store_->PartPath(index) : PartPath(packagePath_, index);
}

void CMTCurlDownloader::ClaimKeptDownload(const std::vector<PartRange>& ranges) {
  if (!store_ || !claimPending_) return;
  claimPending_ = false;
  ResumeIdentity identity;
  identity.path = UrlPathOf(realUrl_);
  identity.length = length_;
  identity.validator = validator_;
  identity.digest = expectedDigest_;
  identity.engine = 3;
  identity.parts = static_cast<int>(ranges.size());
  const std::vector<int64_t> held = store_->Claim(identity);
  int64_t total = 0;
  for (size_t i = 0; i < ranges.size(); ++i) {
    // Counts beyond their range cannot come from this split of this file.
    if (held[i] > ranges[i].Size()) {
      store_->Discard();
      return;
    }
    total += held[i];
  }
  if (total <= 0) return;
  const double fraction = static_cast<double>(total) / static_cast<double>(length_);
  LOG_LINE(L"resuming at %d %%", static_cast<int>(fraction * 100.0));
  // What is held counts as this attempt's progress: a failure before the
  // next report keeps the parts for the restart.
  lastReportedPercent_ = fraction * 100.0;
  if (context_.reportResume) context_.reportResume(fraction);
}

void CMTCurlDownloader::Checkpoint(DownloadPart* part, bool now) {
  CMTCurlDownloader* engine = part->engine;
  if (!engine || !engine->store_ || !part->file || !engine->store_->Keeping()) return;
  const int64_t held = part->received.load();
  if (held <= part->checkpointed) return;
  const int64_t step = std::max<int64_t>(kMinCheckpointBytes, engine->length_ / kCheckpointsPerPackage);
  const int64_t seconds = engine->NowSeconds();
  if (!now && held - part->checkpointed < step && seconds - part->checkpointTime < kCheckpointSeconds) return;
  if (!Platform::FlushToDisk(part->file.get())) return;
  engine->store_->Checkpoint(part->index, held);
  part->checkpointed = held;
  part->checkpointTime = seconds;
}

void CMTCurlDownloader::Start() { runner_.Start(); }

std::wstring CMTCurlDownloader::PartPath(const std::wstring& packagePath, int index) {
  return packagePath + L"_" + std::to_wstring(index);
}

void CMTCurlDownloader::Emit(int32_t code, double value, const wchar_t* text) {
  if (!runner_.Aborted() && callback_) callback_(code, value, text);
}

int64_t CMTCurlDownloader::NowSeconds() const {
  return timing_.secondsNow ? timing_.secondsNow() : static_cast<int64_t>(std::time(nullptr));
}

void CMTCurlDownloader::DeletePartFiles() {
  if (store_) store_->Discard();
  for (int i = 0; i < kMaxParts; ++i) Platform::DeleteOneFile(PartFile(i));
}

void CMTCurlDownloader::ReleaseParts() {
  for (auto& part : attempt_.parts) {
    part->file.reset();
    part->handle.reset();
  }
}

// One attempt on the worker: the parts and the waiter run on threads of
// their own, and all of them are joined before the next attempt begins.
void CMTCurlDownloader::RunAttempt() {
  Start_Down();
  attempt_.threads.clear();
  attempt_.parts.clear();
}

void CMTCurlDownloader::Start_Down() {
  Emit(DL_CODE_START, 1.0, L"");
  LOG_LINE(L"start download");
  const std::string url = Utils::StartsWith(url_, L"file:///") ? Utils::ToNarrow(url_, 0) : Utils::ToNarrow(url_, Platform::kCodePageUtf8);

  Platform::DeleteOneFile(packagePath_);
  if (lastReportedPercent_ == 0.0 && !claimPending_) DeletePartFiles();
  if (realUrl_.empty() || length_ < kMinLength) {
    if (!getRealDownloadUrl(url)) {
      Emit(DL_CODE_FAIL, 0.0, L"LibCurl");
      return;
    }
  }

  const std::vector<PartRange> ranges = ComputePartRanges(length_);
  ClaimKeptDownload(ranges);
  fileChanged_ = false;
  for (size_t i = 0; i < ranges.size(); ++i) {
    auto part = std::make_unique<DownloadPart>();
    part->engine = this;
    part->index = static_cast<int>(i);
    part->rangeStart = ranges[i].start;
    part->path = PartFile(static_cast<int>(i));
    int64_t existing = Platform::FileSize(part->path);
    if (existing < 0) existing = 0;
    part->nextOffset = ranges[i].start + existing;
    part->endOffset = ranges[i].end;
    part->received = existing;
    part->checkpointed = existing;
    part->checkpointTime = NowSeconds();
    part->handle.reset(curl_easy_init());
    part->url = realUrl_;
    part->packageLength = length_;
    if (i == 0) part->digest = std::make_unique<BackgroundDigest>(part->path, existing);
    if (part->endOffset < part->nextOffset) {
      part->status = 0;
    } else {
      part->status = -1;
      part->file = Platform::OpenFile(part->path, "ab+");
      if (!part->file) part->status = kPartUnopened;
    }
    attempt_.parts.push_back(std::move(part));
  }

  for (auto& part : attempt_.parts) {
    if (part->status != -1) continue;
    if (runner_.Aborted()) break;
    ++runningParts_;
    DownloadPart* fetched = part.get();
    auto thread = std::make_unique<Utils::Thread>(this, L"", [fetched](void* engine) {
      downloadThreadFun(static_cast<CMTCurlDownloader*>(engine), fetched);
    });
    if (!thread->HasHandle()) {
      --runningParts_;  // the part stays at -1 and fails the attempt
      continue;
    }
    thread->Resume();
    attempt_.threads.push_back(std::move(thread));
    runner_.Pause(timing_.partStaggerMs);
  }

  auto waiter = std::make_unique<Utils::Thread>(this, L"", [](void* engine) {
    waitForFinishThreadFun(static_cast<CMTCurlDownloader*>(engine));
  });
  if (waiter->HasHandle()) waiter->Resume();
  attempt_.threads.push_back(std::move(waiter));
}

int CMTCurlDownloader::StopOnly(void* engine, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<CMTCurlDownloader*>(engine)->runner_.Aborted() ? 1 : 0;
}

bool CMTCurlDownloader::getRealDownloadUrl(const std::string& url) {
  realUrl_.clear();
  expectedDigest_.clear();
  validator_.clear();
  length_ = 0;
  if (!context_.libcurlAvailable) return false;

  CurlEasy handle(curl_easy_init());
  if (!handle) return false;
  CURL* h = handle.get();
  CurlHeaderList headers(curl_slist_append(nullptr, "Connection: keep-alive"));
  // TLS peer and host stay verified (libcurl's defaults).
  if (CurlOptions(h).Set(CURLOPT_HTTPHEADER, headers.get()).Result() != CURLE_OK ||
      ConfigureHeadLookup(h, url, url, true, &CMTCurlDownloader::StopOnly, this) != CURLE_OK)
    return false;
  if (curl_easy_perform(h) != CURLE_OK) return false;

  char* effective = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective && *effective) {
    realUrl_ = effective;
    LOG_LINE(L"Download File real url %s", RedactedUrl(Utils::ToWide(realUrl_, Platform::kCodePageUtf8)).c_str());
    expectedDigest_ = Utils::UrlParentSegment(realUrl_);
  }
  validator_ = AnswerValidator(h);
  curl_off_t announced = -1;
  long code = 0;
  if (curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
      curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code >= 200 && code <= 399) {
    length_ = announced;
    LOG_LINE(L"Download File Length %lld", static_cast<long long>(length_));
  }
  return !realUrl_.empty() && length_ >= kMinLength && length_ <= kMaxPackageBytes;
}

void CMTCurlDownloader::downloadThreadFun(CMTCurlDownloader* engine, DownloadPart* part) {
  engine->runner_.AdoptCurrentThread();
  int budget = kPartBudget;
  int32_t result = downloadExe(engine, part);
  while (result != 0 && budget > 0 && !engine->fileChanged_) {
    budget -= (result == CURLE_PARTIAL_FILE) ? 1 : 2;
    LOG_LINE(L"CurlDownLoader Code=%d", result);
    if (!engine->runner_.Pause(engine->timing_.partRetryMs)) break;
    result = downloadExe(engine, part);
  }
  part->file.reset();
  --engine->runningParts_;
  engine->runner_.Wake();  // the waiter joins as soon as the last part ends
}

int32_t CMTCurlDownloader::downloadExe(CMTCurlDownloader* engine, DownloadPart* part) {
  // A part that already holds its whole range (a surplus cut off by the
  // write function) is complete: asking for an empty range would only fail.
  if (part->nextOffset > part->endOffset) {
    part->file.reset();
    part->status = 0;
    return 0;
  }
  const std::string range = std::to_string(part->nextOffset) + "-" + std::to_string(part->endOffset);
  CURL* h = part->handle.get();
  if (!h) return part->status = CURLE_FAILED_INIT;
  // TLS peer and host stay verified (libcurl's defaults).
  CurlOptions options(h);
  options.Set(CURLOPT_NOSIGNAL, 1L).Set(CURLOPT_TIMEOUT, 0L).Set(CURLOPT_RANGE, range.c_str());
  ConfigurePackageTransfer(options, Utils::ToNarrow(engine->url_, Platform::kCodePageUtf8), part->url,
                           &CMTCurlDownloader::WritePart, part, &CMTCurlDownloader::TransferInfo, engine, 5L);
  // Every range is asked of the file the lookup found: a server whose file
  // has changed since answers 200 with the new one, never a piece of it.
  CurlHeaderList headers = WithIfRange(CurlHeaderList(), engine->validator_);
  if (headers) options.Set(CURLOPT_HTTPHEADER, headers.get());
  if (const CURLcode failed = options.Result()) return failed;

  part->requestStart = part->nextOffset;
  part->answerChecked = false;
  int32_t result = curl_easy_perform(h);
  Checkpoint(part, true);
  // A clean end that left bytes of the range missing (a short answer) is a
  // partial transfer: joining it would produce a package with a hole.
  if (result == 0 && part->nextOffset <= part->endOffset) result = CURLE_PARTIAL_FILE;
  if (result != 0) {
    LOG_LINE(L"error:%d:%s", result, CurlText(result).c_str());
  } else {
    LOG_LINE(L"curl_easy_cleanup");
  }
  curl_easy_reset(h);
  if (result == 0) part->file.reset();
  part->status = result;
  return result;
}

size_t CMTCurlDownloader::WritePart(char* data, size_t size, size_t count, void* userdata) {
  auto* part = static_cast<DownloadPart*>(userdata);
  if (!part->file || part->nextOffset > part->endOffset) return 0;
  const size_t offered = size * count;
  if (!part->answerChecked) {
    if (!AnswerFitsThePart(part)) return 0;
    part->answerChecked = true;
  }
  size_t skipped = 0;
  if (part->skipLeft > 0) {
    skipped = static_cast<size_t>(std::min<int64_t>(part->skipLeft, static_cast<int64_t>(offered)));
    part->skipLeft -= static_cast<int64_t>(skipped);
    if (skipped == offered) return offered;
  }
  const int64_t rest = static_cast<int64_t>(offered - skipped);
  const int64_t room = part->endOffset - part->nextOffset + 1;
  const size_t wanted = static_cast<size_t>(rest > room ? room : rest);
  const size_t written = std::fwrite(data + skipped, 1, wanted, part->file.get());
  if (part->digest) part->digest->Feed(data + skipped, written);
  part->nextOffset += static_cast<int64_t>(written);
  part->received += static_cast<int64_t>(written);
  Checkpoint(part, false);
  return skipped + written;
}

bool CMTCurlDownloader::AnswerFitsThePart(DownloadPart* part) {
  CURL* h = part->handle.get();
  long code = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
  if ((code == 200 || code == 206) && part->engine && !AnswerKeepsValidator(h, part->engine->validator_)) {
    // Another version of the file: no byte of it may join the parts held.
    LOG_LINE(L"refused: the file has changed on the server since the lookup");
    part->engine->fileChanged_ = true;
    return false;
  }
  if (code == 206) {
    curl_header* range = nullptr;
    if (curl_easy_header(h, "Content-Range", 0, CURLH_HEADER, -1, &range) == CURLHE_OK && range &&
        ContentRangeMatches(range->value, part->requestStart, part->endOffset, part->packageLength)) {
      part->skipLeft = 0;
      return true;
    }
    LOG_LINE(L"refused: a 206 answer without the range %lld-%lld", static_cast<long long>(part->requestStart),
             static_cast<long long>(part->endOffset));
    return false;
  }
  if (code == 200) {
    // A server that ignores Range sends the whole body: the bytes before the
    // asked ones are skipped, so a resumed part still completes instead of
    // being refused on every try. That body must be the whole package.
    curl_off_t announced = -1;
    curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (announced >= 0 && announced != part->packageLength) {
      LOG_LINE(L"refused: a whole answer of %lld bytes for a package of %lld", static_cast<long long>(announced),
               static_cast<long long>(part->packageLength));
      return false;
    }
    part->skipLeft = part->requestStart;
    return true;
  }
  return false;
}

int CMTCurlDownloader::TransferInfo(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* engine = static_cast<CMTCurlDownloader*>(userdata);
  if (engine->runner_.Aborted() || engine->fileChanged_) return 1;
  std::lock_guard<std::mutex> guard(engine->lock_);
  const int64_t now = engine->NowSeconds();
  if (now <= engine->lastReportTime_) return 0;
  engine->lastReportTime_ = now;
  double percent = 0.0;
  if (engine->length_ >= kMinLength) {
    for (const auto& part : engine->attempt_.parts) {
      const int64_t received = part->received.load();
      if (received > 0) percent += static_cast<double>(received) * 100.0 / static_cast<double>(engine->length_);
    }
    if (percent > 100.0) return 0;
  }
  if (percent - engine->lastReportedPercent_ >= 1.0) {
    engine->lastReportedPercent_ = percent;
    engine->Emit(DL_CODE_PROGRESS, percent / 100.0, L"");
  }
  return 0;
}

void CMTCurlDownloader::FailAttempt(int32_t code) {
  ReleaseParts();
  if (lastReportedPercent_ == 0.0) DeletePartFiles();
  if (retried_) {
    lastReportedPercent_ = 0.0;
    Emit(DL_CODE_FAIL, code, L"LibCurl");
  } else {
    retried_ = true;
    Emit(DL_CODE_RETRY, code, L"LibCurl");
  }
}

void CMTCurlDownloader::waitForFinishThreadFun(CMTCurlDownloader* engine) {
  engine->runner_.AdoptCurrentThread();
  while (engine->runningParts_ > 0) {
    if (!engine->runner_.PauseUntil(engine->timing_.waiterPollMs, [engine] { return engine->runningParts_ == 0; }))
      return;
  }
  if (engine->runner_.Aborted()) return;

  int32_t failure = 0;
  for (const auto& part : engine->attempt_.parts) {
    if (part->status != 0) {
      failure = part->status;
      break;
    }
  }
  if (failure != 0) {
    if (engine->fileChanged_) {
      // The parts held belong to the old file: the restart starts from
      // byte 0 after learning the new file's length, digest and validator.
      std::lock_guard<std::mutex> guard(engine->lock_);
      engine->lastReportedPercent_ = 0.0;
      engine->realUrl_.clear();
      engine->length_ = -1;
      engine->claimPending_ = engine->store_ != nullptr;
    }
    engine->FailAttempt(failure);
    return;
  }

  // Every part is complete: join them into part file 0, then make it the package.
  {
    std::lock_guard<std::mutex> guard(engine->lock_);
    engine->lastReportedPercent_ = 0.0;
  }
  auto& parts = engine->attempt_.parts;
  FileStream joined = Platform::OpenFile(parts[0]->path, "ab+");
  bool intact = joined != nullptr;
  for (size_t i = 1; i < parts.size(); ++i) {
    if (intact) {
      FileStream piece = Platform::OpenFile(parts[i]->path, "rb+");
      // A part that cannot be read back fails the attempt like a failed
      // part: skipping it would leave a hole in the package.
      intact = piece && AppendFile(joined.get(), piece.get(), parts[0]->digest.get());
    }
    LOG_LINE(L"partPath::%s", parts[i]->path.c_str());
  }
  if (joined && std::fclose(joined.release()) != 0) intact = false;
  if (!intact) {
    engine->FailAttempt(kPartUnopened);
    return;
  }
  if (!MoveFileToFolder(parts[0]->path, engine->packagePath_)) {
    engine->FailAttempt(kRenameFailed);
    return;
  }
  // Complete: nothing is kept for a later run.
  if (engine->store_) engine->store_->Finish();
  engine->DeletePartFiles();

  if (engine->expectedDigest_.size() == 32) {
    // Hashed while part 0 arrived and part 1 was joined; read back only
    // when that digest failed.
    std::string actual = parts[0]->digest ? parts[0]->digest->FinishHex() : std::string();
    if (actual.empty()) actual = Utils::FileMd5Hex(engine->packagePath_);
    if (actual.size() == 32 && actual != engine->expectedDigest_) {
      engine->Emit(DL_CODE_NOTICE, 0.0, L"mtcurl文件md5校验失败");
      Platform::DeleteOneFile(engine->packagePath_);
      engine->ReleaseParts();
      if (engine->retried_) {
        LOG_LINE(L"finish recv, md5 chaek failed and retry failed.");
        engine->Emit(DL_CODE_FAIL, 0.0, L"LibCurl");
      } else {
        engine->retried_ = true;
        LOG_LINE(L"finish recv, md5 chaek failed retry once.");
        engine->Emit(DL_CODE_RETRY, 0.0, L"LibCurl");
      }
      return;
    }
  } else {
    engine->Emit(DL_CODE_NOTICE, 0.0, L"mtcurl获取url-md5失败");
  }
  LOG_LINE(L"finish recv");
  engine->ReleaseParts();
  engine->Emit(DL_CODE_SUCCESS, 0.0, L"LibCurl");
}
