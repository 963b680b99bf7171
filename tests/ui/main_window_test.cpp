// The installer window end to end, headless: real clicks through the window
// system's input queue, the demo package from a loopback download server,
// the package and the product as real child processes, and the analytics
// records at a loopback collector.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "flow/installation_record.h"
#include "install/download_installer.h"
#include "platform/child_process.h"
#include "platform/paths.h"
#include "platform/process_info.h"
#include "platform/registry_store.h"
#include "skinui/controls/option.h"
#include "skinui/controls/progress.h"
#include "skinui/skin_resources.h"
#include "tests/ui/main_window_fixture.h"

namespace {

// One click on the default install button from page 0 runs the download and the package with no
// prompt. The finish page (page 3) then shows the progress at 100 and the title group visible. The
// foreground image stays unswitched because no installPrg3.png exists in the resource folder. The
// registry path equals the folder offered before the click, and the product files are in it.
TEST_F(MainWindowTest, OneClickInstallReachesTheFinishPageWithRecordsAndReports) {
  Open();
  EXPECT_EQ(Window().CurrentPage(), 0);
  // Read before the click, so the registry check compares against the folder page 0 offered.
  const std::wstring folder = Window().Record().GetDefaultInstallPath();
  Click(L"defaultInstallBtn");
  ASSERT_TRUE(PumpUntilPage(3));
  EXPECT_TRUE(prompts.empty());
  EXPECT_EQ(dynamic_cast<SkinUI::CProgressUI*>(Control(L"installPrg"))->GetValue(), 100);
  EXPECT_NE(Control(L"installPrg")->GetForeImage().source, L"res\\mainWnd\\installPrg3.png");  // none on disk
  EXPECT_TRUE(Control(L"titleGrpCtn")->IsVisible());
  EXPECT_EQ(Platform::ReadUserRegistryString(InstallationRecord::kRegistryKey, L"InstallPath"), folder);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "Velmora.exe"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "set.ini"));

  // The finish page's button closes the window.
  Click(L"openProduceBtn");
  EXPECT_TRUE(Closing());
  // Each listed name must occur in at least one collected record; the streamed name tells which
  // one is missing when the check fails.
  const std::vector<std::string> records = FlushedRecords();
  for (const char* name : {"立即安装", "安装中", "下载器启动", "开始下载大包", "大包下载完毕", "安装成功", "立即体验"})
    EXPECT_TRUE(AnyHas(records, name)) << name;
}

