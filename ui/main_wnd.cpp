/*
 * Drives the installer's main window from its skin. OnWindowReady caches the named controls, any
 * of which may be missing, so every use checks for null; it also fills the language combo and, for
 * an existing installation, posts the start-up checks. StartInstall prepares an attempt,
 * optionally runs a network check thread, and sends the "install" notification; OnInstallNotify
 * then starts InstallFlow, whose workers queue stage events and post WM_WORKER_EVENT.
 * DrainStageEvents handles those events on the window's thread, updating the progress page and
 * choosing the finish or failure path. attemptRunning_, leaving_ and closeWhenAttemptEnds_ decide
 * whether a close asks first, waits for the package or happens at once.
 */
#include "ui/main_wnd.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "download/downloader.h"
#include "flow/installer_reports.h"
#include "flow/installer_settings.h"
#include "install/install_codes.h"
#include "platform/file_system.h"
#include "platform/folder_chooser.h"
#include "platform/paths.h"
#include "platform/process_info.h"
#include "platform/shell_open.h"
#include "platform/window_system.h"
#include "skinui/controls/option.h"
#include "skinui/controls/progress.h"
#include "skinui/controls/sequence_controls.h"
#include "skinui/controls/combo.h"
#include "skinui/language/language_layout.h"
#include "skinui/language/language_table.h"
#include "skinui/language/system_language.h"
#include "skinui/layouts/tab_layout.h"
#include "skinui/skin_resources.h"
#include "skinui/window/pump_messages.h"
#include "ui/message_box.h"
#include "ui/refusal_texts.h"
#include "ui/window_texts.h"
#include "utils/system_probes.h"
#include "utils/text.h"
#include "utils/wide_format.h"

using namespace SkinUI;
namespace {

// Timer IDs set on the root control by FinishActions and told apart by wParam in Notify, which
// kills each one on its first tick.
constexpr unsigned kTopShowTimer = 10;
constexpr unsigned kFinishCloseTimer = 11;
constexpr unsigned kLargestTimerMs = 2147483647u;  // what the system caps a timer at
// The finished bar's own image, when a skin ships it beside the program.
constexpr const wchar_t* kFinishedBarImage = L"res\\mainWnd\\installPrg3.png";
// DecoratePage indexes this by page number, using the first entry for any page outside
// kStartPage..kFinishPage.
constexpr const wchar_t* kPageBackgrounds[] = {L"res\\mainWnd\\bg1.png", L"res\\mainWnd\\bg2.png",
                                               L"res\\mainWnd\\bg3.png", L"res\\mainWnd\\bg4.png"};

// Every click report carries the settings' AbGroup under the key "AB".
ReportProperties AbProperties() { return {{L"AB", Settings().AbGroup}}; }

// dynamic_cast gives null both for a missing control and for one of another type.
template <typename T>
T* Find(CWindowHostUI& host, const wchar_t* name) {
  return dynamic_cast<T*>(host.FindControl(name));
}

}  // namespace

// The download fills the first downloadScale share of the bar, truncated: fraction 0.5 with scale
// 0.4 gives 20.
int DownloadPercent(double fraction, double downloadScale) {
  return static_cast<int>(fraction * downloadScale * 100.0);
}

// Each report advances the install share by 0.15, up to 0.95, but never below the reported
// fraction, so the bar moves even when reports stall. With scale 0.5 and a stored share of 0 and a
// report of 0.1, the share becomes 0.15 and the percent (0.5 * 0.15 + 0.5) * 100 = 57. A report of
// 1.0 gives 100. The share persists in installFraction_ across calls.
int InstallPercent(double reported, double downloadScale, double& installFraction) {
  installFraction = std::min(installFraction + 0.15, 0.95);
  installFraction = std::max(installFraction, reported);
  return static_cast<int>(((1.0 - downloadScale) * installFraction + downloadScale) * 100.0);
}

