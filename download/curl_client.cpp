#include "download/curl_client.h"

#include <algorithm>
#include <ctime>

#include "download/package_move.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/resume_folder.h"
#include "utils/log.h"
#include "utils/text.h"
#include "utils/wide_format.h"

namespace {

std::wstring CurlText(int code) { return Utils::ToWide(curl_easy_strerror(static_cast<CURLcode>(code)), 0); }

bool InSuccessRange(long code) { return code >= 200 && code <= 399; }

}  // namespace

void CurlClient::ReportLengthLookupFailure(long responseCode) const {
  if (!reportFailure_) return;
  const std::wstring message = Utils::FormatWide(L"1.获取文件大小的状态码为=%ld；", responseCode);
  reportFailure_(message.substr(0, 199));
}

CurlClient::CurlClient(std::wstring url, std::wstring targetPath, void* owner, ProgressHook hook,
                       SecondsClock secondsNow, FailureReporter reportFailure)
    : url_(std::move(url)),
      targetPath_(std::move(targetPath)),
      owner_(owner),
      progressHook_(hook),
      secondsNow_(secondsNow),
      reportFailure_(std::move(reportFailure)),
      partPath_(targetPath_ + L".part") {}

CurlClient::~CurlClient() {
  // A ".part" the store keeps, or has not judged yet (no lookup succeeded), stays.
  if (!store_ || (claimed_ && !store_->Keeping())) Platform::DeleteOneFile(GetFilePath(true));
  stop_ = true;
}

std::wstring CurlClient::GetFilePath(bool withPart) const { return withPart ? partPath_ : targetPath_; }

void CurlClient::UseResumeStore(std::shared_ptr<ResumeStore> store, std::function<void(double)> onResume) {
  store_ = std::move(store);
  onResume_ = std::move(onResume);
  if (store_) partPath_ = store_->PartPath(0);
}

void CurlClient::ForgetLookups() {
  realUrl_.clear();
  length_ = -1.0;
  validator_.clear();
  claimed_ = false;
}

void CurlClient::ClaimKeptDownload() {
  if (!store_ || claimed_) return;
  claimed_ = true;
  ResumeIdentity identity;
  identity.path = UrlPathOf(realUrl_);
  identity.length = static_cast<int64_t>(length_);
  identity.validator = validator_;
  identity.digest = Utils::UrlParentSegment(realUrl_);
  identity.engine = 1;
  identity.parts = 1;
  const int64_t held = store_->Claim(identity)[0];
  checkpointed_ = held;
  checkpointTime_ = NowSeconds();
  if (held <= 0) return;
  const double fraction = static_cast<double>(held) / length_;
  LOG_LINE(L"resuming at %d %%", static_cast<int>(fraction * 100.0));
  if (onResume_) onResume_(fraction);
}

void CurlClient::Checkpoint(bool now) {
  if (!store_ || !partFile_ || !store_->Keeping()) return;
  const int64_t held = resumeOffset_ + written_;
  if (held <= checkpointed_) return;
  const int64_t step = std::max<int64_t>(kMinCheckpointBytes, static_cast<int64_t>(length_) / kCheckpointsPerPackage);
  if (!now && held - checkpointed_ < step && NowSeconds() - checkpointTime_ < kCheckpointSeconds) return;
  if (!Platform::FlushToDisk(partFile_)) return;
  store_->Checkpoint(0, held);
  checkpointed_ = held;
  checkpointTime_ = NowSeconds();
}

std::string CurlClient::NarrowUrl() const {
  return Utils::StartsWith(url_, L"file:///") ? Utils::ToNarrow(url_, 0) : Utils::ToNarrow(url_, Platform::kCodePageUtf8);
}

int64_t CurlClient::NowSeconds() const {
  return secondsNow_ ? secondsNow_() : static_cast<int64_t>(std::time(nullptr));
}

int32_t CurlClient::Start() {
  LOG_LINE(L"start download");
  const std::string url = NarrowUrl();

  int32_t result = 0;
  if (realUrl_.empty() || length_ < kMinLength) {
    CurlEasy head = Head(url);
    realUrl_ = GetRealUrl(head.get());
    length_ = GetDownloadFileLength(head.get());
    validator_ = head ? AnswerValidator(head.get()) : std::string();
  }
  if (realUrl_.empty() || length_ < kMinLength) {
    realUrl_ = GetRealUrl_Str(url);
    if (!realUrl_.empty()) length_ = GetDownloadFileLength_Str(realUrl_);
    if (length_ < kMinLength) result = kLengthUnknown;
  }
  if (length_ > static_cast<double>(kMaxPackageBytes)) result = kLengthUnknown;
  packageDigest_.clear();
  if (result == 0) ClaimKeptDownload();
  if (result == 0) result = Transfer(GetFilePath(true));
  if (result == 0 && digest_) packageDigest_ = digest_->FinishHex();
  digest_.reset();
  // A server that ignored the range or answered the wrong one will do so
  // again, and one whose file has changed (If-Range) sent the new file
  // whole: the next transfer starts the ".part" afresh from byte 0, after
  // learning the file's length and validator again.
  if (result == CURLE_RANGE_ERROR) {
    if (store_) store_->Discard();
    Platform::DeleteOneFile(GetFilePath(true));
    checkpointed_ = 0;
    if (answerChangedFile_ || !validator_.empty()) ForgetLookups();
  }

  LOG_LINE(L"error:%d:%s", result, CurlText(result).c_str());
  if (result == 0 && !FinishPart()) result = kRenameFailed;
  LOG_LINE(L"end download");
  return result;
}

