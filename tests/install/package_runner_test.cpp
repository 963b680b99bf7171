// The package runner against the real demo package: the command line, the
// line protocol (a table through Parse), and whole runs whose output is
// shaped by scripts — split lines, code pages, no verdict, a grandchild
// that keeps the pipe open, a package that cannot start.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "install/install_codes.h"
#include "install/installer.h"
#include "platform/child_process.h"
#include "platform/paths.h"
#include "tests/install/install_sandbox.h"

namespace {

class PackageRunnerTest : public InstallSandbox {
 protected:
  // Runs the demo package with `script` to its end and returns the codes it caused.
  void RunPackage(const std::string& script, std::wstring installDirectory = L"") {
    // An empty folder argument means the default, "Velmora" inside the test root, so every run
    // installs into the sandbox and never into a real folder.
    if (installDirectory.empty()) installDirectory = Wide(Root() / "Velmora");
    // The package path goes in already quoted, as the command line needs it; the trust-check test
    // below shows the check still gets it unquoted.
    CInstaller runner(recorder_.Callback(), L"\"" + Wide(DemoPackagePath()) + L"\"", installDirectory, true, true,
                      true);
    // The demo package reads its behaviour from the script file named by -demoscript; the script
    // is rewritten under the same name for each run.
    runner.SetInstCmd(L"-demoscript=" + Wide(Script("package.script", script)));
    runner.Start();
    // Waiting for either verdict code is enough, because the runner's destructor at the end of
    // this scope then waits for every later code.
    ASSERT_TRUE(recorder_.WaitForAny({IST_CODE_SUCCESS, IST_CODE_FAIL})) << "the run never ended";
  }  // the runner's destructor waits for its worker: every code is in by now