// The skin's format wins only when IsOneNumberFormat accepts it. Otherwise the built-in text
// depends on the download time, and more than 60 seconds picks the long-wait variant.
std::wstring ProgressText(const std::wstring& skinFormat, int percent, float downloadSeconds) {
  std::wstring text;
  if (!skinFormat.empty() && IsOneNumberFormat(skinFormat)) {
    text = Utils::FormatWide(skinFormat.c_str(), percent);
  } else if (downloadSeconds > 60.0f) {
    text = Utils::FormatWide(WindowFormat(kFormatProgressLong, L"正在安装中:%d%%，请耐心等待...").c_str(), percent);
  } else {
    text = Utils::FormatWide(WindowFormat(kFormatProgress, L"正在安装中:%d%%，请稍候...").c_str(), percent);
  }
  if (text.size() > 249) text.resize(249);  // the progress text holds at most 249 characters
  return text;
}

// The stage callback only posts WM_WORKER_EVENT, so stage handling always runs on the window's
// thread in DrainStageEvents. networkProbe_ is held as a callable so the check thread can take a
// copy of it.
CMainWnd::CMainWnd()
    : CSkinFrame(InfoForSkin(L"MainWnd.xml")),
      // The handle as it was at creation: the window may go (and forget its
      // handle) while a worker still reports; posting to a gone window fails.
      flow_(std::make_unique<InstallFlow>(record_, stageEvents_.Callback([this] {
        Platform::PostMessage(workerTarget_, WM_WORKER_EVENT, 0, 0);
      }))),
      networkProbe_([] { return Utils::CheckNetwork(); }) {
  // The resume percent is stored for ShowProgress, which takes it once with exchange(-1) and shows
  // the resume text in place of one progress text.
  flow_->SetResumeWatch([this](double fraction) {
    resumedPercent_ = DownloadPercent(fraction, Settings().DownloadScale);
  });
}

CMainWnd::~CMainWnd() {
  // Workers first (they report to the window), then the window.
  networkCheck_.reset();
  flow_.reset();
  // The native window is destroyed only if it still has a handle.
  if (GetHWND()) Platform::DestroyNativeWindow(GetHWND());
}

// Resolves the skin's controls once after the window is built. The language is applied before the
// install path is read, so the edit and the later prompts appear in the chosen language.
void CMainWnd::OnWindowReady() {
  CWindowHostUI& host = Host();
  winCtn_ = host.FindControl(L"winCtn");
  titleTab_ = Find<CTabLayoutUI>(host, L"titleTabLt");
  mainTab_ = Find<CTabLayoutUI>(host, L"mainTabLt");
  defaultInstallBtn_ = host.FindControl(L"defaultInstallBtn");
  customeBtn_ = host.FindControl(L"customeBtn");
  treatyCb_ = Find<COptionUI>(host, L"treatyCb");
  treatyBtn_ = Find<COptionUI>(host, L"treatyBtn");
  serviceCb_ = Find<COptionUI>(host, L"serviceCb");
  tipLbl_ = host.FindControl(L"tipLbl");
  backBtn_ = host.FindControl(L"backBtn");
  installDirEdit_ = host.FindControl(L"installDirEdit");
  createDSCb_ = Find<COptionUI>(host, L"createDSCb");
  createQSCb_ = Find<COptionUI>(host, L"createQSCb");
  customeInstallBtn_ = host.FindControl(L"customeInstallBtn");
  progressAnLb_ = host.FindControl(L"progressAnLb");
  progressLb_ = host.FindControl(L"progressLb");
  installPrg_ = Find<CProgressUI>(host, L"installPrg");
  titleGrpCtn_ = host.FindControl(L"titleGrpCtn");
  softNameLbl_ = host.FindControl(L"softNameLbl");
  installLogo_ = host.FindControl(L"installLogo");
  finishedLbl_ = host.FindControl(L"finishedLbl");
  languageCombo_ = Find<CComboUI>(host, L"languageCombo");

  // The optional name labels; they size themselves to the name on layout.
  for (const wchar_t* name : {L"softNameLbl", L"bTitleLbl1", L"bTitleLbl2", L"bTitleLbl3"})
    if (CControlUI* label = host.FindControl(name)) label->SetText(L"Velmora");

  // Captured here, before any attempt can start, so every worker post from the constructor's
  // callback has a target.
  workerTarget_ = GetHWND();
  if (languageCombo_) {
    // Each language under its own name; -language, else the system's.
    for (int i = 0; i < Utils::kLocaleCount; ++i) languageCombo_->AddItem(Utils::LocaleDisplayName(i));
    // An index of -1 means no language was given, so the system's language index is selected
    // instead.
    const int chosen = Settings().installerLanguageIndex;
    languageCombo_->SelectItem(chosen == -1 ? Utils::SystemLanguageIndex() : chosen, false);
    ApplyLanguage();
  }

  record_.ReadInstallRecord();
  // The recorded folder counts as an existing installation only if it is non-empty and still
  // exists on disk.
  record_.existingInstallation = !record_.existingFolder.empty() && Platform::PathExists(record_.existingFolder);
  if (installDirEdit_) installDirEdit_->SetText(record_.GetDefaultInstallPath());
  // The checks may prompt, so they wait for the modal loop.
  if (record_.existingInstallation) PostMessage(WM_STARTUP_CHECKS);
}

