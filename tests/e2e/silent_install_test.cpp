// "velmora-setup -silent" as a user runs it: a real process against the
// loopback package server, the demo package and the loopback collector, in
// a sandboxed HOME (on Windows: the real user's registry key of the
// installation, cleared before and after). Pins the output lines, the exit
// codes, the records and what the update path does.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "flow/installation_record.h"
#include "platform/child_process.h"
#include "platform/known_folders.h"
#include "platform/registry_store.h"
#include "platform/resume_folder.h"
#include "tests/install/install_sandbox.h"
#include "tests/install/package_server.h"
#include "tests/support/env_override.h"
#include "tests/support/spawned_child.h"
#include "tests/support/target_platform.h"
#include "tools/collector/collector_server.h"
#include "utils/system_probes.h"
#include "utils/text.h"

namespace {

struct SilentRun {
  std::vector<std::string> lines;
  int exitCode = -2;
};

// The release file under test (scripts/test --windows): it has no switch to
// run unsigned packages, so its folder holds a demo package signed like the
// maker's.
bool ReleaseUnderTest() {
  const char* release = std::getenv("VELMORA_RELEASE_UNDER_TEST");
  return release != nullptr && std::string(release) == "1";
}

class SilentInstallTest : public InstallSandbox {
 protected:
  // On Windows the resume folder is the machine's, shared by every test.
  SilentInstallTest() { ClearResumeFolder(); }
  ~SilentInstallTest() override { ClearResumeFolder(); }
  std::string Setup() const { return BinDir() + "/velmora-setup" + ExeSuffix(); }
  // Runs velmora-setup (or `program`) with `args`, standard error joined to
  // the output when asked, and collects its lines until it ends.
  SilentRun Run(std::vector<std::string> args, bool withErrors = false, const std::string& program = "") {
    if (!ReleaseUnderTest()) args.push_back("-requiresignedpackage=false");  // the demo programs are unsigned
    SpawnedChild child(program.empty() ? Setup() : program, args,
                       withErrors ? SpawnedChild::Errors::JoinOutput : SpawnedChild::Errors::Inherit);
    SilentRun run;
    EXPECT_TRUE(child.Started());
    for (std::string line; !(line = child.ReadLine(std::chrono::seconds(60))).empty();)
      if (line.rfind("<P", 0) != 0) run.lines.push_back(line);  // log records are not output lines
    run.exitCode = child.Wait();
    return run;
  }
  std::filesystem::path Folder() const { return Root() / "Programs" / "Velmora"; }
  std::string FolderArg() const { return "-instdir=" + Folder().string(); }
  std::string UrlArg() { return "-downloadurl=" + Narrow(server_.Url()); }
  static std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

  // "<4 digits>\t<number>\t<text without tabs>"
  static bool IsStageLine(const std::string& line) {
    const size_t first = line.find('\t');
    const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (first != 4 || second == std::string::npos || second == first + 1) return false;
    if (line.find_first_not_of("0123456789") != 4) return false;
    if (line.substr(first + 1, second - first - 1).find_first_not_of("-0123456789.e+") != std::string::npos)
      return false;
    return line.find('\t', second + 1) == std::string::npos;
  }
  static std::vector<int> Codes(const SilentRun& run) {
    std::vector<int> codes;
    for (const std::string& line : run.lines) codes.push_back(std::atoi(line.c_str()));
    return codes;
  }

  // The installer as a user saved it: a copy in a Downloads folder.
  std::filesystem::path SavedInstaller() const {
    const std::filesystem::path downloads = Root() / "Downloads";
    std::filesystem::create_directories(downloads);
    const std::filesystem::path copy = downloads / ("velmora-setup" + std::string(ExeSuffix()));
    std::filesystem::copy_file(Setup(), copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
  }
  static std::string LastStageLine(const SilentRun& run) {
    for (auto line = run.lines.rbegin(); line != run.lines.rend(); ++line)
      if (IsStageLine(*line)) return *line;
    return "";
  }

  // The demo package grown to 48 MiB (a program runs with bytes after its end).
  std::filesystem::path LargePackage() const {
    const std::filesystem::path large = Root() / "large-package";
    std::filesystem::copy_file(DemoPackagePath(), large, std::filesystem::copy_options::overwrite_existing);
    const auto size = std::filesystem::file_size(large);
    std::ofstream(large, std::ios::binary | std::ios::app) << std::string(48 * 1048576 - size, 'p');
    return large;
  }
  // The installer's resume folder as the runs in this sandbox see it. Under
  // Wine an elevated run has none: Wine gives every folder the user as its
  // owner, so the machine's folder cannot be told from one a user planted.
  static bool ResumeFolderEmpty() {
    const std::wstring folder = Platform::ResumeFolder();
    return folder.empty() || std::filesystem::is_empty(std::filesystem::path(folder));
  }
  static void ClearResumeFolder() {
    const std::wstring folder = Platform::ResumeFolder();
    if (folder.empty()) return;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder)))
      std::filesystem::remove(entry.path());
  }
