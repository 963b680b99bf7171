// The message loop: native timers as timer notifications, asynchronous
// notifications, messages posted from another thread, modal runs with a
// nested prompt and result codes, Escape and Enter, PumpMessagesBriefly
// and the frame animation on its timer.
#include <gtest/gtest.h>

#include <thread>

#include "skinui/controls/sequence_controls.h"
#include "skinui/window/pump_messages.h"
#include "tests/window/window_test_support.h"

namespace SkinUI {
namespace {

using namespace Platform;

TEST(MessageLoopTest, ControlTimerArrivesAsTimerNotificationInTheModalLoop) {
  TestWindow window(kFormMarkup);
  ASSERT_NE(0u, window.Create(0, L"timer"));
  CControlUI* label = window.Find(L"title");
  // Timer id 7 on the label; every tick reaches onNotify as "timer" with the id in wParam.
  ASSERT_TRUE(window.Host().SetTimer(label, 7, 5));
  int ticks = 0;
  window.onNotify = [&](TNotifyUI& msg) {
    if (msg.sType != L"timer") return;
    EXPECT_EQ(7u, msg.wParam);
    // The third tick closes with 5, which ShowModal returns.
    if (++ticks == 3) window.Close(5);
  };
  EXPECT_EQ(5, window.ShowModal());
  EXPECT_EQ(3, ticks);
}

TEST(MessageLoopTest, AsynchronousNotificationWaitsForTheLoop) {
  TestWindow window(kFormMarkup);
  window.Open();
  // The asynchronous notification is queued, so nothing is logged until the loop runs.
  window.Host().SendNotify(window.Find(L"okBtn"), L"later", 0, 0, true);
  window.Host().SendNotify(window.Find(L"okBtn"), L"later", 0, 0, true, false);  // folded into the first
  EXPECT_TRUE(window.log.empty());
  DispatchPendingMessages();
  EXPECT_EQ(std::vector<std::wstring>{L"later:okBtn"}, window.log);
}

TEST(MessageLoopTest, MessagePostedFromAWorkerThreadClosesTheModalWindowWithItsCode) {
  TestWindow window(kFormMarkup);
  ASSERT_NE(0u, window.Create(0, L"worker"));
  const WindowHandle handle = window.GetHWND();
  // wParam 9 of the posted WM_CLOSE becomes the modal result, and the window is destroyed
  // afterwards.
  std::thread worker([handle] { PostMessage(handle, WM_CLOSE, 9, 0); });
  EXPECT_EQ(9, window.ShowModal());
  worker.join();
  EXPECT_FALSE(IsWindow(handle));
}

TEST(MessageLoopTest, NestedPromptDisablesItsOwnerAndReturnsItsCode) {
  TestWindow main(kFormMarkup);
  main.Open();
  int promptResult = -1;
  bool ownerDisabledDuringPrompt = false;
  main.onNotify = [&](TNotifyUI& msg) {
    if (msg.sType != L"click" || msg.pSender->GetName() != L"okBtn") return;
    // The prompt is created inside the click handler, so its ShowModal runs a loop nested in the
    // one dispatching the click.
    TestWindow prompt(kFormMarkup);
    ASSERT_NE(0u, prompt.Create(main.GetHWND(), L"prompt"));
    prompt.onNotify = [&](TNotifyUI& inner) {
      if (inner.sType == L"windowinit") {
        ownerDisabledDuringPrompt = !IsWindowEnabled(main.GetHWND());
        // A click on the owner is dropped while the prompt runs.
        InjectClick(main.GetHWND(), 125, 45);
        prompt.Close(2);
      }
    };
    promptResult = prompt.ShowModal();
  };
  ASSERT_NE(0u, main.GetHWND());
  InjectClick(main.GetHWND(), 280, 15);
  DispatchPendingMessages();
  EXPECT_EQ(2, promptResult);
  EXPECT_TRUE(ownerDisabledDuringPrompt);
  // The owner is enabled again once the prompt returns.
  EXPECT_TRUE(IsWindowEnabled(main.GetHWND()));
  EXPECT_EQ(std::vector<std::wstring>{L"click:okBtn"}, main.log);
}

TEST(MessageLoopTest, EscapeClosesWithOneAndEnterGoesToTheFocusedControl) {
  TestWindow window(kFormMarkup);
  ASSERT_NE(0u, window.Create(0, L"keys"));
  std::vector<unsigned> defaultKeys;
  // defaultKey sees each key first; returning false leaves the key to the window, where Escape
  // closes with 1.
  window.defaultKey = [&](unsigned key) {
    defaultKeys.push_back(key);
    return false;
  };
  InjectKeyPress(window.GetHWND(), VK_RETURN);
  InjectKeyPress(window.GetHWND(), VK_ESCAPE);
  EXPECT_EQ(1, window.ShowModal());
  EXPECT_EQ((std::vector<unsigned>{VK_RETURN, VK_ESCAPE}), defaultKeys);
}

TEST(MessageLoopTest, WindowClassMayTakeEscapeFirst) {
  TestWindow window(kFormMarkup);
  ASSERT_NE(0u, window.Create(0, L"keys"));
  // Returning true for Escape after Close(3) overrides the default close with 1, so ShowModal
  // returns 3.
  window.defaultKey = [&](unsigned key) {
    if (key == VK_ESCAPE) window.Close(3);
    return key == VK_ESCAPE;
  };
  InjectKeyPress(window.GetHWND(), VK_ESCAPE);
  EXPECT_EQ(3, window.ShowModal());
}

TEST(MessageLoopTest, QuitEndsTheModalLoopAndIsPostedAgain) {
  TestWindow window(kFormMarkup);
  ASSERT_NE(0u, window.Create(0, L"quit"));
  PostQuitMessage(4);
  // A quit ends the modal run with 0 and is posted again, so the next GetMessage fails and carries
  // code 4.
  EXPECT_EQ(0, window.ShowModal());
  Message message;
  EXPECT_FALSE(GetMessage(message));
  EXPECT_EQ(4u, message.wParam);
}

TEST(MessageLoopTest, PumpMessagesBrieflyStopsOnAGoneWindowTimeOrQuit) {
  TestWindow window(kFormMarkup);
  window.Open();
  // Timer 200 every 20 keeps messages arriving, so the pump returns true when its time runs out.
  ASSERT_TRUE(SetTimer(window.GetHWND(), 200, 20));  // keeps messages coming
  EXPECT_TRUE(Utils::PumpMessagesBriefly(window.GetHWND()));
  PostQuitMessage(6);
  // A pending quit makes the pump return false and leaves the quit posted, with code 6.
  EXPECT_FALSE(Utils::PumpMessagesBriefly(window.GetHWND()));
  Message message;
  EXPECT_FALSE(GetMessage(message));
  EXPECT_EQ(6u, message.wParam);
  const WindowHandle gone = window.GetHWND();
  DestroyNativeWindow(gone);
  // A destroyed window also makes the pump return false.
  EXPECT_FALSE(Utils::PumpMessagesBriefly(gone));
}

class SequenceWindow : public TestWindow {
 public:
  using TestWindow::TestWindow;
  // Routes custom tags to CSequenceControlsCallback so that the SequenceLabel in the markup can be
  // built.
  std::unique_ptr<CControlUI> CreateCustomControl(const std::wstring& name) override {
    return callback_.CreateCustomControl(name);
  }

