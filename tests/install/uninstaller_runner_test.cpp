// The old-version uninstaller runner against the real demo uninstaller:
// its command line, its reduced protocol, and whole runs.
#include <gtest/gtest.h>

#include <fstream>

#include "install/install_codes.h"
#include "install/uninstaller.h"
#include "tests/install/install_sandbox.h"

namespace {

class UninstallerRunnerTest : public InstallSandbox {
 protected:
  // Runs the demo uninstaller with `script` for the old folder to its end.
  void RunUninstaller(const std::string& script, const std::wstring& program = L"") { Run(recorder_, script, program); }
  // An empty script passes nullptr to EnvOverride instead of writing a script file, as the
  // missing-copy test needs.
  void Run(StageRecorder& recorder, const std::string& script, const std::wstring& program = L"") {
    EnvOverride scriptVariable("VELMORA_DEMO_UNINSTALLER_SCRIPT",
                               script.empty() ? nullptr : Script("uninstall.script", script).c_str());
    // The old folder's name holds a blank, and the command line must still carry it whole.
    CUninstaller runner(recorder.Callback(), program.empty() ? Wide(DemoUninstallerPath()) : program,
                        Wide(Root() / "old version"));
    runner.Start();
    ASSERT_TRUE(recorder.WaitForAny({UNIST_CODE_SUCCESS, UNIST_CODE_FAIL, UNIST_CODE_ERROR}));
  }  // the destructor waits for the worker, so later codes are in as well

  StageRecorder recorder_;
};

// BuildCommandLine is static, so it needs no runner. The folder follows "_?=" at the very end
// without quotes, blanks included.
TEST_F(UninstallerRunnerTest, CommandLineQuotesTheProgramAndLeavesTheFolderLastAndUnquoted) {
  EXPECT_EQ(CUninstaller::BuildCommandLine(L"C:\\Tmp\\Velmora_un_asa.exe", L"C:\\Program Files\\Velmora", true, true),
            L"\"C:\\Tmp\\Velmora_un_asa.exe\" /S -adminact=true -authorizationact=true -console=show "
            L"_?=C:\\Program Files\\Velmora");
  EXPECT_EQ(CUninstaller::BuildCommandLine(L"/t/u", L"/o", false, false),
            L"\"/t/u\" /S -adminact=false -authorizationact=false -console=show _?=/o");
}

// Blanks in every path: the approved copy runs, never a program whose name
// is a prefix of its path ("C:\\Program.exe" for "C:\\Program Files\\...").
TEST_F(UninstallerRunnerTest, ACopyInAFolderWithBlanksRunsItselfAndNoPrefixOfItsPath) {
  const std::filesystem::path folder = Root() / "old copy";
  std::filesystem::create_directories(folder);
  // The copy's path has blanks both in its folder and in its name.
  const std::filesystem::path copy = folder / ("Velmora un asa" + std::string(ExeSuffix()));
  std::filesystem::copy_file(DemoUninstallerPath(), copy);
  // "<root>/old" plus the suffix is exactly the text before the first blank in the copy's path,
  // "<root>/old copy/...".
  const std::filesystem::path planted = Root() / ("old" + std::string(ExeSuffix()));
  const std::filesystem::path plantedRan = Root() / "planted-ran";
  if (TargetIsWindows()) {
    std::filesystem::copy_file(BinDir() + "/signature_sample.exe", planted);  // leaves "<its path>.ran"
  } else {
    // On POSIX the planted program is a shell script that leaves a marker file and reports
    // success, so if it ran instead of the copy the run could still look successful.
    std::ofstream(planted) << "#!/bin/sh\ntouch '" << plantedRan.string() << "'\necho State=Success\n";
    std::filesystem::permissions(planted, std::filesystem::perms::owner_all);
  }
  EnvOverride scriptVariable("VELMORA_DEMO_UNINSTALLER_SCRIPT", Script("uninstall.script", "say State=Success\n").c_str());
  {
    CUninstaller runner(recorder_.Callback(), Wide(copy), Wide(Root() / "old version"));
    runner.Start();
    ASSERT_TRUE(recorder_.WaitForAny({UNIST_CODE_SUCCESS, UNIST_CODE_FAIL, UNIST_CODE_ERROR}));
  }
  // Success alone would not prove which program ran; the two checks below show that the planted
  // one never started.
  EXPECT_TRUE(recorder_.Has(UNIST_CODE_SUCCESS));
  EXPECT_FALSE(std::filesystem::exists(plantedRan));
  EXPECT_FALSE(std::filesystem::exists(planted.string() + ".ran"));
}

// The three Parse calls share one recorder, giving 7 events. InstPath, Message and Encode report
// nothing here. Error reports its own code and is not a verdict, so the second and third calls
// still return success.
TEST_F(UninstallerRunnerTest, ParseReadsOnlyTheReducedTable) {
  StageRecorder recorder;
  CUninstaller runner(recorder.Callback(), L"u", L"f");
  EXPECT_EQ(runner.Parse(L"Progress=0.25\nInstPath=/x\nMessage=m\nState=Fail"), kVerdictFailure);
  EXPECT_EQ(runner.Parse(L"Error=locked\nState= Success "), kVerdictSuccess);
  // CR LF line ends, as a Windows console program writes them.
  EXPECT_EQ(runner.Parse(L"Progress=0.75\r\nError=in use\r\nEncode=UTF8\r\nState=Success\r\n"), kVerdictSuccess);
  const std::vector<RecordedStage> got = recorder.Events();
  ASSERT_EQ(got.size(), 7u);
  EXPECT_DOUBLE_EQ(got[0].value, 0.25);
  EXPECT_EQ(got[1].text, L"安装包卸载失败");
  EXPECT_EQ(got[2].code, UNIST_CODE_ERROR);
  EXPECT_EQ(got[2].text, L"locked");
  EXPECT_EQ(got[3].code, UNIST_CODE_SUCCESS);
  EXPECT_DOUBLE_EQ(got[4].value, 0.75);
  EXPECT_EQ(got[5].text, L"in use");
  EXPECT_EQ(got[6].code, UNIST_CODE_SUCCESS);
}

// In the third case an Error line does not end the run, so the later State=Success still arrives
// and is reported after 5005.
TEST_F(UninstallerRunnerTest, RunsReportProgressAndOneVerdict) {
  struct Case {
    std::string script;
    std::vector<int32_t> codes;
    double successValue;
  };
  const Case cases[] = {
      {"exit 0\n", {5002, 5003}, 1.0},                                      // silent uninstaller
      {"say Progress=0.5\nsay State=Success\nsleep 200\n", {5002, 5002, 5003}, 0.0},
      {"say Error=files locked\nsleep 200\nsay State=Success\n", {5002, 5005, 5003}, 0.0},  // reads on to the end
  };
  for (const Case& c : cases) {
    StageRecorder recorder;
    Run(recorder, c.script);
    EXPECT_EQ(recorder.Codes(), c.codes) << c.script;
    EXPECT_DOUBLE_EQ(recorder.First(UNIST_CODE_SUCCESS).value, c.successValue) << c.script;
  }
}

// Being killed without a verdict ends the run with the same code an Error line gets.
TEST_F(UninstallerRunnerTest, UninstallerKilledBySignalWithoutVerdictFails) {
  StageRecorder recorder;
  Run(recorder, "say Progress=0.5\ncrash\n");
  EXPECT_EQ(recorder.Codes(), (std::vector<int32_t>{5002, 5002, 5005}));
}

// No 5002 is reported: the missing copy is noticed before anything is started, and the run fails
// with value 1 and a fixed text.
TEST_F(UninstallerRunnerTest, MissingCopyFailsWithValueOne) {
  RunUninstaller("", Wide(Root() / "Velmora_un_asa.exe"));
  EXPECT_EQ(recorder_.Codes(), (std::vector<int32_t>{5004}));
  EXPECT_DOUBLE_EQ(recorder_.First(UNIST_CODE_FAIL).value, 1.0);
  EXPECT_EQ(recorder_.First(UNIST_CODE_FAIL).text, L"可执行卸载文件不存在");
}

TEST_F(UninstallerRunnerTest, GrandchildHoldingThePipeDoesNotHoldUpTheEnd) {
  const std::string release = (Root() / "release-grandchild").string();
  // As in the package test, the grandchild is released only after the run has ended and the runner
  // is gone.
  RunUninstaller("grandchild-until " + release + "\nsay State=Success\nexit 0\n");
  std::ofstream(release) << "go";
  EXPECT_EQ(recorder_.Codes(), (std::vector<int32_t>{5002, 5003}));
}

}  // namespace