// The script makes the demo package write its command line to `arguments` before its standard
// install. The test can then read which flags the custom page passed: cleared shortcut boxes give
// -dsc=false and -ssc=false, and the typed Root/Apps arrives as Root/Apps/Velmora.
TEST_F(MainWindowTest, CustomInstallTakesTheTypedFolderAndTheShortcutChoices) {
  const std::filesystem::path arguments = Root() / "package-arguments";
  EnvOverride script("VELMORA_DEMO_PACKAGE_SCRIPT",
                     Script("record.txt", "record " + arguments.string() + "\nstandard\n").c_str());
  Open();
  Click(L"customeBtn");
  ASSERT_EQ(Window().CurrentPage(), 1);
  EXPECT_TRUE(Control(L"backBtn")->IsVisible());
  // Typed into the folder edit: the folder gets the product's name appended.
  Control(L"installDirEdit")->SetText(Wide(Root() / "Apps"));
  // A single click on each shortcut box leaves it unselected, as the two checks below require.
  Click(L"createDSCb");
  Click(L"createQSCb");
  EXPECT_FALSE(Selected(L"createDSCb"));
  EXPECT_FALSE(Selected(L"createQSCb"));
  Click(L"customeInstallBtn");
  ASSERT_TRUE(PumpUntilPage(3));
  const std::string recorded = ReadFile(arguments);
  EXPECT_NE(recorded.find("-dsc=false"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("-ssc=false"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find((Root() / "Apps" / "Velmora").string()), std::string::npos) << recorded;
  EXPECT_TRUE(std::filesystem::exists(Root() / "Apps" / "Velmora" / "Velmora.exe"));
  EXPECT_TRUE(AnyHas(FlushedRecords(), "自定义安装_立即安装"));
}

// Unticking the licence box also unselects the licence link and disables the custom button. The
// default install click then only shows the hint: the page stays 0 and no folder is created.
// Ticking again restores all four states.
TEST_F(MainWindowTest, LicenceUntickedRefusesTheInstallAndShowsTheHint) {
  Open();
  EXPECT_FALSE(Control(L"tipLbl")->IsVisible());
  Click(L"treatyCb");
  EXPECT_FALSE(Selected(L"treatyCb"));
  EXPECT_FALSE(Selected(L"treatyBtn"));  // the link mirrors the box
  EXPECT_FALSE(Control(L"customeBtn")->IsEnabled());
  Click(L"defaultInstallBtn");
  EXPECT_TRUE(Control(L"tipLbl")->IsVisible());
  EXPECT_EQ(Window().CurrentPage(), 0);
  EXPECT_FALSE(std::filesystem::exists(Window().Record().GetDefaultInstallPath()));
  Click(L"treatyCb");
  EXPECT_TRUE(Selected(L"treatyCb"));
  EXPECT_TRUE(Selected(L"treatyBtn"));
  EXPECT_FALSE(Control(L"tipLbl")->IsVisible());
  EXPECT_TRUE(Control(L"customeBtn")->IsEnabled());
}

// An earlier folder is recorded in the registry before each pass. Answering the installed-path
// prompt with closebtn closes the window without installing; okBtn installs into that earlier
// folder instead of the default one. The folder, registry value and prompt list are reset on every
// pass, so the second case starts like the first.
TEST_F(MainWindowTest, ExistingInstallationPromptInstallsOrCloses) {
  const std::filesystem::path existing = Root() / "Old" / "Velmora";
  struct Case {
    const wchar_t* button;
    bool installs;
  };
  for (const Case& c : {Case{L"closebtn", false}, Case{L"okBtn", true}}) {
    SCOPED_TRACE(Utils::WideToUtf8(c.button));
    std::filesystem::create_directories(existing);
    ASSERT_TRUE(Platform::WriteUserRegistryString(InstallationRecord::kRegistryKey, L"InstallPath", Wide(existing)));
    prompts.clear();
    // The prompt comes up while the window opens, with no click, so its answer has to be set
    // before Open.
    Answer(kInstalledPathTipSkin, {c.button});
    Open();
    if (c.installs) {
      ASSERT_TRUE(PumpUntilPage(3));
      EXPECT_TRUE(std::filesystem::exists(existing / "Velmora.exe"));
    } else {
      ASSERT_TRUE(PumpUntil([&] { return Closing(); }));
      EXPECT_FALSE(std::filesystem::exists(existing / "Velmora.exe"));
    }
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.front().skin, kInstalledPathTipSkin);
  }
}

// The cancelBtn answer starts the product found in the recorded folder and closes the window. The
// copied demo package ends at once, so the last check can wait until no Velmora.exe process is
// left.
TEST_F(MainWindowTest, OpenSoftwareStartsTheExistingProductFromItsFolder) {
  const std::filesystem::path existing = Root() / "Old" / "Velmora";
  std::filesystem::create_directories(existing);
  std::filesystem::copy_file(DemoPackagePath(), existing / "Velmora.exe");  // the demo product, which ends at once
  ASSERT_TRUE(Platform::WriteUserRegistryString(InstallationRecord::kRegistryKey, L"InstallPath", Wide(existing)));
  Answer(kInstalledPathTipSkin, {L"cancelBtn"});  // "打开软件"
  Open();
  ASSERT_TRUE(PumpUntil([&] { return Closing(); }));
  // Joined by the platform's own separator: "/" names no file on Windows.
  EXPECT_EQ(Window().Flow().ProductExecutable(), Platform::JoinPath(Wide(existing), L"Velmora.exe"));
  EXPECT_TRUE(PumpUntil([] { return !Platform::IsProcessRunning(L"Velmora.exe"); }));
}

// The finished bar switches to installPrg3.png only when that file exists under the skin resource
// directory. The local struct saves the current directory and restores it on scope exit, so later
// tests see the usual skin folder again.
TEST_F(MainWindowTest, FinishedBarTakesItsOwnImageWhenTheSkinShipsIt) {
  struct ResourceFolder {
    std::wstring saved = SkinUI::CSkinResources::ResourceDirectory();
    ~ResourceFolder() { SkinUI::CSkinResources::SetResourceDirectory(saved); }
  } restore;
  std::filesystem::create_directories(Root() / "skin/res/mainWnd");
  // Any content will do: the final assertion compares the image's source path, not its pixels.
  root_.Write("skin/res/mainWnd/installPrg3.png", "an image beside the program");
  SkinUI::CSkinResources::SetResourceDirectory(Wide(Root() / "skin"));
  Open();
  Click(L"defaultInstallBtn");
  ASSERT_TRUE(PumpUntilPage(3));
  EXPECT_EQ(Control(L"installPrg")->GetForeImage().source, L"res\\mainWnd\\installPrg3.png");
}

// A product already running from another folder makes the install click show the running-product
// message box and close the window. No default folder is created.
TEST_F(MainWindowTest, RunningProductIsRefusedWithItsPrompt) {
  std::filesystem::create_directories(Root() / "run");
  std::filesystem::copy_file(DemoPackagePath(), Root() / "run/Velmora.exe");
  const std::filesystem::path release = Root() / "release-product";
  Platform::ChildProcess product;
  ASSERT_TRUE(product.Start(L"\"" + Wide(Root() / "run/Velmora.exe") + L"\" --run-until=" + Wide(release)));
  Open();
  Click(L"defaultInstallBtn");
  // Written only after the click, so the product is still running when the install checks for it;
  // the wait below lets it end before the prompts are read.
  std::ofstream(release) << "go";
  product.WaitForExit();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].skin, kMessageBox1Skin);
  EXPECT_EQ(prompts[0].text, kRunningProductText);
  EXPECT_TRUE(Closing());
  EXPECT_FALSE(std::filesystem::exists(Window().Record().GetDefaultInstallPath()));
}

