/*
 * Checks how InstallerSettings takes its values: built-in defaults, then the settings file found
 * beside the installer's path, then command-line tokens through ApplyArguments, which override the
 * file. LoadBeside and LoadLine build settings from a file in a fresh scratch folder,
 * WithArguments from tokens on chosen starting values, and each case reads fields back. The
 * ${ROUTE} placeholder, Windows version names and the process-wide Settings() record are checked
 * directly, path-like values must be refused with a warning, and every setting-table row must
 * round-trip through both sources.
 */
#include "flow/installer_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/setting_table.h"
#include "platform/code_signature.h"
#include "platform/os_version.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/target_platform.h"
#include "utils/text.h"

namespace {

// An installer "beside" a settings file with `ini` as its content (no file
// when `ini` is null).
InstallerSettings LoadBeside(const ScratchFolder& folder, const char* ini) {
  // The installer path passed next is only a path in the same folder; LoadSettingsFile looks for
  // the settings file beside it.
  if (ini != nullptr) folder.Write("PelkoInstallerConfig.ini", ini);
  InstallerSettings settings;
  settings.LoadSettingsFile((folder / "velmora-setup.exe").wstring());
  return settings;
}

TEST(InstallerSettings, NoSettingsFileKeepsTheDefaults) {
  ScratchFolder folder;
  const InstallerSettings s = LoadBeside(folder, nullptr);
  EXPECT_EQ(s.DownloadType, 1);
  EXPECT_FALSE(s.IsCheckNet);
  EXPECT_TRUE(s.IsEnableAppAnalytics);
  EXPECT_DOUBLE_EQ(s.DownloadScale, 0.7);
  EXPECT_EQ(s.DlAppNameSuffix, L".downloader");
  EXPECT_EQ(s.m_DlAppVersion, L"");
  EXPECT_EQ(s.InstCmd, L"");
  EXPECT_EQ(s.DownloadUrl, L"https://download.velmora.com/software/458");
  EXPECT_EQ(s.installerFileName, L"velmora-setup.exe");
  EXPECT_EQ(s.productEnglishName, L"Velmora");
  EXPECT_EQ(s.installerVersion, L"1.7.9");
  EXPECT_EQ(s.AbGroup, L"IN");
  EXPECT_EQ(s.installerLanguageIndex, -1);
  EXPECT_FALSE(s.installNewOverRunning);
  EXPECT_TRUE(s.libcurlAvailable);
}

TEST(InstallerSettings, EmptyInstallSectionTurnsTheNetworkCheckOn) {
  ScratchFolder folder;
  const InstallerSettings s = LoadBeside(folder, "[Install]\r\n");
  // A present file with an empty [Install] section sets IsCheckNet true, while no file at all
  // leaves it false.
  EXPECT_TRUE(s.IsCheckNet);
  EXPECT_TRUE(s.IsEnableAppAnalytics);
  EXPECT_EQ(s.DownloadType, 1);
  EXPECT_DOUBLE_EQ(s.DownloadScale, 0.7);
  EXPECT_EQ(s.DlAppNameSuffix, L".downloader");
  EXPECT_EQ(s.DownloadUrl, kBuiltInDownloadUrl);
}

// Each call uses its own scratch folder, so no case sees another case's file.
InstallerSettings LoadLine(const std::string& line) {
  ScratchFolder folder;
  return LoadBeside(folder, ("[Install]\n" + line + "\n").c_str());
}

TEST(InstallerSettings, SettingsFileValues) {
  const struct {
    const char* line;
    bool InstallerSettings::*field;
    bool expected;
  } flags[] = {
      {"IsCheckNet=True", &InstallerSettings::IsCheckNet, false},  // case-sensitive
      {"IsCheckNet=true", &InstallerSettings::IsCheckNet, true},
      {"IsCheckNet=1", &InstallerSettings::IsCheckNet, false},
      {"IsEnableAppAnalytics=false", &InstallerSettings::IsEnableAppAnalytics, false},
  };
  // A flag is true only for exactly "true": "True" and "1" give false, even for IsCheckNet, which
  // an empty section sets to true.
  for (const auto& c : flags) EXPECT_EQ(LoadLine(c.line).*c.field, c.expected) << c.line;

  const struct {
    const char* line;
    double expected;
  } scales[] = {
      {"DownloadScale=abc", 0.0},  {"DownloadScale=0.5x", 0.5}, {"DownloadScale= 0.25", 0.25},
      {"DownloadScale=inf", 0.0},  {"DownloadScale=nan", 0.0},  {"DownloadScale=2.5", 1.0},
      {"DownloadScale=-0.3", 0.0}, {"DownloadScale=1e999", 0.7},  // beyond the range: the default
  };
  // A leading number is taken and the rest ignored ("0.5x" gives 0.5); text, inf and nan give 0,
  // values are clamped to 0..1 (2.5 to 1.0), and an overflowing 1e999 keeps the default 0.7.
  for (const auto& c : scales) EXPECT_DOUBLE_EQ(LoadLine(c.line).DownloadScale, c.expected) << c.line;

  // Integers also take a leading number: "3x" gives 3 and "abc" gives 0.
  EXPECT_EQ(LoadLine("DownloadType=3x").DownloadType, 3);
  EXPECT_EQ(LoadLine("DownloadType=abc").DownloadType, 0);

  const std::string longUrl = "http://h/" + std::string(300, 'x');
  const struct {
    std::string line;
    std::wstring InstallerSettings::*field;
    std::wstring expected;
  } texts[] = {
      {"DownloadUrl=http://h/pkg/${ROUTE}/setup", &InstallerSettings::DownloadUrl,
       L"http://h/pkg/download_silent/setup"},
      {"DownloadUrl=" + longUrl, &InstallerSettings::DownloadUrl,
       std::wstring(longUrl.begin(), longUrl.begin() + 259)},  // the 260-character buffer
      {"DlAppNameSuffix=.beta", &InstallerSettings::DlAppNameSuffix, L".beta"},
      {"m_DlAppVersion=2.0", &InstallerSettings::m_DlAppVersion, L"2.0"},
      {"InstCmd=/quiet /x", &InstallerSettings::InstCmd, L"/quiet /x"},
      {"AnalyticsUrl=http://127.0.0.1:9/collect", &InstallerSettings::AnalyticsUrl, L"http://127.0.0.1:9/collect"},
      {"LogFile=/var/tmp/setup.log", &InstallerSettings::LogFile, L"/var/tmp/setup.log"},
  };
  // The ${ROUTE} case expects download_silent, so it assumes the running system is not named XP,
  // XP- or XP+.
  for (const auto& c : texts) EXPECT_EQ(LoadLine(c.line).*c.field, c.expected) << c.line;
}

// Starting IsCheckNet at true and DownloadScale at 0.6, both unlike the defaults, shows whether an
// option set a value or left it alone.
InstallerSettings WithArguments(const std::vector<std::wstring>& options) {
  InstallerSettings s;
  s.IsCheckNet = true;
  s.DownloadScale = 0.6;
  std::vector<std::wstring> tokens = {L"/opt/velmora/velmora-setup"};
  tokens.insert(tokens.end(), options.begin(), options.end());
  s.ApplyArguments(tokens);
  return s;
}

TEST(InstallerSettings, CommandLineOptions) {
  // The first of two equal options wins (3, not 2), and names are case-sensitive, so -DownloadType
  // leaves the default 1.
  EXPECT_EQ(WithArguments({L"-downloadtype=3", L"-downloadtype=2"}).DownloadType, 3);
  EXPECT_EQ(WithArguments({L"-DownloadType=3"}).DownloadType, 1);
  // A bare or unreadable value still sets the field: 0 for a number, false for a flag, empty text
  // for a URL.
  EXPECT_EQ(WithArguments({L"-downloadtype"}).DownloadType, 0);
  EXPECT_EQ(WithArguments({L"-downloadtype=x"}).DownloadType, 0);
  EXPECT_FALSE(WithArguments({L"-ischecknet"}).IsCheckNet);
  EXPECT_TRUE(WithArguments({L"-ischecknet=true"}).IsCheckNet);
  EXPECT_FALSE(WithArguments({L"-isenableappanalytics=TRUE"}).IsEnableAppAnalytics);
  EXPECT_EQ(WithArguments({L"-downloadurl"}).DownloadUrl, L"");
  EXPECT_EQ(WithArguments({L"-downloadurl=http://h/a/${ROUTE}.exe"}).DownloadUrl, L"http://h/a/download_silent.exe");
  EXPECT_EQ(WithArguments({L"-dlappnamesuffix=.x", L"-dlappversion=3.1"}).DlAppNameSuffix, L".x");
  EXPECT_EQ(WithArguments({L"-dlappversion=3.1"}).m_DlAppVersion, L"3.1");
  EXPECT_EQ(WithArguments({L"-instcmd=/S /D=C:\\x"}).InstCmd, L"/S /D=C:\\x");
  EXPECT_EQ(WithArguments({L"-analyticsurl=http://127.0.0.1:9/c"}).AnalyticsUrl, L"http://127.0.0.1:9/c");
  EXPECT_EQ(WithArguments({L"-log=/tmp/s.log"}).LogFile, L"/tmp/s.log");
  EXPECT_EQ(InstallerSettings().LogFile, L"");  // off by default
  EXPECT_EQ(WithArguments({L"-language=2"}).installerLanguageIndex, 2);
  // "zh" is no number, so the index becomes 0, not the -1 default.
  EXPECT_EQ(WithArguments({L"-language=zh"}).installerLanguageIndex, 0);
  EXPECT_TRUE(WithArguments({L"-insnew=true"}).installNewOverRunning);
  EXPECT_FALSE(WithArguments({L"-insnew"}).installNewOverRunning);
  // A token without a leading dash is no option, and "-downloadtype3" is another key, so
  // DownloadType keeps 1.
  EXPECT_EQ(WithArguments({L"downloadtype=3", L"-downloadtype3"}).DownloadType, 1);
}

TEST(InstallerSettings, DownloadScaleOptionIsNeverNaNAndStaysInRange) {
  const struct {
    const wchar_t* option;
    double expected;
  } cases[] = {
      {L"-downloadscale=0.4", 0.4}, {L"-downloadscale=abc", 0.6}, {L"-downloadscale", 0.6},
      {L"-downloadscale=nan", 0.6}, {L"-downloadscale=inf", 0.6}, {L"-downloadscale=1e999", 0.6},
      {L"-downloadscale=2", 1.0},   {L"-downloadscale=-1", 0.0},
  };
  // Unlike the file, a bad or bare scale leaves the value already there (0.6), while numbers are
  // still clamped: 2 gives 1.0 and -1 gives 0.0.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(WithArguments({c.option}).DownloadScale, c.expected) << c.option;
}

TEST(InstallerSettings, RouteResolution) {
  const struct {
    const wchar_t* url;
    const wchar_t* version;
    const wchar_t* expected;
  } cases[] = {
      {L"http://h/pkg/${ROUTE}/setup", L"10", L"http://h/pkg/download_silent/setup"},
      {L"http://h/a/${ROUTE}.exe", L"7", L"http://h/a/download_silent.exe"},
      {L"http://h/pkg/${ROUTE}/setup", L"XP", L"http://h/pkg/download_silent_xp/setup"},
      {L"http://h/${ROUTE}/${ROUTE}", L"XP-", L"http://h/download_silent_xp/download_silent_xp"},
      {L"http://h/${ROUTE}", L"XP+", L"http://h/download_silent_xp"},
      {L"http://h/${ROUTE}", L"Server 2003", L"http://h/download_silent"},
      {L"http://h/plain", L"XP", L"http://h/plain"},
  };
  // Each ${ROUTE} occurrence is replaced: XP, XP- and XP+ choose download_silent_xp and any other
  // name, Server 2003 included, download_silent; a URL without the placeholder comes back
  // unchanged.
  for (const auto& c : cases) EXPECT_EQ(ResolveDownloadUrlFor(c.url, c.version), c.expected) << c.url << c.version;
  // The built-in URL carries no placeholder, so resolving it changes nothing.
  EXPECT_EQ(ResolveDownloadUrl(kBuiltInDownloadUrl), kBuiltInDownloadUrl);
}

TEST(InstallerSettings, WindowsVersionNames) {
  const struct {
    unsigned major, minor, build;
    bool r2;
    const wchar_t* expected;
  } cases[] = {
      {0, 0, 0, false, L"XP-"},     {4, 10, 1998, false, L"XP-"}, {5, 0, 2195, false, L"2K"},
      {5, 1, 2600, false, L"XP"},   {5, 2, 3790, false, L"Server 2003"},
      {5, 2, 3790, true, L"Server 2003 R2"},                       {5, 3, 0, false, L"XP+"},
      {6, 0, 6002, false, L"Vista"}, {6, 1, 7601, false, L"7"},   {6, 2, 9200, false, L"8"},
      {6, 3, 9600, false, L"8.1"},  {6, 4, 0, false, L"8.1+"},    {10, 0, 19045, false, L"10"},
      {10, 0, 22631, false, L"10"}, {10, 1, 0, false, L"10+"},    {11, 0, 22631, false, L"11.0.22631"},
      {7, 2, 5, false, L"7.2.5"},
  };
  // Known major.minor pairs get names, with the R2 flag only telling 5.2 apart; a higher minor
  // adds "+" (5.3 to "XP+", 6.4 to "8.1+"); below 5 is "XP-"; 10.0 is "10" for any build; 11 and 7
  // print as major.minor.build.
  for (const auto& c : cases)
    EXPECT_EQ(WindowsVersionName(c.major, c.minor, c.build, c.r2), c.expected) << c.major << "." << c.minor;
}

TEST(InstallerSettings, ProcessRecordAndOsName) {
  InstallerSettings& settings = Settings();
  EXPECT_EQ(&settings, &Settings());
  // The running executable's name.
  EXPECT_EQ(settings.installerFileName, TargetIsWindows() ? L"settings_test.exe" : L"settings_test");
  std::wstring family;
  std::wstring version;
  // Outside Windows the version is the kernel release; on Windows zero version numbers would give
  // "XP-".
  OsVersionName(family, version);
  if (!TargetIsWindows()) {
    EXPECT_EQ(family, L"Linux");
    EXPECT_EQ(version, Platform::KernelRelease());
    return;
  }
  EXPECT_EQ(family, L"Windows");
  EXPECT_FALSE(version.empty());
  EXPECT_NE(version, L"XP-");  // the system's version numbers were read
}

}  // namespace