#define SKIP_WITHOUT_RESUME_FOLDER()                                                                       \
  if (Platform::ResumeFolder().empty())                                                                    \
  GTEST_SKIP() << "no resume folder: an elevated run under Wine cannot have a folder owned by the "        \
                  "administrators (Wine makes the user the owner of everything)"

  DemoPackageServer server_;
};

TEST_F(SilentInstallTest, InstallsThenUpdatesWithTheOldUninstallerFirst) {
  Collector::CollectorServer collector;
  ASSERT_TRUE(collector.Start());
  const std::string analyticsArg = "-analyticsurl=" + collector.Url();
  const SilentRun fresh = Run({"-silent", UrlArg(), FolderArg(), analyticsArg});
  EXPECT_EQ(fresh.exitCode, 0);
  ASSERT_FALSE(fresh.lines.empty());
  for (const std::string& line : fresh.lines) EXPECT_TRUE(IsStageLine(line)) << line;
  EXPECT_EQ(fresh.lines.front(), "1001\t1\t");
  EXPECT_EQ(fresh.lines.back(), "2003\t0\t");
  const std::string folder = Folder().string();
  EXPECT_NE(std::find(fresh.lines.begin(), fresh.lines.end(), "3000\t0\t" + folder), fresh.lines.end());
  EXPECT_EQ(Platform::ReadUserRegistryString(InstallationRecord::kRegistryKey, L"InstallPath"), Wide(folder));
  EXPECT_TRUE(std::filesystem::exists(Folder() / "set.ini"));
  // The run's reports, the success among them, reached the collector.
  ASSERT_TRUE(collector.WaitForRecords(1, std::chrono::seconds(30)));
  const std::vector<std::string> records = collector.Records();
  EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                          [](const std::string& r) { return r.find("安装成功") != std::string::npos; }));

  // The second run finds the record and removes the old version first.
  const SilentRun update = Run({"-silent", UrlArg(), FolderArg(), analyticsArg});
  EXPECT_EQ(update.exitCode, 0);
  const std::vector<int> codes = Codes(update);
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(update.lines.front(), "5002\t0\t");
  EXPECT_LT(std::find(codes.begin(), codes.end(), 5003), std::find(codes.begin(), codes.end(), 1001));
  EXPECT_EQ(update.lines.back(), "2003\t0\t");
  EXPECT_TRUE(std::filesystem::exists(Folder() / "Velmora.exe"));
}

// A package and an uninstaller that end their lines with CR LF, as Windows
// console programs do: the recorded paths carry no CR, so the next run finds
// the installation and updates it through the old uninstaller.
TEST_F(SilentInstallTest, CrLfPackageIsRecordedWithoutCrAndUpdatedNextRun) {
  const std::string crlf = Script("crlf.script", "crlf\nstandard\n");
  EnvOverride package("VELMORA_DEMO_PACKAGE_SCRIPT", crlf.c_str());
  EnvOverride uninstaller("VELMORA_DEMO_UNINSTALLER_SCRIPT", crlf.c_str());
  const SilentRun fresh = Run({"-silent", UrlArg(), FolderArg()});
  EXPECT_EQ(fresh.exitCode, 0);
  EXPECT_NE(std::find(fresh.lines.begin(), fresh.lines.end(), "3000\t0\t" + Folder().string()), fresh.lines.end());
  for (const wchar_t* name : {L"InstallPath", L"UnInstallEp"}) {
    const auto value = Platform::ReadUserRegistryString(InstallationRecord::kRegistryKey, name);
    ASSERT_TRUE(value.has_value()) << Utils::WideToUtf8(name);
    EXPECT_EQ(value->find(L'\r'), std::wstring::npos) << Utils::WideToUtf8(name);
  }
  EXPECT_EQ(Platform::ReadUserRegistryString(InstallationRecord::kRegistryKey, L"InstallPath"), Wide(Folder()));

  const SilentRun update = Run({"-silent", UrlArg(), FolderArg()});
  EXPECT_EQ(update.exitCode, 0);
  const std::vector<int> codes = Codes(update);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), 5002);
  const auto uninstalled = std::find(codes.begin(), codes.end(), 5003);
  EXPECT_LT(uninstalled, std::find(codes.begin(), codes.end(), 1001));
  EXPECT_EQ(codes.back(), 2003);
  EXPECT_TRUE(std::filesystem::exists(Folder() / "Velmora.exe"));
}