// Returns -1 without the main tab, which DecoratePage treats as an unknown page.
int CMainWnd::CurrentPage() const { return mainTab_ ? mainTab_->GetCurSel() : -1; }

// Returns the message box's result as ShowMessageBox gives it; callers branch on 0 and 1 according
// to the skin they show.
int CMainWnd::Prompt(const wchar_t* skin, const std::wstring* text, const std::wstring* caption) {
  return ShowMessageBox(InfoForSkin(skin), GetHWND(), text, caption);
}

// leaving_ makes a second call a no-op. OnClose also reads it, so the window's own close is not
// intercepted by the leave prompt during an attempt.
void CMainWnd::CloseWindow() {
  if (leaving_) return;
  leaving_ = true;
  Close(1);
}

void CMainWnd::SelectPage(int page) {
  if (mainTab_) mainTab_->SelectItem(page, true);
}

// Raises the "install" notification on the root, and Notify passes it to OnInstallNotify with
// wParam 1 to start or 0 to stand down.
void CMainWnd::SendInstall(bool go, bool async) {
  Host().SendNotify(Host().GetRoot(), L"install", go ? 1 : 0, 0, async);
}

void CMainWnd::ApplyLanguage() {
  if (!languageCombo_) return;
  // Utils::ApplyLanguage returns the index it actually applied, and that index, not the combo's,
  // is saved in the settings.
  const int used = Utils::ApplyLanguage(Host(), languageCombo_->GetCurSel());
  Settings().installerLanguageIndex = used;
}

void CMainWnd::ApplyInstalledLanguage() {
  // Only a language the installation recorded wins over the one chosen
  // here; without its "config.ini" there is nothing to follow.
  if (!Platform::FileExists(Platform::JoinPath(record_.existingFolder, L"config.ini"))) return;
  const int index = Utils::ApplyConfiguredLanguage(record_.existingFolder, &Host());
  // The combo is updated and the language re-applied only when the combo accepts the configured
  // index.
  if (languageCombo_ && languageCombo_->SelectItem(index, false)) ApplyLanguage();
}

// Gives the locale code of the combo's selection, passed to the flow as the package language;
// without a combo it is empty.
std::wstring CMainWnd::PackageLanguage() const {
  return languageCombo_ ? Utils::Utf8ToWide(Utils::LocaleCode(languageCombo_->GetCurSel())) : std::wstring();
}

// The installation's own language is applied first so the prompts below use it.
// installNewOverRunning skips every prompt and reinstalls into the existing folder with both
// shortcuts.
void CMainWnd::RunStartupChecks() {
  ApplyInstalledLanguage();
  if (Settings().installNewOverRunning) {
    StartInstall(record_.existingFolder, true, true);
    return;
  }
  if (Platform::IsProcessRunning(L"Velmora.exe")) {
    const std::wstring text = WindowText(kTextProductRunning, kRunningProductText),
                       caption = WindowText(kTextNoticeCaption, kNoticeCaption);
    Prompt(kMessageBox1Skin, &text, &caption);
    CloseWindow();
    return;
  }
  // A result of 0 reinstalls in place; 1 starts the installed product and closes; any other answer
  // just closes.
  switch (Prompt(kInstalledPathTipSkin)) {
    case 0:
      StartInstall(record_.existingFolder, true, true);
      break;
    case 1:
      flow_->SetProductExecutable(Platform::JoinPath(record_.existingFolder, L"Velmora.exe"));
      Platform::ShellOpen(flow_->ProductExecutable(), record_.existingFolder, false);
      CloseWindow();
      break;
    default:
      CloseWindow();
      break;
  }
}

