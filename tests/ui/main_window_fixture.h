// The installer window in this test process, headless: a sandboxed HOME,
// the demo package behind a loopback download server, a loopback analytics
// collector, and prompts answered by clicking their buttons (through the
// window system's own input queue) as they open.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "flow/installer_reports.h"
#include "flow/installer_settings.h"
#include "platform/window_input_injection.h"
#include "skinui/layouts/tab_layout.h"
#include "tests/install/install_sandbox.h"
#include "tests/install/package_server.h"
#include "tests/window/window_test_support.h"
#include "tools/collector/collector_server.h"
#include "ui/main_wnd.h"
#include "ui/message_box.h"
#include "utils/text.h"

struct ShownPrompt {
  std::wstring skin;
  std::wstring text;  // of "textLbl", when the skin has one
  std::wstring okText;  // of "okBtn"
};

// The whole of a text file ("" when it cannot be read).
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class MainWindowTest : public InstallSandbox, public IPromptObserver {
 protected:
  void SetUp() override {
    ASSERT_TRUE(collector_.Start());
    Settings().DownloadUrl = server_.Url();
    Settings().AnalyticsUrl = Utils::Utf8ToWide(collector_.Url());
    Settings().IsEnableAppAnalytics = true;
    Settings().IsCheckNet = false;
    Settings().installerLanguageIndex = 1;  // the window in zh-CN, whatever this machine's language
    StartInstallerAnalytics(Settings().AnalyticsUrl);
    SetPromptObserver(this);
  }
  void TearDown() override {
    SetPromptObserver(nullptr);
    window_.reset();
    StopInstallerAnalytics();
  }

  // Opens the main window (and lets its start-up run).
  void Open() {
    window_ = std::make_unique<CMainWnd>();
    ASSERT_NE(0u, window_->Create(0, L"Velmora"));
    window_->ShowWindow();
    SkinUI::DispatchPendingMessages();
  }
  CMainWnd& Window() { return *window_; }
  SkinUI::CControlUI* Control(const std::wstring& name) { return window_->Host().FindControl(name); }
  bool Selected(const std::wstring& name) {
    auto* option = dynamic_cast<SkinUI::COptionUI*>(Control(name));
    return option && option->IsSelected();
  }

  // A real click in the middle of the control, as the window system delivers it.
  static void ClickControl(SkinUI::SkinWindowBase& window, const std::wstring& name) {
    window.Host().LayoutIfNeeded();
    SkinUI::CControlUI* control = window.Host().FindControl(name);
    ASSERT_NE(control, nullptr) << Utils::WideToUtf8(name);
    const SkinUI::SkinRect& r = control->GetPos();
    Platform::InjectClick(window.GetHWND(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void Click(const std::wstring& name) {
    ClickControl(*window_, name);
    SkinUI::DispatchPendingMessages();
  }

  // Dispatches the window's messages until `done` or the time is up.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(120)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      if (SkinUI::DispatchPendingMessages() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  bool PumpUntilPage(int page, std::chrono::seconds limit = std::chrono::seconds(120)) {
    return PumpUntil([&] { return window_->CurrentPage() == page; }, limit);
  }
  // True once the window asked to close (a close that went through).
  bool Closing() const { return window_->Leaving(); }

  // Prompts: answer each skin with a button ("closebtn" when not given).
  void Answer(const std::wstring& skin, std::vector<std::wstring> buttons) { answers_[skin] = std::move(buttons); }
  void OnPromptShown(CMessageBoxWnd& prompt) override {
    SkinUI::CControlUI* text = prompt.Host().FindControl(L"textLbl");
    SkinUI::CControlUI* ok = prompt.Host().FindControl(L"okBtn");
    prompts.push_back({prompt.SkinInfo().skinFile, text ? text->GetText() : L"", ok ? ok->GetText() : L""});
    if (onPrompt_) onPrompt_(prompts.back());
    std::wstring button = L"closebtn";
    auto& queue = answers_[prompt.SkinInfo().skinFile];
    if (!queue.empty()) {
      button = queue.front();
      queue.erase(queue.begin());
    }
    ClickControl(prompt, button);
  }

  // The analytics records that reached the collector (after the tracker flushed).
  std::vector<std::string> FlushedRecords() {
    StopInstallerAnalytics();
    return collector_.Records();
  }
  static bool AnyHas(const std::vector<std::string>& records, const std::string& text) {
    for (const std::string& r : records)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }

  DemoPackageServer server_;
  Collector::CollectorServer collector_;
  std::vector<ShownPrompt> prompts;
  std::function<void(const ShownPrompt&)> onPrompt_;

 private:
  std::map<std::wstring, std::vector<std::wstring>> answers_;
  std::unique_ptr<CMainWnd> window_;
};