TEST_F(SilentInstallTest, DefaultFolderIsUsedWithoutInstdir) {
  // On Windows the default lies outside the sandbox, in the user's own folders.
  const std::wstring home = TargetIsWindows() ? Platform::KnownFolderPath(Platform::KnownFolder::ProgramFilesX86)
                                              : Wide(Root() / "home/.local/share");
  const SilentRun run = Run({"-silent", UrlArg()});
  EXPECT_EQ(run.exitCode, 0);
  const auto installed = Platform::ReadUserRegistryString(InstallationRecord::kRegistryKey, L"InstallPath");
  ASSERT_TRUE(installed.has_value());
  EXPECT_EQ(installed->rfind(home, 0), 0u) << std::filesystem::path(*installed).string();
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(*installed) / "Velmora.exe"));
  std::error_code ignored;
  if (TargetIsWindows()) std::filesystem::remove_all(std::filesystem::path(*installed), ignored);
}

TEST_F(SilentInstallTest, TerminalFailuresExitWithOne) {
  const std::string failing = Script("fail.script", "say Progress=0.2\nsay Error=disk full\n");
  struct Case {
    std::vector<std::string> args;
    std::string lastLinePrefix;
  };
  const Case cases[] = {
      {{"-silent", UrlArg(), FolderArg(), "-instcmd=-demoscript=" + failing}, "2004\t1000\tdisk full"},
      {{"-silent", "-downloadurl=" + Narrow(server_.MissingUrl()),
        FolderArg()},
       "1004\t"},
  };
  for (const Case& c : cases) {
    const SilentRun run = Run(c.args);
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back().rfind(c.lastLinePrefix, 0), 0u) << run.lines.back();
  }
  EXPECT_FALSE(Platform::ReadUserRegistryString(InstallationRecord::kRegistryKey, L"InstallPath").has_value());
}

// SIGINT or SIGTERM while the package is downloading: every engine is
// destroyed through its normal path, nothing of the package stays in the
// install folder, and the exit code is a failure. What the libcurl engines
// fetched stays in the resume folder for the next run; the URL service
// keeps nothing there. The run also writes its log records to the file
// named by -log=.
TEST_F(SilentInstallTest, InterruptedDownloadLeavesNothingBehindAndFails) {
  SKIP_ON_WINDOWS("a GUI-subsystem process has no console, so no Ctrl+C or close event can be sent to it "
                  "from another process");
  LoopbackHttpServer::Faults faults;
  faults.stallAfterBytes = 1048576;
  const std::filesystem::path folder = Folder();
  const std::filesystem::path log = Root() / "support.log";
  struct Case {
    const char* downloadType;
    int signal;
  };
  for (const Case& c : {Case{"1", SIGTERM}, Case{"2", SIGINT}, Case{"3", SIGTERM}}) {
    SCOPED_TRACE(c.downloadType);
    DemoPackageServer stalling;  // its stalls last until it is destroyed
    stalling.Server().SetFaults(stalling.PackagePath(), faults);
    SpawnedChild child(Setup(), {"-silent", "-downloadurl=" + Narrow(stalling.Url()), FolderArg(), std::string("-downloadtype=") + c.downloadType,
                                 "-log=" + log.string()});
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(stalling.Server().WaitForStall(std::chrono::seconds(30)));
    // The partial package is in a staging folder of the run's own, never here.
    EXPECT_FALSE(std::filesystem::exists(folder / "__Package_Velmora.exe"));
    child.Signal(c.signal);
    EXPECT_EQ(child.Wait(), 1);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) ADD_FAILURE() << entry.path();
    EXPECT_EQ(ResumeFolderEmpty(), std::string(c.downloadType) == "2");
  }
  std::ifstream records(log);
  std::string first;
  ASSERT_TRUE(std::getline(records, first));
  EXPECT_EQ(first.rfind("<P", 0), 0u) << first;
}

