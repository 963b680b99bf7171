// velmora-setup: the installer's process entry. Without options it shows
// the installer window; with -silent it installs without one.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/installer_reports.h"
#include "app/installer_settings.h"
#include "app/silent_install.h"
#include "app/window_run.h"
#include "download/curl_global.h"
#include "platform/console_output.h"
#include "platform/crash_hook.h"
#include "platform/process_info.h"
#include "platform/transfer_policy.h"
#include "utils/argument_map.h"
#include "utils/log_file.h"
#include "utils/system_probes.h"
#include "utils/text.h"

namespace {

void OnCrash() {
  ReportTask(L"崩溃退出", L"", 0.0f, {{L"AB", L"IN"}});
  ReportCrash();
  StopInstallerAnalytics();  // what is queued goes out now; the process is about to die
}

// A hidden option for the crash-hook tests: "-crashfortest=segv|abort|terminate".
void CrashForTest(const std::wstring& how) {
  if (how == L"segv") {
    // The signal a bad pointer raises, without undefined behaviour the
    // sanitizer builds would stop at first.
    std::raise(SIGSEGV);
  } else if (how == L"abort") {
    std::abort();
  } else if (how == L"terminate") {
    std::terminate();
  }
}

}  // namespace

int main() {
  Platform::InstallCrashHook(&OnCrash);
  CurlGlobal curl;
  if (!curl.Ok()) {
    Settings().libcurlAvailable = false;
    ReportTask(L"libcurl初始化失败", L"", 0.0f, {{L"AB", Settings().AbGroup}});
  }

  Utils::InstanceLock guard(L"Installer_" + Settings().productEnglishName);
  if (!guard.Acquire()) return -1;

  const std::vector<std::wstring> arguments = Platform::ProcessArguments();
  Settings().ApplyArguments(arguments);
  Platform::NetworkOptions network;  // every transfer from here on, analytics included
  network.proxy = Utils::ToNarrow(Settings().Proxy, 65001);
  Platform::SetNetworkOptions(network);
  if (!Settings().LogFile.empty()) Utils::SetLogFile(Settings().LogFile);

  StartInstallerAnalytics(Settings().AnalyticsUrl);

  Utils::ArgumentMap options;
  options.ParseTokens(arguments);
  if (options.Has(L"-crashfortest")) CrashForTest(options.GetString(L"-crashfortest"));

  int exitCode = 0;
  if (options.Has(L"-silent")) {
    // Stage lines go to the caller's console or redirected output (Windows: a
    // GUI-subsystem program has no console of its own).
    Platform::ConnectStandardOutput();
    exitCode = RunSilentInstall(SilentOptionsFromArguments(options), stdout, stderr);
  } else {
    exitCode = RunInstallerWindow();
  }

  StopInstallerAnalytics();  // flushes what is queued; the rest waits in the data file
  return exitCode;
}
