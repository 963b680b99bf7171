// The window-free half of the install flow: the checks before an attempt
// (running product or uninstaller, a usable folder with 1 GiB free), the
// attempt itself (one CDownloadInstaller per try, built from that try's
// request and owned here), and what each stage code means for the records
// and the analytics reports. The main window and the silent install both
// drive one InstallFlow, so they behave the same; prompts, pages and the
// finish actions stay with the window. Use it from one thread (the one that
// receives the stage codes); the attempt's workers report to the stage sink
// given at construction.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "flow/installation_record.h"
#include "install/download_installer.h"
#include "install/install_request.h"
#include "utils/stopwatch.h"

class InstallFlow {
 public:
  enum class Refusal { None, ProductRunning, UninstallerRunning, InvalidPath, LowDiskSpace };
  enum class Outcome { Running, Succeeded, DownloadFailed, InstallFailed, UninstallFailed };
  // Free bytes available to the caller on the volume of a folder; false when unknown.
  using FreeSpaceProbe = std::function<bool(const std::wstring& folder, uint64_t& freeBytes)>;

  static constexpr uint64_t kMinimumFreeBytes = 1ull << 30;

  // `stageSink` receives every stage code of every attempt, on the workers'
  // threads; the owner hands them back to OnStageEvent on its own thread.
  InstallFlow(InstallationRecord& record, StageCallback stageSink);
  // Ends the attempt (EndAttempt); a running package is waited for.
  ~InstallFlow();
  InstallFlow(const InstallFlow&) = delete;
  InstallFlow& operator=(const InstallFlow&) = delete;

  // StartInstall without its prompts: refuses, or records the folder and
  // fixes the request of the next attempt. Nothing has started yet.
  Refusal Prepare(const std::wstring& folder, bool desktopShortcut, bool quickLaunchShortcut,
                  const std::wstring& language = std::wstring());
  // Sets the prepared request going as a new attempt (the window does it on
  // "install"); the previous attempt, which has ended, goes first.
  void Begin();
  // Asks the running attempt to stop (no stage starts another). True when
  // it may be ended at once; false while its package runs, whose verdict
  // the owner still hands to OnStageEvent.
  bool StopAttempt();
  // True from the package's start until its verdict has been sent.
  bool PackageRunning();
  // Ends the attempt now: a transfer is aborted, its workers are waited for
  // and the package file (a partial one too) is deleted.
  void EndAttempt();
  // The package file of the running (or else the prepared) attempt.
  const std::wstring& PackagePath() const;
  // The engines' pauses for the next attempts (tests shorten them).
  void SetDownloadTiming(const DownloadTiming& timing) { timing_ = timing; }
  // Also sees every download-failure reason the engine reports (the silent
  // mode keeps the HTTP status for its last line).
  void SetDownloadFailureWatch(std::function<void(const std::wstring&)> watch) { failureWatch_ = std::move(watch); }
  // Hears, on the engine's thread, the fraction already held when an
  // attempt takes up a download kept from an earlier run.
  void SetResumeWatch(std::function<void(double fraction)> watch) { resumeWatch_ = std::move(watch); }
  // One stage code as the attempt forwarded it: updates the record and
  // the finish data, sends the reports, and says whether the attempt ended.
  Outcome OnStageEvent(int32_t code, double value, const std::wstring& text);

  // The network check run before an attempt when IsCheckNet is set: usable
  // when the verdict (the upper 16 bits of the probe) is 0.
  static bool NetworkUsable();
  static constexpr const wchar_t* kNetworkUnusableText = L"当前网络环境较差，请在网络通畅时进行安装";
  // The words a window shows for a refusal. Its owner fills them in (the
  // low-disk-space text comes from the window's language table, which
  // flow/ does not know); the silent mode words its refusals itself.
  struct RefusalTexts {
    std::wstring productRunning;  // also for a running uninstaller
    std::wstring invalidPath;
    std::wstring lowDiskSpace;
    // Empty for Refusal::None.
    const std::wstring& For(Refusal refusal) const;
  };
  // What the attempt and its engine take from the settings record:
  // DownloadType, -insnew, InstCmd, the libcurl flag, and a failure reporter
  // that sends "下载失败原因" with the A/B group.
  static InstallOptions OptionsFromSettings();
  // True for a text that may be used as a folder at all (length, characters).
  static bool IsUsableFolderText(const std::wstring& folder);
  void SetFreeSpaceProbe(FreeSpaceProbe probe) { freeSpace_ = std::move(probe); }

  // Finish data from the package's lines (the window's finish actions use them).
  const std::wstring& ProductExecutable() const { return productExecutable_; }
  // The window opens an existing installation's product through it.
  void SetProductExecutable(const std::wstring& path) { productExecutable_ = path; }
  const std::wstring& StartUrl() const { return startUrl_; }
  int32_t StartStyle() const { return startStyle_; }
  uint32_t TopShowDelayMs() const { return topShowDelayMs_; }
  uint32_t FinishCloseDelayMs() const { return finishCloseDelayMs_; }
  // Seconds since the download last started (the window's progress text
  // changes after a minute).
  float DownloadSeconds() const { return downloadStopwatch_.ElapsedSeconds(); }
  // Another process said the downloader runs (message 1224): reported once,
  // like the first download start.
  void NoteDownloaderStarted();

 private:
  void ReportDownloadFailure(double value, const std::wstring& text);
  void ReportInstallFailure(double value, const std::wstring& text, bool download);

  InstallationRecord& record_;
  StageCallback stageSink_;
  FreeSpaceProbe freeSpace_;
  DownloadTiming timing_;
  std::function<void(const std::wstring&)> failureWatch_;
  std::function<void(double)> resumeWatch_;
  InstallRequest request_;  // of the next attempt, fixed by Prepare
  std::unique_ptr<CDownloadInstaller> attempt_;
  Utils::Stopwatch downloadStopwatch_;
  bool downloaderStarted_ = false;
  std::wstring productExecutable_;
  std::wstring startUrl_ = L"https://www.velmora.example/category/toturial";
  int32_t startStyle_ = 0;
  uint32_t topShowDelayMs_ = 3000;
  uint32_t finishCloseDelayMs_ = 4294967295u;
};