// With IsCheckNet set, the probe returns non-zero on its first call and zero afterwards, because
// checks++ tests the old value. The first click therefore shows the poor-network message box and
// keeps page 0, and the second click installs. A final count of 2 means one probe per click.
TEST_F(MainWindowTest, UnusableNetworkPromptsThenARetryInstalls) {
  Settings().IsCheckNet = true;
  Open();
  std::atomic<int> checks{0};
  Window().SetNetworkProbe([&checks] { return checks++ == 0 ? 0x10000u : 0u; });
  Click(L"defaultInstallBtn");
  ASSERT_TRUE(PumpUntil([&] { return !prompts.empty(); }));
  EXPECT_EQ(prompts[0].skin, kMessageBox2Skin);
  EXPECT_EQ(prompts[0].text, L"当前网络环境较差，请在网络通畅时进行安装");
  // Runs the messages left behind by the prompt before the page and button state are checked.
  SkinUI::DispatchPendingMessages();
  EXPECT_EQ(Window().CurrentPage(), 0);  // "install" with 0 keeps the page
  EXPECT_TRUE(Control(L"customeInstallBtn")->IsEnabled());
  Click(L"defaultInstallBtn");
  ASSERT_TRUE(PumpUntilPage(3));
  EXPECT_EQ(checks.load(), 2);
}

