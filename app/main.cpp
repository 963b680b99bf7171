// velmora-setup: the installer's process entry. For now only the silent
// install runs here; the window arrives with the UI.
#include <cstdio>
#include <string>
#include <vector>

#include "app/installer_reports.h"
#include "app/installer_settings.h"
#include "app/silent_install.h"
#include "download/curl_global.h"
#include "platform/console_output.h"
#include "platform/process_info.h"
#include "utils/argument_map.h"
#include "utils/log_file.h"
#include "utils/system_probes.h"

int main() {
  CurlGlobal curl;
  if (!curl.Ok()) {
    Settings().libcurlAvailable = false;
    ReportTask(L"libcurl初始化失败", L"", 0.0f, {{L"AB", Settings().AbGroup}});
  }

  Utils::InstanceLock guard(L"Installer_" + Settings().productEnglishName);
  if (!guard.Acquire()) return -1;

  const std::vector<std::wstring> arguments = Platform::ProcessArguments();
  Settings().ApplyArguments(arguments);
  if (!Settings().LogFile.empty()) Utils::SetLogFile(Settings().LogFile);

  StartInstallerAnalytics(Settings().AnalyticsUrl);

  int exitCode = 2;
  Utils::ArgumentMap options;
  options.ParseTokens(arguments);
  if (options.Has(L"-silent")) {
    // Stage lines go to the caller's console or redirected output (Windows: a
    // GUI-subsystem program has no console of its own).
    Platform::ConnectStandardOutput();
    exitCode = RunSilentInstall(SilentOptionsFromArguments(options), stdout, stderr);
  } else {
    std::fputs("velmora-setup: the installer window is not available yet; use -silent [-instdir=DIR] "
               "[-downloadurl=URL] [other options]\n",
               stderr);
  }

  StopInstallerAnalytics();  // flushes what is queued; the rest waits in the data file

  return exitCode;
}
