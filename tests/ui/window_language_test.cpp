// The main window's languages: the list on the custom page, the choice
// from -language, the system's locale and an earlier installation's
// "config.ini", every visible text following a switch, and the tag the
// package receives. Analytics names never change with the language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "flow/installation_record.h"
#include "platform/registry_store.h"
#include "platform/text_engine.h"
#include "platform/window_input_injection.h"
#include "platform/window_messages.h"
#include "skinui/controls/combo.h"
#include "skinui/controls/label.h"
#include "skinui/controls/option.h"
#include "skinui/controls/progress.h"
#include "tests/ui/main_window_fixture.h"

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

class WindowLanguageTest : public MainWindowTest {
 protected:
  SkinUI::CComboUI* Combo() { return dynamic_cast<SkinUI::CComboUI*>(Control(L"languageCombo")); }
  std::wstring Text(const wchar_t* name) { return Control(name) ? Control(name)->GetText() : L"(none)"; }
};

TEST_F(WindowLanguageTest, ListSwitchesEveryTextAndTellsThePackage) {
  const std::filesystem::path arguments = Root() / "package-arguments";
  EnvOverride script("VELMORA_DEMO_PACKAGE_SCRIPT",
                     Script("record.txt", "record " + arguments.string() + "\nstandard\n").c_str());
  Settings().installerLanguageIndex = 5;  // -language=5
  Open();
  SkinUI::CComboUI* combo = Combo();
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->GetCount(), 14);
  EXPECT_EQ(combo->GetCurSel(), 5);
  EXPECT_EQ(combo->GetText(), L"Deutsch");
  EXPECT_EQ(Text(L"defaultInstallBtn"), L"Jetzt installieren");
  EXPECT_EQ(Text(L"customeBtn"), L"Anpassen");

  Click(L"customeBtn");
  ASSERT_EQ(Window().CurrentPage(), 1);
  // Down on the closed list, four times: Deutsch → 日本語.
  combo->SetFocus();
  for (int i = 0; i < 4; ++i) Platform::InjectKeyPress(Window().GetHWND(), Platform::VK_DOWN);
  SkinUI::DispatchPendingMessages();
  EXPECT_EQ(combo->GetCurSel(), 9);
  EXPECT_EQ(combo->GetText(), L"日本語");
  EXPECT_EQ(Settings().installerLanguageIndex, 9);
  const std::pair<const wchar_t*, const wchar_t*> japanese[] = {
      {L"customeInstallBtn", L"今すぐインストール"}, {L"lbInstallPath", L"インストール先："},
      {L"lbLanguage", L"言語："}, {L"chDirBtn", L"参照"}, {L"backBtn", L"戻る"},
      {L"createDSCb", L"デスクトップに追加"}, {L"createQSCb", L"クイック起動に追加"},
      {L"defaultInstallBtn", L"今すぐインストール"}, {L"treatyCb", L"同意する"}, {L"openProduceBtn", L"今すぐ開始"},
      {L"progressLb", L"インストール中: 0%、お待ちください..."}};
  for (const auto& [name, text] : japanese) EXPECT_EQ(Text(name), text) << Utils::WideToUtf8(name);
  // The labels beside other controls take their text's width.
  for (const wchar_t* name : {L"lbLanguage", L"lbInstallPath", L"backBtn"}) {
    auto* label = dynamic_cast<SkinUI::CLabelUI*>(Control(name));
    ASSERT_TRUE(label);
    const int width = Platform::MeasureTextLine(Window().Host().GetFontSpec(label->GetFont()), label->GetText()).width;
    EXPECT_EQ(label->GetFixedWidth(), label->GetTextPadding().left + width) << Utils::WideToUtf8(name);
  }

  Click(L"customeInstallBtn");
  ASSERT_TRUE(PumpUntilPage(3));
  const std::string recorded = ReadFile(arguments);
  // One argument a line, as the package's argument splitting gives them
  // (the command line quotes the tag).
  EXPECT_NE(recorded.find("\n-inslang=ja-JP\n"), std::string::npos) << recorded;
  const std::vector<std::string> records = FlushedRecords();
  for (const char* name : {"自定义安装", "自定义安装_立即安装", "安装成功"}) EXPECT_TRUE(AnyHas(records, name)) << name;
}

TEST_F(WindowLanguageTest, SystemLocaleUnlessChosenAndAnInstallationsConfigWins) {
  Settings().installerLanguageIndex = -1;
  {
    EnvOverride locale("LC_ALL", "zh_TW.UTF-8");
    Open();
    EXPECT_EQ(Combo()->GetCurSel(), 2);
    EXPECT_EQ(Text(L"defaultInstallBtn"), L"立即安裝");
  }
  {
    EnvOverride locale("LC_ALL", "pt_BR.UTF-8");
    Settings().installerLanguageIndex = 13;  // -language beats the system
    Open();
    EXPECT_EQ(Combo()->GetCurSel(), 13);
    EXPECT_EQ(Text(L"defaultInstallBtn"), L"Installa ora");
  }

  // An installation that recorded ko-KR: its language wins over -language,
  // and the prompt about it already speaks it.
  const std::filesystem::path existing = Root() / "Old" / "Velmora";
  std::filesystem::create_directories(existing);
  WriteFile(existing / "config.ini", "[Install]\nLanguage=ko-KR\n");
  ASSERT_TRUE(Platform::WriteUserRegistryString(InstallationRecord::kRegistryKey, L"InstallPath", Wide(existing)));
  const std::filesystem::path arguments = Root() / "package-arguments";
  EnvOverride script("VELMORA_DEMO_PACKAGE_SCRIPT",
                     Script("record.txt", "record " + arguments.string() + "\nstandard\n").c_str());
  Answer(kInstalledPathTipSkin, {L"okBtn"});
  Settings().installerLanguageIndex = 5;
  Open();
  ASSERT_TRUE(PumpUntilPage(3));
  EXPECT_EQ(Combo()->GetCurSel(), 10);
  ASSERT_FALSE(prompts.empty());
  EXPECT_EQ(prompts.front().okText, L"업데이트");
  EXPECT_NE(ReadFile(arguments).find("\n-inslang=ko-KR\n"), std::string::npos);
}

}  // namespace