// The custom install button stays disabled from here until OnInstallNotify or a refusal re-enables
// it. Returns false on a refusal; true means the attempt is under way or waiting for the network
// check.
bool CMainWnd::StartInstall(const std::wstring& folder, bool desktopShortcut, bool quickLaunchShortcut) {
  if (customeInstallBtn_) customeInstallBtn_->SetEnabled(false);
  const InstallFlow::Refusal refusal = flow_->Prepare(folder, desktopShortcut, quickLaunchShortcut, PackageLanguage());
  const std::wstring caption = WindowText(kTextNoticeCaption, kNoticeCaption);
  switch (refusal) {
    case InstallFlow::Refusal::None:
      break;
    case InstallFlow::Refusal::UninstallerRunning:
    case InstallFlow::Refusal::ProductRunning: {
      const std::wstring text = WindowRefusalTexts().For(refusal);
      Prompt(kMessageBox1Skin, &text, &caption);
      if (customeInstallBtn_) customeInstallBtn_->SetEnabled(true);
      // A running product always ends the installer; a running uninstaller ends it only over an
      // existing installation, so a new installation can be retried.
      if (refusal == InstallFlow::Refusal::ProductRunning || record_.existingInstallation) CloseWindow();
      return false;
    }
    case InstallFlow::Refusal::InvalidPath:
    case InstallFlow::Refusal::LowDiskSpace: {
      const std::wstring text = WindowRefusalTexts().For(refusal);
      Prompt(kMessageBox2Skin, &text, &caption);
      // A synchronous "install" with 0 re-enables the button through OnInstallNotify and leaves
      // the page as it is.
      SendInstall(false, false);
      return false;
    }
  }
  if (Settings().IsCheckNet) {
    networkCheck_.reset();  // waits for the previous check
    const Platform::WindowHandle window = GetHWND();
    // The thread captures the window handle and a copy of the probe rather than this, and posts
    // the probe's status as wParam.
    networkCheck_ = std::make_unique<Utils::Thread>(nullptr, Utils::kWorkerThreadName, [window, probe = networkProbe_](void*) {
      Platform::PostMessage(window, WM_NETWORK_CHECKED, probe(), 0);
    });
    networkCheck_->Resume();
  } else {
    SendInstall(true, true);
  }
  return true;
}

void CMainWnd::OnNetworkChecked(uint32_t status) {
  // The upper 16 bits must be zero: status 0x00010000 is unusable, while 0x0000FFFF is usable. The
  // "install" notification is sent either way, with go set to usable.
  const bool usable = (status >> 16) == 0;
  if (!usable) {
    const std::wstring text = WindowText(kTextNetworkUnusable, InstallFlow::kNetworkUnusableText),
                       caption = WindowText(kTextNoticeCaption, kNoticeCaption);
    Prompt(kMessageBox2Skin, &text, &caption);
  }
  SendInstall(usable, false);
}

void CMainWnd::OnInstallNotify(bool go) {
  if (go) {
    // The page the attempt started from is kept so a failure can return to it and a retry can
    // reuse its choices.
    startPage_ = CurrentPage();
    // A new attempt counts its install share from the start again.
    installFraction_ = 0.0;
    attemptRunning_ = true;
    SelectPage(kProgressPage);
    flow_->Begin();
  }
  if (customeInstallBtn_) customeInstallBtn_->SetEnabled(true);
}

