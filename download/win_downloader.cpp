/*
 * Runs one download on a worker thread that is created suspended and resumed once by Start. Work
 * calls the URL service up to kTries times, pausing for winRetryMs after each failure, and checks
 * the result against a 32-character digest taken from the reached address. The bind callback turns
 * service reports into progress fractions and remembers where a redirect led. The destructor sets
 * destroying_, wakes any pause, aborts the transfer and joins the worker before deleting a package
 * it did not deliver.
 */
#include "download/win_downloader.h"

#include <chrono>

#include "platform/code_page.h"
#include "platform/file_system.h"
#include "utils/file_md5.h"
#include "utils/text.h"

CWinDownloader::CBindCallback::~CBindCallback() {
  abort_ = true;
  // Clearing the callback under the lock means an OnProgress already running cannot pick it up
  // afterwards.
  std::lock_guard<std::mutex> guard(callbackMutex_);
  callback_ = nullptr;
}

void CWinDownloader::CBindCallback::SetCallback(const StageCallback& callback) {
  std::lock_guard<std::mutex> guard(callbackMutex_);
  callback_ = callback;
}

std::wstring CWinDownloader::CBindCallback::RedirectedAddress() {
  std::lock_guard<std::mutex> guard(callbackMutex_);
  return redirected_;
}

Platform::UrlResult CWinDownloader::CBindCallback::OnProgress(uint32_t progress, uint32_t progressMax,
                                                              uint32_t statusCode, const wchar_t* statusText) {
  if (abort_) return Platform::kUrlAborted;
  if (statusCode == Platform::kBindStatusRedirecting && statusText) {
    std::lock_guard<std::mutex> guard(callbackMutex_);
    redirected_ = statusText;
  }
  // Reports with no total, such as connecting or redirect reports, give no progress, which also
  // avoids dividing by zero.
  if (progressMax == 0) return Platform::kUrlOk;
  StageCallback callback;
  {
    std::lock_guard<std::mutex> guard(callbackMutex_);
    // The callback is copied under the lock and called outside it, so SetCallback is never blocked
    // by the owner's handler.
    callback = callback_;
  }
  if (callback) callback(DL_CODE_PROGRESS, static_cast<double>(progress) / static_cast<double>(progressMax), L"");
  return Platform::kUrlOk;
}

CWinDownloader::CWinDownloader(StageCallback callback, const std::wstring& url, const std::wstring& packagePath,
                               const DownloadTiming& timing)
    : callback_(std::move(callback)),
      packagePath_(packagePath),
      url_(url),
      timing_(timing),
      worker_(this, Utils::kWorkerThreadName, [](void* self) { static_cast<CWinDownloader*>(self)->Work(); }) {
  bindCallback_.SetStallSeconds(timing.stallSeconds);
}

CWinDownloader::~CWinDownloader() {
  {
    std::lock_guard<std::mutex> guard(pauseMutex_);
    destroying_ = true;
  }
  pauseWake_.notify_all();
  bindCallback_.Abort();
  worker_.Join();  // a worker never started is cancelled here
  // worked_ without delivered_ means a partial or rejected file may still be at the package path.
  if (worked_ && !delivered_) Platform::DeleteOneFile(packagePath_);
}

void CWinDownloader::Start() {
  bindCallback_.SetCallback(callback_);
  // Later Start calls only replace the callback, and the worker is resumed once.
  std::call_once(resumed_, [this] {
    if (worker_.HasHandle()) worker_.Resume();
  });
}

std::wstring CWinDownloader::ServiceAddress(const std::wstring& url) {
  return Utils::StartsWith(url, L"file:///") ? url : Utils::UrlEncode(url);
}

// Nothing reaches the owner once destruction has begun.
void CWinDownloader::Emit(int32_t code, double value, const wchar_t* text) {
  if (!destroying_ && callback_) callback_(code, value, text);
}

bool CWinDownloader::Pause(int milliseconds) {
  std::unique_lock<std::mutex> lock(pauseMutex_);
  // Ends early when destruction starts and then returns false, so Work stops without emitting a
  // failure.
  pauseWake_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return destroying_.load(); });
  return !destroying_;
}

bool CWinDownloader::DigestMatches(const std::wstring& address) {
  std::wstring reached = bindCallback_.RedirectedAddress();
  if (reached.empty()) reached = address;
  const std::string expected = Utils::UrlParentSegment(Utils::ToNarrow(reached, Platform::kCodePageUtf8));
  // Without a 32-character segment nothing is checked, and an MD5 that cannot be computed also
  // passes.
  if (expected.size() != 32) return true;
  const std::string actual = Utils::FileMd5Hex(packagePath_);
  return actual.size() != 32 || actual == expected;
}

void CWinDownloader::Work() {
  worked_ = true;
  Emit(DL_CODE_START, 1.0, L"");
  const std::wstring address = ServiceAddress(url_);
  Platform::UrlResult result = Platform::kUrlOk;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    result = DownloadWithUrlService(address, packagePath_, &bindCallback_);
    if (result == Platform::kUrlOk) {
      if (!DigestMatches(address)) {
        // A truncated or corrupted package must never reach the installer.
        Platform::DeleteOneFile(packagePath_);
        Emit(DL_CODE_FAIL, 0.0, L"URLDownloadToFile");
        return;
      }
      delivered_ = true;
      Emit(DL_CODE_SUCCESS, 0.0, L"URLDownloadToFile");
      return;
    }
    // A pause follows every failed try, including the last one, before the failure is emitted.
    if (!Pause(timing_.winRetryMs)) return;
  }
  Emit(DL_CODE_FAIL, static_cast<double>(result), L"URLDownloadToFile");
}
