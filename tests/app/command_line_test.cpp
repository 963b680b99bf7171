// The command line's answers without a process: which values are refused,
// which options are unknown, that the usage text lists every option the
// settings apply, and the failure line a silent run ends with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entry_options.h"
#include "app/option_check.h"
#include "app/silent_verdict.h"
#include "app/usage_text.h"
#include "flow/installer_settings.h"
#include "flow/setting_table.h"
#include "utils/argument_map.h"
#include "utils/log.h"

namespace {

// Puts a program path in front, as the parsers take the first token for the program and never as
// an option.
std::vector<std::wstring> Tokens(std::vector<std::wstring> options) {
  options.insert(options.begin(), L"velmora-setup");
  return options;
}

TEST(OptionCheck, ValuesThatDoNotParseAreReportedAndLeaveTheSettingAsItWas) {
  const struct {
    const wchar_t* token;
    const char* problem;  // empty: accepted
  } cases[] = {
      {L"-downloadtype=3", ""},
      {L"-downloadtype=-2", ""},
      {L"-downloadtype=abc", "velmora-setup: bad value in -downloadtype=abc (a whole number is expected); see --help"},
      {L"-downloadtype=3x", "velmora-setup: bad value in -downloadtype=3x (a whole number is expected); see --help"},
      {L"-downloadtype", "velmora-setup: bad value in -downloadtype= (a whole number is expected); see --help"},
      {L"-downloadtype=99999999999", "velmora-setup: bad value in -downloadtype=99999999999 (a whole number is expected); see --help"},
      {L"-language=zh", "velmora-setup: bad value in -language=zh (a whole number is expected); see --help"},
      {L"-downloadscale=0.5", ""},
      {L"-downloadscale=nan", "velmora-setup: bad value in -downloadscale=nan (a number is expected); see --help"},
      {L"-downloadscale=1e999", "velmora-setup: bad value in -downloadscale=1e999 (a number is expected); see --help"},
      {L"-ischecknet=false", ""},
      {L"-ischecknet=yes", "velmora-setup: bad value in -ischecknet=yes (true or false is expected); see --help"},
      {L"-insnew", "velmora-setup: bad value in -insnew= (true or false is expected); see --help"},
      {L"-isenableappanalytics=TRUE",
       "velmora-setup: bad value in -isenableappanalytics=TRUE (true or false is expected); see --help"},
      {L"-instcmd=", ""},
      {L"-downloadurl=", ""},
      {L"-silent=now", ""},
  };
  // A bare option is reported with an empty value ("-downloadtype="); 99999999999 overflows a
  // whole number and 1e999 a double, so both are refused; true and false must be lowercase; text
  // options and -silent take any value.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    Utils::ArgumentMap args;
    args.ParseTokens(Tokens({c.token}));
    const std::vector<std::string> problems = RefuseUnparsableValues(args);
    if (c.problem[0] == '\0') {
      // The streamed part runs only when the expectation fails, when problems holds a message to
      // print.
      EXPECT_TRUE(problems.empty()) << problems.front();
      continue;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], c.problem);
    // The refused option is gone, so the settings keep what they had.
    InstallerSettings settings;
    // Default-constructed, it holds the values the settings have without any arguments.
    const InstallerSettings before;
    settings.ApplyArguments(args);
    EXPECT_EQ(settings.DownloadType, before.DownloadType);
    EXPECT_EQ(settings.installerLanguageIndex, before.installerLanguageIndex);
    EXPECT_DOUBLE_EQ(settings.DownloadScale, before.DownloadScale);
    EXPECT_EQ(settings.IsCheckNet, before.IsCheckNet);
    EXPECT_EQ(settings.IsEnableAppAnalytics, before.IsEnableAppAnalytics);
    EXPECT_EQ(settings.installNewOverRunning, before.installNewOverRunning);
  }
}