// Every GET of the package answers 503 until the network prompt appears; onPrompt_ then clears the
// faults, so the okBtn answer retries against a working server. Exactly one prompt is expected,
// and the records must hold both the failure details and the success.
TEST_F(MainWindowTest, DownloadFailureOffersARetryThatSucceeds) {
  LoopbackHttpServer::Faults down;
  down.getStatus = 503;
  server_.Server().SetFaults(server_.PackagePath(), down);
  Answer(kNetworkTipSkin, {L"okBtn"});  // "重新安装"
  onPrompt_ = [this](const ShownPrompt& prompt) {
    if (prompt.skin == kNetworkTipSkin) server_.Server().SetFaults(server_.PackagePath(), {});  // the server is back
  };
  Open();
  Click(L"defaultInstallBtn");
  ASSERT_TRUE(PumpUntilPage(3));
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].skin, kNetworkTipSkin);
  const std::vector<std::string> records = FlushedRecords();
  EXPECT_TRUE(AnyHas(records, "下载失败原因"));
  EXPECT_TRUE(AnyHas(records, "缓存读写权限=可读"));
  EXPECT_TRUE(AnyHas(records, "安装成功"));
}

TEST_F(MainWindowTest, LeavingDuringTheDownloadAbandonsItAndLeavesNoPackage) {
  DemoPackageServer slow;  // a download that stalls until released
  LoopbackHttpServer::Faults stall;
  stall.stallAfterBytes = 1000;
  slow.Server().SetFaults(slow.PackagePath(), stall);
  Settings().DownloadUrl = slow.Url();
  Settings().DownloadType = 2;  // one connection: one stalled request
  // Given in order to the two exit prompts below: cancelBtn to the first Close, okBtn to the
  // second.
  Answer(kExitTipSkin, {L"cancelBtn", L"okBtn"});
  Open();
  const std::filesystem::path folder = Window().Record().GetDefaultInstallPath();
  Click(L"defaultInstallBtn");
  // Page 2 is the download page; the title group hidden there is visible again on the finish page
  // in the first test.
  ASSERT_TRUE(PumpUntilPage(2));
  EXPECT_FALSE(Control(L"titleGrpCtn")->IsVisible());
  ASSERT_TRUE(slow.Server().WaitForStall(std::chrono::seconds(30)));
  // The partial package is in the attempt's staging folder, not in the installation folder.
  const std::filesystem::path staging = std::filesystem::path(Window().Flow().PackagePath()).parent_path();
  EXPECT_FALSE(std::filesystem::is_empty(staging));
  EXPECT_FALSE(std::filesystem::exists(folder / CDownloadInstaller::kPackageFileName));

  Window().Close(1);  // "否": stays
  SkinUI::DispatchPendingMessages();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].skin, kExitTipSkin);
  EXPECT_EQ(Window().CurrentPage(), 2);
  EXPECT_FALSE(Closing());

  Window().Close(1);  // "是": leaves
  SkinUI::DispatchPendingMessages();
  EXPECT_EQ(prompts.size(), 2u);
  EXPECT_TRUE(Closing());
  // The transfer was cut before the window went: nothing of the package stays.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) ADD_FAILURE() << entry.path();
  EXPECT_FALSE(std::filesystem::exists(staging));
  EXPECT_TRUE(AnyHas(FlushedRecords(), "开始下载大包"));
  // Lets the stalled request go before `slow` leaves scope.
  slow.Server().ReleaseStalls();
}