// Every notification also reaches the base class after the handling here. Timer messages count
// only when they come from the root, which is where FinishActions sets its timers.
void CMainWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == L"selectchanged") {
    OnSelectChanged(msg);
  } else if (msg.sType == L"tabselect") {
    DecoratePage();
  } else if (msg.sType == L"checknet") {
    OnNetworkChecked(static_cast<uint32_t>(msg.wParam));
  } else if (msg.sType == L"itemselect" && msg.pSender && msg.pSender == languageCombo_) {
    ApplyLanguage();
  } else if (msg.sType == L"install") {
    OnInstallNotify(msg.wParam != 0);
  } else if (msg.sType == L"timer" && msg.pSender == Host().GetRoot()) {
    if (msg.wParam == kTopShowTimer) {
      Platform::ShowNativeWindow(GetHWND(), true, true);
      Platform::FocusWindow(GetHWND());
      Host().KillTimer(Host().GetRoot(), kTopShowTimer);
    } else if (msg.wParam == kFinishCloseTimer) {
      Host().KillTimer(Host().GetRoot(), kFinishCloseTimer);
      CloseWindow();
    }
  }
  CSkinFrame::Notify(msg);
}

// Keeps treatyBtn mirroring treatyCb. customeBtn is enabled only while both the agreement and the
// service are selected, and the service counts as selected when serviceCb is absent.
void CMainWnd::OnSelectChanged(TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring& name = msg.pSender->GetName();
  if (name == L"treatyCb" && treatyCb_) {
    const bool accepted = treatyCb_->IsSelected();
    const bool service = serviceCb_ ? serviceCb_->IsSelected() : true;
    if (treatyBtn_ && treatyBtn_->IsSelected() != accepted) treatyBtn_->Selected(accepted, true);
    if (accepted && service) {
      if (customeBtn_) customeBtn_->SetEnabled(true);
      // The tip is hidden only once both boxes are selected; unselecting leaves it as it is.
      if (tipLbl_) tipLbl_->SetVisible(false);
    } else if (customeBtn_) {
      customeBtn_->SetEnabled(false);
    }
  } else if (name == L"serviceCb" && serviceCb_) {
    const bool service = serviceCb_->IsSelected();
    if (customeBtn_) customeBtn_->SetEnabled(service && treatyCb_ && treatyCb_->IsSelected());
    // The default install button follows only the service box; whether the agreement is selected
    // is checked at click time in OnClick.
    if (defaultInstallBtn_) defaultInstallBtn_->SetEnabled(service);
  } else if (name == L"treatyBtn" && treatyBtn_) {
    // The link mirrors the agreement; clicking it never changes it.
    const bool accepted = treatyCb_ && treatyCb_->IsSelected();
    if (treatyBtn_->IsSelected() != accepted) treatyBtn_->Selected(accepted, true);
  }
}

// Maps the current page to its background, the title tab and the animations. For the title tab,
// pages 0 and 1 use title page 1, page 3 uses 2, page 2 keeps the current title, and any other
// page uses 0.
void CMainWnd::DecoratePage() {
  const int page = CurrentPage();
  const int known = page >= kStartPage && page <= kFinishPage ? page : -1;
  if (winCtn_) winCtn_->SetBkImage(kPageBackgrounds[known < 0 ? 0 : known]);
  const int titlePage = known == 0 || known == 1 ? 1 : known == 3 ? 2 : known == 2 ? -1 : 0;
  if (titleTab_ && titlePage >= 0 && titleTab_->GetCurSel() != titlePage) titleTab_->SelectItem(titlePage, true);
  // On the progress page the progress animation starts; the finish page stops it and starts the
  // finished animation.
  if (page == kProgressPage) {
    if (auto* animation = dynamic_cast<CSequenceLabelUI*>(progressAnLb_)) animation->StartAnimation();
  } else if (page == kFinishPage) {
    if (auto* animation = dynamic_cast<CSequenceLabelUI*>(progressAnLb_)) animation->StopAnimation();
    if (auto* animation = dynamic_cast<CSequenceLabelUI*>(finishedLbl_)) animation->StartAnimation();
  }
  if (winCtn_) winCtn_->Invalidate();
  if (titleGrpCtn_) titleGrpCtn_->SetVisible(page != kProgressPage);
  if (installLogo_) installLogo_->SetVisible(page == kProgressPage);
  if (backBtn_) backBtn_->SetVisible(page == kCustomPage);
}