TEST(OptionCheck, TheFirstOfTwoIsCheckedAndARefusedOneTakesTheSecondWithIt) {
  Utils::ArgumentMap args;
  // The first -downloadtype is refused, and its removal drops the later valid one too, so
  // DownloadType keeps its default 1 instead of becoming 3.
  args.ParseTokens(Tokens({L"-downloadtype=x", L"-downloadtype=3"}));
  EXPECT_EQ(RefuseUnparsableValues(args).size(), 1u);
  InstallerSettings settings;
  settings.ApplyArguments(args);
  EXPECT_EQ(settings.DownloadType, 1);
}

TEST(OptionCheck, UnknownOptionsAndStrayWordsAreReportedKnownOnesAreNot) {
  const std::vector<std::wstring> tokens =
      Tokens({L"-fooo", L"-silent", L"-DownloadType=3", L"-instdir=/x", L"-verbose", L"-crashfortest=no", L"stray",
              L"-downloadurl=http://h/p", L"-read-by-someone"});
  Utils::ArgumentMap args;
  args.ParseTokens(tokens);
  // Applying the settings first records which keys they read, and a key read from the map counts
  // as known to ReportUnknownOptions.
  InstallerSettings settings;
  settings.ApplyArguments(args);
  args.Has(L"-read-by-someone");  // an option a reader knows, though the table does not
  // -DownloadType differs only in case and is unknown, while -instdir, -verbose, -crashfortest and
  // -downloadurl pass; the expected list puts -DownloadType before -fooo, not in command-line
  // order, and the stray word last.
  EXPECT_EQ(ReportUnknownOptions(args, tokens),
            (std::vector<std::string>{"velmora-setup: unknown option -DownloadType; see --help",
                                      "velmora-setup: unknown option -fooo; see --help",
                                      "velmora-setup: unknown argument stray (options begin with \"-\"); see --help"}));
}

TEST(OptionCheck, HelpAndVersionSpellings) {
  for (const wchar_t* help : {L"-help", L"--help", L"-h", L"/?"}) {
    // Help is found anywhere after the program path, here after -silent, and no help spelling
    // counts as a version request.
    EXPECT_TRUE(AsksForHelp(Tokens({L"-silent", help}))) << help;
    EXPECT_FALSE(AsksForVersion(Tokens({help}))) << help;
  }
  for (const wchar_t* version : {L"-version", L"--version"}) EXPECT_TRUE(AsksForVersion(Tokens({version}))) << version;
  // The program path is never an option, and near-misses are not help.
  EXPECT_FALSE(AsksForHelp({L"-h"}));
  // Only exact spellings count: a doubled letter, a missing dash or a capital letter is not help.
  EXPECT_FALSE(AsksForHelp(Tokens({L"-hh", L"help", L"-Help"})));
}

