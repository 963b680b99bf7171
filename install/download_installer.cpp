#include "install/download_installer.h"

#include <chrono>

#include "download/resume_store.h"
#include "install/install_codes.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/process_info.h"
#include "platform/resume_folder.h"
#include "utils/log.h"
#include "utils/system_probes.h"
#include "utils/text.h"

namespace {

// How often -insnew looks again for the running product.
constexpr auto kProductPoll = std::chrono::milliseconds(100);

// The libcurl engines keep an unfinished download for the next run; the
// URL service keeps its own cache. The store is opened (and its
// housekeeping done) for every attempt.
DownloadContext WithResumeStore(const InstallRequest& request, bool staged) {
  DownloadContext context = request.options.download;
  if (!staged) return context;
  const std::wstring folder = request.options.resumeFolder.empty() ? Platform::ResumeFolder() : request.options.resumeFolder;
  std::shared_ptr<ResumeStore> store = ResumeStore::Open(folder, Utils::ToNarrow(request.url, Platform::kCodePageUtf8), request.timing.secondsNow);
  if (SelectDownloadEngine(request.options.downloadType) != DownloadEngineKind::WinUrl) context.resume = store;
  return context;
}

InstallRequest WithStagedPackage(InstallRequest request, const Platform::StagingFolder* staging) {
  request.packagePath =
      staging ? Platform::JoinPath(staging->Path(), CDownloadInstaller::kPackageFileName) : std::wstring();
  return request;
}

}  // namespace

CDownloadInstaller::CDownloadInstaller(StageCallback ownerCallback, InstallRequest request)
    : staging_(Platform::StagingFolder::Create()),
      request_(WithStagedPackage(std::move(request), staging_.get())),
      ownerCallback_(std::move(ownerCallback)) {
  installer_ = std::make_unique<CInstaller>(
      [this](int32_t code, double value, const wchar_t* text) { OnInstallStage(code, value, text); },
      L"\"" + request_.packagePath + L"\"", request_.installDirectory, request_.desktopShortcut,
      request_.startMenuShortcut, request_.administratorAccount);
  installer_->SetElevated(request_.elevated);
  installer_->SetLanguage(request_.language);
  installer_->SetInstCmd(request_.options.instCmd);
  installer_->SetTrustCheck(MakeTrustCheck(request_.options.requireSignedPackage));
  engine_ = CreateDownloader(
      request_.options.downloadType,
      [this](int32_t code, double value, const wchar_t* text) { OnDownloadStage(code, value, text); }, request_.url,
      request_.packagePath, request_.timing, WithResumeStore(request_, staging_ != nullptr));
}

CDownloadInstaller::~CDownloadInstaller() {
  {
    std::lock_guard<std::mutex> lock(stopMutex_);
    stopRequested_ = true;
  }
  stopChanged_.notify_all();
  // Each stage may start the next from its own thread, so they are stopped
  // in the order they chain: waiter, uninstaller, engine, package runner.
  waiter_.reset();
  uninstaller_.reset();
  engine_.reset();
  installer_.reset();
  // What an aborted transfer left, or a package Windows kept while it was
  // still ending at its verdict: every runner has seen its process end now.
  Platform::DeleteOneFile(request_.packagePath);
}

std::wstring CDownloadInstaller::UninstallerCopyPath() const {
  return staging_ ? Platform::JoinPath(staging_->Path(), L"Velmora_un_asa.exe") : std::wstring();
}

void CDownloadInstaller::Forward(int32_t code, double value, const wchar_t* text) {
  if (ownerCallback_) ownerCallback_(code, value, text);
}

bool CDownloadInstaller::RequestStop() {
  {
    std::lock_guard<std::mutex> lock(stopMutex_);
    stopRequested_ = true;
  }
  stopChanged_.notify_all();
  return !PackageRunning();
}

bool CDownloadInstaller::PackageRunning() {
  std::lock_guard<std::mutex> lock(stopMutex_);
  return packageRunning_;
}

bool CDownloadInstaller::StopRequested() {
  std::lock_guard<std::mutex> lock(stopMutex_);
  return stopRequested_;
}

// Called after the verdict has been forwarded, so an owner told it may stop
// now finds that verdict already among the codes it received.
void CDownloadInstaller::PackageEnded() {
  std::lock_guard<std::mutex> lock(stopMutex_);
  packageRunning_ = false;
}