  StageRecorder recorder_;
};

// The folder is added only when it is set: case one ends with -instdir="/opt/My App" and then an
// unquoted /D=/opt/My App. Case two has no folder, so it ends with -inslang and then the extra
// arguments.
TEST_F(PackageRunnerTest, CommandLinePiecesComeInOrderAndTheFolderEndsIt) {
  struct Case {
    std::wstring directory, language, instCmd;
    bool desktop, startMenu, admin, elevated;
    std::wstring expected;
  };
  const Case cases[] = {
      {L"/opt/My App", L"", L"", true, false, true, false,
       L"\"/p/pkg.exe\" /S -console=show -version=1.0.0 -adminact=true -authorizationact=false -dsc=true -ssc=false "
       L"-instdir=\"/opt/My App\" /D=/opt/My App"},
      {L"", L"de-DE", L"-x=1 -y", false, true, false, true,
       L"\"/p/pkg.exe\" /S -console=show -version=1.0.0 -adminact=false -authorizationact=true -dsc=false -ssc=true "
       L"-inslang=\"de-DE\" -x=1 -y"},
  };
  for (const Case& c : cases) {
    // The "ignored" folder is replaced by SetInstallDirectory, and an empty one, as in the second
    // case, drops both folder pieces.
    CInstaller runner(nullptr, L"\"/p/pkg.exe\"", L"ignored", true, true, true);
    runner.SetInstCmd(c.instCmd);
    runner.SetInstallDirectory(c.directory);
    runner.SetLanguage(c.language);
    runner.SetDesktopShortcut(c.desktop);
    runner.SetStartMenuShortcut(c.startMenu);
    runner.SetAdministratorAccount(c.admin);
    runner.SetElevated(c.elevated);
    // The flags follow the setters: -adminact comes from SetAdministratorAccount,
    // -authorizationact from SetElevated, -dsc from the desktop shortcut and -ssc from the
    // start-menu shortcut.
    EXPECT_EQ(runner.BuildCommandLine(), c.expected);
  }
}

// Among the cases, Error always gives value 1000 and a failure verdict, even after a Success in
// the same text. State=Fail gives value 0 and a fixed text. Lowercase keys or values,
// InstallVersion, Encode and lines without '=' report nothing.
TEST_F(PackageRunnerTest, ParseReadsTheKeyTable) {
  struct Case {
    std::wstring text;
    std::vector<RecordedStage> expected;
    int32_t verdict;
  };
  // 9 + 772 = 781 characters; the case below expects such a line to be reported with empty text,
  // the same as a bare "InstPath=".
  const std::wstring tooLong = L"InstPath=" + std::wstring(772, L'x');
  const Case cases[] = {
      {L"Progress=42.5", {{IST_CODE_PROGRESS, 42.5, L""}}, kVerdictNone},
      {L"Progress=abc", {{IST_CODE_PROGRESS, 0.0, L""}}, kVerdictNone},
      // A Windows console program ends its lines with CR LF: no value keeps the CR.
      {L"InstPath=C:\\V\r\nState=Success\r\n", {{IST_CODE_INST_PATH, 0.0, L"C:\\V"}, {IST_CODE_SUCCESS, 0.0, L""}},
       kVerdictSuccess},
      {L"Progress=0.5\r\nExePath=C:\\V\\V.exe\r\nStartExe=C:\\V\\S.exe\r\nUninstExePath=C:\\V\\u.exe\r\n"
       L"UninstExe=C:\\V\\u2.exe\r\nUninstEp=C:\\V\\uninst.exe\r\nStartUrl=https://v.example/x\r\n"
       L"StartupStyle=AutoStartup\r\nTopShowDetention=5\r\nFinsihCloseDetention=6\r\nMessage=hi\r\n"
       L"InstallVersion=1.2.3\r\nEncode=UTF8\r\nError=disk full\r\n",
       {{IST_CODE_PROGRESS, 0.5, L""},
        {IST_CODE_EXE_PATH, 0.0, L"C:\\V\\V.exe"},
        {IST_CODE_EXE_PATH, 0.0, L"C:\\V\\S.exe"},
        {IST_CODE_UNINST_EXE, 0.0, L"C:\\V\\u.exe"},
        {IST_CODE_UNINST_EXE, 0.0, L"C:\\V\\u2.exe"},
        {IST_CODE_UNINST_EP, 0.0, L"C:\\V\\uninst.exe"},
        {IST_CODE_START_URL, 0.0, L"https://v.example/x"},
        {IST_CODE_STARTUP_STYLE, 1.0, L""},
        {IST_CODE_TOP_SHOW_DETENTION, 5.0, L""},
        {IST_CODE_FINISH_CLOSE_DETENTION, 6.0, L""},
        {IST_CODE_MESSAGE, 0.0, L"hi"},
        {IST_CODE_FAIL, 1000.0, L"disk full"}},
       kVerdictFailure},
      {L"State=Fail\r\n", {{IST_CODE_FAIL, 0.0, L"安装包安装失败"}}, kVerdictFailure},
      {L"InstPath=\r\n", {{IST_CODE_INST_PATH, 0.0, L""}}, kVerdictNone},  // nothing but the line end
      {L"State=  Success \r", {{IST_CODE_SUCCESS, 0.0, L""}}, kVerdictSuccess},
      {L"State=success", {}, kVerdictNone},
      {L"State=Fail", {{IST_CODE_FAIL, 0.0, L"安装包安装失败"}}, kVerdictFailure},
      {L"Error=disk full", {{IST_CODE_FAIL, 1000.0, L"disk full"}}, kVerdictFailure},
      {L"State=Success\nError=late", {{IST_CODE_SUCCESS, 0.0, L""}, {IST_CODE_FAIL, 1000.0, L"late"}},
       kVerdictFailure},
      {L"ExePath=/o/V.exe\nStartExe=/o/S.exe", {{IST_CODE_EXE_PATH, 0.0, L"/o/V.exe"}, {IST_CODE_EXE_PATH, 0.0, L"/o/S.exe"}},
       kVerdictNone},
      {L"UninstExePath=/a\nUninstExe=/b\nUninstEp=/c",
       {{IST_CODE_UNINST_EXE, 0.0, L"/a"}, {IST_CODE_UNINST_EXE, 0.0, L"/b"}, {IST_CODE_UNINST_EP, 0.0, L"/c"}},
       kVerdictNone},
      {L"TopShowDetention=-1\nFinsihCloseDetention=x", {{IST_CODE_TOP_SHOW_DETENTION, 4294967295.0, L""},
                                                        {IST_CODE_FINISH_CLOSE_DETENTION, 0.0, L""}},
       kVerdictNone},
      {L"StartupStyle= AutoStartup\nStartupStyle=UserStartup\nStartupStyle=Later",
       {{IST_CODE_STARTUP_STYLE, 1.0, L""}, {IST_CODE_STARTUP_STYLE, 2.0, L""}, {IST_CODE_STARTUP_STYLE, 0.0, L""}},
       kVerdictNone},
      {L"StartUrl=https://v.example/x\nMessage=hello", {{IST_CODE_START_URL, 0.0, L"https://v.example/x"},
                                                        {IST_CODE_MESSAGE, 0.0, L"hello"}},
       kVerdictNone},
      {tooLong + L"\nInstPath=", {{IST_CODE_INST_PATH, 0.0, L""}, {IST_CODE_INST_PATH, 0.0, L""}}, kVerdictNone},
      {L"InstallVersion=2.3.4\nprogress=1\nNoise", {}, kVerdictNone},
  };
  // Each case gets its own recorder and runner, so events and verdicts cannot carry over from an
  // earlier case.
  for (const Case& c : cases) {
    StageRecorder recorder;
    CInstaller runner(recorder.Callback(), L"\"p\"", L"", true, true, true);
    // The wide text is narrowed one character at a time, only so that a failing case can be
    // printed.
    EXPECT_EQ(runner.Parse(c.text), c.verdict) << std::string(c.text.begin(), c.text.end());
    const std::vector<RecordedStage> got = recorder.Events();
    ASSERT_EQ(got.size(), c.expected.size()) << std::string(c.text.begin(), c.text.end());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].code, c.expected[i].code);
      EXPECT_DOUBLE_EQ(got[i].value, c.expected[i].value);
      EXPECT_EQ(got[i].text, c.expected[i].text);
    }
  }
}

