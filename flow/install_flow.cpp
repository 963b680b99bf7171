/*
 * Carries one install attempt from its checks to its verdict. Prepare either refuses or fixes an
 * InstallRequest from the folder, the shortcut choices and the settings. Begin destroys any
 * previous CDownloadInstaller and starts a new one from that request. OnStageEvent turns each
 * forwarded stage code into record writes, finish data and analytics reports, and says when the
 * attempt has ended. The shared InstallationRecord gets the chosen folder and uninstall path here
 * and is persisted on success. Timing and watchers are copied into the request at Prepare, so
 * setting them later affects only the next prepared attempt.
 */
#include "flow/install_flow.h"

#include <cstdint>

#include "download/downloader.h"
#include "flow/installer_reports.h"
#include "flow/installer_settings.h"
#include "install/download_installer.h"
#include "install/install_codes.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/process_info.h"
#include "utils/system_probes.h"
#include "utils/wide_format.h"

namespace {

// Every report from this file carries the A/B group under the "AB" key, read from the settings at
// each call.
ReportProperties AbProperties() { return {{L"AB", Settings().AbGroup}}; }

// Failure-reason texts are cut like the 200-character buffer they are formatted into.
std::wstring CutReason(std::wstring text) {
  // Keeps the first 199 characters, so a 250-character reason is sent as its first 199.
  if (text.size() > 199) text.resize(199);
  return text;
}

// "可读" when a file can be created at `path` (and removed again), else "无权限".
std::wstring ProbeWritePermission(const std::wstring& path) {
  // An existing file at the path is deleted first, and "无权限" is returned when that fails.
  if (Platform::PathExists(path) && !Platform::DeleteOneFile(path)) return L"无权限";
  // The file is created with "w+b", so a path that cannot be opened for writing gives "无权限".
  if (!Platform::OpenFile(path, "w+b")) return L"无权限";
  Platform::DeleteOneFile(path);
  return L"可读";
}

// A stage value as the integer the reports and fields take (NaN and
// out-of-range values cannot be converted safely, so they are pinned).
int64_t WholeNumber(double value) {
  // NaN is the only value unequal to itself, so NaN gives 0.
  if (!(value == value)) return 0;
  // 9.2e18 is just below INT64_MAX (about 9.22e18), so every value at or past it is pinned before
  // the cast. Without this the cast would be undefined.
  if (value >= 9.2e18) return INT64_MAX;
  if (value <= -9.2e18) return INT64_MIN;
  // The cast truncates toward zero: 3000.7 gives 3000 and -2.5 gives -2.
  return static_cast<int64_t>(value);
}

// This is the default free-space probe. It gives false when the disk check fails and leaves
// `freeBytes` untouched in that case.
bool SystemFreeSpace(const std::wstring& folder, uint64_t& freeBytes) {
  Utils::HardDiskManager disk;
  if (!disk.CheckFreeSpace(folder)) return false;
  freeBytes = disk.freeBytesForCaller;
  return true;
}

}  // namespace

// The free-space probe starts as SystemFreeSpace; SetFreeSpaceProbe can replace it before Prepare.
InstallFlow::InstallFlow(InstallationRecord& record, StageCallback stageSink)
    : record_(record), stageSink_(std::move(stageSink)), freeSpace_(&SystemFreeSpace) {}

InstallFlow::~InstallFlow() { EndAttempt(); }

bool InstallFlow::IsUsableFolderText(const std::wstring& folder) {
  // Both an empty text and one longer than kMaxFolderChars (259) are refused before any
  // file-system call.
  if (folder.empty() || folder.size() > InstallationRecord::kMaxFolderChars) return false;
  // A quote would end the package's "-instdir=" argument early (and is
  // never part of a Windows name anyway).
  if (folder.find(L'"') != std::wstring::npos) return false;
  return true;
}

// Called at each Prepare, so settings changed by then are picked up by that attempt.
InstallOptions InstallFlow::OptionsFromSettings() {
  InstallOptions options;
  options.downloadType = Settings().DownloadType;
  options.installNewOverRunning = Settings().installNewOverRunning;
  options.instCmd = Settings().InstCmd;
  options.requireSignedPackage = Settings().RequireSignedPackage;
  options.download.libcurlAvailable = Settings().libcurlAvailable;
  // This reporter sends the engine's reason uncut, unlike the reasons formatted in this file.
  options.download.reportFailure = [](const std::wstring& reason) {
    ReportTask(L"下载失败原因", reason, 0.0f, AbProperties());
  };
  return options;
}

