// Helpers for the window tests: the window system started headless for the
// whole test program, and a skinned window built from markup text that
// records the notifications it receives.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/window_input_injection.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "skinui/controls/control.h"
#include "skinui/window/skin_window_base.h"

namespace SkinUI {

class HeadlessWindowSystem : public ::testing::Environment {
 public:
  void SetUp() override {
    Platform::SetEnvironmentValue("SDL_VIDEODRIVER", "dummy");
    ASSERT_TRUE(Platform::InitWindowSystem());
  }
  void TearDown() override { Platform::ShutdownWindowSystem(); }
};

class TestWindow : public SkinWindowBase {
 public:
  explicit TestWindow(std::wstring markup) : markup_(std::move(markup)) {}
  ~TestWindow() override {
    if (GetHWND()) Platform::DestroyNativeWindow(GetHWND());
  }

  void Notify(TNotifyUI& msg) override {
    if (msg.sType != L"setfocus" && msg.sType != L"killfocus" && msg.sType != L"mouseenter" &&
        msg.sType != L"mouseleave") {
      log.push_back(msg.sType + L":" + (msg.pSender ? msg.pSender->GetName() : L""));
    }
    if (onNotify) onNotify(msg);
    SkinWindowBase::Notify(msg);
  }
  CControlUI* Find(const std::wstring& name) { return Host().FindControl(name); }
  // Creates, shows and paints once (the first layout runs there).
  void Open(Platform::WindowHandle owner = 0) {
    ASSERT_NE(0u, Create(owner, L"test"));
    ShowWindow();
    DispatchPendingMessages();
    log.clear();  // "windowinit"
  }

  std::vector<std::wstring> log;
  std::function<void(TNotifyUI&)> onNotify;
  std::function<bool(unsigned)> defaultKey;

 protected:
  std::wstring WindowClassName() const override { return L"TestWnd"; }
  std::wstring SkinFile() const override { return markup_; }
  bool OnDefaultKey(unsigned key) override {
    if (defaultKey && defaultKey(key)) return true;
    return SkinWindowBase::OnDefaultKey(key);
  }

 private:
  std::wstring markup_;
};

// 300×200: a caption band of 30 with a label and a button, a row of two
// grouped options and a check box, an edit, and free space below.
inline const wchar_t* kFormMarkup =
    L"<Window size=\"300,200\" caption=\"0,0,0,30\" roundcorner=\"4,4\">"
    L"<VerticalLayout>"
    L"<HorizontalLayout height=\"30\"><Label name=\"title\" /><Button name=\"okBtn\" width=\"40\" /></HorizontalLayout>"
    L"<HorizontalLayout height=\"30\"><Option name=\"optA\" group=\"g\" width=\"50\" selected=\"true\" />"
    L"<Option name=\"optB\" group=\"g\" width=\"50\" /><CheckBox name=\"check\" width=\"50\" /></HorizontalLayout>"
    L"<HorizontalLayout height=\"30\"><Edit name=\"edit\" width=\"200\" maxchar=\"10\" />"
    L"<Edit name=\"second\" width=\"100\" /></HorizontalLayout>"
    L"<Control />"
    L"</VerticalLayout></Window>";

}  // namespace SkinUI