void CDownloadInstaller::Start() {
  LOG_TEXT(L"DL_TYPE=%d\r\n", request_.options.downloadType);
  if (!staging_) {
    // Nowhere private to put what would run: nothing is downloaded or run.
    LOG_LINE(L"no staging folder for the package");
    Forward(DL_CODE_START, 1.0, L"");
    Forward(DL_CODE_FAIL, kNoStagingFolder, L"no private folder for the package");
    return;
  }
  if (request_.oldUninstaller.empty() || !Platform::FileExists(request_.oldUninstaller)) {
    engine_->Start();
    return;
  }
  const std::wstring copy = UninstallerCopyPath();
  if (!copy.empty() && Platform::CopyOneFile(request_.oldUninstaller, copy)) Platform::MakeExecutableForOwner(copy);
  uninstaller_ = std::make_unique<CUninstaller>(
      [this](int32_t code, double value, const wchar_t* text) { OnUninstallStage(code, value, text); }, copy,
      Platform::ParentFolder(request_.oldUninstaller));
  uninstaller_->SetTrustCheck(MakeTrustCheck(request_.options.requireSignedPackage));
  if (!request_.options.installNewOverRunning) {
    uninstaller_->Start();
    return;
  }
  // The caller (the window's thread) must not wait for the product to end.
  waiter_ = std::make_unique<Utils::Thread>(
      this, L"InsNewWaiter", [](void* self) { static_cast<CDownloadInstaller*>(self)->WaitForProductThenUninstall(); });
  waiter_->Resume();
}

void CDownloadInstaller::WaitForProductThenUninstall() {
  // The process list is read without the lock, which the owner's thread takes.
  while (Platform::IsProcessRunning(L"Velmora.exe")) {
    std::unique_lock<std::mutex> lock(stopMutex_);
    if (stopChanged_.wait_for(lock, kProductPoll, [this] { return stopRequested_; })) return;
  }
  if (!StopRequested()) uninstaller_->Start();
}

void CDownloadInstaller::OnDownloadStage(int32_t code, double value, const wchar_t* text) {
  Forward(code, value, text);
  switch (code) {
    case DL_CODE_START:
      Utils::CreateDirectories(request_.installDirectory);
      LOG_TEXT(L"DL_CODE_START\r\n");
      break;
    case DL_CODE_PROGRESS:
      LOG_TEXT(L"DL_CODE_PROGRESS\r\n");
      break;
    case DL_CODE_SUCCESS: {
      LOG_TEXT(L"DOWNLOAD_SUCCESS\r\n");
      Platform::MakeExecutableForOwner(request_.packagePath);
      bool install = false;
      {
        std::lock_guard<std::mutex> lock(stopMutex_);
        install = !stopRequested_;
        packageRunning_ = install;
      }
      if (install) installer_->Start();
      LOG_TEXT(L"DL_CODE_SUCCESS\r\n");
      break;
    }
    case DL_CODE_FAIL:
      Platform::DeleteOneFile(request_.packagePath);
      LOG_TEXT(L"DL_CODE_FAIL\r\n");
      break;
    case DL_CODE_RETRY:
      LOG_TEXT(L"DL_CODE_RETRY\r\n");
      if (!StopRequested()) engine_->Start();
      break;
    default:
      break;
  }
}

void CDownloadInstaller::OnUninstallStage(int32_t code, double value, const wchar_t* text) {
  Forward(code, value, text);
  switch (code) {
    case UNIST_CODE_PROGRESS:
      LOG_TEXT(L"UNIST_CODE_PROGRESS\r\n");
      break;
    case UNIST_CODE_SUCCESS:
      LOG_TEXT(L"UNIST_CODE_SUCCESS\r\n");
      // A success printed after the uninstaller's error comes after the attempt has ended.
      if (!uninstallFailed_ && !StopRequested()) engine_->Start();
      break;
    case UNIST_CODE_FAIL:
      uninstallFailed_ = true;
      LOG_TEXT(L"UNIST_CODE_FAIL\r\n");
      break;
    case UNIST_CODE_ERROR:
      uninstallFailed_ = true;
      LOG_TEXT(L"UNIST_CODE_ERROR\r\n");
      break;
    default:
      break;
  }
}

void CDownloadInstaller::OnInstallStage(int32_t code, double value, const wchar_t* text) {
  Forward(code, value, text);
  switch (code) {
    case IST_CODE_START:
      LOG_TEXT(L"IST_CODE_START\r\n");
      break;
    case IST_CODE_SUCCESS:
      Platform::DeleteOneFile(request_.packagePath);
      PackageEnded();
      LOG_TEXT(L"INSTALL_SUCCESS\r\n");
      break;
    case IST_CODE_FAIL:
      Platform::DeleteOneFile(request_.packagePath);
      PackageEnded();
      LOG_TEXT(L"IST_CODE_FAIL\r\n");
      break;
    default:
      break;
  }
}