namespace {

TEST(InstallerSettings, ProxyAndSignatureSwitchFromFileAndOptions) {
  // The signature default comes from the platform, so cases without an exact true or false expect
  // whatever it reports.
  const bool systemDefault = Platform::ProgramSignaturesSupported();
  const struct {
    const char* fileLine;
    std::vector<std::wstring> options;
    std::wstring proxy;
    bool requireSigned;
  } cases[] = {
      {"", {}, L"", systemDefault},
      {"Proxy=http://proxy.corp:3128", {}, L"http://proxy.corp:3128", systemDefault},
      {"Proxy=http://a:1", {L"-proxy=direct"}, L"direct", systemDefault},
      {"RequireSignedPackage=false", {}, L"", false},
      {"RequireSignedPackage=true", {}, L"", true},
      // Only the exact words switch: a typo never turns the check off.
      {"RequireSignedPackage=False", {}, L"", systemDefault},
      {"RequireSignedPackage=no", {L"-requiresignedpackage"}, L"", systemDefault},
      {"RequireSignedPackage=true", {L"-requiresignedpackage=false"}, L"", false},
      {"RequireSignedPackage=false", {L"-requiresignedpackage=true"}, L"", true},
  };
  // Options override the file: "-proxy=direct" replaces a file proxy and
  // "-requiresignedpackage=false" beats a file "true", while "False", "no" or a bare option leaves
  // the platform default.
  for (const auto& c : cases) {
    InstallerSettings s = LoadLine(c.fileLine);
    std::vector<std::wstring> tokens{L"velmora-setup"};
    tokens.insert(tokens.end(), c.options.begin(), c.options.end());
    s.ApplyArguments(tokens);
    EXPECT_EQ(s.Proxy, c.proxy) << c.fileLine;
    EXPECT_EQ(s.RequireSignedPackage, c.requireSigned) << c.fileLine;
  }
}

}  // namespace