// One runner serves all the cases, so each Encode line replaces the code page set by the one
// before. Blanks around the number are trimmed, and text or a number that is not taken gives 0.
TEST_F(PackageRunnerTest, EncodeSelectsTheCodePageAndVersionIsKept) {
  CInstaller runner(nullptr, L"\"p\"", L"", true, true, true);
  const std::pair<std::wstring, unsigned> cases[] = {
      {L"Encode=UTF8", 65001}, {L"Encode= 936 ", 936}, {L"Encode=ACP", 0}, {L"Encode=abc", 0}, {L"Encode=99999", 0}};
  for (const auto& [line, codePage] : cases) {
    runner.Parse(line);
    EXPECT_EQ(runner.OutputCodePage(), codePage) << std::string(line.begin(), line.end());
  }
  // InstallVersion reports no event, as the table above shows, but the parsed version is kept for
  // InstalledVersion.
  runner.Parse(L"InstallVersion=2.3.4");
  EXPECT_EQ(runner.InstalledVersion().major, 2);
  EXPECT_EQ(runner.InstalledVersion().minor, 3);
  EXPECT_EQ(runner.InstalledVersion().patch, 4);
}

// The folding keeps the progress codes from flooding the expected list. The paths reported by the
// demo package must be the sandbox folder and the uninstaller inside it.
TEST_F(PackageRunnerTest, StandardPackageInstallsAndReportsItsLines) {
  RunPackage("standard\n");
  const std::wstring folder = Wide(Root() / "Velmora");
  EXPECT_EQ(recorder_.FoldedCodes(),
            (std::vector<int32_t>{2001, 2002, 3000, 3001, 3003, 3004, 3005, 2002, 2003}));
  EXPECT_EQ(recorder_.First(IST_CODE_INST_PATH).text, folder);
  EXPECT_EQ(recorder_.First(IST_CODE_UNINST_EP).text, Platform::JoinPath(folder, L"uninst.ep"));
  EXPECT_DOUBLE_EQ(recorder_.First(IST_CODE_SUCCESS).value, 0.0);
  EXPECT_TRUE(std::filesystem::exists(Root() / "Velmora/Velmora.exe"));
  EXPECT_TRUE(std::filesystem::exists(Root() / "Velmora/uninst.ep"));
}