// Moves the complete ".part" file over the target. A failure here is a
// failed attempt: reporting success without a package would hand the
// installer a missing file.
bool CurlClient::FinishPart() {
  Platform::DeleteOneFile(targetPath_);
  const bool moved = MoveFileToFolder(GetFilePath(true), targetPath_);
  // Complete: nothing is kept for a later run (a copy that failed leaves
  // the whole file, which the next transfer finds complete).
  if (moved && store_) store_->Finish();
  return moved;
}

int32_t CurlClient::Transfer(const std::wstring& partPath) {
  CurlEasy handle(curl_easy_init());
  if (!handle) return kNoHandle;
  FileStream file = Platform::OpenFile(partPath, "ab+");
  if (!file) return kPartFileUnopened;
  resumeOffset_ = Platform::FileSize(partPath);
  // A ".part" that already holds the whole package (the connection broke
  // after the last byte, or only the rename failed) cannot be resumed: the
  // server would refuse the empty range every time. One longer than the
  // package is damaged and is fetched again from the start.
  const int64_t length = static_cast<int64_t>(length_);
  if (resumeOffset_ > length) {
    file = Platform::OpenFile(partPath, "wb+");
    if (!file) return kPartFileUnopened;
    resumeOffset_ = 0;
  }
  // The digest starts from the bytes a previous transfer left on disk; its
  // thread reads them back while the transfer goes on.
  digest_ = std::make_unique<BackgroundDigest>(partPath, resumeOffset_);
  if (resumeOffset_ == length) return 0;

  // No "Accept-Encoding" line: libcurl does not decode, so a compressed
  // answer would be written to disk as the package.
  CurlHeaderList headers(curl_slist_append(nullptr, "Connection: keep-alive"));
  // A resumed range is only good for the file its first bytes came from.
  if (resumeOffset_ >= 1) headers = WithIfRange(std::move(headers), validator_);
  CURL* h = handle.get();
  CurlOptions options(h);
  options.Set(CURLOPT_HTTPHEADER, headers.get())
      .Set(CURLOPT_TCP_KEEPALIVE, 1L)
      .Set(CURLOPT_TCP_KEEPIDLE, 10L)
      .Set(CURLOPT_TCP_KEEPINTVL, 10L)
      .Set(CURLOPT_TIMEOUT, 0L);
  ConfigurePackageTransfer(options, NarrowUrl(), realUrl_, &CurlClient::WriteAndDigest, this,
                           &CurlClient::ProgressCallback, this, static_cast<long>(stallSeconds_));
  if (resumeOffset_ >= 1) options.Set(CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(resumeOffset_));
  if (const CURLcode failed = options.Result()) return failed;
  if (stop_) return CURLE_ABORTED_BY_CALLBACK;

  transfer_ = h;
  partFile_ = file.get();
  written_ = 0;
  answerChecked_ = false;
  answerChangedFile_ = false;
  int32_t result = curl_easy_perform(h);
  if (answerChangedFile_) result = CURLE_RANGE_ERROR;
  if (result != CURLE_OK && !answerChangedFile_) Checkpoint(true);
  partFile_ = nullptr;
  transfer_ = nullptr;
  // An answer that ended cleanly before the announced length is a package
  // with its end missing: resumed like a broken connection.
  if (result == 0 && resumeOffset_ + written_ != length) result = CURLE_PARTIAL_FILE;
  return result;
}

