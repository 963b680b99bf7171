/*
 * Builds the installer's single option table, which both the usage text and the option check read,
 * with a finder and a test for hidden options. Each settings row carries a function that formats
 * its built-in default from a settings record. Entry-point rows carry null there and give their
 * default in the meaning text. The table is a function-local static, so pointers into it stay
 * valid for the whole run.
 */
#include "app/installer_options.h"

#include <cstdio>

#include "flow/installer_settings.h"
#include "utils/test_switches.h"

namespace {

using Kind = InstallerOption::Kind;

// Text defaults are quoted so an empty default still shows as "".
std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }
std::wstring YesNo(bool value) { return value ? L"true" : L"false"; }
// %g drops trailing zeros: 0.8 prints "0.8" and 1.0 prints "1". 32 wide characters fit any %g
// output of a double.
std::wstring Decimal(double value) {
  wchar_t text[32];
  std::swprintf(text, sizeof text / sizeof text[0], L"%g", value);
  return text;
}

}  // namespace

const std::vector<InstallerOption>& InstallerOptions() {
  // Rows with an empty settings key, such as -language and -insnew, can only be set on the command
  // line. Empty settings are given a word instead of blank text: the log default shows "off" and
  // the proxy shows "the system's". The download URL is the only text default printed without
  // quotes.
  static const std::vector<InstallerOption> options = {
      {L"-downloadurl", L"URL", Kind::Text, L"DownloadUrl",
       L"the package's URL; \"${ROUTE}\" in it becomes download_silent (download_silent_xp on Windows XP)",
       [](const InstallerSettings& s) { return s.DownloadUrl; }},
      {L"-downloadtype", L"N", Kind::Integer, L"DownloadType",
       L"the download engine: 1 one libcurl stream with resume, 2 the system's URL download, "
       L"3 two ranged parts with an MD5 check; any other number works as 1",
       [](const InstallerSettings& s) { return std::to_wstring(s.DownloadType); }},
      {L"-downloadscale", L"X", Kind::Number, L"DownloadScale",
       L"the download's share of the progress bar, 0 to 1 (clamped)",
       [](const InstallerSettings& s) { return Decimal(s.DownloadScale); }},
      {L"-ischecknet", L"BOOL", Kind::Boolean, L"IsCheckNet",
       L"check the network before installing (a settings file without the key turns it on)",
       [](const InstallerSettings& s) { return YesNo(s.IsCheckNet); }},
      {L"-isenableappanalytics", L"BOOL", Kind::Boolean, L"IsEnableAppAnalytics", L"send analytics reports",
       [](const InstallerSettings& s) { return YesNo(s.IsEnableAppAnalytics); }},
      {L"-dlappnamesuffix", L"TEXT", Kind::Text, L"DlAppNameSuffix",
       L"the suffix of the application name analytics reports",
       [](const InstallerSettings& s) { return Quoted(s.DlAppNameSuffix); }},
      {L"-dlappversion", L"TEXT", Kind::Text, L"m_DlAppVersion", L"the downloader version analytics reports",
       [](const InstallerSettings& s) { return Quoted(s.m_DlAppVersion); }},
      {L"-instcmd", L"TEXT", Kind::Text, L"InstCmd", L"extra arguments for the elevated package, passed unchecked (for administrators)",
       [](const InstallerSettings& s) { return Quoted(s.InstCmd); }},
      {L"-analyticsurl", L"URL", Kind::Text, L"AnalyticsUrl",
       L"the analytics collector; without one, records wait in the analytics folder for a later run",
       [](const InstallerSettings& s) { return Quoted(s.AnalyticsUrl); }},
      {L"-log", L"FILE", Kind::Text, L"LogFile", L"append every log record to FILE (UTF-8, one line each)",
       [](const InstallerSettings& s) { return s.LogFile.empty() ? std::wstring(L"off") : s.LogFile; }},
      {L"-proxy", L"URL", Kind::Text, L"Proxy",
       L"the proxy of every transfer; \"direct\" for none (default: the system's proxy on Windows, the "
       L"proxy environment variables elsewhere)",
       [](const InstallerSettings& s) { return s.Proxy.empty() ? std::wstring(L"the system's") : s.Proxy; }},
      {L"-requiresignedpackage", L"BOOL", Kind::Boolean, L"RequireSignedPackage",
       L"run the package and the old uninstaller only when signed by the maker (Windows; always on in a release build)",
       [](const InstallerSettings& s) { return YesNo(s.RequireSignedPackage); }},
      {L"-language", L"N", Kind::Integer, L"",
       L"preselect this entry of the window's language list (-1: none chosen)",
       [](const InstallerSettings& s) { return std::to_wstring(s.installerLanguageIndex); }},
      {L"-insnew", L"BOOL", Kind::Boolean, L"",
       L"install over a running product: no prompts, the install waits for the product to exit",
       [](const InstallerSettings& s) { return YesNo(s.installNewOverRunning); }},

      {L"-silent", L"", Kind::Flag, L"", L"install without a window (the one-click install); see Silent mode", nullptr},
      {L"-instdir", L"DIR", Kind::Text, L"",
       L"with -silent: install into DIR as it is (default: the folder of an existing installation, else the "
       L"default folder below)",
       nullptr},
      {L"-verbose", L"", Kind::Flag, L"",
       L"copy every log record to standard error (VELMORA_DEBUG=1 does the same)", nullptr},
      {L"-help", L"", Kind::Flag, L"", L"this text (also --help, -h and /?)", nullptr},
      {L"--help", L"", Kind::Flag, L"", L"", nullptr},
      {L"-h", L"", Kind::Flag, L"", L"", nullptr},
      {L"-version", L"", Kind::Flag, L"", L"the installer's version and platform (also --version)", nullptr},
      {L"--version", L"", Kind::Flag, L"", L"", nullptr},
  };
  return options;
}

// The match is a linear, exact and case-sensitive name comparison. The returned pointer points
// into the static table, so the caller must not free it.
const InstallerOption* FindInstallerOption(const std::wstring& name) {
  for (const InstallerOption& option : InstallerOptions())
    if (name == option.name) return &option;
  return nullptr;
}

// "-crashfortest" is not in the table, so FindInstallerOption returns null for it even in test
// builds. Callers need this check as well.
bool IsHiddenInstallerOption(const std::wstring& name) {
  return Utils::kBuildHasTestSwitches && name == L"-crashfortest";
}