TEST(UsageText, ListsEveryOptionTheSettingsApplyWithItsDefault) {
  // Whatever option the settings read must be in the table, or --help would
  // not show it and the option check would call it unknown.
  Utils::ArgumentMap asked;
  // An empty map still records each key the default settings ask for, given or not.
  InstallerSettings().ApplyArguments(asked);
  for (const std::wstring& key : asked.AskedKeys())
    EXPECT_NE(FindSettingRow(key), nullptr) << "missing from the setting table: " << std::string(key.begin(), key.end());

  UsagePaths paths;
  paths.settingsFile = L"/opt/x/PelkoInstallerConfig.ini";
  paths.registryStore = L"/home/u/.config/velmora-registry/Software/PelkoSoft/Velmora.ini";
  paths.defaultFolder = L"/home/u/.local/share/Velmora";
  const std::string text = UsageText(paths);
  // Each setting row's option and each entry option must appear in the usage text.
  std::vector<const wchar_t*> names;
  for (const SettingRow& row : SettingRows()) names.push_back(row.option);
  for (const EntryOption& option : EntryOptions()) names.push_back(option.name);
  for (const wchar_t* option : names) {
    // Each wide character is narrowed by value, which holds for these plain ASCII option names.
    const std::string name(option, option + std::wcslen(option));
    EXPECT_NE(text.find(name), std::string::npos) << name;
  }
  // The fragments cover the "key X, default Y" row format, the built-in URL, the paths passed
  // above and the language list from 0=en-US to 13=it-IT.
  for (const char* fragment :
       {"key DownloadType, default 1", "key DownloadUrl, default", "https://download.velmora.com/software/458", "key DownloadScale, default 0.7",
        "key LogFile, default off", "<code><TAB><value><TAB><text>", "-1 (255)", "/opt/x/PelkoInstallerConfig.ini",
        "/home/u/.local/share/Velmora", "Velmora.ini", "__Package_Velmora.exe", "0=en-US,", "9=ja-JP,",
        "13=it-IT"})
    EXPECT_NE(text.find(fragment), std::string::npos) << fragment;
  // Every line must end in '\n' and stay within 79 characters, unless it starts with "Usage:",
  // starts with seven spaces as a continuation, or holds a '/'.
  for (size_t from = 0, to; from < text.size(); from = to + 1) {
    to = text.find('\n', from);
    ASSERT_NE(to, std::string::npos);  // every line ends
    const bool mayBeLong = text.compare(from, 6, "Usage:") == 0 || text.compare(from, 7, "       ") == 0 ||
                           text.find('/', from) < to;  // the usage lines and paths
    if (!mayBeLong) {
      EXPECT_LE(to - from, 79u) << text.substr(from, to - from);
    }
  }
  // rfind from position 0 can only match at the start, making this a prefix check.
  EXPECT_EQ(VersionText().rfind("velmora-setup 1.7.9 (", 0), 0u) << VersionText();
}