bool CurlClient::FitsThePackage(size_t more) {
  const int64_t length = static_cast<int64_t>(length_);
  int64_t end = resumeOffset_ + written_ + static_cast<int64_t>(more);
  if (!answerChecked_) {
    // The answer's own length, when it gives one, is checked before its
    // first byte is written.
    answerChecked_ = true;
    if (resumeOffset_ > 0 && !AnswerKeepsValidator(transfer_, validator_)) {
      // Bytes of another version of the file must not follow ours.
      LOG_LINE(L"refused: the file has changed on the server since its first bytes");
      answerChangedFile_ = true;
      return false;
    }
    curl_off_t announced = -1;
    if (curl_easy_getinfo(transfer_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced >= 0 &&
        resumeOffset_ + announced > end)
      end = resumeOffset_ + announced;
  }
  if (end <= length) return true;
  LOG_LINE(L"refused: the answer runs past the package's %lld bytes", static_cast<long long>(length));
  return false;
}

size_t CurlClient::WriteAndDigest(char* data, size_t size, size_t count, void* client) {
  auto* self = static_cast<CurlClient*>(client);
  if (!self->FitsThePackage(size * count)) return 0;
  const size_t written = std::fwrite(data, 1, size * count, self->partFile_);
  if (self->digest_) self->digest_->Feed(data, written);
  self->written_ += static_cast<int64_t>(written);
  self->Checkpoint(false);
  return written;
}

CURLcode CurlClient::ConfigureLookup(CURL* h, const std::string& url, bool followRedirects) {
  return ConfigureHeadLookup(h, NarrowUrl(), url, followRedirects, &CurlClient::StopOnlyCallback, this);
}

CurlEasy CurlClient::Head(const std::string& url) {
  CurlEasy handle(curl_easy_init());
  int outcome = 0;
  if (handle) {
    outcome = ConfigureLookup(handle.get(), url, true);
    if (outcome == 0) {
      outcome = curl_easy_perform(handle.get());
      if (outcome != 0) LOG_TEXT(L"error:%d:%s", outcome, CurlText(outcome).c_str());
    }
  }
  LOG_LINE(L"error:%d:%s", outcome, CurlText(outcome).c_str());
  return handle;
}

std::string CurlClient::GetRealUrl(CURL* handle) {
  char* effective = nullptr;
  if (!handle || curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) != CURLE_OK || !effective)
    return std::string();
  return effective;
}

double CurlClient::GetDownloadFileLength(CURL* handle) {
  curl_off_t announced = -1;
  const int query = handle ? curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced)
                           : CURLE_BAD_FUNCTION_ARGUMENT;
  LOG_LINE(L"error:%d:%s", query, CurlText(query).c_str());
  long code = 0;
  if (handle && curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && InSuccessRange(code))
    return static_cast<double>(announced);
  ReportLengthLookupFailure(code);
  return -1.0;
}

std::string CurlClient::GetRealUrl_Str(const std::string& url) {
  CurlEasy handle(curl_easy_init());
  if (!handle) return url;
  std::string effective;
  if (ConfigureLookup(handle.get(), url, true) == CURLE_OK) {
    const int result = curl_easy_perform(handle.get());
    if (result != 0) LOG_TEXT(L"error:%d:%s", result, CurlText(result).c_str());
  }
  effective = GetRealUrl(handle.get());
  return effective.empty() ? url : effective;
}

double CurlClient::GetDownloadFileLength_Str(const std::string& url) {
  CurlEasy handle(curl_easy_init());
  if (!handle) return -1.0;
  CURL* h = handle.get();
  if (ConfigureLookup(h, url, false) == CURLE_OK) {
    curl_easy_setopt(h, CURLOPT_HEADER, 1L);
    curl_easy_perform(h);
  }
  curl_off_t announced = -1;
  curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  validator_ = AnswerValidator(h);
  long code = 0;
  const int query = curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
  if (query != CURLE_OK || !InSuccessRange(code)) ReportLengthLookupFailure(query == CURLE_OK ? code : 0);
  LOG_LINE(L"error:%d:%s", query, CurlText(query).c_str());
  return static_cast<double>(announced);
}

int CurlClient::StopOnlyCallback(void* client, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<CurlClient*>(client)->stop_ ? 1 : 0;
}

int CurlClient::ProgressCallback(void* client, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  auto* self = static_cast<CurlClient*>(client);
  if (self->stop_) return 1;
  const int64_t now = self->NowSeconds();
  if (now <= self->lastReportTime_) return 0;
  self->lastReportTime_ = now;

  curl_off_t speedBytes = 0;
  double speed = 0.0;
  if (self->transfer_ && curl_easy_getinfo(self->transfer_, CURLINFO_SPEED_DOWNLOAD_T, &speedBytes) == CURLE_OK)
    speed = static_cast<double>(speedBytes);

  double percent;
  if (self->length_ > kMinLength) {
    percent = static_cast<double>(self->resumeOffset_ + dlnow) / self->length_ * 100.0;
  } else {
    if (dlnow <= 0 || dltotal <= 0) return 0;
    percent = static_cast<double>(dlnow) * 100.0 / static_cast<double>(dltotal);
  }
  if (percent == 0.0) return 0;
  if (self->progressHook_) self->progressHook_(self->owner_, speed, 0.0, percent);
  if (dltotal != 0) {
    LOG_TEXT(L" %dM %dM   progress:%f%%  speed:%f \n", static_cast<int>(dlnow / 1048576),
             static_cast<int>(dltotal / 1048576), static_cast<double>(static_cast<float>(percent)),
             static_cast<double>(static_cast<float>(speed / 1024.0)));
  }
  return 0;
}