// SIGTERM or SIGINT while the package runs: the package is not cut off and
// is not abandoned. The run says it waits, the package finishes, and the
// installation is recorded and reported as installed.
TEST_F(SilentInstallTest, InterruptDuringThePackageWaitsForItAndRecordsTheInstallation) {
  SKIP_ON_WINDOWS("a GUI-subsystem process has no console, so no Ctrl+C or close event can be sent to it");
  const std::filesystem::path release = Root() / "release";
  const std::string held = Script("held.script", "say Progress=0.3\nuntil " + release.string() + "\nstandard\n");
  const std::string deferred = "velmora-setup: interrupt deferred until the package has finished";
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    std::filesystem::remove(release);
    SpawnedChild child(Setup(), {"-silent", UrlArg(), FolderArg(), "-instcmd=-demoscript=" + held},
                       SpawnedChild::Errors::JoinOutput);
    ASSERT_TRUE(child.Started());
    std::vector<std::string> lines;
    auto readUntil = [&](const std::string& prefix) {
      for (std::string line; !(line = child.ReadLine(std::chrono::seconds(60))).empty();) {
        if (!IsStageLine(line) && line.rfind("velmora-setup:", 0) != 0) continue;  // logs, analytics notes
        lines.push_back(line);
        if (line.rfind(prefix, 0) == 0) return true;
      }
      return false;
    };
    ASSERT_TRUE(readUntil("2002\t0.3\t"));  // the package runs and waits for the release file
    child.Signal(signal);
    ASSERT_TRUE(readUntil(deferred));
    std::ofstream(release) << "go\n";
    readUntil("end of output");
    EXPECT_EQ(child.Wait(), 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "2003\t0\t");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "velmora-setup: interrupted"), 0);
  }
  EXPECT_EQ(Platform::ReadUserRegistryString(InstallationRecord::kRegistryKey, L"InstallPath"), Wide(Folder()));
  EXPECT_TRUE(std::filesystem::exists(Folder() / "Velmora.exe"));
  EXPECT_FALSE(std::filesystem::exists(Folder() / "__Package_Velmora.exe"));
}

TEST_F(SilentInstallTest, RefusedStartsSayWhyAndExitWithOne) {
  // An invalid folder.
  SilentRun run = Run({"-silent", UrlArg(), "-instdir=" + (Root() / "a\"b").string()}, true);
  EXPECT_EQ(run.exitCode, 1);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_NE(run.lines.back().find("start refused: the folder cannot be used"), std::string::npos) << run.lines.back();

  // A running product.
  std::filesystem::create_directories(Root() / "run");
  std::filesystem::copy_file(DemoPackagePath(), Root() / "run/Velmora.exe");
  const std::filesystem::path release = Root() / "release-product";
  Platform::ChildProcess product;
  ASSERT_TRUE(product.Start(L"\"" + Wide(Root() / "run/Velmora.exe") + L"\" --run-until=" + Wide(release)));
  run = Run({"-silent", UrlArg(), FolderArg()}, true);
  std::ofstream(release) << "go";
  product.WaitForExit();
  EXPECT_EQ(run.exitCode, 1);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_NE(run.lines.back().find("start refused: Velmora is running"), std::string::npos) << run.lines.back();
  EXPECT_FALSE(std::filesystem::exists(Folder()));
}