// The script touches `started`, waits until `release` exists, then runs the standard install.
// While it waits, Close(1) only shows the finishing message box. Once released, the window closes
// straight from page 2, yet the registry value, set.ini and the success record are still written.
TEST_F(MainWindowTest, ClosingWhileThePackageRunsWaitsForItAndRecordsTheInstallation) {
  const std::filesystem::path started = Root() / "package-started";
  const std::filesystem::path release = Root() / "package-release";
  EnvOverride script("VELMORA_DEMO_PACKAGE_SCRIPT",
                     Script("held.txt", "touch " + started.string() + "\nuntil " + release.string() + "\nstandard\n")
                         .c_str());
  Open();
  const std::filesystem::path folder = Window().Record().GetDefaultInstallPath();
  Click(L"defaultInstallBtn");
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(started); }));

  Window().Close(1);
  SkinUI::DispatchPendingMessages();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].skin, kMessageBox1Skin);
  EXPECT_EQ(prompts[0].text, kInstallFinishingText);
  EXPECT_FALSE(Closing());  // the package still runs
  Window().Close(1);        // asking again changes nothing
  SkinUI::DispatchPendingMessages();
  EXPECT_EQ(prompts.size(), 1u);

  std::ofstream(release) << "go";
  ASSERT_TRUE(PumpUntil([&] { return Closing(); }));
  EXPECT_EQ(Window().CurrentPage(), 2);  // no finish page: the window goes
  EXPECT_EQ(Platform::ReadUserRegistryString(InstallationRecord::kRegistryKey, L"InstallPath"), Wide(folder));
  EXPECT_TRUE(std::filesystem::exists(folder / "set.ini"));
  EXPECT_TRUE(AnyHas(FlushedRecords(), "安装成功"));
}

// The first attempt into A gets 500, and cancelBtn returns to page 1 while onPrompt_ clears the
// fault. The second attempt into B must download into a fresh staging folder and pass B to the
// package; A is left without any file.
TEST_F(MainWindowTest, SecondAttemptDownloadsAndRunsInItsOwnFolder) {
  const std::filesystem::path arguments = Root() / "package-arguments";
  EnvOverride script("VELMORA_DEMO_PACKAGE_SCRIPT",
                     Script("record.txt", "record " + arguments.string() + "\nstandard\n").c_str());
  LoopbackHttpServer::Faults broken;
  broken.getStatus = 500;
  server_.Server().SetFaults(server_.PackagePath(), broken);
  Answer(kNetworkTipSkin, {L"cancelBtn"});  // back to the custom page
  onPrompt_ = [this](const ShownPrompt& prompt) {
    if (prompt.skin == kNetworkTipSkin) server_.Server().SetFaults(server_.PackagePath(), {});
  };
  Open();
  Click(L"customeBtn");
  Control(L"installDirEdit")->SetText(Wide(Root() / "A"));
  Click(L"customeInstallBtn");
  ASSERT_TRUE(PumpUntil([&] { return !prompts.empty(); }));
  SkinUI::DispatchPendingMessages();
  ASSERT_EQ(Window().CurrentPage(), 1);

  Control(L"installDirEdit")->SetText(Wide(Root() / "B"));
  Click(L"customeInstallBtn");
  ASSERT_TRUE(PumpUntilPage(3));
  // The package was downloaded into the second attempt's own staging
  // folder and run from there, with B as its folder.
  const std::string recorded = ReadFile(arguments);
  const std::filesystem::path b = Root() / "B" / "Velmora";
  // The recorded text's first line is taken as the package's own path.
  const std::filesystem::path package(recorded.substr(0, recorded.find('\n')));
  EXPECT_EQ(package.filename(), CDownloadInstaller::kPackageFileName) << recorded;
  // rfind with position 0 tests that the staging folder's name begins with "velmora-".
  EXPECT_EQ(package.parent_path().filename().string().rfind("velmora-", 0), 0u) << recorded;
  EXPECT_NE(recorded.find("/D=" + b.string()), std::string::npos) << recorded;
  EXPECT_TRUE(std::filesystem::exists(b / "Velmora.exe"));
  EXPECT_FALSE(std::filesystem::exists(b / CDownloadInstaller::kPackageFileName));
  // The first attempt's folder holds nothing: no package, no part file.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Root() / "A"))
    if (!entry.is_directory()) ADD_FAILURE() << entry.path();
}