// Exit code 3 without a State line still counts as success, marked by value 1 rather than the 0
// that an announced success gets.
TEST_F(PackageRunnerTest, PackageThatEndsWithoutVerdictIsASuccessWithValueOne) {
  RunPackage("exit 3\n");
  // The single 2002 does not come from the script, which writes no Progress line.
  EXPECT_EQ(recorder_.Codes(), (std::vector<int32_t>{2001, 2002, 2003}));
  EXPECT_DOUBLE_EQ(recorder_.First(IST_CODE_SUCCESS).value, 1.0);
}

// Unlike the nonzero exit above, being killed ends the run in failure, with value 0. The second
// 2002 is the script's Progress=0.5.
TEST_F(PackageRunnerTest, PackageKilledBySignalWithoutVerdictFails) {
  RunPackage("say Progress=0.5\ncrash\n");
  EXPECT_EQ(recorder_.Codes(), (std::vector<int32_t>{2001, 2002, 2002, 2004}));
  EXPECT_DOUBLE_EQ(recorder_.First(IST_CODE_FAIL).value, 0.0);
}

// Lines that arrive in the same read as the verdict are all parsed, in order.
TEST_F(PackageRunnerTest, LinesAfterAVerdictInTheSameReadCount) {
  struct Case {
    std::string script;
    std::vector<int32_t> codes;
  };
  const Case cases[] = {
      {"write State=Fail\\nState=Success\\n\n", {2001, 2002, 2004, 2003}},
      {"write State=Success\\nInstPath=/x\\n\n", {2001, 2002, 2003, 3000}},
  };
  for (const Case& c : cases) {
    // The trace names the case when a check below fails inside the loop.
    SCOPED_TRACE(c.script);
    StageRecorder recorder;
    {
      CInstaller runner(recorder.Callback(), L"\"" + Wide(DemoPackagePath()) + L"\"", Wide(Root() / "V"), true, true,
                        true);
      runner.SetInstCmd(L"-demoscript=" + Wide(Script("same-read.script", c.script)));
      runner.Start();
      ASSERT_TRUE(recorder.WaitForAny({IST_CODE_SUCCESS, IST_CODE_FAIL}));
    }
    EXPECT_EQ(recorder.Codes(), c.codes);
  }
}

TEST_F(PackageRunnerTest, ErrorLineEndsTheRunAndNothingAfterItIsReported) {
  // The 300 ms pause makes the later lines arrive in their own reads, after the run has already
  // ended on the Error line.
  RunPackage("say Error=disk full\nsleep 300\nsay State=Success\nsay Progress=0.9\n");
  EXPECT_EQ(recorder_.Codes(), (std::vector<int32_t>{2001, 2002, 2004}));
  EXPECT_DOUBLE_EQ(recorder_.First(IST_CODE_FAIL).value, 1000.0);
  EXPECT_EQ(recorder_.First(IST_CODE_FAIL).text, L"disk full");
}

