// The prompts (results by button, text and caption replacement, Escape)
// and the progress display's arithmetic and wording, headless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/module_resources.h"
#include "platform/window_input_injection.h"
#include "tests/window/window_test_support.h"
#include "ui/main_wnd.h"
#include "ui/message_box.h"

using namespace SkinUI;

namespace {

// Answers each prompt by clicking `button` (after pressing Escape, which must do nothing).
class ClickingObserver : public IPromptObserver {
 public:
  void OnPromptShown(CMessageBoxWnd& prompt) override {
    CControlUI* text = prompt.Host().FindControl(L"textLbl");
    CControlUI* caption = prompt.Host().FindControl(L"captionLbl");
    shownText = text ? text->GetText() : L"(none)";
    shownCaption = caption ? caption->GetText() : L"(none)";
    Platform::InjectKeyPress(prompt.GetHWND(), Platform::VK_ESCAPE);
    Platform::InjectKeyPress(prompt.GetHWND(), Platform::VK_RETURN);
    prompt.Host().LayoutIfNeeded();
    const SkinRect& r = prompt.Host().FindControl(button)->GetPos();
    Platform::InjectClick(prompt.GetHWND(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  std::wstring button;
  std::wstring shownText, shownCaption;
};

TEST(Prompts, ButtonsGiveTheirResults) {
  ClickingObserver observer;
  SetPromptObserver(&observer);
  struct Case {
    const wchar_t* skin;
    const wchar_t* button;
    int result;
  };
  for (const Case& c : {Case{kInstalledPathTipSkin, L"okBtn", 0}, Case{kInstalledPathTipSkin, L"cancelBtn", 1},
                        Case{kInstalledPathTipSkin, L"closebtn", 2}, Case{kExitTipSkin, L"okBtn", 0},
                        Case{kExitTipSkin, L"cancelBtn", 1}, Case{kNetworkTipSkin, L"okBtn", 0},
                        Case{kMessageBox1Skin, L"closebtn", 2}}) {
    observer.button = c.button;
    EXPECT_EQ(ShowMessageBox(InfoForSkin(c.skin), 0, nullptr, nullptr), c.result)
        << std::string(c.skin, c.skin + std::wcslen(c.skin)) << " " << c.result;
  }
  SetPromptObserver(nullptr);
}

TEST(Prompts, TextAndCaptionAreReplacedOnlyWhenGiven) {
  ClickingObserver observer;
  observer.button = L"closebtn";
  SetPromptObserver(&observer);
  ShowMessageBox(InfoForSkin(kMessageBox2Skin), 0, nullptr, nullptr);
  EXPECT_EQ(observer.shownText, L"TEXT");
  EXPECT_EQ(observer.shownCaption, L"CAPTION");
  const std::wstring empty, caption = L"温馨提示";
  ShowMessageBox(InfoForSkin(kMessageBox2Skin), 0, &empty, &caption);
  EXPECT_EQ(observer.shownText, L"");
  EXPECT_EQ(observer.shownCaption, L"温馨提示");
  // A skin without the labels keeps its own texts.
  ShowMessageBox(InfoForSkin(kExitTipSkin), 0, &empty, &caption);
  EXPECT_EQ(observer.shownText, L"(none)");
  SetPromptObserver(nullptr);
}

TEST(Progress, PercentsFollowTheIntegerArithmetic) {
  EXPECT_EQ(DownloadPercent(0.5, 0.7), 35);
  EXPECT_EQ(DownloadPercent(1.0, 0.7), 70);
  EXPECT_EQ(DownloadPercent(0.2, 0.7), 13);  // 0.2 × 0.7 × 100 is just below 14
  double fraction = 0.0;
  EXPECT_EQ(InstallPercent(0.0, 0.7, fraction), 74);  // (1 − 0.7) × 0.15 + 0.7
  for (int line = 2; line <= 6; ++line) InstallPercent(0.0, 0.7, fraction);
  EXPECT_EQ(InstallPercent(0.0, 0.7, fraction), 98);  // capped at 0.95
  EXPECT_EQ(InstallPercent(0.0, 0.7, fraction), 98);
  EXPECT_EQ(InstallPercent(1.0, 0.7, fraction), 100);
  double fresh = 0.0;
  EXPECT_GE(InstallPercent(0.0, 0.7, fresh), 70);  // never below the download share
}

TEST(Progress, TextWording) {
  EXPECT_EQ(ProgressText(L"", 35, 10.0f), L"正在安装中:35%，请稍候...");
  EXPECT_EQ(ProgressText(L"", 35, 61.0f), L"正在安装中:35%，请耐心等待...");
  EXPECT_EQ(ProgressText(L"Done %d%%", 35, 0.0f), L"Done 35%");
  // A skin format that would read what is not there falls back to the wording.
  for (const wchar_t* unsafe : {L"%s", L"%d %d", L"%n", L"no number", L"%.*d"})
    EXPECT_EQ(ProgressText(unsafe, 35, 0.0f), L"正在安装中:35%，请稍候...") << unsafe;
}

// The skin archive the window is built from is empty (as if missing) or
// damaged: no empty window and no success, but the failure text and exit 1.
TEST(SkinArchiveFailureTest, UnusableArchiveEndsTheProcessWithTheFailureText) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts afresh, before any window exists
  static const uint8_t damaged[] = "7z but not really";
  const auto openWithArchive = [](size_t size) {
    Platform::RegisterModuleResource(L"ZIPRES", 147, damaged, size);
    CMainWnd window;
    window.Create(0, L"Velmora");
    std::exit(0);  // not reached when the failure is handled
  };
  EXPECT_EXIT(openWithArchive(0), ::testing::ExitedWithCode(1), "SkinUI: .*");  // missing
  EXPECT_EXIT(openWithArchive(sizeof damaged), ::testing::ExitedWithCode(1), "SkinUI: .*");
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new SkinUI::HeadlessWindowSystem);
  return RUN_ALL_TESTS();
}