TEST(SilentVerdict, FailureLinesSayWhatFailedAndWhy) {
  const std::wstring url = L"http://download.example/software/458";
  // Each case pairs a failure record with the one line it must yield; going by the lines, 1004 is
  // a download failure, 2004 an install failure and 5004 and 5005 a failed removal.
  const struct {
    SilentFailure failure;
    const char* line;
  } cases[] = {
      {{1004, -998, L"LibCurl", 6, 6, 0, false, url, L""},
       "velmora-setup: download failed after 6 attempts: could not resolve host download.example"},
      {{1004, -998, L"LibCurl", 6, 7, 0, false, L"http://127.0.0.1:9/software/458", L"/tmp/s.log"},
       "velmora-setup: download failed after 6 attempts: could not connect to 127.0.0.1 port 9; the log is in "
       "/tmp/s.log"},
      {{1004, -998, L"LibCurl", 6, 0, 404, false, L"http://127.0.0.1:9/software/404", L""},
       "velmora-setup: download failed after 6 attempts: 127.0.0.1 answered HTTP 404 for "
       "http://127.0.0.1:9/software/404"},
      // An HTTP error other than 404 is named by its status too.
      {{1004, -998, L"LibCurl", 6, 22, 500, false, L"http://127.0.0.1:9/software/458", L""},
       "velmora-setup: download failed after 6 attempts: 127.0.0.1 answered HTTP 500 for "
       "http://127.0.0.1:9/software/458"},
      {{1004, 22, L"LibCurl", 1, 22, 503, false, L"http://127.0.0.1:9/software/458", L""},
       "velmora-setup: download failed after 1 attempt: 127.0.0.1 answered HTTP 503 for "
       "http://127.0.0.1:9/software/458"},
      {{1004, -998, L"LibCurl", 1, 0, 0, false, url, L""},
       "velmora-setup: download failed after 1 attempt: the server did not announce the package's size (no package "
       "there, or one below 1 MiB)"},
      {{1004, 28, L"LibCurl", 2, 7, 0, false, L"http://user:pw@host.example:8080/p", L""},
       "velmora-setup: download failed after 2 attempts: the connection to host.example timed out"},
      {{1004, 0, L"LibCurl", 2, 0, 0, true, url, L""},
       "velmora-setup: download failed after 2 attempts: the package did not match its MD5 checksum, also when "
       "fetched again"},
      {{1004, -2146697211, L"URLDownloadToFile", 0, 0, 0, false, url, L""},
       "velmora-setup: download failed: the system download failed with code 0x800C0005"},
      {{2004, 1000, L"disk full", 0, 0, 0, false, url, L""},
       "velmora-setup: install failed: the package reported an error: disk full"},
      {{2004, 2, L"", 0, 0, 0, false, url, L""}, "velmora-setup: install failed: the package could not be started"},
      {{2004, 0, L"安装包安装失败", 0, 0, 0, false, url, L""},
       "velmora-setup: install failed: the package reported failure or ended abnormally"},
      {{5004, 1, L"可执行卸载文件不存在", 0, 0, 0, false, url, L""},
       "velmora-setup: removal of the old version failed: its uninstaller is missing"},
      {{5005, 0, L"files\r\nlocked", 0, 0, 0, false, url, L""},
       "velmora-setup: removal of the old version failed: its uninstaller reported an error: files  locked"},
  };
  // libcurl code 6 names the URL's host and 7 adds its port; one attempt is singular and zero
  // drops the count; "user:pw@" is stripped from the host; -2146697211 prints as its 32-bit
  // pattern 0x800C0005; "\r\n" becomes two spaces.
  for (const auto& c : cases) EXPECT_EQ(SilentFailureLine(c.failure), c.line);

  // The folder is shown as given, quote mark included; an empty log path adds nothing, while a
  // given one ends the line with "; the log is in <path>".
  EXPECT_EQ(SilentRefusalLine(InstallFlow::Refusal::InvalidPath, L"/a\"b", L""),
            "velmora-setup: start refused: the folder cannot be used: /a\"b");
  EXPECT_EQ(SilentRefusalLine(InstallFlow::Refusal::ProductRunning, L"/x", L"/tmp/s.log"),
            "velmora-setup: start refused: Velmora is running; close it, or pass -insnew=true to install once it has "
            "ended; the log is in /tmp/s.log");
}

TEST(SilentVerdict, LearnsAttemptsAndTheLastLibcurlErrorFromTheLogAndTheStatusFromReports) {
  // With nothing noted yet there is no failure line.
  SilentVerdict verdict(L"http://127.0.0.1:9/software/458", L"");
  EXPECT_EQ(verdict.FailureLine(), "");
  std::wstring reported;
  // The returned reporter passes each reason on to the wrapped callback.
  auto report = verdict.WatchFailureReports([&reported](const std::wstring& reason) { reported = reason; });
  // Each "start download" counts one attempt, giving 3; code 7 survives the 0 and -998 lines after
  // it, so those never replace a real libcurl error.
  for (int attempt = 0; attempt < 3; ++attempt) {
    LOG_LINE(L"start download");
    LOG_TEXT(L"error:%d:%s", 7, L"Couldn't connect to server");
    LOG_LINE(L"error:%d:%s", 0, L"No error");
    LOG_LINE(L"error:%d:%s", -998, L"");
  }
  report(L"1.获取文件大小的状态码为=0；");
  EXPECT_EQ(reported, L"1.获取文件大小的状态码为=0；");  // still reported onwards
  verdict.NoteStage(1001, 1.0, L"");
  EXPECT_EQ(verdict.FailureLine(), "");  // nothing failed yet
  // The download failure takes its numbers from the log: 3 attempts and code 7, with the URL's
  // host and port.
  verdict.NoteStage(1004, -998.0, L"LibCurl");
  EXPECT_EQ(verdict.FailureLine(), "velmora-setup: download failed after 3 attempts: could not connect to 127.0.0.1 port 9");
}

}  // namespace