TEST_F(PackageRunnerTest, PackageThatWritesOnAfterItsVerdictIsNotBlockedByAFullPipe) {
  const std::filesystem::path finished = Root() / "package-finished";
  // The flood comes after the verdict, so the runner has to keep the pipe drained for the package
  // to reach the touch that creates the marker.
  RunPackage("say State=Success\nflood 300000\ntouch " + finished.string() + "\n");
  EXPECT_TRUE(std::filesystem::exists(finished));  // it got past its writes and ended
  // Flood lines that shared the verdict's read are parsed too; later reads are not.
  std::vector<int32_t> codes = recorder_.Codes();
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(std::vector<int32_t>(codes.begin(), codes.begin() + 3), (std::vector<int32_t>{2001, 2002, 2003}));
  // Anything reported past the first three codes may only be flood Progress lines.
  for (size_t i = 3; i < codes.size(); ++i) ASSERT_EQ(codes[i], IST_CODE_PROGRESS) << "at " << i;
  EXPECT_LT(codes.size(), 100u);  // one read's worth at most, not the flood's 23,000 lines
}

// Each piece of the line goes out in its own write, with pauses so that they
// arrive in separate reads.
TEST_F(PackageRunnerTest, VerdictSplitAcrossWritesIsStillReadWhole) {
  // The three writes join into "State=Fail"; the final State=Success is never reported because the
  // failure already ended the run.
  RunPackage("write Sta\nsleep 200\nwrite te=Fa\nsleep 200\nwrite il\\n\nsleep 200\nsay State=Success\n");
  EXPECT_EQ(recorder_.Codes(), (std::vector<int32_t>{2001, 2002, 2004}));
  EXPECT_EQ(recorder_.First(IST_CODE_FAIL).text, L"安装包安装失败");
}

TEST_F(PackageRunnerTest, AnnouncedCodePagesDecodeTheFollowingLines) {
  struct Case {
    std::string script;
    std::wstring expected;
  };
  // The first case cuts one character's bytes across two writes, which must be joined before
  // decoding. The second decodes bytes that follow code page 936's announcement in the same read.
  const Case cases[] = {
      // UTF-8 with the character cut between two writes.
      {"say Encode=UTF8\nwrite InstPath=/opt/\\xE4\\xB8\nsleep 200\nwrite \\xAD\\xE6\\x96\\x87\\n\nsay State=Success\n",
       L"/opt/中文"},
      // GBK bytes right after the announcement, in the same write.
      {"write Encode=936\\nInstPath=/opt/\\xD6\\xD0\\xCE\\xC4\\nState=Success\\n\n", L"/opt/中文"},
  };
  for (const Case& c : cases) {
    StageRecorder recorder;
    {
      CInstaller runner(recorder.Callback(), L"\"" + Wide(DemoPackagePath()) + L"\"", Wide(Root() / "V"), true, true,
                        true);
      runner.SetInstCmd(L"-demoscript=" + Wide(Script("encode.script", c.script)));
      runner.Start();
      ASSERT_TRUE(recorder.WaitForAny({IST_CODE_SUCCESS, IST_CODE_FAIL}));
    }
    EXPECT_EQ(recorder.First(IST_CODE_INST_PATH).text, c.expected);
    EXPECT_DOUBLE_EQ(recorder.First(IST_CODE_SUCCESS).value, 0.0);
  }
}

TEST_F(PackageRunnerTest, GrandchildHoldingThePipeDoesNotHoldUpTheEnd) {
  const std::string release = (Root() / "release-grandchild").string();
  RunPackage("grandchild-until " + release + "\nsay Progress=0.5\nwrite InstPath=/last\nexit 0\n");
  std::ofstream(release) << "go";
  // The release file is written only after RunPackage has returned, so the run ended while the
  // grandchild still held the pipe open. Writing it then lets the grandchild exit.
  EXPECT_EQ(recorder_.FoldedCodes(), (std::vector<int32_t>{2001, 2002, 3000, 2003}));
  // The trailing write has no line end and is followed by exit 0, which gives 2003 with value 1.
  EXPECT_EQ(recorder_.First(IST_CODE_INST_PATH).text, L"/last");  // the unfinished last line counts
  EXPECT_DOUBLE_EQ(recorder_.First(IST_CODE_SUCCESS).value, 1.0);
}

