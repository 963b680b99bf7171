// Tracker lifecycle: init, shutdown, locale and identity accessors.
#include "analytics/tracker/analytics_tracker_impl.h"

#include "analytics/pk_exception.h"
#include "analytics/sdk/sdk.h"
#include "analytics/sdk/validation.h"
#include "analytics/tracker/common_properties.h"
#include "analytics/tracker/distinct_id.h"
#include "analytics/tracker/native_track_logger.h"
#include "analytics/tracker/tracker_storage.h"
#include "platform/process_info.h"
#include "utils/text.h"

namespace pelko {
namespace analytics {
namespace {

// No built-in collector: without a configured URL records wait in the data file.
constexpr const char* kDefaultServerUrl = "";

}  // namespace

// Every configuration string goes through here in the constructor, so the members hold UTF-8
// whichever encoding the caller used. Text that already passes the UTF-8 check is returned
// unchanged, and that includes plain ASCII.
std::string ToUtf8Text(const std::string& text) {
  if (analytics_sdk::IsValidUtf8(text)) return text;
  return Utils::WideToUtf8(Utils::ToWide(text, 0));
}

// Only converts and stores the configuration and creates the context and the scheduler. No file,
// identity or Sdk work happens before init. The scheduler keeps a reference to
// context_->pendingRecordCount, so context_, which is declared earlier, is built first and has to
// outlive the scheduler.
AnalyticsTrackerImpl::AnalyticsTrackerImpl(const TrackerConfig& config)
    : serverUrl_(ToUtf8Text(config.serverUrl)),
      appName_(ToUtf8Text(config.appName)),
      appVersion_(ToUtf8Text(config.appVersion)),
      appStore_(ToUtf8Text(config.appStore)),
      dlAppId_(ToUtf8Text(config.dlAppId)),
      dlAppVersion_(ToUtf8Text(config.dlAppVersion)),
      edition_(config.edition),
      context_(std::make_unique<TrackerContext>()),
      baseFolder_(ToUtf8Text(config.baseFolder)),
      executablePath_(ToUtf8Text(config.executablePath)),
      scheduler_(std::make_unique<FlushScheduler>(context_->pendingRecordCount)) {
  // Kept as wide text. An empty path stays empty here, and init later replaces it with a default
  // inside the analytics folder.
  context_->logFilePath = Utils::Utf8ToWide(ToUtf8Text(config.logFilePath));
}

// Runs in this order: check the three required names, resolve the paths, load or reset the
// identity, open the log, start the Sdk, register the common properties, and save the application
// info. A throw leaves the steps before it in place.
void AnalyticsTrackerImpl::init() {
  // The caller passes __LINE__, so the exception points at the check that failed rather than at
  // the lambda.
  auto fail = [](int line, const char* message) { throw PkException("AnalyticsTrackerImpl", "init", line, message); };
  if (appName_.empty()) fail(__LINE__, "appName is empty");
  if (appVersion_.empty()) fail(__LINE__, "appVersion is empty");
  if (appStore_.empty()) fail(__LINE__, "appStore is empty");
  TrackerContext& c = *context_;
  // Restarts the pending-record count that the flush scheduler shares, so nothing from before init
  // counts as unsent.
  c.pendingRecordCount.store(0);

  // An empty configured path falls back to the platform's own value. The base folder works the
  // same way with DefaultBaseFolder.
  const std::wstring executable =
      executablePath_.empty() ? Platform::ExecutablePath() : Utils::Utf8ToWide(executablePath_);
  const std::wstring base = baseFolder_.empty() ? DefaultBaseFolder() : Utils::Utf8ToWide(baseFolder_);
  const AnalyticsPaths paths = ResolveAnalyticsPaths(executable, base, Utils::Utf8ToWide(appName_));
  c.analyticsFolder = paths.folder;
  c.configIniPath = paths.configIni;

  if (serverUrl_.empty()) serverUrl_ = kDefaultServerUrl;

  bool logined = false;
  std::string sdkId;
  std::string userId;
  {
    // Identity fields are read and written only under identityMutex. The values are copied into
    // locals so that Sdk::Init and property building run without holding the lock.
    std::lock_guard<std::mutex> lock(c.identityMutex);
    LoadIdentity(c);
    if (c.storedUrl != serverUrl_ || c.distinctId.empty()) {
      // An identity belongs to one collector: a new collector starts anonymous.
      c.userId.clear();
      c.isLogined = false;
      // The primary id survives a change of collector, so the machine keeps the same anonymous id.
      // A new id is generated, and becomes the primary one, only when none was stored.
      if (!c.primaryDistinctId.empty()) {
        c.distinctId = c.primaryDistinctId;
      } else {
        c.distinctId = GenerateDistinctId();
        c.primaryDistinctId = c.distinctId;
      }
      c.storedUrl = serverUrl_;
      SaveIdentity(c);
    }
    // A logged-in flag with no user id behind it is dropped.
    if (c.userId.empty()) c.isLogined = false;
    logined = c.isLogined;
    // The Sdk is given the user id as its identity when logged in, and the distinct id otherwise.
    sdkId = logined ? c.userId : c.distinctId;
    userId = c.userId;
  }

  // No separator is inserted, so the file lands inside the folder only if analyticsFolder ends
  // with one.
  if (c.logFilePath.empty()) c.logFilePath = c.analyticsFolder + Utils::Utf8ToWide(appName_) + L"_PKSLog.txt";
  logger_ = std::make_unique<NativeTrackLogger>(c.logFilePath);
  // The result of open is ignored, so a log file that cannot be opened does not stop init.
  logger_->open();

  if (!analytics_sdk::Sdk::Init(Utils::WideToUtf8(c.analyticsFolder), serverUrl_, sdkId, logined))
    fail(__LINE__, "analytics_sdk::Sdk::Init is failed");

  CommonPropertyInputs inputs;
  inputs.appName = appName_;
  inputs.appVersion = appVersion_;
  inputs.appStore = appStore_;
  inputs.dlAppId = dlAppId_;
  inputs.dlAppVersion = dlAppVersion_;
  inputs.userId = userId;
  inputs.edition = edition_;
  inputs.os = DescribeRunningOs();
  inputs.locale = DeriveLocale(c.locale);
  inputs.screen = QueryScreenSize();
  // This runs once, and every later record carries these values. BuildCommonProperties throws for
  // an edition outside the list, and init then fails after the Sdk has already started.
  analytics_sdk::Sdk::RegisterSuperProperties(BuildCommonProperties(inputs));

  // Reached only when every earlier step has succeeded.
  SaveApplicationInfo(c, appStore_, appName_, appVersion_);
}

// Identity is saved only if init got as far as resolving the config path. The scheduler is stopped
// before the final flush, so no worker flushes at the same time. Example: with 5 records pending,
// the first Flush fails and the second succeeds, so the count becomes 0 and no third attempt is
// made.
AnalyticsTrackerImpl::~AnalyticsTrackerImpl() {
  try {
    {
      std::lock_guard<std::mutex> lock(context_->identityMutex);
      if (!context_->configIniPath.empty()) SaveIdentity(*context_);
    }
    // No flush worker may run into the Sdk once it is shut down.
    scheduler_->StopAndJoin();
    if (context_->pendingRecordCount.load() > 0) {
      for (int attempt = 0; attempt < 3; ++attempt) {
        if (analytics_sdk::Sdk::Flush()) {
          context_->pendingRecordCount.store(0);
          break;
        }
      }
    }
    if (analytics_sdk::Sdk::Exists()) analytics_sdk::Sdk::Shutdown();
  } catch (...) {
    // Releasing analytics must never take the installer down.
  }
  // The scheduler is released before context_ because it refers to the context's pending counter.
  // The logger is closed last, after the Sdk has shut down.
  scheduler_.reset();
  context_.reset();
  if (logger_) logger_->close();
  logger_.reset();
}

// The locale is stored under the lock so that init reads a consistent value. Only the three locale
// properties are registered again, and they replace the values set in init.
void AnalyticsTrackerImpl::setLocale(const std::string& locale) {
  {
    std::lock_guard<std::mutex> lock(context_->identityMutex);
    context_->locale = locale;
  }
  const LocaleParts parts = DeriveLocale(locale);
  analytics_sdk::PropertiesNode node;
  node.SetString("pk_l10n_locale", parts.locale);
  node.SetString("pk_l10n_language", parts.language);
  node.SetString("pk_l10n_country", parts.country);
  analytics_sdk::Sdk::RegisterSuperProperties(node);
}

// Returns a copy made under the lock, because init can replace the id.
std::string AnalyticsTrackerImpl::getPrimaryDistinctId() {
  std::lock_guard<std::mutex> lock(context_->identityMutex);
  return context_->primaryDistinctId;
}

// A non-owning pointer. It is null until init creates the logger.
TrackLogger* AnalyticsTrackerImpl::getLogger() { return logger_.get(); }

// Returns a copy made under identityMutex.
std::string AnalyticsTrackerImpl::CurrentUserId() {
  std::lock_guard<std::mutex> lock(context_->identityMutex);
  return context_->userId;
}

}  // namespace analytics
}  // namespace pelko
