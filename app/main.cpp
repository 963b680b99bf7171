// velmora-setup: the installer's process entry. Without options it shows
// the installer window; with -silent it installs without one; -help and
// -version answer at once, before anything else starts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/option_check.h"
#include "app/silent_install.h"
#include "app/usage_text.h"
#include "app/window_run.h"
#include "download/curl_global.h"
#include "download/transfer_policy.h"
#include "flow/installer_reports.h"
#include "flow/installer_settings.h"
#include "platform/code_page.h"
#include "platform/console_output.h"
#include "platform/crash_hook.h"
#include "platform/debug_output.h"
#include "platform/library_search.h"
#include "platform/process_info.h"
#include "utils/argument_map.h"
#include "utils/log.h"
#include "utils/log_file.h"
#include "utils/system_probes.h"
#include "utils/test_switches.h"
#include "utils/text.h"

namespace {

void OnCrash() {
  ReportTask(L"崩溃退出", L"", 0.0f, {{L"AB", L"IN"}});
  ReportCrash();
  StopInstallerAnalytics();  // what is queued goes out now; the process is about to die
}

// A hidden option of test builds for the crash-hook tests:
// "-crashfortest=segv|abort|terminate".
void CrashForTest(const std::wstring& how) {
  if (!Utils::kBuildHasTestSwitches) return;
  if (how == L"segv") {
    Platform::RaiseAccessFault();
  } else if (how == L"abort") {
    std::abort();
  } else if (how == L"terminate") {
    std::terminate();
  }
}

// Log records reach standard error only when asked for.
bool VerboseWanted(const Utils::ArgumentMap& options) {
  const char* debug = std::getenv("VELMORA_DEBUG");
  return options.Has(L"-verbose") || (debug != nullptr && std::strcmp(debug, "1") == 0);
}

// One line on standard error, and the same in the log.
void Complain(const std::string& problem) {
  std::fprintf(stderr, "%s\n", problem.c_str());
  std::fflush(stderr);
  LOG_LINE(L"%s", Utils::Utf8ToWide(problem).c_str());
}

}  // namespace

int main() {
  Platform::RestrictLibrarySearchToSystem();  // before anything can load a DLL
  const std::vector<std::wstring> arguments = Platform::ProcessArguments();
  if (AsksForHelp(arguments) || AsksForVersion(arguments)) {
    // No display, no guard, no network: it only prints.
    Platform::ConnectStandardOutput();
    const std::string text = AsksForHelp(arguments) ? UsageText(CurrentUsagePaths()) : VersionText();
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  Utils::ArgumentMap options;
  options.ParseTokens(arguments);
  const bool silent = options.Has(L"-silent");
  // Stage lines and the verdict go to the caller's console or redirected
  // output (Windows: a GUI-subsystem program has no console of its own).
  if (silent || VerboseWanted(options)) Platform::ConnectStandardOutput();
  Platform::SetDebugOutputToConsole(VerboseWanted(options));

  Platform::InstallCrashHook(&OnCrash);
  CurlGlobal curl;
  if (!curl.Ok()) {
    Settings().libcurlAvailable = false;
    ReportTask(L"libcurl初始化失败", L"", 0.0f, {{L"AB", Settings().AbGroup}});
  }

  Utils::InstanceLock guard(L"Installer_" + Settings().productEnglishName);
  if (!guard.Acquire()) return -1;

  std::vector<std::string> problems = RefuseUnparsableValues(options);
  Settings().ApplyArguments(options);
  for (const std::wstring& warning : Settings().warnings) problems.push_back("velmora-setup: " + Utils::WideToUtf8(warning));
  NetworkOptions network;  // every transfer from here on, analytics included
  network.proxy = Utils::ToNarrow(Settings().Proxy, Platform::kCodePageUtf8);
  SetNetworkOptions(network);
  if (!Settings().LogFile.empty() && !Utils::SetLogFile(Settings().LogFile))
    problems.push_back("velmora-setup: cannot open the log file " + Utils::WideToUtf8(Settings().LogFile) +
                       "; logging to it is off");
  const SilentInstallOptions silentOptions = SilentOptionsFromArguments(options);
  const std::wstring crashForTest = options.GetString(L"-crashfortest");
  for (const std::string& problem : ReportUnknownOptions(options, arguments)) problems.push_back(problem);
  for (const std::string& problem : problems) Complain(problem);

  StartInstallerAnalytics(Settings().AnalyticsUrl);
  if (!crashForTest.empty()) CrashForTest(crashForTest);

  int exitCode = 0;
  if (silent) {
    exitCode = RunSilentInstall(silentOptions, stdout, stderr);
  } else {
    exitCode = RunInstallerWindow();
  }

  StopInstallerAnalytics();  // flushes what is queued; the rest waits in the data file
  return exitCode;
}
