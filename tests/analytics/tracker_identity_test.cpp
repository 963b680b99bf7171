// The tracker's files and identity across runs: first run, login, collector
// change, "Set.ini" and half-initialised trackers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "analytics/tracker/tracker_storage.h"
#include "platform/known_folders.h"
#include "platform/paths.h"
#include "tests/analytics/tracker_fixture.h"
#include "tests/support/env_override.h"
#include "tests/support/log_capture.h"
#include "tests/support/target_platform.h"

namespace {

using analytics_test::ConsoleCapture;
using analytics_test::ReadFile;
using analytics_test::WriteFile;
using pelko::analytics::GetTracker;
using pelko::analytics::InitTracker;
using pelko::analytics::PkContextProperties;
using pelko::analytics::ReleaseTracker;
using testing::HasSubstr;
using testing::Not;

// Adds nothing to analytics_test::TrackerFixture; the cases rely on its Config(), on Ini() for
// reading the tracker's configure file, on Queued() and Delivered() for records, and on
// collector_, whose response status a case can set.
class TrackerIdentity : public analytics_test::TrackerFixture {};

// A folder outside the test's scratch folder, removed when the case ends
// (nothing for an empty path); the tracker goes first, as Windows keeps open
// files' folders.
class RemovedAtEnd {
 public:
  // An empty path makes the object do nothing, so a case can build one on every platform and pass
  // a path only where cleanup is needed.
  explicit RemovedAtEnd(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~RemovedAtEnd() {
    if (folder_.empty()) return;
    // Runs only when a folder was given, so an empty path leaves the tracker to the fixture.
    pelko::analytics::ReleaseTracker();
    // The error_code overload of remove_all reports failure instead of throwing, which a
    // destructor must not do; a folder that cannot be removed is left behind.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // Not copyable, so one object owns the folder and removes it once.
  RemovedAtEnd(const RemovedAtEnd&) = delete;
  RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

 private:
  std::filesystem::path folder_;
};

// A new folder gets a GUID DistinctId that is also the PrimaryDistinctId, an empty UserId,
// isLogined "NG", the collector URL and the UninstallInfo values from Config().
TEST_F(TrackerIdentity, FirstRunCreatesTheFilesAndTheIdentityStaysForTheSameCollector) {
  InitTracker(Config());
  ASSERT_TRUE(analytics_sdk::Sdk::Exists());
  const std::string id = Ini("Base", "DistinctId");
  EXPECT_TRUE(analytics_test::IsGuidText(id)) << id;
  EXPECT_EQ(Ini("Base", "PrimaryDistinctId"), id);
  EXPECT_EQ(Ini("Base", "UserId"), "");
  EXPECT_EQ(Ini("Base", "isLogined"), "NG");
  EXPECT_EQ(Ini("Base", "URL"), collector_.Url());
  EXPECT_EQ(Ini("UninstallInfo", "AppStore"), "setup.exe");
  EXPECT_EQ(Ini("UninstallInfo", "AppName"), "Velmora.downloader");
  EXPECT_EQ(Ini("UninstallInfo", "AppVersion"), "1.7.9");
  EXPECT_TRUE(std::filesystem::exists(AnalyticsFolder() / "Velmora.downloader_PKSLog.txt"));
  EXPECT_EQ(GetTracker()->getPrimaryDistinctId(), id);
  // Releasing tears the SDK instance down, so the second InitTracker must read the identity back
  // from the file.
  ReleaseTracker();
  EXPECT_FALSE(analytics_sdk::Sdk::Exists());

  InitTracker(Config());
  // The stored URL matches this collector, so the stored id is kept instead of a fresh GUID.
  EXPECT_EQ(Ini("Base", "DistinctId"), id);
  EXPECT_EQ(analytics_sdk::Sdk::CurrentDistinctId(), id);
}

TEST_F(TrackerIdentity, OnAFreshAccountTheFolderChainIsCreatedPrivateAndTheFilesSurvive) {
  // A home folder with nothing in it: not even the cache folder exists yet.
  const std::filesystem::path home = folder_.Path() / "home";
  // Only home is made; .cache, PKLocal and the app folder must all be created by the tracker,
  // which the mode check below walks level by level.
  std::filesystem::create_directory(home);
  const std::filesystem::path cache = home / ".cache";
  // Outside Windows the local application-data folder is the cache folder, so pointing
  // XDG_CACHE_HOME at home/.cache keeps the tracker inside the scratch folder.
  EnvOverride homeVariable("HOME", home.string().c_str());
  EnvOverride cacheVariable("XDG_CACHE_HOME", cache.string().c_str());
  auto config = Config();
  config.baseFolder.clear();  // the system's local application-data folder
  // Windows takes that folder from the shell, with no variable to point it
  // elsewhere: this run's own application name keeps the installer tests'
  // trackers and earlier runs out of the folder it checks.
  if (TargetIsWindows()) config.appName += "." + folder_.Path().filename().string();
  const std::filesystem::path localAppData =
      TargetIsWindows() ? std::filesystem::path(Platform::KnownFolderPath(Platform::KnownFolder::LocalAppData)) : cache;
  ASSERT_FALSE(localAppData.empty());
  const std::filesystem::path analytics = localAppData / "PKLocal" / config.appName;
  // Only Windows needs the removal, since elsewhere the folder lies inside the scratch folder; the
  // empty path makes RemovedAtEnd do nothing there.
  const RemovedAtEnd ownFolder(TargetIsWindows() ? analytics : std::filesystem::path());
  // With every post refused, the click cannot be delivered and must be kept in PKSRecords.txt,
  // which the second half of the case relies on.
  collector_.SetResponseStatus(500);  // the collector takes nothing this run
  ConsoleCapture quiet;
  LogCapture quietDebug;

  InitTracker(config);
  pelko::analytics::PkEventClick click;
  click.name = "first-run";
  GetTracker()->trackClick(click, PkContextProperties());
  ReleaseTracker();
  // Private means mode 0700 on POSIX; Windows folders inherit their parent's access list.
  EXPECT_TRUE(std::filesystem::is_directory(analytics)) << analytics;
  if (!TargetIsWindows()) {
    // Masking st_mode with 0777 drops the file-type bits, so a directory created with mode 0700
    // compares equal to 0700.
    for (const auto& folder : {cache, cache / "PKLocal", analytics}) {
      struct stat info {};
      ASSERT_EQ(::stat(folder.string().c_str(), &info), 0) << folder;
      EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
  }
  // The file is "<app name>_PKSConfigure.ini" and is read by its full path, since baseFolder was
  // cleared and the folder is not the fixture's own.
  const std::string ini = (analytics / (config.appName + "_PKSConfigure.ini")).string();
  const std::wstring id = Platform::GetProfileString(L"Base", L"DistinctId", L"", Utils::Utf8ToWide(ini));
  EXPECT_TRUE(analytics_test::IsGuidText(Utils::WideToUtf8(id)));
  EXPECT_THAT(ReadFile(analytics / "PKSRecords.txt"), HasSubstr("first-run"));

  // The next run is the same installation and delivers what the first one kept.
  collector_.SetResponseStatus(200);
  InitTracker(config);
  EXPECT_EQ(Platform::GetProfileString(L"Base", L"DistinctId", L"", Utils::Utf8ToWide(ini)), id);
  click.name = "second-run";
  GetTracker()->trackClick(click, PkContextProperties());
  GetTracker()->trackCrash("second-run");
  // Three records arrive: the first run's kept click, then this run's click and crash report, and
  // the kept one must come first.
  const auto delivered = Delivered(3);
  ASSERT_EQ(delivered.size(), 3u);
  EXPECT_THAT(delivered[0], HasSubstr("first-run"));
}

TEST_F(TrackerIdentity, LoginSwitchesTheIdentityUntilTheCollectorChanges) {
  InitTracker(Config());
  const std::string anonymous = Ini("Base", "DistinctId");
  pelko::analytics::PkEventLogin login;
  login.userId = "u1";
  login.userType = 2;
  // One login call queues two records: PkEventLogin still under the anonymous id, with userType 2
  // shown as pk_type "email", then $SignUp under the user id with original_id naming the anonymous
  // id.
  GetTracker()->trackLogin(login, true, "", PkContextProperties());
  const auto records = Queued();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_THAT(records[0], HasSubstr("\"distinct_id\":\"" + anonymous + "\",\"event\":\"PkEventLogin\""));
  EXPECT_THAT(records[0], HasSubstr("\"pk_login_id\":\"u1\""));
  EXPECT_THAT(records[0], HasSubstr("\"pk_type\":\"email\""));
  EXPECT_THAT(records[1], HasSubstr("\"distinct_id\":\"u1\",\"event\":\"$SignUp\""));
  EXPECT_THAT(records[1], HasSubstr("\"original_id\":\"" + anonymous + "\""));
  // The login is written to the file at once, which lets the next run start logged in.
  EXPECT_EQ(Ini("Base", "UserId"), "u1");
  EXPECT_EQ(Ini("Base", "DistinctId"), "u1");
  EXPECT_EQ(Ini("Base", "isLogined"), "OK");
  ReleaseTracker();

  // The next run starts logged in.
  InitTracker(Config());
  pelko::analytics::PkEventTask task;
  task.name = "t";
  GetTracker()->trackTask(task, PkContextProperties());
  ASSERT_EQ(Queued().size(), 1u);
  EXPECT_THAT(Queued()[0], HasSubstr("\"distinct_id\":\"u1\""));
  EXPECT_THAT(Queued()[0], HasSubstr("\"$is_login_id\":true"));
  EXPECT_THAT(Queued()[0], HasSubstr("\"pk_user_id\":\"u1\""));
  ReleaseTracker();

  // Another collector: anonymous again, with the first anonymous id.
  auto other = Config();
  // Only a query string differs, yet the URL no longer equals the stored one, and the tracker
  // treats it as another collector and clears the login.
  other.serverUrl = collector_.Url() + "?v=2";
  InitTracker(other);
  EXPECT_EQ(Ini("Base", "UserId"), "");
  EXPECT_EQ(Ini("Base", "isLogined"), "NG");
  // The first run's anonymous id comes back rather than a new GUID, and the stored URL becomes the
  // new one.
  EXPECT_EQ(Ini("Base", "DistinctId"), anonymous);
  EXPECT_EQ(Ini("Base", "URL"), other.serverUrl);
  EXPECT_EQ(analytics_sdk::Sdk::CurrentDistinctId(), anonymous);
}

TEST_F(TrackerIdentity, OnlyAnUpperCaseOkMeansLoggedIn) {
  std::filesystem::create_directories(AnalyticsFolder());
  // A hand-written file with a lowercase "ok" and no PrimaryDistinctId; its URL matches the
  // collector, so the stored values are kept.
  WriteFile(ConfigIni(), "[Base]\nDistinctId=D1\nUserId=u9\nisLogined=ok\nURL=" + collector_.Url() + "\n");
  InitTracker(Config());
  EXPECT_EQ(analytics_sdk::Sdk::CurrentDistinctId(), "D1");
  EXPECT_EQ(GetTracker()->getPrimaryDistinctId(), "D1");  // an empty primary id takes the distinct id
  pelko::analytics::PkEventView view;
  view.name = "v";
  GetTracker()->trackView(view, PkContextProperties());
  ASSERT_EQ(Queued().size(), 1u);
  // Lowercase "ok" counts as not logged in, so the record lacks $is_login_id instead of carrying
  // false.
  EXPECT_THAT(Queued()[0], Not(HasSubstr("$is_login_id")));
}

TEST_F(TrackerIdentity, SetIniBesideTheExecutableNamesTheConfigurationFile) {
  // Neither "data" nor "deep" exists yet, so the tracker must create both to place its files
  // there.
  const auto dataFolder = folder_.Path() / "data" / "deep";
  // Written with the other separator; the tracker turns it into ours.
  std::string configured = (dataFolder / "x.ini").string();
  // On POSIX this turns each separator into a backslash; on Windows the string already uses
  // backslashes and nothing changes.
  for (char& c : configured)
    if (c == '/') c = '\\';
  WriteFile(folder_.Path() / "bin" / "Set.ini", "[Install]\nDODevuzorOduvaridaIni=" + configured + "\n");
  InitTracker(Config());
  // Both the configure file and the log file go to the folder the value names, and nothing is made
  // at the default place.
  EXPECT_TRUE(std::filesystem::exists(dataFolder / "x.ini"));
  EXPECT_TRUE(std::filesystem::exists(dataFolder / "Velmora.downloader_PKSLog.txt"));
  EXPECT_FALSE(std::filesystem::exists(ConfigIni()));
}

TEST_F(TrackerIdentity, ASetIniValueWithoutAFolderFallsBackToTheDefaultPlace) {
  WriteFile(folder_.Path() / "bin" / "Set.ini", "[Install]\nDODevuzorOduvaridaIni=x.ini\n");
  // The arguments are the executable's path, the base folder and the app name; Set.ini is written
  // beside that executable, in bin.
  const auto paths = pelko::analytics::ResolveAnalyticsPaths((folder_.Path() / "bin" / "setup").wstring(),
                                                             folder_.Path().wstring(), L"Velmora");
  // "x.ini" names no folder, so the value is set aside and the default
  // "<base>/PKLocal/<app>/<app>_PKSConfigure.ini" is used.
  EXPECT_EQ(paths.configIni, (folder_.Path() / "PKLocal" / "Velmora" / "Velmora_PKSConfigure.ini").wstring());
  // The folder comes back with a trailing separator, so a file name can be appended directly.
  EXPECT_EQ(paths.folder, (folder_.Path() / "PKLocal" / "Velmora").wstring() + Platform::kPathSeparator);
}

TEST_F(TrackerIdentity, WithoutAnAppStoreTheTrackerIsPublishedButSilent) {
  ConsoleCapture console;
  auto config = Config();
  // An empty appStore leaves a tracker object in place but creates no SDK instance.
  config.appStore = "";
  InitTracker(config);
  ASSERT_NE(GetTracker(), nullptr);
  EXPECT_FALSE(analytics_sdk::Sdk::Exists());
  // While the SDK is absent, neither an invalid event nor a valid one prints anything or creates
  // the configure file.
  GetTracker()->trackClick(pelko::analytics::PkEventClick(), PkContextProperties());  // invalid: empty name
  pelko::analytics::PkEventClick click;
  click.name = "c";
  GetTracker()->trackClick(click, PkContextProperties());
  EXPECT_TRUE(console.Out().empty());
  EXPECT_FALSE(std::filesystem::exists(ConfigIni()));
}

TEST_F(TrackerIdentity, AnUnknownEditionRegistersNoCommonPropertiesAndNoUninstallInfo) {
  auto config = Config();
  // Edition 2 is not one the tracker knows: the SDK still starts, but no UninstallInfo keys are
  // written and records lack pk_app_id.
  config.edition = 2;
  InitTracker(config);
  ASSERT_TRUE(analytics_sdk::Sdk::Exists());
  EXPECT_EQ(Ini("UninstallInfo", "AppName"), "<missing>");
  pelko::analytics::PkEventView view;
  view.name = "v";
  GetTracker()->trackView(view, PkContextProperties());
  ASSERT_EQ(Queued().size(), 1u);
  EXPECT_THAT(Queued()[0], Not(HasSubstr("pk_app_id")));
}

TEST_F(TrackerIdentity, CommonPropertiesTellTheTruthAboutThisSystem) {
  InitTracker(Config());
  pelko::analytics::PkEventView view;
  view.name = "v";
  GetTracker()->trackView(view, PkContextProperties());
  ASSERT_EQ(Queued().size(), 1u);
  const std::string record = Queued()[0];
  const std::string system = TargetIsWindows() ? "Windows" : "Linux";
  EXPECT_THAT(record, HasSubstr("\"$os\":\"" + system + "\""));
  EXPECT_THAT(record, HasSubstr("\"pk_app_platform\":\"" + system + "\""));
  for (const char* expected :
       {"\"$app_id\":\"Velmora.downloader\"", "\"$app_version\":\"1.7.9\"",
        "\"pk_app_store\":\"setup.exe\"", "\"pk_dlapp_id\":\"Velmora\"",
        "\"pk_edition\":\"china\"", "\"pk_sdk\":\"WindowsCPP\"", "\"pk_sdk_version\":\"3.3.8\"",
        "\"pk_track_type\":\"Client\"", "\"$screen_width\":0", "\"$lib\":\"cpp\""})
    EXPECT_THAT(record, HasSubstr(expected));
  EXPECT_THAT(record, Not(HasSubstr("pk_dlapp_version")));
  // This fails only on an empty $os_version value; an absent key would pass.
  EXPECT_THAT(record, Not(HasSubstr("\"$os_version\":\"\"")));

  // The locale is split at the underscore: "en_GB.UTF-8" gives language "en" and country
  // "GB.UTF-8", encoding included, and the whole text becomes pk_l10n_locale.
  GetTracker()->setLocale("en_GB.UTF-8");
  GetTracker()->trackView(view, PkContextProperties());
  EXPECT_THAT(Queued()[1], HasSubstr("\"pk_l10n_country\":\"GB.UTF-8\",\"pk_l10n_language\":\"en\","
                                     "\"pk_l10n_locale\":\"en_GB.UTF-8\""));
}

TEST_F(TrackerIdentity, AFailedPostSendsTheNextFlushRequestToAnOwnedWorker) {
  collector_.SetResponseStatus(500);
  LogCapture debugOutput;
  ConsoleCapture quiet;
  InitTracker(Config());
  // With the last send marked good, the next flush runs on the calling thread and its failure
  // shows synchronously.
  analytics_sdk::SetLastSendSucceeded(true);  // as after an earlier good post
  pelko::analytics::PkEventClick click;
  click.name = "c";
  GetTracker()->trackClick(click, PkContextProperties());  // pending 2, flush later
  GetTracker()->trackCrash("first");                        // flushes here: three attempts fail
  // One flush against the failing collector makes three post attempts before giving up.
  EXPECT_EQ(collector_.PostCount(), 3u);
  EXPECT_TRUE(debugOutput.Contains(L"[analytics] Analytics SDK send failed"));
  EXPECT_FALSE(debugOutput.Contains(L"[Analytics] Sending messages asynchronously"));

  // After a failed send, the next flush is handed to a worker thread, which the log line shows.
  GetTracker()->trackCrash("second");
  EXPECT_TRUE(debugOutput.Contains(L"[Analytics] Sending messages asynchronously"));
  ReleaseTracker();  // joins the worker, then persists the three records
  const std::string data = ReadFile(AnalyticsFolder() / "PKSRecords.txt");
  EXPECT_THAT(data, HasSubstr("PkEventClick"));
  EXPECT_THAT(data, HasSubstr("\"app_crashed_reason\":\"second\""));

  // The next run with a working collector delivers them first.
  collector_.SetResponseStatus(200);
  InitTracker(Config());
  GetTracker()->trackClick(click, PkContextProperties());
  GetTracker()->trackCrash("third");
  // The worker may deliver after the calls return, so the case waits up to 30 seconds for all five
  // records.
  ASSERT_TRUE(collector_.WaitForRecords(5, std::chrono::seconds(30)));
  const auto delivered = collector_.Records();
  ASSERT_EQ(delivered.size(), 5u);
  // Kept records go out first, in their original order, then this run's click and crash report.
  EXPECT_THAT(delivered[0], HasSubstr("PkEventClick"));
  EXPECT_THAT(delivered[1], HasSubstr("\"app_crashed_reason\":\"first\""));
  EXPECT_THAT(delivered[2], HasSubstr("\"app_crashed_reason\":\"second\""));
  EXPECT_THAT(delivered[3], HasSubstr("PkEventClick"));
  EXPECT_THAT(delivered[4], HasSubstr("\"app_crashed_reason\":\"third\""));
}

}  // namespace