TEST_F(PackageRunnerTest, PackageThatCannotStartFailsWithValueTwo) {
  const std::wstring missing = L"\"" + Wide(Root() / "no-such-package.exe") + L"\"";
  // The folder's last part alone is 1000 characters long; the run must fail rather than shorten
  // it.
  const std::wstring tooLongFolder = Wide(Root()) + L"/" + std::wstring(1000, L'v');
  const std::pair<std::wstring, std::wstring> cases[] = {
      {missing, Wide(Root() / "V")},
      {L"\"" + Wide(DemoPackagePath()) + L"\"", tooLongFolder},  // never cut to fit
  };
  // Both a missing program and an unusable folder end the same way: a start and a progress code,
  // then 2004 with value 2 and no text.
  for (const auto& [package, folder] : cases) {
    StageRecorder recorder;
    {
      CInstaller runner(recorder.Callback(), package, folder, true, true, true);
      runner.Start();
      ASSERT_TRUE(recorder.WaitForAny({IST_CODE_SUCCESS, IST_CODE_FAIL}));
    }
    EXPECT_EQ(recorder.Codes(), (std::vector<int32_t>{2001, 2002, 2004}));
    EXPECT_DOUBLE_EQ(recorder.First(IST_CODE_FAIL).value, 2.0);
    EXPECT_EQ(recorder.First(IST_CODE_FAIL).text, L"");
  }
  // The error_code overload keeps exists from throwing on the overlong name.
  std::error_code tooLong;
  EXPECT_FALSE(std::filesystem::exists(tooLongFolder, tooLong));
}

}  // namespace

namespace {

// The trust check sees the unquoted path before anything runs; a refused
// package is deleted, ends the run as 2004 with its own text, and never runs.
TEST_F(PackageRunnerTest, TrustCheckDecidesBeforeThePackageRuns) {
  // The package is copied afresh and the marker removed in each pass, because a refused package is
  // deleted and a trusted one leaves the marker.
  for (bool trusted : {false, true}) {
    StageRecorder recorder;
    const std::filesystem::path package = Root() / "__Package_Velmora.exe";
    const std::filesystem::path ran = Root() / "ran";
    std::filesystem::copy_file(DemoPackagePath(), package, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(ran);
    std::wstring checked;
    {
      CInstaller runner(recorder.Callback(), L"\"" + Wide(package) + L"\"", Wide(Root() / "Velmora"), true, true,
                        true);
      runner.SetInstCmd(L"-demoscript=" + Wide(Script("package.script", "touch " + ran.string() + "\nsay State=Success\n")));
      // The callback keeps the path it was given, so that the check below can compare it with the
      // path that is run.
      runner.SetTrustCheck([&checked, trusted](const Platform::PinnedFile&, const std::wstring& path) {
        checked = path;
        return trusted;
      });
      runner.Start();
      ASSERT_TRUE(recorder.WaitForAny({IST_CODE_SUCCESS, IST_CODE_FAIL}));
    }
    // The runner got the path in quotes; the check must see it without them.
    EXPECT_EQ(checked, Wide(package));
    EXPECT_EQ(std::filesystem::exists(ran), trusted);
    if (trusted) {
      EXPECT_EQ(recorder.Codes().front(), IST_CODE_START);
      continue;
    }
    // A refusal reports only the failure, with no start code, since nothing was launched.
    EXPECT_EQ(recorder.Codes(), (std::vector<int32_t>{IST_CODE_FAIL}));
    EXPECT_DOUBLE_EQ(recorder.First(IST_CODE_FAIL).value, kRefusedUnsigned);
    EXPECT_EQ(recorder.First(IST_CODE_FAIL).text, L"安装包签名校验失败");
    EXPECT_FALSE(std::filesystem::exists(package));
  }
}

}  // namespace