// Only the upper 16 bits count. 0x0000FFFF is usable, while 0x00010000 (a verdict of 1) is not.
bool InstallFlow::NetworkUsable() { return (Utils::CheckNetwork() >> 16) == 0; }

const std::wstring& InstallFlow::RefusalTexts::For(Refusal refusal) const {
  // A function-local static gives a reference that outlives the call for Refusal::None and any
  // value outside the enum.
  static const std::wstring none;
  switch (refusal) {
    case Refusal::ProductRunning:
    case Refusal::UninstallerRunning:
      return productRunning;
    case Refusal::InvalidPath:
      return invalidPath;
    case Refusal::LowDiskSpace:
      return lowDiskSpace;
    case Refusal::None:
      break;
  }
  return none;
}

InstallFlow::Refusal InstallFlow::Prepare(const std::wstring& folder, bool desktopShortcut, bool quickLaunchShortcut,
                                          const std::wstring& language) {
  // With installNewOverRunning set, neither process check runs.
  const bool overRunning = Settings().installNewOverRunning;
  // The uninstaller is checked before the product, so when both run the refusal is
  // UninstallerRunning.
  if (!overRunning && Platform::IsProcessRunning(L"Velmora_un_asa.exe")) return Refusal::UninstallerRunning;
  if (!overRunning && Platform::IsProcessRunning(L"Velmora.exe")) return Refusal::ProductRunning;
  // The folder is created here, before the space probe, so the probe queries a folder that exists.
  // A refused folder may still have been created.
  if (!IsUsableFolderText(folder) || !Utils::CreateDirectories(folder)) return Refusal::InvalidPath;
  uint64_t freeBytes = 0;
  // A failed probe counts as low space. The minimum is 1 GiB (1073741824 bytes).
  if (!freeSpace_(folder, freeBytes) || freeBytes < kMinimumFreeBytes) return Refusal::LowDiskSpace;

  // chosenFolder is written only after every check passes, so a refusal leaves the record
  // untouched.
  record_.chosenFolder = folder;
  InstallRequest request;
  request.url = Settings().DownloadUrl;
  // When the old version is kept (IsOverride "false" in the same folder), the request gets no
  // uninstaller, so the old version is not removed.
  request.oldUninstaller = record_.KeepsOldVersion(folder) ? std::wstring() : record_.oldUninstaller;
  request.installDirectory = folder;
  request.desktopShortcut = desktopShortcut;
  request.startMenuShortcut = quickLaunchShortcut;
  request.administratorAccount = record_.administratorAccount;
  request.elevated = record_.elevated;
  request.language = language;
  request.options = OptionsFromSettings();
  // The watch is called first, then the settings reporter; the reporter is captured by value so
  // the chain does not refer to itself.
  if (failureWatch_) {
    request.options.download.reportFailure = [report = request.options.download.reportFailure,
                                              watch = failureWatch_](const std::wstring& reason) {
      watch(reason);
      if (report) report(reason);
    };
  }
  request.options.download.reportResume = resumeWatch_;
  request.timing = timing_;
  request_ = std::move(request);
  return Refusal::None;
}

// downloaderStarted_ is never reset here, so "下载器启动" is sent at most once per InstallFlow, whether
// the first signal comes from DL_CODE_START or from another process.
void InstallFlow::NoteDownloaderStarted() {
  if (downloaderStarted_) return;
  downloaderStarted_ = true;
  ReportTask(L"下载器启动", L"", 0.0f, AbProperties());
}

void InstallFlow::Begin() {
  ReportView(L"安装中", AbProperties());
  // The previous attempt is destroyed before the new one is built, so two attempts never exist at
  // once.
  attempt_.reset();
  attempt_ = std::make_unique<CDownloadInstaller>(stageSink_, request_);
  attempt_->Start();
}

// With no attempt there is nothing to wait for, so the answer is true.
bool InstallFlow::StopAttempt() { return !attempt_ || attempt_->RequestStop(); }

bool InstallFlow::PackageRunning() { return attempt_ && attempt_->PackageRunning(); }

void InstallFlow::EndAttempt() { attempt_.reset(); }

const std::wstring& InstallFlow::PackagePath() const {
  // Before Begin, or after EndAttempt, this falls back to the prepared request's path.
  return attempt_ ? attempt_->Request().packagePath : request_.packagePath;
}

