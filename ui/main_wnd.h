// CMainWnd: the installer's main window ("MainWnd.xml"): the start page
// with the one-click install, the custom page (folder, shortcuts), the
// progress page and the finish page. It drives each attempt through the
// shared InstallFlow (the silent mode drives the same one); what stays here
// is what a user sees: prompts, pages, the progress text and bar, the
// finish actions and timers. Leaving during a download abandons it; leaving
// while the package runs waits for the package, so its installation is
// recorded, and then closes the window.
// UI thread only; the attempt's workers queue their stage codes and wake the
// window with WM_WORKER_EVENT.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "flow/install_flow.h"
#include "flow/installation_record.h"
#include "flow/stage_event_queue.h"
#include "skinui/window/skin_frame.h"
#include "ui/installer_messages.h"
#include "utils/thread.h"

namespace SkinUI {
class CTabLayoutUI;
class COptionUI;
class CComboUI;
class CProgressUI;
}  // namespace SkinUI
class CMessageBoxWnd;

// The licence page of the maker's site.
constexpr const wchar_t* kTermsUrl = L"https://www.velmora.example/terms";
constexpr const wchar_t* kRunningProductText = L"安装程序检测到Velmora\r\n正在运行，请退出程序后再安装";
constexpr const wchar_t* kNoticeCaption = L"温馨提示";
// Shown when the window is closed while the package runs.
constexpr const wchar_t* kInstallFinishingText = L"安装即将完成，完成后窗口将自动关闭";

// Percent shown for a download fraction, and for the next install progress
// line (which also advances `installFraction`), exactly as the bar shows them.
int DownloadPercent(double fraction, double downloadScale);
int InstallPercent(double reported, double downloadScale, double& installFraction);
// The progress text: the skin's format (user data of "progressLb") when it
// is a usable one-number format, else the built-in wording.
std::wstring ProgressText(const std::wstring& skinFormat, int percent, float downloadSeconds);

// The pages of the main window's "mainTab", in the skin's order.
enum MainPage : int { kStartPage = 0, kCustomPage = 1, kProgressPage = 2, kFinishPage = 3 };

class CMainWnd : public SkinUI::CSkinFrame {
 public:
  CMainWnd();
  ~CMainWnd() override;

  // Checks (with their prompts) and hands the attempt over; true when one was set going.
  bool StartInstall(const std::wstring& folder, bool desktopShortcut, bool quickLaunchShortcut);
  int CurrentPage() const;
  InstallationRecord& Record() { return record_; }
  const InstallFlow& Flow() const { return *flow_; }
  bool Leaving() const { return leaving_; }
  // The network check before an attempt (runs on its own thread; default
  // Utils::CheckNetwork). Tests give it a scripted verdict.
  using NetworkProbe = std::function<uint32_t()>;
  void SetNetworkProbe(NetworkProbe probe) { networkProbe_ = std::move(probe); }

 protected:
  void OnWindowReady() override;
  void Notify(SkinUI::TNotifyUI& msg) override;
  void OnClick(SkinUI::TNotifyUI& msg) override;
  intptr_t OnClose(uintptr_t wParam, bool& handled) override;
  intptr_t HandleOtherMessage(unsigned message, uintptr_t wParam, intptr_t lParam, bool& handled) override;

 private:
  void DrainStageEvents();
  void OnStageEvent(const StageEvent& event);
  // The user asks to leave during an attempt.
  void AskToLeave();
  // Leaving while the package runs: says so and closes once it has ended.
  void CloseAfterPackage();
  void OnInstallNotify(bool go);
  void OnNetworkChecked(uint32_t status);
  void OnSelectChanged(SkinUI::TNotifyUI& msg);
  void DecoratePage();
  // The language of "languageCombo" into every text of the window.
  void ApplyLanguage();
  // An existing installation's recorded language wins.
  void ApplyInstalledLanguage();
  // The package's -inslang tag: the list's locale ("" without a list).
  std::wstring PackageLanguage() const;
  void RunStartupChecks();
  void ShowProgress(int percent);
  void OnDownloadFailed();
  void OnInstallFailed(const std::wstring& message);
  void OnUninstallFailed();
  void OnInstallSucceeded();
  void FinishActions();
  void RunProduct();
  void ChooseFolder();
  void SelectPage(int page);
  int Prompt(const wchar_t* skin, const std::wstring* text = nullptr, const std::wstring* caption = nullptr);
  void SendInstall(bool go, bool async);
  void CloseWindow();

  InstallationRecord record_;
  StageEventQueue stageEvents_;
  Platform::WindowHandle workerTarget_ = 0;  // set before any worker exists
  // The download's percentage when an attempt took up a kept download, for
  // the progress text's next update; -1 when there is nothing to say.
  std::atomic<int> resumedPercent_{-1};
  std::unique_ptr<InstallFlow> flow_;        // after the queue and the target its workers use
  NetworkProbe networkProbe_;
  std::unique_ptr<Utils::Thread> networkCheck_;

  SkinUI::CControlUI* winCtn_ = nullptr;
  SkinUI::CTabLayoutUI* titleTab_ = nullptr;
  SkinUI::CTabLayoutUI* mainTab_ = nullptr;
  SkinUI::CControlUI* defaultInstallBtn_ = nullptr;
  SkinUI::CControlUI* customeBtn_ = nullptr;
  SkinUI::COptionUI* treatyCb_ = nullptr;
  SkinUI::COptionUI* treatyBtn_ = nullptr;
  SkinUI::COptionUI* serviceCb_ = nullptr;
  SkinUI::CControlUI* tipLbl_ = nullptr;
  SkinUI::CControlUI* backBtn_ = nullptr;
  SkinUI::CControlUI* installDirEdit_ = nullptr;
  SkinUI::COptionUI* createDSCb_ = nullptr;
  SkinUI::COptionUI* createQSCb_ = nullptr;
  SkinUI::CControlUI* customeInstallBtn_ = nullptr;
  SkinUI::CControlUI* progressAnLb_ = nullptr;
  SkinUI::CControlUI* progressLb_ = nullptr;
  SkinUI::CProgressUI* installPrg_ = nullptr;
  SkinUI::CControlUI* titleGrpCtn_ = nullptr;
  SkinUI::CControlUI* softNameLbl_ = nullptr;
  SkinUI::CControlUI* installLogo_ = nullptr;
  SkinUI::CControlUI* finishedLbl_ = nullptr;
  SkinUI::CComboUI* languageCombo_ = nullptr;

  int startPage_ = 0;
  double installFraction_ = 0.0;
  bool attemptRunning_ = false;
  bool leaving_ = false;             // the user confirmed leaving: the next close goes through
  bool closeWhenAttemptEnds_ = false;  // the attempt's end closes the window instead of showing a page
  CMessageBoxWnd* finishingNotice_ = nullptr;  // the "installation is finishing" prompt while it is open
};