// Handles the skin's buttons by name; any name not handled here goes to the base class.
void CMainWnd::OnClick(TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? msg.pSender->GetName() : std::wstring();
  if (name == L"defaultInstallBtn") {
    ReportClick(L"立即安装", AbProperties());
    // Installing by default needs the agreement; without it only the tip is shown.
    if (treatyCb_ && treatyCb_->IsSelected()) {
      StartInstall(record_.GetDefaultInstallPath(), true, true);
    } else if (tipLbl_) {
      tipLbl_->SetVisible(true);
    }
  } else if (name == L"customeBtn") {
    ReportClick(L"自定义安装", AbProperties());
    SelectPage(kCustomPage);
    if (customeInstallBtn_) customeInstallBtn_->SetFocus();
  } else if (name == L"treatyBtn") {
    Platform::ShellOpen(kTermsUrl, L"", true);
  } else if (name == L"backBtn") {
    SelectPage(kStartPage);
  } else if (name == L"chDirBtn") {
    ChooseFolder();
  } else if (name == L"customeInstallBtn") {
    ReportClick(L"自定义安装_立即安装", AbProperties());
    const std::wstring typed = installDirEdit_ ? installDirEdit_->GetText() : std::wstring();
    StartInstall(record_.GetCustomInstallPath(typed), createDSCb_ && createDSCb_->IsSelected(),
                 createQSCb_ && createQSCb_->IsSelected());
  } else if (name == L"openProduceBtn") {
    ReportClick(L"立即体验", AbProperties());
    // The product runs here only for the user-start style (kAutoStartup starts it in
    // FinishActions), but the window closes in every case.
    if (flow_->StartStyle() == kUserStartup) RunProduct();
    CloseWindow();
  } else if (name == L"closebtn") {
    if (attemptRunning_) {
      AskToLeave();
    } else if (CurrentPage() == kFinishPage || Prompt(kExitTipSkin) == 0) {
      CloseWindow();
    }
  } else {
    CSkinFrame::OnClick(msg);
  }
}

// The browser starts at the typed path. The edit's text is replaced only when a folder was picked,
// so a cancel leaves the typed path.
void CMainWnd::ChooseFolder() {
  std::wstring chosen;
  const std::wstring start = installDirEdit_ ? installDirEdit_->GetText() : std::wstring();
  // Modal like a system dialog: the window waits but keeps painting.
  Platform::EnableWindow(GetHWND(), false);
  // The callback dispatches pending messages so the disabled window keeps painting while the
  // chooser is open.
  const bool picked = Platform::ChooseFolder(WindowText(kTextChooseFolder, L"选择一个文件夹"), start, chosen, [] { DispatchPendingMessages(); });
  Platform::EnableWindow(GetHWND(), true);
  if (picked && installDirEdit_) installDirEdit_->SetText(chosen);
}

intptr_t CMainWnd::OnClose(uintptr_t wParam, bool& handled) {
  if (attemptRunning_ && !leaving_) {
    // Closing from outside during an attempt asks first (the title buttons are hidden then).
    handled = true;
    AskToLeave();
    // Returning 0 with handled set keeps the window open while AskToLeave decides.
    return 0;
  }
  return CSkinFrame::OnClose(wParam, handled);
}

// Called from closebtn and from an outside close during an attempt. A second call while
// closeWhenAttemptEnds_ is set does nothing. A result other than 0 from the exit prompt cancels
// the leave.
void CMainWnd::AskToLeave() {
  if (closeWhenAttemptEnds_) return;  // already waiting for the package
  if (!flow_->PackageRunning()) {
    if (Prompt(kExitTipSkin) != 0) return;
    closeWhenAttemptEnds_ = true;
    if (!attemptRunning_) {  // it ended while the prompt was open
      CloseWindow();
      return;
    }
    if (flow_->StopAttempt()) {
      // A verdict already queued is still handled (a finished installation
      // is recorded); then the transfer is aborted and its files deleted
      // before the window goes and the reports are flushed.
      DrainStageEvents();
      flow_->EndAttempt();
      CloseWindow();
      return;
    }
    // The package started while the prompt was open.
  }
  CloseAfterPackage();
}

