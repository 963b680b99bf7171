#include "flow/setting_table.h"

#include "platform/code_signature.h"
#include "utils/test_switches.h"
#include "utils/wide_format.h"

namespace {

// "${ROUTE}" in a package URL names this system's download route.
bool ResolveRoute(std::wstring& url, const std::wstring&, std::vector<std::wstring>&) {
  url = ResolveDownloadUrl(url);
  return true;
}

// A name that must stay one: no separator of either kind and no ".." that
// would climb out of the folder it is put into.
bool PlainName(std::wstring& text, const std::wstring& where, std::vector<std::wstring>& warnings) {
  if (text.find_first_of(L"/\\:") == std::wstring::npos && text.find(L"..") == std::wstring::npos &&
      text.find(L'\0') == std::wstring::npos)
    return true;
  warnings.push_back(where + L" is ignored: it must be a plain name (no separators, no \"..\")");
  return false;
}

// A path without a ".." step (the log is opened as administrator).
bool NoParentStep(std::wstring& path, const std::wstring& where, std::vector<std::wstring>& warnings) {
  bool climbs = path.find(L'\0') != std::wstring::npos;
  std::wstring step;
  for (const wchar_t c : path + L"/") {
    if (c == L'/' || c == L'\\') {
      climbs = climbs || step == L"..";
      step.clear();
    } else {
      step += c;
    }
  }
  if (!climbs) return true;
  warnings.push_back(where + L" is ignored: a log path must not climb with \"..\"");
  return false;
}

// A security switch: only the exact words change it, so a typo never turns
// the check off. Test builds run the unsigned demo packages; a published
// installer checks every package, whatever a file beside it or its command
// line says.
bool SignatureSwitch(std::wstring& text, const std::wstring& where, std::vector<std::wstring>& warnings) {
  if (!Utils::kBuildHasTestSwitches) {
    if (text == L"false")
      warnings.push_back(where + L"=false is ignored: this installer always checks the package's signature");
    return false;
  }
  return text == L"true" || text == L"false";
}

// The maker's endpoint, with this system's route.
std::wstring BuiltInDownloadUrl() { return ResolveDownloadUrl(kBuiltInDownloadUrl); }

// On where the system checks program signatures.
std::wstring SignatureCheckByDefault() { return Platform::ProgramSignaturesSupported() ? L"true" : L"false"; }

}  // namespace

const std::vector<SettingRow>& SettingRows() {
  using S = InstallerSettings;
  static const std::vector<SettingRow> rows = {
      {L"-downloadurl", L"URL", L"DownloadUrl", &S::DownloadUrl, &BuiltInDownloadUrl,
       L"the package's URL; \"${ROUTE}\" in it becomes download_silent (download_silent_xp on Windows XP)",
       nullptr, &ResolveRoute, L""},
      {L"-downloadtype", L"N", L"DownloadType", &S::DownloadType, L"1",
       L"the download engine: 1 one libcurl stream with resume, 2 the system's URL download, "
       L"3 two ranged parts with an MD5 check; any other number works as 1"},
      {L"-downloadscale", L"X", L"DownloadScale", &S::DownloadScale, L"0.7",
       L"the download's share of the progress bar, 0 to 1 (clamped)"},
      {L"-ischecknet", L"BOOL", L"IsCheckNet", &S::IsCheckNet, L"false",
       L"check the network before installing (a settings file without the key turns it on)", L"true"},
      {L"-isenableappanalytics", L"BOOL", L"IsEnableAppAnalytics", &S::IsEnableAppAnalytics, L"true",
       L"send analytics reports"},
      {L"-dlappnamesuffix", L"TEXT", L"DlAppNameSuffix", &S::DlAppNameSuffix, L".downloader",
       L"the suffix of the application name analytics reports", nullptr, &PlainName},
      {L"-dlappversion", L"TEXT", L"m_DlAppVersion", &S::m_DlAppVersion, L"",
       L"the downloader version analytics reports"},
      {L"-instcmd", L"TEXT", L"InstCmd", &S::InstCmd, L"",
       L"extra arguments for the elevated package, passed unchecked (for administrators)"},
      {L"-analyticsurl", L"URL", L"AnalyticsUrl", &S::AnalyticsUrl, L"",
       L"the analytics collector; without one, records wait in the analytics folder for a later run"},
      {L"-log", L"FILE", L"LogFile", &S::LogFile, L"", L"append every log record to FILE (UTF-8, one line each)",
       nullptr, &NoParentStep, L"off"},
      {L"-proxy", L"URL", L"Proxy", &S::Proxy, L"",
       L"the proxy of every transfer; \"direct\" for none (default: the system's proxy on Windows, the "
       L"proxy environment variables elsewhere)",
       nullptr, nullptr, L"the system's"},
      // A file without the key leaves the check as it is.
      {L"-requiresignedpackage", L"BOOL", L"RequireSignedPackage", &S::RequireSignedPackage, &SignatureCheckByDefault,
       L"run the package and the old uninstaller only when signed by the maker (Windows; always on in a release build)",
       L"", &SignatureSwitch},
      {L"-language", L"N", L"", &S::installerLanguageIndex, L"-1",
       L"the window's language: 0=en-US, 1=zh-CN, 2=zh-TW, 3=id-ID, 4=tr-TR, 5=de-DE, 6=fr-FR, 7=es-ES, "
       L"8=pt-PT, 9=ja-JP, 10=ko-KR, 11=pl-PL, 12=nl-NL, 13=it-IT (-1: the system's; an existing "
       L"installation's language wins)"},
      {L"-insnew", L"BOOL", L"", &S::installNewOverRunning, L"false",
       L"install over a running product: no prompts, the install waits for the product to exit"},
  };
  return rows;
}

const SettingRow* FindSettingRow(const std::wstring& option) {
  for (const SettingRow& row : SettingRows())
    if (option == row.option) return &row;
  return nullptr;
}

std::wstring SettingValueText(const SettingRow& row, const InstallerSettings& settings) {
  switch (row.field.Type()) {
    case SettingType::Text: return row.field.Text(settings);
    case SettingType::Integer: return std::to_wstring(row.field.Integer(settings));
    case SettingType::Fraction: return Utils::FormatWide(L"%g", row.field.Fraction(settings));
    case SettingType::Boolean: return row.field.Boolean(settings) ? L"true" : L"false";
  }
  return std::wstring();
}
