// The language table over the skin archive: the shipped table, fixture
// tables for the loader's rules, and the choice of locale from the system.
#include <gtest/gtest.h>

#include "skin_test_support.h"
#include "skinui/multi_language.h"
#include "skinui/window_host.h"
#include "skinui/language/language_table.h"
#include "skinui/language/system_language.h"
#include "skinui/skin_builder.h"
#include "skinui/controls/control.h"

#include <map>
#include <memory>
#include <vector>

namespace Utils {
namespace {

using SkinUI::CSkinResources;

class LanguageTable : public ::testing::Test {
 protected:
  void SetUp() override { SkinUI::ClearMultiLanguageTexts(); }
  void TearDown() override {
    SkinUI::ClearMultiLanguageTexts();
    CSkinResources::Reset();
  }
  // A fixture archive holding only "language.json" (tests/skinui/fixtures/<name>),
  // opened and kept as the skin archive.
  static void UseArchiveWithTable(const std::wstring& name) {
    CSkinResources::Reset();
    CSkinResources::SetResourceDirectory(SkinTest::FixtureArchiveFolder());
    CSkinResources::SetArchiveFile(name + L".7z", true);
  }
  SkinTest::TempDir dir_;
};

// Every skin text that names a text id, per skin file (markup text as built
// without any language loaded).
std::vector<std::pair<std::wstring, std::wstring>> SkinTexts(const wchar_t* file, bool clear) {
  if (clear) SkinUI::ClearMultiLanguageTexts();
  SkinUI::CWindowHostUI host;
  host.Init(nullptr);
  SkinUI::CSkinBuilder builder;
  std::unique_ptr<SkinUI::CControlUI> root = builder.Create(file, L"", nullptr, &host);
  std::vector<std::pair<std::wstring, std::wstring>> texts;
  if (!root) return texts;
  root->ForEach([&texts](SkinUI::CControlUI* control, int) {
    if (const std::wstring* id = control->GetCustomAttribute(L"textid")) texts.emplace_back(*id, control->GetText());
  });
  return texts;
}

constexpr const wchar_t* kSkinFiles[] = {L"mainWnd.xml", L"exitTipWnd.xml", L"InstalledPathTipWnd.xml",
                                         L"NetworkTipWnd.xml"};

// The shipped table: zh-CN is the skin's own wording, every locale has
// every text, and the product's name stays as it is.
TEST_F(LanguageTable, ShippedTableCoversEveryLocaleAndKeepsTheChineseWording) {
  SkinTest::UseEmbeddedArchive();
  for (const wchar_t* file : kSkinFiles) {
    const auto original = SkinTexts(file, true);
    ASSERT_FALSE(original.empty());
    EXPECT_EQ(LoadLanguageTable(1, L""), 1);
    EXPECT_EQ(SkinTexts(file, false), original);  // built in zh-CN: today's texts
  }
  EXPECT_EQ(DiskSpaceText(), L"安装目录所在磁盘的可用空间不足，至少需要 1 GB 可用空间，请选择其他安装目录。");

  std::map<int, std::wstring> chinese;
  for (int id = 100; id < 300; ++id)
    if (MultiLanguageText(id)) chinese[id] = *MultiLanguageText(id);
  ASSERT_GE(chinese.size(), 30u);
  for (int locale = 0; locale < kLocaleCount; ++locale) {
    SkinUI::ClearMultiLanguageTexts();
    EXPECT_EQ(LoadLanguageTable(locale, L""), locale);
    for (const auto& [id, zh] : chinese) {
      const auto text = MultiLanguageText(id);
      ASSERT_TRUE(text && !text->empty()) << LocaleCode(locale) << " lacks " << id;
      if (zh.find(L"Velmora") != std::wstring::npos) {
        EXPECT_NE(text->find(L"Velmora"), std::wstring::npos) << id;
      }
      if (locale > 2) {
        EXPECT_NE(*text, zh) << LocaleCode(locale) << " " << id;
      }
    }
    for (const wchar_t* file : kSkinFiles) {
      for (const auto& [id, text] : SkinTexts(file, false)) {
        EXPECT_EQ(text, *MultiLanguageText(std::stoi(id))) << LocaleCode(locale);
      }
    }
    EXPECT_FALSE(LocaleDisplayName(locale).empty());
  }
  EXPECT_EQ(LoadLanguageTable(9, L"ja-JP"), 9);
  EXPECT_EQ(*MultiLanguageText(222), L"はい");
  CSkinResources::Reset();
  EXPECT_EQ(LoadLanguageTable(5, L"de-DE"), 0);  // no archive at all
}

// The system's language: Windows language ids, and on POSIX the locale
// names, through one table.
TEST(SystemLanguage, IdsAndLocaleNamesPickTheirLocale) {
  struct IdCase {
    uint32_t id;
    int index;
  };
  const IdCase ids[] = {
      {0x0409, 0}, {0x0809, 0}, {0x0804, 1}, {0x1004, 1}, {0x0404, 2}, {0x0C04, 2}, {0x1404, 2},
      {0x0421, 3}, {0x041F, 4}, {0x0407, 5}, {0x0C07, 5}, {0x040C, 6}, {0x0C0C, 6}, {0x040A, 7},
      {0x500A, 7}, {0x0C0A, 7}, {0x0416, 8}, {0x0816, 8}, {0x0411, 9}, {0x0412, 10}, {0x0415, 11},
      {0x0413, 12}, {0x0813, 12}, {0x0410, 13}, {0x0810, 13}, {0x0419, 0}, {0x0000, 0}, {0xFFFF, 0}};
  for (const IdCase& c : ids) EXPECT_EQ(SystemLanguageIndex(c.id), c.index) << std::hex << c.id;

  struct LocaleCase {
    const char* language;
    const char* country;
    int index;
  };
  const LocaleCase locales[] = {{"en", "US", 0}, {"zh", "CN", 1}, {"zh", "SG", 1}, {"zh", "TW", 2}, {"zh", "HK", 2},
                                {"zh", "MO", 2}, {"ZH", "tw", 2}, {"id", "ID", 3}, {"tr", "TR", 4}, {"de", "AT", 5},
                                {"fr", "CA", 6}, {"es", "MX", 7}, {"pt", "BR", 8}, {"pt", "PT", 8}, {"ja", "JP", 9},
                                {"ko", "KR", 10}, {"pl", "PL", 11}, {"nl", "BE", 12}, {"it", "IT", 13},
                                {"ru", "RU", 0}, {"", "", 0}};
  for (const LocaleCase& c : locales) {
    EXPECT_EQ(SystemLanguageIndex(LanguageIdOfLocale(c.language, c.country)), c.index) << c.language << "_" << c.country;
  }
}

// The table: 104 in en-US and ja-JP, an entry with a text id, one with a
// number for its text, and an entry that is no object.
TEST_F(LanguageTable, FillsTheStringTableForTheChosenLocale) {
  UseArchiveWithTable(L"language-table");
  EXPECT_EQ(LoadLanguageTable(0, L"ja-JP"), 9);
  ASSERT_TRUE(MultiLanguageText(104));
  EXPECT_EQ(*MultiLanguageText(104), L"容量不足");
  EXPECT_EQ(DiskSpaceText(), L"容量不足");
  EXPECT_FALSE(MultiLanguageText(7));

  EXPECT_EQ(LoadLanguageTable(0, L"JA-JP"), 0);  // codes compare exactly: the default index
  EXPECT_EQ(*MultiLanguageText(104), L"Not enough space");
  EXPECT_EQ(LoadLanguageTable(99, L""), 0);      // a default outside the table gives 0
}

// The table: 1 in en-US ("one") and zh-TW.
TEST_F(LanguageTable, ConfiguredLanguageComesFromConfigIni) {
  UseArchiveWithTable(L"language-config");
  SkinTest::WriteFile(dir_.Path() / "install" / "config.ini", "[Install]\nLanguage=zh-TW\n");
  SkinTest::WriteFile(dir_.Path() / "other" / "config.ini", "[Install]\nPath=x\n");
  SkinUI::CWindowHostUI host;
  host.Init(nullptr);
  EXPECT_EQ(ApplyConfiguredLanguage((dir_.Path() / "install").wstring(), &host), 2);
  EXPECT_EQ(*MultiLanguageText(1), L"一");
  EXPECT_TRUE(host.IsLayoutNeeded());
  EXPECT_EQ(ApplyConfiguredLanguage((dir_.Path() / "other").wstring(), &host), 0);  // no key: "en-US"
  EXPECT_EQ(*MultiLanguageText(1), L"one");
  EXPECT_EQ(ApplyConfiguredLanguage((dir_.Path() / "nowhere").wstring(), nullptr), 0);
}

TEST_F(LanguageTable, EmptyOrBrokenTablesChangeNothing) {
  SkinUI::SetMultiLanguageText(104, L"kept");
  UseArchiveWithTable(L"language-broken");  // "{ not json"
  EXPECT_EQ(LoadLanguageTable(1, L""), 1);
  EXPECT_EQ(*MultiLanguageText(104), L"kept");
}

}  // namespace
}  // namespace Utils
