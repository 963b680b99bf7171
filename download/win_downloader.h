// The engine of DownloadType 2: the system's URL download service fetches
// the whole file to the package path in one blocking call, three tries,
// progress through a bind-status callback. No temporary file, no resume,
// never a restart; its worker runs once in the engine's life. When the
// address reached after redirects carries an MD5 digest, the file is checked
// against it and a mismatch is deleted and ends with 1004.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "download/downloader.h"
#include "download/url_service.h"
#include "utils/thread.h"

class CWinDownloader : public CDownloader {
 public:
  static constexpr int kTries = 3;

  // The bind-status callback handed to the service; aborts the download once
  // the engine is being destroyed.
  class CBindCallback : public Platform::UrlDownloadStatus {
   public:
    ~CBindCallback() override;
    Platform::UrlResult OnProgress(uint32_t progress, uint32_t progressMax, uint32_t statusCode,
                                   const wchar_t* statusText) override;
    int StallSeconds() const override { return stallSeconds_; }
    void SetCallback(const StageCallback& callback);
    void SetStallSeconds(int seconds) { stallSeconds_ = seconds; }
    void Abort() { abort_ = true; }
    // The address the last redirect led to; empty when none was reported.
    std::wstring RedirectedAddress();

   private:
    std::mutex callbackMutex_;  // Start() may copy while the worker reports
    StageCallback callback_;
    std::wstring redirected_;
    int stallSeconds_ = 60;
    std::atomic<bool> abort_{false};
  };

  CWinDownloader(StageCallback callback, const std::wstring& url, const std::wstring& packagePath,
                 const DownloadTiming& timing = DownloadTiming());
  // Aborts the download, joins the worker and deletes a package it did not finish.
  ~CWinDownloader() override;

  void Start() override;

  // The address handed to the service: "file:///" URLs unchanged, others UrlEncode'd.
  static std::wstring ServiceAddress(const std::wstring& url);

 private:
  void Work();
  void Emit(int32_t code, double value, const wchar_t* text);
  bool Pause(int milliseconds);
  // False when the address carries a digest and the file does not match it.
  bool DigestMatches(const std::wstring& address);

  CBindCallback bindCallback_;
  StageCallback callback_;
  std::wstring packagePath_;
  std::wstring url_;
  DownloadTiming timing_;
  std::atomic<bool> destroying_{false};
  std::atomic<bool> worked_{false};     // the worker began writing the package
  std::atomic<bool> delivered_{false};  // the package was reported complete
  std::mutex pauseMutex_;
  std::condition_variable pauseWake_;
  std::once_flag resumed_;
  Utils::Thread worker_;  // created suspended; last, so it is joined first
};