namespace {

// The trust check refuses the copy, so the script's marker must never appear. The copy is deleted,
// and the run ends with a lone failure carrying kRefusedUnsigned and the refusal text.
TEST_F(UninstallerRunnerTest, RefusedCopyIsDeletedAndNeverRuns) {
  const std::filesystem::path copy = Root() / "Velmora_un_asa.exe";
  const std::filesystem::path ran = Root() / "ran";
  std::filesystem::copy_file(DemoUninstallerPath(), copy);
  EnvOverride scriptVariable("VELMORA_DEMO_UNINSTALLER_SCRIPT",
                             Script("uninstall.script", "touch " + ran.string() + "\nsay State=Success\n").c_str());
  {
    CUninstaller runner(recorder_.Callback(), Wide(copy), Wide(Root() / "old version"));
    runner.SetTrustCheck([](const Platform::PinnedFile&, const std::wstring&) { return false; });
    runner.Start();
    ASSERT_TRUE(recorder_.WaitForAny({UNIST_CODE_SUCCESS, UNIST_CODE_FAIL, UNIST_CODE_ERROR}));
  }
  EXPECT_EQ(recorder_.Codes(), (std::vector<int32_t>{UNIST_CODE_FAIL}));
  EXPECT_DOUBLE_EQ(recorder_.First(UNIST_CODE_FAIL).value, kRefusedUnsigned);
  EXPECT_EQ(recorder_.First(UNIST_CODE_FAIL).text, L"卸载程序签名校验失败");
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_FALSE(std::filesystem::exists(ran));
}

}  // namespace