 private:
  CSequenceControlsCallback callback_;
};

TEST(MessageLoopTest, SequenceLabelStepsItsFramesOnTimer2100) {
  SequenceWindow window(
      L"<Window size=\"100,100\"><VerticalLayout><SequenceLabel name=\"anim\" sequencebkimage=\"f%d.png\" "
      L"sequencecount=\"3\" sequencespan=\"5\" autostart=\"true\" /></VerticalLayout></Window>");
  ASSERT_NE(0u, window.Create(0, L"anim"));
  CControlUI* anim = window.Find(L"anim");
  std::vector<std::wstring> frames;
  // The frame changes are watched from a second timer of the window.
  ASSERT_TRUE(window.Host().SetTimer(window.Host().GetRoot(), 1, 1));
  window.onNotify = [&](TNotifyUI& msg) {
    if (msg.sType != L"timer") return;
    const std::wstring& frame = anim->GetBkImage().source;
    // Only changes of frame are recorded; the run closes after five of them.
    if (!frame.empty() && (frames.empty() || frames.back() != frame)) frames.push_back(frame);
    if (frames.size() == 5) window.Close(1);
  };
  EXPECT_EQ(1, window.ShowModal());
  EXPECT_EQ((std::vector<std::wstring>{L"f0.png", L"f1.png", L"f2.png", L"f0.png", L"f1.png"}), frames);
}

}  // namespace
}  // namespace SkinUI