namespace {

// Values that would become paths of an elevated program are refused, from
// the file and the command line alike, and each refusal is reported.
TEST(InstallerSettings, PathValuesThatClimbOrCarrySeparatorsAreRefused) {
  // Each case counts the warnings added; a refused value falls back to the default (".downloader",
  // or no log file) rather than being kept.
  const struct {
    const char* fileLine;
    std::vector<std::wstring> options;
    std::wstring suffix;
    std::wstring logFile;
    size_t warnings;
  } cases[] = {
      {"DlAppNameSuffix=.x", {}, L".x", L"", 0},
      {"DlAppNameSuffix=..", {}, L".downloader", L"", 1},
      {"DlAppNameSuffix=\\..\\..\\Windows", {}, L".downloader", L"", 1},
      {"", {L"-dlappnamesuffix=/x"}, L".downloader", L"", 1},
      {"", {L"-dlappnamesuffix=C:x"}, L".downloader", L"", 1},
      {"LogFile=/tmp/setup.log", {}, L".downloader", L"/tmp/setup.log", 0},
      {"LogFile=/tmp/x/../../etc/setup.log", {}, L".downloader", L"", 1},
      {"", {L"-log=..\\..\\boot.ini"}, L".downloader", L"", 1},
      {"LogFile=/var/log/a..b.log", {}, L".downloader", L"/var/log/a..b.log", 0},  // ".." inside a name is no step
  };
  // Suffixes "..", a leading separator, "/x" and the drive-style "C:x" are refused; log paths are
  // refused for a ".." step, while "a..b.log" passes.
  for (const auto& c : cases) {
    InstallerSettings s = LoadLine(c.fileLine);
    std::vector<std::wstring> tokens{L"velmora-setup"};
    tokens.insert(tokens.end(), c.options.begin(), c.options.end());
    s.ApplyArguments(tokens);
    EXPECT_EQ(s.DlAppNameSuffix, c.suffix) << c.fileLine;
    EXPECT_EQ(s.LogFile, c.logFile) << c.fileLine;
    EXPECT_EQ(s.warnings.size(), c.warnings) << c.fileLine;
  }
}

}  // namespace

