// CDownloadInstaller is one installation attempt: it removes the old version
// (when the request names one), downloads the package and runs it. Every
// attempt has its own engine and runners, built from its own request, so a
// second attempt after a failure starts clean in the folder chosen for it.
// Each stage's codes are forwarded unchanged to the owner's callback first;
// the stages then chain themselves from the threads that report them. No
// timer and no retry policy of its own (it obeys an engine's 1005); a stop
// request ends the chain but never cuts a running package short.
// What runs (the package, the old uninstaller's copy) is put into a fresh
// staging folder of the attempt's own (platform/staging_folder.h), never
// into the installation folder or a shared temporary folder; the folder
// goes with the attempt. An unfinished download of the libcurl engines is
// kept for the next run in the installer's resume folder
// (download/resume_store.h), which the attempt opens (and tidies) first.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "download/downloader.h"
#include "install/install_request.h"
#include "install/installer.h"
#include "install/uninstaller.h"
#include "platform/staging_folder.h"
#include "utils/thread.h"

class CDownloadInstaller {
 public:
  CDownloadInstaller(StageCallback ownerCallback, InstallRequest request);
  // Stops a running transfer, waits for every worker and deletes the
  // attempt's package file (also a partial one).
  ~CDownloadInstaller();
  CDownloadInstaller(const CDownloadInstaller&) = delete;
  CDownloadInstaller& operator=(const CDownloadInstaller&) = delete;

  // Starts the first stage and returns at once. With -insnew the wait for
  // the running product happens on a worker of its own before the removal
  // of the old version.
  void Start();

  // Asks the attempt to stop: from now on no stage starts another. True when
  // the owner may destroy the attempt at once (a transfer aborts, an old
  // uninstaller is waited for). False once the package has begun and until
  // its verdict has been forwarded: a package stopped mid-write can leave a
  // damaged installation, so the owner lets it finish and handles its
  // verdict (the records of a finished installation must be written).
  bool RequestStop();
  // From the package's start until its verdict has been forwarded.
  bool PackageRunning();

  // The request as the attempt runs it: its packagePath is
  // "<staging folder>/__Package_Velmora.exe" (empty when no staging folder
  // could be made, and the attempt then fails its download at once).
  const InstallRequest& Request() const { return request_; }
  // "<staging folder>/Velmora_un_asa.exe": where the old uninstaller is
  // copied to and run from (empty without a staging folder).
  std::wstring UninstallerCopyPath() const;

  static constexpr const wchar_t* kPackageFileName = L"__Package_Velmora.exe";

 private:
  // The stage handlers, each on the thread of the stage that reports.
  void OnDownloadStage(int32_t code, double value, const wchar_t* text);
  void OnUninstallStage(int32_t code, double value, const wchar_t* text);
  void OnInstallStage(int32_t code, double value, const wchar_t* text);
  // -insnew: waits (on the waiter) while the product runs, then removes the old version.
  void WaitForProductThenUninstall();
  void Forward(int32_t code, double value, const wchar_t* text);
  bool StopRequested();
  void PackageEnded();

  // Made first and removed last, after every runner has ended.
  const std::unique_ptr<Platform::StagingFolder> staging_;
  const InstallRequest request_;
  StageCallback ownerCallback_;
  std::mutex stopMutex_;
  std::condition_variable stopChanged_;
  bool stopRequested_ = false;   // no stage may start another
  bool packageRunning_ = false;  // from the package's start to its verdict
  bool uninstallFailed_ = false; // an uninstaller may still print "State=Success" after its error
  // Destroyed in reverse: the waiter, the uninstaller runner, the engine and
  // the package runner, the order in which each may start the next.
  std::unique_ptr<CInstaller> installer_;
  std::unique_ptr<CDownloader> engine_;
  std::unique_ptr<CUninstaller> uninstaller_;
  std::unique_ptr<Utils::Thread> waiter_;
};
