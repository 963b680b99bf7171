// The installer's four report functions over the published tracker. A report
// made while no tracker is published is dropped.
#include "flow/installer_reports.h"

#include <memory>
#include <mutex>

#include "analytics/analytics_tracker.h"
#include "flow/installer_settings.h"
#include "utils/text.h"

namespace {

using pelko::analytics::PkContextProperties;

// The observer is held in a shared_ptr. Observe copies it under the lock and calls it outside the
// lock, so an observer may call SetReportObserver without deadlock, and a replaced observer stays
// alive until its call returns.
std::mutex g_observerMutex;
std::shared_ptr<ReportObserver> g_observer;

void Observe(const ReportCall& call) {
  std::shared_ptr<ReportObserver> observer;
  {
    std::lock_guard<std::mutex> lock(g_observerMutex);
    observer = g_observer;
  }
  if (observer) (*observer)(call);
}

// The tracker to report to, or null when analytics is off or not started.
std::shared_ptr<pelko::analytics::AnalyticsTracker> ReportTarget() {
  // The setting is checked on every report, not only at start.
  if (!Settings().IsEnableAppAnalytics) return nullptr;
  return pelko::analytics::GetTracker();
}

// "AB" becomes "pkc_ab" for the event type when it passes the A/B check; an
// invalid value is left out rather than stopping the report.
void AddAbGroup(PkContextProperties& context, const ReportProperties& properties, int eventType) {
  auto ab = properties.find(L"AB");
  if (ab == properties.end()) return;
  const std::string value = Utils::WideToUtf8(ab->second);
  try {
    // The value is attached only for this event's type. A rejected or throwing check drops the
    // group, and the event is still sent.
    if (PkContextProperties::isValidABValue(value))
      context.setProperty(PkContextProperties::kAbKey, value, {eventType});
  } catch (...) {
  }
}

template <typename Report>
void Guarded(Report&& report) {
  try {
    report();
  } catch (...) {
    // A report never disturbs the installer.
  }
}

// The steps every event report shares: the observer sees the call, then,
// with a tracker, `track` sends the event with the call's A/B group.
template <typename Track>
void ReportEvent(const ReportCall& call, pelko::analytics::PkEventType type, Track&& track) {
  Guarded([&] {
    // The observer sees the call before the enabled check, so tests see reports even with
    // analytics off.
    Observe(call);
    auto tracker = ReportTarget();
    if (!tracker) return;
    PkContextProperties context;
    AddAbGroup(context, call.properties, static_cast<int>(type));
    track(*tracker, context);
  });
}

}  // namespace

void SetReportObserver(ReportObserver observer) {
  std::lock_guard<std::mutex> lock(g_observerMutex);
  // An empty function clears the observer instead of storing a callable that cannot be called.
  g_observer = observer ? std::make_shared<ReportObserver>(std::move(observer)) : nullptr;
}

void ReportTask(const std::wstring& taskName, const std::wstring& reason, float elapsedSeconds,
                const ReportProperties& properties) {
  ReportEvent({ReportCall::Kind::Task, taskName, reason, elapsedSeconds, properties},
              pelko::analytics::PkEventType::Task, [&](auto& tracker, const PkContextProperties& context) {
                pelko::analytics::PkEventTask event;
                event.name = Utils::WideToUtf8(taskName);
                event.reason = Utils::WideToUtf8(reason);
                // Elapsed time is always attached, including 0.0 for tasks that are not timed.
                event.elapsed = std::make_shared<float>(elapsedSeconds);
                tracker.trackTask(event, context);
              });
}

void ReportClick(const std::wstring& clickName, const ReportProperties& properties) {
  ReportEvent({ReportCall::Kind::Click, clickName, L"", 0.0f, properties}, pelko::analytics::PkEventType::Click,
              [&](auto& tracker, const PkContextProperties& context) {
                pelko::analytics::PkEventClick event;
                event.name = Utils::WideToUtf8(clickName);
                // Every click is sent as a button click.
                event.clickType = pelko::analytics::PkClickType::Button;
                tracker.trackClick(event, context);
              });
}

void ReportView(const std::wstring& viewName, const ReportProperties& properties) {
  ReportEvent({ReportCall::Kind::View, viewName, L"", 0.0f, properties}, pelko::analytics::PkEventType::View,
              [&](auto& tracker, const PkContextProperties& context) {
                pelko::analytics::PkEventView event;
                event.name = Utils::WideToUtf8(viewName);
                tracker.trackView(event, context);
              });
}

void ReportCrash() {
  Guarded([&] {
    // Crash reports carry no properties, so they have no A/B group and no context.
    Observe({ReportCall::Kind::Crash, L"", L"", 0.0f, {}});
    auto tracker = ReportTarget();
    if (!tracker) return;
    tracker->trackCrash(u8"崩溃");
  });
}

pelko::analytics::TrackerConfig InstallerTrackerConfig(const std::wstring& collectorUrl) {
  const InstallerSettings& s = Settings();
  pelko::analytics::TrackerConfig config;
  // The suffix is appended directly to the product name with no separator.
  config.appName = Utils::WideToUtf8(s.productEnglishName + s.DlAppNameSuffix);
  config.appVersion = Utils::WideToUtf8(s.installerVersion);
  config.appStore = Utils::WideToUtf8(s.installerFileName);
  config.dlAppId = Utils::WideToUtf8(s.productEnglishName);
  config.dlAppVersion = Utils::WideToUtf8(s.m_DlAppVersion);
  config.serverUrl = Utils::WideToUtf8(collectorUrl);
  return config;
}

void StartInstallerAnalytics(const std::wstring& collectorUrl) {
  Guarded([&] {
    // Nothing is initialised when analytics is disabled, so later reports find no tracker.
    if (Settings().IsEnableAppAnalytics) pelko::analytics::InitTracker(InstallerTrackerConfig(collectorUrl));
  });
}

void StopInstallerAnalytics() {
  Guarded([] {
    // Release is skipped when analytics is disabled, matching Start, which initialised nothing.
    if (Settings().IsEnableAppAnalytics) pelko::analytics::ReleaseTracker();
  });
}
