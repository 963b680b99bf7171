// The tracker itself: initialisation (identity, files, Sdk, common
// properties), the fifteen event operations and shutdown (flush, persist).
// Operations throw PkException on invalid records; the wrapper catches.
#pragma once
#include <memory>
#include <string>

#include "analytics/analytics_tracker.h"
#include "analytics/tracker/flush_scheduler.h"
#include "analytics/tracker/tracker_context.h"

namespace analytics_sdk {
class PropertiesNode;
}

namespace pelko {
namespace analytics {

// The type is only declared here, so logger_'s unique_ptr is destroyed in the .cpp destructor,
// where the type is complete.
class NativeTrackLogger;

// After construction, init has to succeed before the event operations are used, because the
// identity, the log file and the Sdk are set up only there. The destructor performs the shutdown
// steps whether init ran or not.
class AnalyticsTrackerImpl : public AnalyticsTracker {
 public:
  explicit AnalyticsTrackerImpl(const TrackerConfig& config);
  ~AnalyticsTrackerImpl() override;  // shutdown

  // Throws PkException (function "init") at the first failure.
  void init();

  void trackActivity(const PkContextProperties& context) override;
  void trackLaunch(const PkContextProperties& context) override;
  void trackLogin(const PkEventLogin& login, bool success, const std::string& reason,
                  const PkContextProperties& context) override;
  void trackClick(const PkEventClick& event, const PkContextProperties& context) override;
  void trackView(const PkEventView& event, const PkContextProperties& context) override;
  void trackCashier(const PkEventCashier& event, const PkContextProperties& context) override;
  void trackShare(const PkEventShare& event, const PkContextProperties& context) override;
  void trackTask(const PkEventTask& event, const PkContextProperties& context) override;
  void trackFile(const PkEventFile& event, const PkContextProperties& context) override;
  void trackOrder(const PkEventOrder& event, const PkContextProperties& context) override;
  void trackPayment(const PkEventPayment& event, const PkContextProperties& context) override;
  void trackUninstall(const std::string& reason, const PkContextProperties& context) override;
  void trackCrash(const std::string& reason) override;
  void trackUpdate(const PkEventUpdate& event, const PkContextProperties& context) override;
  void trackAppOpenNotification(const AppOpenNotification* event, const PkContextProperties& context) override;
  void setLocale(const std::string& locale) override;
  std::string getPrimaryDistinctId() override;
  TrackLogger* getLogger() override;

  // Gives direct access to the shared state, bypassing identityMutex. The reference stays valid
  // until the destructor resets context_.
  TrackerContext& Context() { return *context_; }

 private:
  // With sendNow false the record is only counted. With sendNow true the scheduler flushes while
  // records are pending, on this thread or on a worker.
  void RequestFlush(bool sendNow) { scheduler_->RequestFlush(sendNow); }
  // The user id as it is under the lock, or empty when nobody is logged in.
  std::string CurrentUserId();

  // May stay empty after init. Records then wait in the data file.
  std::string serverUrl_;
  std::string appName_;
  std::string appVersion_;
  std::string appStore_;
  std::string dlAppId_;
  std::string dlAppVersion_;
  // Null until init succeeds in reaching the logging step.
  std::unique_ptr<NativeTrackLogger> logger_;
  // Turned into a text by toString(Edition): 0 is "china" and 1 is "overseas", and anything else
  // throws.
  int edition_ = 0;
  // Holds the identity, the paths, the locale and the pending count shared with scheduler_.
  std::unique_ptr<TrackerContext> context_;
  // Empty means DefaultBaseFolder is used in init.
  std::string baseFolder_;
  // Empty means the platform's executable path is used in init.
  std::string executablePath_;
  // Declared after context_ because its constructor takes a reference into context_.
  std::unique_ptr<FlushScheduler> scheduler_;
};

// Text that fails the UTF-8 check is read as ANSI text and converted.
std::string ToUtf8Text(const std::string& text);

}  // namespace analytics
}  // namespace pelko