namespace {

// Every row of the setting table: a value other than the default, written
// into the settings file (rows with a key) and onto the command line, reads
// back as that value, with nothing refused.
TEST(SettingTable, EveryRowRoundTripsThroughTheFileAndTheCommandLine) {
  const InstallerSettings defaults;
  for (const SettingRow& row : SettingRows()) {
    SCOPED_TRACE(Utils::WideToUtf8(row.option));
    InstallerSettings wanted;
    // A value unlike the default is made per type: text becomes "v" + the option without its dash
    // + ".1" (an option -instcmd would give "vinstcmd.1"), an integer the default plus 7 (1 gives
    // 8), a fraction 0.25, a flag its opposite.
    switch (row.field.Type()) {
      case SettingType::Text: row.field.Text(wanted) = std::wstring(L"v") + (row.option + 1) + L".1"; break;
      case SettingType::Integer: row.field.Integer(wanted) = row.field.Integer(defaults) + 7; break;
      case SettingType::Fraction: row.field.Fraction(wanted) = 0.25; break;
      case SettingType::Boolean: row.field.Boolean(wanted) = !row.field.Boolean(defaults); break;
    }
    const std::wstring value = SettingValueText(row, wanted);
    // If the new value printed like the default, the round trip would prove nothing.
    ASSERT_NE(value, SettingValueText(row, defaults));

    // Rows with an empty ini key exist only on the command line.
    if (row.iniKey[0] != L'\0') {
      const InstallerSettings fromFile = LoadLine(Utils::WideToUtf8(row.iniKey) + "=" + Utils::WideToUtf8(value));
      EXPECT_EQ(SettingValueText(row, fromFile), value) << "from the settings file";
      // No warnings shows the generated values also pass the path checks.
      EXPECT_TRUE(fromFile.warnings.empty());
    }
    InstallerSettings fromCommandLine;
    fromCommandLine.ApplyArguments({L"velmora-setup", row.option + (L"=" + value)});
    EXPECT_EQ(SettingValueText(row, fromCommandLine), value) << "from the command line";
    EXPECT_TRUE(fromCommandLine.warnings.empty());
  }
}

}  // namespace