TEST_F(SilentInstallTest, SecondInstanceAndMissingSilentHaveTheirOwnExitCodes) {
  {
    Utils::InstanceLock guard(L"Installer_Velmora");
    ASSERT_TRUE(guard.Acquire());
    // -1: POSIX reports its low byte.
    EXPECT_EQ(Run({"-silent", UrlArg(), FolderArg()}).exitCode, TargetIsWindows() ? -1 : 255);
  }
  // Windows always has a window station; the display check is POSIX's own.
  if (TargetIsWindows()) return;
  // Without -silent the window is wanted; with no display it says so and suggests -silent.
  SpawnedChild windowless("/bin/sh", {"-c", "unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER; exec \"$0\" \"$@\" 2>&1",
                                      Setup(), UrlArg()});
  ASSERT_TRUE(windowless.Started());
  std::string said;
  for (std::string line; !(line = windowless.ReadLine(std::chrono::seconds(60))).empty();)
    if (line.rfind("<P", 0) != 0) said += line;
  EXPECT_EQ(windowless.Wait(), 1);
  EXPECT_NE(said.find("no display"), std::string::npos) << said;
  EXPECT_NE(said.find("-silent"), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(Folder()));
}

// A package whose bytes do not match the digest its address names is never
// run: the two-part engine's check fails the download.
TEST_F(SilentInstallTest, APackageWhoseDigestDoesNotMatchIsNeverRun) {
  LoopbackHttpServer server;
  const std::string wrong = "/pkg/0123456789abcdef0123456789abcdef/Velmora_setup.exe";
  server.AddDiskFile(wrong, DemoPackagePath());
  server.AddRedirect("/software/458", wrong);
  const SilentRun run = Run({"-silent", "-downloadurl=" + server.Url("/software/458"), FolderArg(), "-downloadtype=3"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(LastStageLine(run).rfind("1004\t", 0), 0u) << LastStageLine(run);
  EXPECT_FALSE(std::filesystem::exists(Folder() / "Velmora.exe"));
  EXPECT_FALSE(Platform::ReadUserRegistryString(InstallationRecord::kRegistryKey, L"InstallPath").has_value());
}

// DLLs dropped beside the installer under the names of the system DLLs it
// uses are never loaded, even with Windows' search order (the program's
// folder first) for every one of them.
TEST_F(SilentInstallTest, PlantedDllsBesideTheInstallerAreNeverLoaded) {
  if (!TargetIsWindows()) GTEST_SKIP() << "POSIX programs have no DLL search order";
  const std::filesystem::path installer = SavedInstaller();
  const char* const systemNames[] = {"bcrypt", "crypt32", "netapi32", "oleacc", "urlmon", "winhttp", "wintrust", "wtsapi32"};
  std::string names;
  for (const char* name : systemNames) {
    std::filesystem::copy_file(BinDir() + "/planted.dll", installer.parent_path() / (std::string(name) + ".dll"));
    names += (names.empty() ? "" : ",") + std::string(name);
  }
  const char* earlier = std::getenv("WINEDLLOVERRIDES");
  const std::string overrides = (earlier != nullptr ? std::string(earlier) + ";" : std::string()) + names + "=n,b";
  EnvOverride searchOrder("WINEDLLOVERRIDES", overrides.c_str());
  const SilentRun run = Run({"-silent", UrlArg(), FolderArg()}, false, installer.string());
  EXPECT_EQ(run.exitCode, 0);
  for (const char* name : systemNames)
    EXPECT_FALSE(std::filesystem::exists(installer.parent_path() / (std::string(name) + ".dll.loaded"))) << name;
}

// The published file ignores every attempt to run an unsigned package: a
// settings file beside it and the command line alike, each with a warning.
TEST_F(SilentInstallTest, TheReleaseFileNeverLowersTheSignatureCheck) {
  if (!ReleaseUnderTest()) GTEST_SKIP() << "test builds may run unsigned packages";
  DemoPackageServer unsignedPackage(BinDir() + "/unsigned-demo-package" + ExeSuffix());
  const std::filesystem::path installer = SavedInstaller();
  std::ofstream(installer.parent_path() / "PelkoInstallerConfig.ini") << "[Install]\r\nRequireSignedPackage=false\r\n";
  const std::string url = "-downloadurl=" + Narrow(unsignedPackage.Url());
  const struct {
    std::vector<std::string> args;
    const char* warning;
  } cases[] = {
      {{"-silent", url, FolderArg()}, "RequireSignedPackage=false is ignored"},
      {{"-silent", url, FolderArg(), "-requiresignedpackage=false"}, "-requiresignedpackage=false is ignored"},
  };
  for (const auto& c : cases) {
    const SilentRun run = Run(c.args, true, installer.string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(LastStageLine(run).rfind("2004\t3\t", 0), 0u) << LastStageLine(run);  // refused: not the maker's
    EXPECT_TRUE(std::any_of(run.lines.begin(), run.lines.end(),
                            [&](const std::string& line) { return line.find(c.warning) != std::string::npos; }))
        << c.warning;
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Velmora.exe"));
  }
}

// The package runs from a fresh folder of the installer's own: not the
// installation folder, not the user's temporary folder, and gone afterwards.
TEST_F(SilentInstallTest, ThePackageRunsFromAFreshStagingFolderThatIsGoneAfterwards) {
  const SilentRun run = Run({"-silent", UrlArg(), FolderArg()});
  ASSERT_EQ(run.exitCode, 0);
  std::string startedFrom;
  std::getline(std::ifstream(Folder() / "started-from.txt"), startedFrom);
  const std::filesystem::path package(startedFrom);
  const std::filesystem::path staging = package.parent_path();
  EXPECT_EQ(package.filename(), "__Package_Velmora.exe") << startedFrom;
  EXPECT_EQ(staging.filename().string().rfind("velmora-", 0), 0u) << startedFrom;
  EXPECT_NE(staging, Folder());
  if (TargetIsWindows()) {  // elevated (as everything under Wine): the system's own temporary folder
    EXPECT_NE(staging.parent_path(), std::filesystem::path(Platform::KnownFolderPath(Platform::KnownFolder::Temp)));
  }
  EXPECT_FALSE(std::filesystem::exists(staging));
  EXPECT_TRUE(ResumeFolderEmpty());
}

// kill -9 half way through a 48 MiB package, then the same command again:
// the second run takes up what the first one held and installs; the server
// sends little more than the package once. The stage lines stay as they are.
TEST_F(SilentInstallTest, ADownloadKilledHalfWayIsTakenUpByTheNextRun) {
  SKIP_WITHOUT_RESUME_FOLDER();
  const std::filesystem::path package = LargePackage();
  const int64_t size = static_cast<int64_t>(std::filesystem::file_size(package));
  for (const char* type : {"1", "3"}) {
    SCOPED_TRACE(type);
    DemoPackageServer server(package.string());
    LoopbackHttpServer::Faults slow;
    slow.bytesPerSecond = 8 * 1048576;  // per connection
    server.Server().SetFaults(server.PackagePath(), slow);
    const std::vector<std::string> args = {"-silent", "-downloadurl=" + Narrow(server.Url()), FolderArg(),
                                           std::string("-downloadtype=") + type, "-requiresignedpackage=false"};
    {
      SpawnedChild killed(Setup(), args);
      ASSERT_TRUE(killed.Started());
      ASSERT_TRUE(server.Server().WaitForBodyBytes(server.PackagePath(), size / 2, std::chrono::seconds(60)));
      killed.Kill();
    }
    EXPECT_FALSE(ResumeFolderEmpty());
    server.Server().SetFaults(server.PackagePath(), LoopbackHttpServer::Faults());
    const SilentRun run = Run({"-silent", "-downloadurl=" + Narrow(server.Url()), FolderArg(),
                               std::string("-downloadtype=") + type}, true);
    EXPECT_EQ(run.exitCode, 0);
    const auto said = std::find_if(run.lines.begin(), run.lines.end(), [](const std::string& line) {
      return line.rfind("velmora-setup: resuming at ", 0) == 0;
    });
    ASSERT_NE(said, run.lines.end());
    EXPECT_NEAR(std::atoi(said->c_str() + 27), 50, 8) << *said;
    EXPECT_EQ(LastStageLine(run), "2003	0	");
    const int64_t sent = server.Server().BodyBytesSent(server.PackagePath());
    std::printf("engine %s: %lld bytes sent for a package of %lld (%.3f)\n", type, static_cast<long long>(sent),
                static_cast<long long>(size), static_cast<double>(sent) / static_cast<double>(size));
    EXPECT_LE(sent, size * 11 / 10);
    EXPECT_TRUE(ResumeFolderEmpty());
  }
}

// The file behind the address changes between the runs (same name, new
// bytes, so a new digest in its address and a new validator): the second
// run fetches the new file whole, checks it and installs it.
TEST_F(SilentInstallTest, AFileChangedBetweenTheRunsIsFetchedAnew) {
  SKIP_WITHOUT_RESUME_FOLDER();
  const std::filesystem::path old = LargePackage();
  const std::filesystem::path fresh = Root() / "fresh-package";
  std::filesystem::copy_file(old, fresh);
  std::ofstream(fresh, std::ios::binary | std::ios::app) << "a newer build";
  LoopbackHttpServer server;
  auto publish = [&](const std::filesystem::path& file) {
    const std::string real = "/pkg/" + Utils::FileMd5Hex(file.string()) + "/Velmora_setup.exe";
    server.AddDiskFile(real, file.string());
    server.AddRedirect("/software/458", real);
    return real;
  };
  const std::string oldPath = publish(old);
  LoopbackHttpServer::Faults faults;
  faults.stallAfterBytes = 4 * 1048576;
  server.SetFaults(oldPath, faults);
  const std::string url = "-downloadurl=" + server.Url("/software/458");
  {
    SpawnedChild interrupted(Setup(), {"-silent", url, FolderArg(), "-downloadtype=3", "-requiresignedpackage=false"});
    ASSERT_TRUE(interrupted.Started());
    ASSERT_TRUE(server.WaitForBodyBytes(oldPath, 8 * 1048576, std::chrono::seconds(60)));
    interrupted.Kill();
  }
  server.ReleaseStalls();
  EXPECT_FALSE(ResumeFolderEmpty());
  const std::string freshPath = publish(fresh);
  const SilentRun run = Run({"-silent", url, FolderArg(), "-downloadtype=3"}, true);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(LastStageLine(run), "2003	0	");
  EXPECT_EQ(server.BodyBytesSent(freshPath), static_cast<int64_t>(std::filesystem::file_size(fresh)));
  EXPECT_TRUE(std::none_of(run.lines.begin(), run.lines.end(),
                           [](const std::string& line) { return line.find("resuming at") != std::string::npos; }));
  EXPECT_TRUE(ResumeFolderEmpty());
}

// Kept downloads that must not be taken up: each is deleted at the start,
// what it points at is left alone, and the run installs.
TEST_F(SilentInstallTest, OldForeignDamagedOrHostileKeptDownloadsAreDeletedAndTheRunSucceeds) {
  SKIP_WITHOUT_RESUME_FOLDER();
  const std::filesystem::path outside = Root() / "outside.bin";
  std::ofstream(outside, std::ios::binary) << std::string(4096, 'o');
  const std::string url = Narrow(server_.Url());
  const std::string path = server_.PackagePath();
  const int64_t length = static_cast<int64_t>(std::filesystem::file_size(DemoPackagePath()));
  const std::string etag = server_.Server().Etag(path);
  const long long now = static_cast<long long>(std::time(nullptr));
  auto record = [&](const std::string& start, long long saved, const std::string& file, int64_t held) {
    return "velmora-resume 1\nstart=" + start + "\npath=" + path + "\nlength=" + std::to_string(length) +
           "\nvalidator=" + etag + "\ndigest=" + path.substr(5, 32) + "\nengine=1\nfile=" + file +
           "\nheld=" + std::to_string(held) + "\nsaved=" + std::to_string(saved) + "\n";
  };
  const struct {
    const char* name;
    std::string text;
    int64_t partBytes;
  } cases[] = {
      {"8 days old", record(url, now - 8 * 24 * 3600, "part0", 1000), 1000},
      {"another package", record(url + "9", now, "part0", 1000), 1000},
      {"part shorter than it says", record(url, now, "part0", 1000), 999},
      {"a file outside the folder", record(url, now, outside.string(), 1000), 1000},
  };
  const std::filesystem::path resume(Platform::ResumeFolder());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearResumeFolder();
    std::ofstream(resume / "part0", std::ios::binary) << std::string(static_cast<size_t>(c.partBytes), 'k');
    std::ofstream(resume / "download.rec", std::ios::binary) << c.text;
    const SilentRun run = Run({"-silent", UrlArg(), FolderArg(), "-downloadtype=1"}, true);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(LastStageLine(run), "2003	0	");
    EXPECT_TRUE(ResumeFolderEmpty());
    EXPECT_EQ(std::filesystem::file_size(outside), 4096u);
  }
}

}  // namespace