InstallFlow::Outcome InstallFlow::OnStageEvent(int32_t code, double value, const std::wstring& text) {
  switch (code) {
    case DL_CODE_START:
      NoteDownloaderStarted();
      // The stopwatch restarts on each download start, so the success report and DownloadSeconds
      // measure only the latest start.
      downloadStopwatch_.Start();
      ReportTask(L"开始下载大包", L"", 0.0f, AbProperties());
      break;
    case DL_CODE_SUCCESS:
      ReportTask(L"大包下载完毕", L"", downloadStopwatch_.ElapsedSeconds(), AbProperties());
      break;
    case DL_CODE_FAIL:
      ReportDownloadFailure(value, text);
      return Outcome::DownloadFailed;
    // A notice is reported under the download-failure name but leaves the attempt Running.
    case DL_CODE_NOTICE:
      ReportInstallFailure(value, text, true);
      break;
    case IST_CODE_START:
      // set.ini is written when installation starts and again on success. The second write uses
      // any folder the package sent in InstPath meanwhile.
      record_.WriteProductSetIni();
      break;
    case IST_CODE_SUCCESS:
      ReportTask(L"安装成功", L"", 0.0f, AbProperties());
      // The registry record is written before set.ini, both from record_.chosenFolder.
      record_.WriteInstallRecord();
      record_.WriteProductSetIni();
      return Outcome::Succeeded;
    case IST_CODE_FAIL:
      ReportInstallFailure(value, text, false);
      return Outcome::InstallFailed;
    case IST_CODE_INST_PATH:
      // The package's own folder replaces the one chosen in Prepare, for the writes on success.
      record_.chosenFolder = text;
      break;
    case IST_CODE_EXE_PATH:
      productExecutable_ = text;
      break;
    case IST_CODE_UNINST_EP:
      record_.uninstallRecordPath = text;
      break;
    case IST_CODE_START_URL:
      startUrl_ = text;
      break;
    case IST_CODE_STARTUP_STYLE:
      // WholeNumber pins the value to 64 bits first; the narrowing cast then keeps its low bits.
      startStyle_ = static_cast<int32_t>(WholeNumber(value));
      break;
    case IST_CODE_TOP_SHOW_DETENTION:
      topShowDelayMs_ = static_cast<uint32_t>(WholeNumber(value));
      break;
    case IST_CODE_FINISH_CLOSE_DETENTION:
      finishCloseDelayMs_ = static_cast<uint32_t>(WholeNumber(value));
      break;
    case UNIST_CODE_FAIL:
      // An uninstaller copy refused for its signature is reported like a
      // refused package; the other uninstall failures are not reported.
      if (value == kRefusedUnsigned) ReportInstallFailure(value, text, false);
      // Every UNIST_CODE_FAIL ends the attempt, whether or not it was reported.
      return Outcome::UninstallFailed;
    case UNIST_CODE_ERROR:
      return Outcome::UninstallFailed;
    default:
      break;
  }
  return Outcome::Running;
}

void InstallFlow::ReportDownloadFailure(double value, const std::wstring& text) {
  // The probes use the package path: the write test runs on that file itself, and the disk check
  // on its parent folder.
  const std::wstring probeFile = PackagePath();
  const uint32_t serverStatus = Utils::CheckNetwork();
  const std::wstring permission = ProbeWritePermission(probeFile);
  Utils::HardDiskManager disk;
  disk.CheckFreeSpace(Platform::ParentFolder(probeFile));
  // 2^30 bytes per GiB, so 5368709120 free bytes is written as "5.00G".
  const double freeGiB = static_cast<double>(disk.freeBytesForCaller) / 1073741824.0;
  const std::wstring reason =
      Utils::FormatWide(L"1.code=%ld；2.msg=%s；3.缓存磁盘容量=%.2fG；4.缓存读写权限=%s；5.服务器连接状态code=%d",
                        static_cast<long>(WholeNumber(value)), text.c_str(), freeGiB, permission.c_str(),
                        static_cast<int>(serverStatus));
  // The formatted text with all five fields is cut to 199 characters.
  ReportTask(L"下载失败原因", CutReason(reason), 0.0f, AbProperties());
}

void InstallFlow::ReportInstallFailure(double value, const std::wstring& text, bool download) {
  const std::wstring reason =
      Utils::FormatWide(L":1.code=%ld；2.msg=%s", static_cast<long>(WholeNumber(value)), text.c_str());
  // The same format serves download notices and install failures; only the task name depends on
  // `download`.
  ReportTask(download ? L"下载失败原因" : L"安装失败原因", CutReason(reason), 0.0f, AbProperties());
}
