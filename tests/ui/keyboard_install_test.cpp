// The whole install without a mouse: every key goes through the window
// system's own queue to the real installer window, as a keyboard user's would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "skinui/controls/option.h"
#include "tests/ui/main_window_fixture.h"

namespace {

using Platform::MK_CONTROL;
using Platform::MK_SHIFT;

class KeyboardInstallTest : public MainWindowTest {
 protected:
  // Messages are dispatched right away, so the key has taken effect when Press returns.
  void Press(unsigned key, unsigned modifiers = 0) {
    Platform::InjectKeyPress(Window().GetHWND(), key, modifiers);
    SkinUI::DispatchPendingMessages();
  }
  // An empty name when no control has the focus.
  std::wstring Focused() {
    SkinUI::CControlUI* focus = Window().Host().GetFocus();
    return focus ? focus->GetName() : L"";
  }
  // Tabs until `name` has the focus; false when a full round never reaches it.
  bool TabTo(const std::wstring& name, bool forward = true) {
    // At most 16 presses, in either direction.
    for (int i = 0; i < 16; ++i) {
      Press(Platform::VK_TAB, forward ? 0 : MK_SHIFT);
      if (Focused() == name) return true;
    }
    return false;
  }
};

TEST_F(KeyboardInstallTest, OneClickInstallAgreeInstallFinishAndOpen) {
  Open();
  // "treatyCb" starts selected: the first Space clears it and the second sets it again.
  ASSERT_TRUE(TabTo(L"treatyCb"));
  Press(Platform::VK_SPACE);
  EXPECT_FALSE(Selected(L"treatyCb"));
  Press(Platform::VK_SPACE);
  EXPECT_TRUE(Selected(L"treatyCb"));
  // Shift+Tab goes back to the one-click install button.
  ASSERT_TRUE(TabTo(L"defaultInstallBtn", false));
  Press(Platform::VK_RETURN);
  ASSERT_TRUE(PumpUntilPage(3));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Window().Record().GetDefaultInstallPath()) / "Velmora.exe"));
  ASSERT_TRUE(TabTo(L"openProduceBtn"));
  Press(Platform::VK_SPACE);
  EXPECT_TRUE(Closing());
}

TEST_F(KeyboardInstallTest, CustomInstallTypesTheFolderAndUnticksAShortcut) {
  const std::filesystem::path arguments = Root() / "package-arguments";
  // The demo package is pointed at a script through this variable. The arguments file it names is
  // read once the install is done.
  EnvOverride script("VELMORA_DEMO_PACKAGE_SCRIPT",
                     Script("record.txt", "record " + arguments.string() + "\nstandard\n").c_str());
  Open();
  ASSERT_TRUE(TabTo(L"customeBtn"));
  Press(Platform::VK_RETURN);
  ASSERT_EQ(Window().CurrentPage(), 1);
  // Opening the custom page puts the focus on its install button.
  EXPECT_EQ(Focused(), L"customeInstallBtn");
  ASSERT_TRUE(TabTo(L"installDirEdit", false));
  // Ctrl+A selects the folder text so the injected text replaces it.
  Press('A', MK_CONTROL);
  Platform::InjectText(Window().GetHWND(), (Root() / "Apps").string());
  SkinUI::DispatchPendingMessages();
  ASSERT_TRUE(TabTo(L"createDSCb"));
  Press(Platform::VK_SPACE);
  EXPECT_FALSE(Selected(L"createDSCb"));
  EXPECT_TRUE(Selected(L"createQSCb"));
  ASSERT_TRUE(TabTo(L"customeInstallBtn"));
  Press(Platform::VK_RETURN);
  // Waits up to 120 s for page 3 while the install runs.
  ASSERT_TRUE(PumpUntilPage(3));
  const std::string recorded = ReadFile(arguments);
  EXPECT_NE(recorded.find("-dsc=false"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("-ssc=true"), std::string::npos) << recorded;
  // The install lands in a "Velmora" folder under the typed folder.
  EXPECT_TRUE(std::filesystem::exists(Root() / "Apps" / "Velmora" / "Velmora.exe"));
}

}  // namespace
