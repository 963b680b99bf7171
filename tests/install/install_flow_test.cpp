// The window-free install flow with the real orchestrator, server and demo
// programs: the checks before an attempt, the override switch, the records
// written after success (and not after a failure), the reports, and the
// installation record's folder rules.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "flow/install_flow.h"
#include "flow/installation_record.h"
#include "flow/installer_reports.h"
#include "install/download_installer.h"
#include "install/install_codes.h"
#include "platform/child_process.h"
#include "platform/known_folders.h"
#include "platform/paths.h"
#include "platform/private_profile.h"
#include "platform/registry_store.h"
#include "tests/install/install_sandbox.h"
#include "tests/install/package_server.h"

namespace {

std::wstring RegistryValue(const wchar_t* name) {
  return Platform::ReadUserRegistryString(InstallationRecord::kRegistryKey, name).value_or(L"<none>");
}

// Besides the sandbox and the loopback package server, the fixture collects every report call made
// while a test runs, for the tests to inspect afterwards.
class InstallFlowTest : public InstallSandbox {
 protected:
  InstallFlowTest() {
    // Each report is stored under reportsMutex_, the same lock that ReportNames and ReasonOf take
    // when they read the list.
    SetReportObserver([this](const ReportCall& call) {
      std::lock_guard<std::mutex> lock(reportsMutex_);
      reports_.push_back(call);
    });
  }
  // Clears the observer in the destructor body, which runs before reports_ and its mutex are
  // destroyed, so a late report cannot reach freed members.
  ~InstallFlowTest() override { SetReportObserver(nullptr); }

  // Prepares and runs one attempt through the flow, feeding it every code
  // in order on this thread (as the window and the silent mode do).
  InstallFlow::Outcome Attempt(InstallationRecord& record, const std::wstring& folder, StageRecorder& recorder) {
    // The flow takes its download address from the settings, so each attempt is pointed at the
    // loopback server before the flow is built.
    Settings().DownloadUrl = server_.Url();
    InstallFlow flow(record, recorder.Callback());
    // A fixed free-space answer keeps Prepare from refusing because of the real disk's state.
    flow.SetFreeSpaceProbe(PlentyOfSpace);
    // Prepare must accept the folder before Begin starts the attempt; the two boolean arguments
    // are passed the same way in every test here.
    EXPECT_EQ(flow.Prepare(folder, true, true), InstallFlow::Refusal::None);
    flow.Begin();
    // The wait ends on the first terminal code (a download failure, an install result, or an
    // uninstall failure or error) or after 60 seconds.
    EXPECT_TRUE(recorder.WaitForAny({DL_CODE_FAIL, IST_CODE_SUCCESS, IST_CODE_FAIL, UNIST_CODE_FAIL, UNIST_CODE_ERROR},
                                    std::chrono::seconds(60)));
    // Events are replayed in recording order; once OnStageEvent returns anything but Running,
    // later events are no longer fed, so the first decisive event fixes the outcome.
    InstallFlow::Outcome outcome = InstallFlow::Outcome::Running;
    for (const RecordedStage& e : recorder.Events())
      if (outcome == InstallFlow::Outcome::Running) outcome = flow.OnStageEvent(e.code, e.value, e.text);
    return outcome;
  }
  // Reports 100 GiB (100 << 30 = 107374182400 bytes) free for any folder and a successful probe.
  static bool PlentyOfSpace(const std::wstring&, uint64_t& bytes) {
    bytes = 100ull << 30;
    return true;
  }
  // Copies the names under the lock, so the caller compares a snapshot even if reports still
  // arrive.
  std::vector<std::wstring> ReportNames() {
    std::lock_guard<std::mutex> lock(reportsMutex_);
    std::vector<std::wstring> names;
    for (const ReportCall& r : reports_) names.push_back(r.name);
    return names;
  }
  // The reason of the first report `name` whose reason starts with `start`.
  std::wstring ReasonOf(const std::wstring& name, const std::wstring& start = L"") {
    std::lock_guard<std::mutex> lock(reportsMutex_);
    // rfind(start, 0) == 0 is a prefix test; with the default empty start every reason matches, so
    // the first report of that name is returned.
    for (const ReportCall& r : reports_)
      if (r.name == name && r.reason.rfind(start, 0) == 0) return r.reason;
    return L"<none>";
  }
  std::wstring Folder() const { return Wide(Root() / "Programs" / "Velmora"); }
  // The user's application-data folder: the sandbox's on POSIX, the user's own on Windows.
  std::wstring AppData() const {
    return TargetIsWindows() ? Platform::KnownFolderPath(Platform::KnownFolder::AppData)
                             : Wide(Root() / "home/.local/share");
  }