// The package prints an Error= line and exits with 1. The text after "Error=" becomes the message
// box text and the analytics record's msg, with code 1000.
TEST_F(MainWindowTest, InstallFailureShowsThePackagesTextAndReturnsToTheStart) {
  EnvOverride script("VELMORA_DEMO_PACKAGE_SCRIPT", Script("fail.txt", "say Error=disk full\nexit 1\n").c_str());
  Open();
  Click(L"customeBtn");
  Click(L"customeInstallBtn");
  ASSERT_TRUE(PumpUntil([&] { return !prompts.empty(); }));
  SkinUI::DispatchPendingMessages();
  EXPECT_EQ(prompts[0].skin, kMessageBox2Skin);
  EXPECT_EQ(prompts[0].text, L"disk full");
  EXPECT_EQ(Window().CurrentPage(), 0);  // page 0 whatever page the attempt started from
  EXPECT_TRUE(AnyHas(FlushedRecords(), ":1.code=1000；2.msg=disk full"));
}

// A Message= line from the package shows a message box with its text. The FinsihCloseDetention
// line sets the finish page's own closing delay, which the 30-second pump waits out.
TEST_F(MainWindowTest, PackageMessagesAndTheFinishCloseDelay) {
  EnvOverride script("VELMORA_DEMO_PACKAGE_SCRIPT",
                     Script("lines.txt", "say Message=hello\nsay FinsihCloseDetention=200\nstandard\n").c_str());
  Open();
  Click(L"defaultInstallBtn");
  ASSERT_TRUE(PumpUntilPage(3));
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].skin, kMessageBox1Skin);
  EXPECT_EQ(prompts[0].text, L"hello");
  // Timer 11 closes the finish page by itself.
  EXPECT_TRUE(PumpUntil([&] { return Closing(); }, std::chrono::seconds(30)));
}

// The tools folder is put first on PATH, so chDirBtn runs this script. It saves its arguments to
// zenity-args and prints `chosen`, a path with a space. The edit must take that path exactly, and
// the install goes under chosen/Velmora, as for a typed folder.
TEST_F(MainWindowTest, FolderChooserResultTakesTheTypedFolderRules) {
  // A stand-in "zenity" on the PATH answers like the real chooser.
  const std::filesystem::path tools = Root() / "tools";
  const std::filesystem::path chosen = Root() / "Chosen Folder";
  std::filesystem::create_directories(tools);
  const std::filesystem::path zenity = tools / "zenity";
  std::ofstream(zenity) << "#!/bin/sh\necho \"$*\" > " << (Root() / "zenity-args").string() << "\necho '"
                        << chosen.string() << "'\n";
  // Gives the owner execute permission; without it the PATH lookup cannot run the script.
  std::filesystem::permissions(zenity, std::filesystem::perms::owner_all);
  const std::string path = tools.string() + ":" + std::getenv("PATH");
  EnvOverride searchPath("PATH", path.c_str());
  Open();
  Click(L"customeBtn");
  Click(L"chDirBtn");
  EXPECT_EQ(Control(L"installDirEdit")->GetText(), Wide(chosen));
  EXPECT_NE(ReadFile(Root() / "zenity-args").find("--file-selection --directory"), std::string::npos);
  Click(L"customeInstallBtn");
  ASSERT_TRUE(PumpUntilPage(3));
  EXPECT_TRUE(std::filesystem::exists(chosen / "Velmora" / "Velmora.exe"));
}

// Escape and Enter sent to the main window leave it open, not closing, and on page 0.
TEST_F(MainWindowTest, EscapeAndEnterDoNothing) {
  Open();
  Platform::InjectKeyPress(Window().GetHWND(), Platform::VK_ESCAPE);
  Platform::InjectKeyPress(Window().GetHWND(), Platform::VK_RETURN);
  SkinUI::DispatchPendingMessages();
  EXPECT_TRUE(Platform::IsWindow(Window().GetHWND()));
  EXPECT_FALSE(Closing());
  EXPECT_EQ(Window().CurrentPage(), 0);
}

}  // namespace

// The headless window system is registered as a global environment, so its setup runs before any
// test opens a window. googletest takes ownership of the pointer.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new SkinUI::HeadlessWindowSystem);
  return RUN_ALL_TESTS();
}