// The notice's pointer lands in finishingNotice_, so OnStageEvent can close the box when the final
// outcome arrives; its loop keeps draining stage events meanwhile.
void CMainWnd::CloseAfterPackage() {
  // A package cut off mid-write can leave a damaged installation, so it is
  // never abandoned: its verdict is handled and recorded, then the window goes.
  closeWhenAttemptEnds_ = true;
  flow_->StopAttempt();
  const std::wstring text = WindowText(kTextInstallFinishing, kInstallFinishingText),
                     caption = WindowText(kTextNoticeCaption, kNoticeCaption);
  ShowMessageBox(InfoForSkin(kMessageBox1Skin), GetHWND(), &text, &caption, &finishingNotice_);
  // The attempt can already be over when the notice returns; otherwise OnStageEvent closes the
  // window once the outcome comes.
  if (!attemptRunning_) CloseWindow();
}

// Worker and downloader messages fall through to the base class after being handled. The network
// verdict is turned into a synchronous "checknet" notification so it is handled in Notify like the
// skin's events.
intptr_t CMainWnd::HandleOtherMessage(unsigned message, uintptr_t wParam, intptr_t lParam, bool& handled) {
  if (message == WM_WORKER_EVENT) {
    DrainStageEvents();
  } else if (message == WM_DOWNLOADER_STARTED) {
    flow_->NoteDownloaderStarted();
  } else if (message == WM_NETWORK_CHECKED) {
    Host().SendNotify(Host().GetRoot(), L"checknet", wParam, 0, false);
    handled = true;
    return 0;
  } else if (message == WM_STARTUP_CHECKS) {
    RunStartupChecks();
    handled = true;
    return 0;
  }
  return CSkinFrame::HandleOtherMessage(message, wParam, lParam, handled);
}

// The skin's format is taken from the label's user data. A pending resume percent replaces the
// text once, while the bar still takes the percent passed in.
void CMainWnd::ShowProgress(int percent) {
  const std::wstring format = progressLb_ ? progressLb_->GetUserData() : std::wstring();
  const int resumedAt = resumedPercent_.exchange(-1);
  if (progressLb_) {
    progressLb_->SetText(resumedAt >= 0 ? Utils::FormatWide(WindowFormat(kFormatResume, L"从%d%%处继续下载，请稍候...").c_str(), resumedAt)
                                        : ProgressText(format, percent, flow_->DownloadSeconds()));
  }
  if (installPrg_) installPrg_->SetValue(percent);
}

void CMainWnd::DrainStageEvents() {
  // One at a time: a handler may open a prompt, whose loop drains the
  // codes that follow in their order.
  StageEvent event;
  while (stageEvents_.TryPop(event)) OnStageEvent(event);
}

void CMainWnd::OnStageEvent(const StageEvent& event) {
  // The flow sees each event first and returns its outcome; the page updates below follow from the
  // event code and that outcome.
  const InstallFlow::Outcome outcome = flow_->OnStageEvent(event.code, event.value, event.text);
  if (closeWhenAttemptEnds_) {
    // Leaving: the flow has written the records; no page and no prompt follows.
    if (outcome == InstallFlow::Outcome::Running) return;
    attemptRunning_ = false;
    if (finishingNotice_) finishingNotice_->Close(1);  // its caller then closes the window
    else CloseWindow();
    return;
  }
  switch (event.code) {
    case DL_CODE_START:
      break;
    case DL_CODE_PROGRESS:
      // Both progress codes go through one bar: download fills 0..DownloadScale and install the
      // rest, using installFraction_ reset per attempt.
      ShowProgress(DownloadPercent(event.value, Settings().DownloadScale));
      break;
    case IST_CODE_PROGRESS:
      ShowProgress(InstallPercent(event.value, Settings().DownloadScale, installFraction_));
      break;
    case IST_CODE_MESSAGE: {
      const std::wstring caption = WindowText(kTextMessageCaption, L"消息");
      Prompt(kMessageBox1Skin, &event.text, &caption);
      break;
    }
    default:
      break;
  }
  // Every outcome except Running clears attemptRunning_ before its handler runs, so a close
  // requested from a handler's prompt does not ask again.
  switch (outcome) {
    case InstallFlow::Outcome::Running:
      break;
    case InstallFlow::Outcome::DownloadFailed:
      attemptRunning_ = false;
      OnDownloadFailed();
      break;
    case InstallFlow::Outcome::InstallFailed:
      attemptRunning_ = false;
      OnInstallFailed(event.text);
      break;
    case InstallFlow::Outcome::UninstallFailed:
      attemptRunning_ = false;
      OnUninstallFailed();
      break;
    case InstallFlow::Outcome::Succeeded:
      attemptRunning_ = false;
      OnInstallSucceeded();
      break;
  }
}