  DemoPackageServer server_;
  // Guards reports_ between the observer and the readers.
  std::mutex reportsMutex_;
  std::vector<ReportCall> reports_;
};

TEST_F(InstallFlowTest, SuccessWritesTheRecordsAndSendsTheReports) {
  InstallationRecord record;
  StageRecorder recorder;
  ASSERT_EQ(Attempt(record, Folder(), recorder), InstallFlow::Outcome::Succeeded);

  // After success, both the install folder and the uninstaller's full path are stored under the
  // user registry key.
  EXPECT_EQ(RegistryValue(L"InstallPath"), Folder());
  EXPECT_EQ(RegistryValue(L"UnInstallEp"), Platform::JoinPath(Folder(), L"uninst.ep"));
  const std::wstring setIni = Platform::JoinPath(Folder(), L"set.ini");
  EXPECT_EQ(Platform::GetProfileString(L"Install", L"AppName", L"", setIni), L"Velmora");
  // Only the device id's length, 32 characters, is checked, not its content.
  EXPECT_EQ(Platform::GetProfileString(L"Install", L"DeviceID", L"", setIni).size(), 32u);
  EXPECT_FALSE(Platform::GetProfileString(L"Install", L"APPStore", L"", setIni).empty());
  // The analytics ini path recorded in set.ini must be the one under the user's data folder, built
  // with the platform's separators.
  const std::wstring analyticsIni = Platform::JoinPath(AppData(), Platform::WithPlatformSeparators(L"PelkoData/Velmora/DODevuzorOduvarida.ini"));
  EXPECT_EQ(Platform::GetProfileString(L"Install", L"DODevuzorOduvaridaIni", L"", setIni), analyticsIni);
  // Only the 19-character length of UpdateTime is checked.
  EXPECT_EQ(Platform::GetProfileString(L"Init", L"UpdateTime", L"", analyticsIni).size(), 19u);

  // Reports must arrive in exactly this order, from the start of the flow through the download to
  // success, with no failure report among them.
  const std::vector<std::wstring> expected{L"安装中", L"下载器启动", L"开始下载大包", L"大包下载完毕", L"安装成功"};
  EXPECT_EQ(ReportNames(), expected);
}

TEST_F(InstallFlowTest, InstallFailureWritesNoRecordAndReportsTheReason) {
  // The install command makes the demo package run a script that only emits an error line, so the
  // package reports an error and never success.
  Settings().InstCmd = L"-demoscript=" + Wide(Script("fail.script", "say Error=disk full\n"));
  InstallationRecord record;
  StageRecorder recorder;
  EXPECT_EQ(Attempt(record, Folder(), recorder), InstallFlow::Outcome::InstallFailed);
  EXPECT_EQ(RegistryValue(L"InstallPath"), L"<none>");
  // The reason joins the failure code 1000 with the package's message text; the leading colon and
  // the full-width semicolon are part of the expected text.
  EXPECT_EQ(ReasonOf(L"安装失败原因"), L":1.code=1000；2.msg=disk full");
  EXPECT_EQ(ReasonOf(L"安装成功"), L"<none>");
}

// A State=Fail line without an Error line still counts as an install failure, reported with code 0
// and a fixed message instead of the package's text.
TEST_F(InstallFlowTest, StateFailIsAnInstallFailureToo) {
  Settings().InstCmd = L"-demoscript=" + Wide(Script("fail.script", "say Progress=0.3\nsay State=Fail\n"));
  InstallationRecord record;
  StageRecorder recorder;
  EXPECT_EQ(Attempt(record, Folder(), recorder), InstallFlow::Outcome::InstallFailed);
  EXPECT_EQ(ReasonOf(L"安装失败原因"), L":1.code=0；2.msg=安装包安装失败");
  EXPECT_EQ(RegistryValue(L"InstallPath"), L"<none>");
}

TEST_F(InstallFlowTest, RefusedUninstallerCopyIsReportedAsAnInstallFailure) {
  InstallationRecord record;
  StageRecorder recorder;
  InstallFlow flow(record, recorder.Callback());
  // A plain uninstall failure (value 1.0) sets the outcome but sends no failure-reason report;
  // only the refused-unsigned value below produces one, carrying code 3.
  EXPECT_EQ(flow.OnStageEvent(UNIST_CODE_FAIL, 1.0, L"可执行卸载文件不存在"), InstallFlow::Outcome::UninstallFailed);
  EXPECT_EQ(ReasonOf(L"安装失败原因"), L"<none>");
  EXPECT_EQ(flow.OnStageEvent(UNIST_CODE_FAIL, kRefusedUnsigned, L"卸载程序签名校验失败"),
            InstallFlow::Outcome::UninstallFailed);
  EXPECT_EQ(ReasonOf(L"安装失败原因"), L":1.code=3；2.msg=卸载程序签名校验失败");
}

TEST_F(InstallFlowTest, DownloadFailureReportsTheLongReason) {
  InstallationRecord record;
  StageRecorder recorder;
  Settings().DownloadUrl = server_.MissingUrl();
  InstallFlow flow(record, recorder.Callback());
  DownloadTiming quick;
  // Only the single-download retry delay is shortened; the other timings keep their defaults.
  quick.singleRetryMs = 10;
  flow.SetDownloadTiming(quick);
  flow.SetFreeSpaceProbe(PlentyOfSpace);
  ASSERT_EQ(flow.Prepare(Folder(), true, true), InstallFlow::Refusal::None);
  flow.Begin();
  ASSERT_TRUE(recorder.WaitForAny({DL_CODE_FAIL}, std::chrono::seconds(60)));
  const RecordedStage failure = recorder.First(DL_CODE_FAIL);
  EXPECT_EQ(flow.OnStageEvent(failure.code, failure.value, failure.text), InstallFlow::Outcome::DownloadFailed);
  // (The engine's own length lookup reports under the same name with another text.)
  const std::wstring reason = ReasonOf(L"下载失败原因", L"1.code=");
  EXPECT_NE(reason.find(L"4.缓存读写权限=可读；5.服务器连接状态code="), std::wstring::npos);
  EXPECT_EQ(RegistryValue(L"InstallPath"), L"<none>");
}

TEST_F(InstallFlowTest, IsOverrideFalseKeepsTheOldVersionExactly) {
  // Only the exact lowercase "false" suppresses the uninstall of the old version; "False" and an
  // absent key (an empty value writes nothing) both let it run.
  const std::pair<std::wstring, bool> cases[] = {{L"false", false}, {L"False", true}, {L"", true}};
  for (const auto& [value, uninstallRuns] : cases) {
    InstallationRecord first;
    StageRecorder install;
    ASSERT_EQ(Attempt(first, Folder(), install), InstallFlow::Outcome::Succeeded);
    // The value goes into the fresh install's set.ini before the record is read back, so
    // ReadInstallRecord sees it.
    if (!value.empty()) Platform::WriteProfileString(L"Uninstall", L"IsOverride", value, Platform::JoinPath(Folder(), L"set.ini"));

    InstallationRecord record;
    // A new record is read from what the first attempt wrote, which makes this attempt an update
    // of an existing installation.
    record.ReadInstallRecord();
    ASSERT_TRUE(record.existingInstallation);
    StageRecorder update;
    EXPECT_EQ(Attempt(record, Folder(), update), InstallFlow::Outcome::Succeeded);
    EXPECT_EQ(update.Has(UNIST_CODE_PROGRESS), uninstallRuns) << std::string(value.begin(), value.end());
  }
}

TEST_F(InstallFlowTest, StartChecksRefuseUnusableFolders) {
  InstallationRecord record;
  InstallFlow flow(record, nullptr);
  flow.SetFreeSpaceProbe(PlentyOfSpace);
  // A regular file standing where a parent folder would be must make any path under it refused.
  root_.Write("plain-file", "x");
  struct Case {
    std::wstring folder;
    InstallFlow::Refusal refusal;
  };
  // Refused cases are a 260-character name, a name with double quotes, a folder under a plain file
  // and an empty path; an ordinary new folder is accepted.
  const Case cases[] = {
      {Wide(Root()) + L"/" + std::wstring(260, L'v'), InstallFlow::Refusal::InvalidPath},
      {Wide(Root()) + L"/say \"hi\"", InstallFlow::Refusal::InvalidPath},
      {Wide(Root() / "plain-file/Velmora"), InstallFlow::Refusal::InvalidPath},
      {L"", InstallFlow::Refusal::InvalidPath},
      {Wide(Root() / "fine/Velmora"), InstallFlow::Refusal::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(flow.Prepare(c.folder, true, true), c.refusal) << std::string(c.folder.begin(), c.folder.end());
  // Refusing the quoted name must not leave a folder of that name behind.
  EXPECT_FALSE(std::filesystem::exists(Root() / "say \"hi\""));

  flow.SetFreeSpaceProbe([](const std::wstring&, uint64_t& bytes) {
    // One byte below 1 GiB (1073741823 bytes) free is refused as low disk space, while the 100 GiB
    // probe above passes.
    bytes = (1ull << 30) - 1;
    return true;
  });
  EXPECT_EQ(flow.Prepare(Wide(Root() / "fine/Velmora"), true, true), InstallFlow::Refusal::LowDiskSpace);
}

TEST_F(InstallFlowTest, RunningProductRefusesTheStartUnlessInsnew) {
  std::filesystem::create_directories(Root() / "run");
  std::filesystem::copy_file(DemoPackagePath(), Root() / "run/Velmora.exe");
  const std::filesystem::path release = Root() / "release-product";
  Platform::ChildProcess product;
  ASSERT_TRUE(product.Start(L"\"" + Wide(Root() / "run/Velmora.exe") + L"\" --run-until=" + Wide(release)));

  InstallationRecord record;
  InstallFlow flow(record, nullptr);
  flow.SetFreeSpaceProbe(PlentyOfSpace);
  // Without the switch, a running copy of the product refuses the start even though it runs from a
  // folder other than the target.
  EXPECT_EQ(flow.Prepare(Folder(), true, true), InstallFlow::Refusal::ProductRunning);
  Settings().installNewOverRunning = true;
  // With installNewOverRunning set, the same folder is accepted while the product still runs.
  EXPECT_EQ(flow.Prepare(Folder(), true, true), InstallFlow::Refusal::None);
  // Writing the release file lets the product end, so no process outlives the test.
  std::ofstream(release) << "go";
  product.WaitForExit();
}

TEST_F(InstallFlowTest, RecordGivesTheFoldersToInstallInto) {
  InstallationRecord record;
  record.ReadInstallRecord();
  EXPECT_FALSE(record.existingInstallation);
  // With no existing installation, the default path is the fallback under a folder this user can
  // create.
  const std::wstring fallback = record.GetDefaultInstallPath();
  // POSIX: a folder this user can create; Windows: the installer runs as an administrator.
  const std::wstring home =
      TargetIsWindows() ? Platform::KnownFolderPath(Platform::KnownFolder::ProgramFilesX86) : AppData();
  EXPECT_EQ(fallback.rfind(home, 0), 0u) << "the default must be a folder this user can create";
  // The last 8 characters are the separator followed by "Velmora".
  EXPECT_EQ(fallback.substr(fallback.size() - 8), Platform::WithPlatformSeparators(L"/Velmora"));

  struct Case {
    std::wstring typed, expected;
  };
  // A typed path that already ends in the product folder keeps it once, after trailing separators
  // and "." are dropped; other folders get the product folder appended, and backslashes become
  // separators.
  const Case custom[] = {
      {fallback + L"/", fallback},
      {fallback + L"/./", fallback},
      {L"/apps", L"/apps/Velmora"},
      {L"/apps/", L"/apps/Velmora"},
      {L"\\apps\\x", L"/apps/x/Velmora"},
  };
  for (const Case& c : custom) EXPECT_EQ(record.GetCustomInstallPath(c.typed), Platform::WithPlatformSeparators(c.expected));

  // A record with only "InstallPath": the uninstaller is looked for in that folder.
  Platform::WriteUserRegistryString(InstallationRecord::kRegistryKey, L"InstallPath", Folder());
  std::filesystem::create_directories(Root() / "Programs/Velmora");
  // Only InstallPath is in the record now, so the uninstaller path is derived by joining that
  // folder with uninst.ep.
  record.ReadInstallRecord();
  EXPECT_TRUE(record.existingInstallation);
  EXPECT_EQ(record.oldUninstaller, Platform::JoinPath(Folder(), L"uninst.ep"));
  // The default stays the fallback while the recorded uninstaller file is missing, and switches to
  // the recorded folder once the file exists.
  EXPECT_EQ(record.GetDefaultInstallPath(), fallback);  // its uninstaller is gone
  root_.Write("Programs/Velmora/uninst.ep", "x");
  EXPECT_EQ(record.GetDefaultInstallPath(), Folder());
}

}  // namespace
