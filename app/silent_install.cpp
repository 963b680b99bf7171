#include "app/silent_install.h"

#include <cstdio>

#include "app/silent_verdict.h"
#include "flow/install_flow.h"
#include "flow/installation_record.h"
#include "flow/installer_settings.h"
#include "flow/stage_event_queue.h"
#include "install/install_codes.h"
#include "platform/interrupt_requests.h"
#include "utils/text.h"

namespace {

// How often a silent run looks for an interrupt request while it waits.
constexpr int kInterruptPollMs = 100;

bool EndsAttempt(InstallFlow::Outcome outcome) { return outcome != InstallFlow::Outcome::Running; }

// `interrupted` is set when the run ended because of an interrupt request.
int RunAttempt(const SilentInstallOptions& options, std::FILE* out, std::FILE* err, bool& interrupted);

}  // namespace

SilentInstallOptions SilentOptionsFromArguments(const Utils::ArgumentMap& arguments) {
  SilentInstallOptions options;
  options.installDirectory = arguments.GetString(L"-instdir");
  return options;
}

std::string SilentStageLine(int32_t code, double value, const std::wstring& text) {
  char number[64];
  std::snprintf(number, sizeof number, "%g", value);
  return std::to_string(code) + "\t" + number + "\t" + Utils::WideToUtf8(text) + "\n";
}

int RunSilentInstall(const SilentInstallOptions& options, std::FILE* out, std::FILE* err) {
  Platform::CatchInterruptRequests();
  bool interrupted = false;
  const int exitCode = RunAttempt(options, out, err, interrupted);
  // An interrupted attempt has left no package behind: the attempt removed
  // it, and the engines their part files, when they were destroyed. A
  // request that came while the package ran has waited for its verdict.
  if (interrupted) {
    std::fputs("velmora-setup: interrupted\n", err);
    return kSilentFailed;
  }
  return exitCode;
}

namespace {

int RunAttempt(const SilentInstallOptions& options, std::FILE* out, std::FILE* err, bool& interrupted) {
  InstallationRecord record;
  record.ReadInstallRecord();
  const std::wstring defaultFolder = record.GetDefaultInstallPath();  // also probes the account flags
  const std::wstring folder = options.installDirectory.empty() ? defaultFolder : options.installDirectory;

  StageEventQueue events;
  // What failed and why, for the one line a failed run ends with. It
  // outlives the flow, whose attempt's engine reports to it from its workers.
  SilentVerdict verdict(Settings().DownloadUrl, Settings().LogFile);
  InstallFlow flow(record, events.Callback());
  flow.SetDownloadTiming(options.timing);
  flow.SetDownloadFailureWatch(verdict.WatchFailureReports(nullptr));
  flow.SetResumeWatch([err](double fraction) {
    std::fprintf(err, "velmora-setup: resuming at %d %%\n", static_cast<int>(fraction * 100.0));
    std::fflush(err);
  });

  const InstallFlow::Refusal refusal = flow.Prepare(folder, true, true);
  if (refusal != InstallFlow::Refusal::None) {
    std::fprintf(err, "%s\n", SilentRefusalLine(refusal, folder, Settings().LogFile).c_str());
    return kSilentFailed;
  }
  if (Settings().IsCheckNet && !InstallFlow::NetworkUsable()) {
    std::fprintf(err, "%s\n", SilentNetworkRefusalLine(Settings().LogFile).c_str());
    return kSilentFailed;
  }
  flow.Begin();

  // Prints the code, hands it to the flow and tells whether the attempt ended.
  auto handle = [&](const StageEvent& event, int& exitCode) {
    const std::string line = SilentStageLine(event.code, event.value, event.text);
    std::fputs(line.c_str(), out);
    std::fflush(out);
    verdict.NoteStage(event.code, event.value, event.text);
    const InstallFlow::Outcome outcome = flow.OnStageEvent(event.code, event.value, event.text);
    exitCode = outcome == InstallFlow::Outcome::Succeeded ? kSilentSucceeded : kSilentFailed;
    if (!EndsAttempt(outcome)) return false;
    if (exitCode != kSilentSucceeded) {
      const std::string failure = verdict.FailureLine();
      if (!failure.empty()) std::fprintf(err, "%s\n", failure.c_str());
    }
    return true;
  };
  bool deferred = false;  // an interrupt came while the package ran: its verdict ends the run
  for (;;) {
    int exitCode = kSilentFailed;
    if (!deferred && Platform::InterruptRequested()) {
      if (!flow.StopAttempt()) {
        deferred = true;
        std::fputs("velmora-setup: interrupt deferred until the package has finished\n", err);
        std::fflush(err);
      } else {
        // Codes already queued may carry the package's verdict: a finished
        // installation is still recorded.
        StageEvent queued;
        while (events.PopFor(queued, 0))
          if (handle(queued, exitCode)) return exitCode;
        interrupted = true;
        return kSilentFailed;  // the destructors abort and clean up
      }
    }
    StageEvent event;
    if (!events.PopFor(event, kInterruptPollMs)) continue;
    if (handle(event, exitCode)) return exitCode;
  }
}

}  // namespace