// Returns to the page the attempt started from. Answer 0 retries with that page's path and
// shortcut choices; answer 1 closes only over an existing installation; any other answer stays on
// the page.
void CMainWnd::OnDownloadFailed() {
  const int answer = Prompt(kNetworkTipSkin);
  const int startPage = startPage_;
  SelectPage(startPage);
  if (answer == 1) {
    if (record_.existingInstallation) CloseWindow();
  } else if (answer == 0) {
    if (startPage == kCustomPage) {
      const std::wstring typed = installDirEdit_ ? installDirEdit_->GetText() : std::wstring();
      StartInstall(record_.GetCustomInstallPath(typed), createDSCb_ && createDSCb_->IsSelected(),
                   createQSCb_ && createQSCb_->IsSelected());
    } else {
      StartInstall(record_.GetDefaultInstallPath(), true, true);
    }
  }
}

void CMainWnd::OnInstallFailed(const std::wstring& message) {
  const std::wstring text = message.empty() ? WindowText(kTextInstallFailed, L"安装失败") : message,
                     caption = WindowText(kTextNoticeCaption, kNoticeCaption);
  Prompt(kMessageBox2Skin, &text, &caption);
  // The bar and its text are reset only when the bar reached 70 or more.
  if (installPrg_ && installPrg_->GetValue() >= 70) {
    if (progressLb_) progressLb_->SetText(WindowText(kProgressStartTextId, L"正在安装中:0%，请稍候..."));
    installPrg_->SetValue(0);
  }
  SelectPage(kStartPage);
}

void CMainWnd::OnUninstallFailed() {
  const std::wstring text = WindowText(kTextProductRunning, kRunningProductText),
                     caption = WindowText(kTextNoticeCaption, kNoticeCaption);
  Prompt(kMessageBox1Skin, &text, &caption);
  SelectPage(startPage_);
  if (record_.existingInstallation) CloseWindow();
}

// The finished bar image is used only when its file exists on disk next to the program; otherwise
// the bar keeps its image at 100.
void CMainWnd::OnInstallSucceeded() {
  if (installPrg_) {
    installPrg_->SetValue(100);
    if (Platform::FileExists(CSkinResources::DiskPath(kFinishedBarImage))) {
      installPrg_->SetForeImage(kFinishedBarImage);
      installPrg_->Invalidate();
    }
  }
  if (softNameLbl_) {
    softNameLbl_->SetText(L"Velmora");
    softNameLbl_->SetVisible(true);
  }
  SelectPage(kFinishPage);
  FinishActions();
}

void CMainWnd::FinishActions() {
  // The installation records are written by the flow on success.
  if (flow_->StartStyle() == kAutoStartup) RunProduct();
  CControlUI* root = Host().GetRoot();
  // A delay of 0 means no timer. Longer delays are clamped to kLargestTimerMs before SetTimer.
  if (flow_->TopShowDelayMs() != 0) Host().SetTimer(root, kTopShowTimer, std::min(flow_->TopShowDelayMs(), kLargestTimerMs));
  if (flow_->FinishCloseDelayMs() != 0) {
    Host().SetTimer(root, kFinishCloseTimer, std::min(flow_->FinishCloseDelayMs(), kLargestTimerMs));
  }
}

void CMainWnd::RunProduct() {
  // A start URL of five characters or fewer is ignored. The product starts only if its path is set
  // and the file exists, after a brief message pump on the window.
  if (flow_->StartUrl().size() > 5) Platform::ShellOpen(flow_->StartUrl(), L"", true);
  const std::wstring& product = flow_->ProductExecutable();
  if (!product.empty() && Platform::FileExists(product)) {
    Utils::PumpMessagesBriefly(GetHWND());
    Platform::ShellOpen(product, L"", false);
  }
}
