/*
 * Builds the installer's settings record from the rows in SettingRows(). The constructor stores
 * each row's default, LoadSettingsFile overlays the "Install" section of the settings file next to
 * the executable, and ApplyArguments overlays the command-line options present. Text and
 * true/false values go through each row's rule, which may refuse a value and add a warning.
 * Fractions are clamped to [0, 1]. Settings() builds one shared record on first use. The rest
 * names the OS version and picks the download route that replaces "${ROUTE}".
 */
#include "flow/installer_settings.h"

#include <charconv>
#include <cmath>
#include <cwchar>
#include <string>
#include <system_error>

#include "flow/setting_table.h"
#include "platform/file_system.h"
#include "platform/os_version.h"
#include "platform/private_profile.h"
#include "platform/process_info.h"
#include "utils/argument_map.h"
#include "utils/text.h"
#include "utils/wide_format.h"

const wchar_t* const kBuiltInDownloadUrl = L"https://download.velmora.com/software/458";
const wchar_t* const kSettingsFileName = L"PelkoInstallerConfig.ini";

namespace {

constexpr const wchar_t* kSection = L"Install";
// The string buffer passed to the profile reader, terminator included.
constexpr size_t kValueBufferChars = 260;

// -0.2 gives 0.0 and 1.5 gives 1.0. NaN fails both comparisons and is returned unchanged.
double ClampFraction(double value) { return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value); }

enum class NumberParse { Number, NotANumber, OutOfRange };

// The settings file's reading of a decimal number: leading white space
// skipped, the longest valid prefix used. Only digits may start the number,
// so "inf" and "nan" are not numbers here.
NumberParse ParseLeadingDecimal(const std::wstring& text, double& value) {
  size_t i = 0;
  while (i < text.size() && std::wstring(L" \t\n\v\f\r").find(text[i]) != std::wstring::npos) ++i;
  std::string ascii;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
    // A leading '+' is dropped because from_chars does not accept one; '-' is kept.
    if (text[i] == L'-') ascii += '-';
    ++i;
  }
  const size_t digitsFrom = i;
  // Copying stops at the first non-ASCII character; from_chars then stops at the first character
  // that cannot be part of the number.
  for (; i < text.size() && text[i] < 0x80; ++i) ascii += static_cast<char>(text[i]);
  if (digitsFrom >= text.size()) return NumberParse::NotANumber;
  const wchar_t first = text[digitsFrom];
  // "  -0.5abc" passes on '0' and parses as -0.5. ".5" passes because a digit follows the dot,
  // while "nan", "." and "" do not pass.
  const bool startsLikeNumber = (first >= L'0' && first <= L'9') ||
                                (first == L'.' && digitsFrom + 1 < text.size() && text[digitsFrom + 1] >= L'0' &&
                                 text[digitsFrom + 1] <= L'9');
  if (!startsLikeNumber) return NumberParse::NotANumber;
  const char* begin = ascii.data();
  const auto result = std::from_chars(begin, begin + ascii.size(), value, std::chars_format::general);
  // A value such as "1e999" is out of range and is reported as such, not as a number.
  if (result.ec == std::errc::result_out_of_range) return NumberParse::OutOfRange;
  if (result.ec != std::errc() || result.ptr == begin) return NumberParse::NotANumber;
  return NumberParse::Number;
}

// A default, read as its type (the table writes defaults as the command
// line does).
void StoreDefault(const SettingRow& row, const std::wstring& text, InstallerSettings& settings) {
  switch (row.field.Type()) {
    case SettingType::Text: row.field.Text(settings) = text; break;
    // Integers are read base 10 and fractions with wcstod. Text with no number gives 0.
    case SettingType::Integer: row.field.Integer(settings) = static_cast<int>(std::wcstol(text.c_str(), nullptr, 10)); break;
    case SettingType::Fraction: row.field.Fraction(settings) = std::wcstod(text.c_str(), nullptr); break;
    // Only the exact text "true" is true; "TRUE" and "1" are false.
    case SettingType::Boolean: row.field.Boolean(settings) = text == L"true"; break;
  }
}

// A text or true/false value from the settings file or the command line
// (`where` names the key or the option), once the row's rule allows it.
void StoreText(const SettingRow& row, std::wstring text, const std::wstring& where, InstallerSettings& settings) {
  // A refused value leaves the field as it was. The rule may write a warning naming `where`.
  if (row.rule != nullptr && !row.rule(text, where, settings.warnings)) return;
  if (row.field.Type() == SettingType::Boolean) {
    row.field.Boolean(settings) = text == L"true";
  } else {
    row.field.Text(settings) = text;
  }
}

// Every key of the table is read; a missing one gives the row's text for it.
void ReadFromFile(const SettingRow& row, const std::wstring& file, InstallerSettings& settings) {
  const std::wstring key = row.iniKey;
  // A row's whenKeyMissing text takes precedence over its default for an absent key.
  const std::wstring missing =
      row.whenKeyMissing != nullptr ? std::wstring(row.whenKeyMissing) : row.defaultValue.Text();
  if (row.field.Type() == SettingType::Integer) {
    // The system's own reading of whole numbers (its short buffer, its wrap-around).
    row.field.Integer(settings) =
        Platform::GetProfileInt(kSection, key, static_cast<int>(std::wcstol(missing.c_str(), nullptr, 10)), file);
    return;
  }
  const std::wstring text = Platform::GetProfileString(kSection, key, missing, file, kValueBufferChars);
  if (row.field.Type() != SettingType::Fraction) {
    StoreText(row, text, key, settings);
    return;
  }
  double fraction = 0.0;
  switch (ParseLeadingDecimal(text, fraction)) {
    case NumberParse::Number: row.field.Fraction(settings) = ClampFraction(fraction); break;
    // Text with no leading number, an empty value included, gives 0.0, not the default.
    case NumberParse::NotANumber: row.field.Fraction(settings) = 0.0; break;
    // An overflowing number such as "1e999" restores the table default.
    case NumberParse::OutOfRange: StoreDefault(row, row.defaultValue.Text(), settings); break;
  }
}

}  // namespace

InstallerSettings::InstallerSettings() {
  for (const SettingRow& row : SettingRows()) StoreDefault(row, row.defaultValue.Text(), *this);
}

void InstallerSettings::LoadSettingsFile(const std::wstring& executablePath) {
  const std::wstring exe = executablePath.empty() ? Platform::ExecutablePath() : executablePath;
  // Without the executable's path there is no folder to look in (and no
  // file name to record): the defaults stay.
  if (!exe.empty()) {
    installerFileName = Platform::FileNameOf(exe);
    // A bare file name is as long as the path, so the settings file is then looked up by name
    // alone, relative to the working directory.
    const bool inFolder = installerFileName.size() != exe.size();
    const std::wstring file =
        inFolder ? Platform::JoinPath(Platform::ParentFolder(exe), kSettingsFileName) : std::wstring(kSettingsFileName);
    if (Platform::FileExists(file)) {
      for (const SettingRow& row : SettingRows())
        if (row.iniKey[0] != L'\0') ReadFromFile(row, file, *this);
    }
  }
  // These two are set after the file is read, so the file cannot change them.
  productEnglishName = L"Velmora";
  installerVersion = L"1.7.9";
}

void InstallerSettings::ApplyArguments(const std::vector<std::wstring>& tokens) {
  Utils::ArgumentMap args;
  args.ParseTokens(tokens);
  ApplyArguments(args);
}

void InstallerSettings::ApplyArguments(const Utils::ArgumentMap& args) {
  for (const SettingRow& row : SettingRows()) {
    // Only options given on the command line change a field; all others keep the file or default
    // value.
    if (!args.Has(row.option)) continue;
    switch (row.field.Type()) {
      // Integer options are stored as GetInt returns them, without range checks or rules.
      case SettingType::Integer: row.field.Integer(*this) = args.GetInt(row.option); break;
      case SettingType::Fraction: {
        // Text that is no number gives back the current value; infinities and
        // NaN would make the progress meaningless, so they change nothing either.
        const double fraction = args.GetDouble(row.option, row.field.Fraction(*this));
        if (std::isfinite(fraction)) row.field.Fraction(*this) = ClampFraction(fraction);
        break;
      }
      case SettingType::Text:
      case SettingType::Boolean: StoreText(row, args.GetString(row.option), row.option, *this); break;
    }
  }
}

InstallerSettings& Settings() {
  // The record is built and the settings file read once, on the first call. Later calls return
  // that same object, and command-line arguments must be applied to it separately.
  static InstallerSettings settings = [] {
    InstallerSettings initial;
    initial.LoadSettingsFile();
    return initial;
  }();
  return settings;
}

std::wstring ResolveDownloadUrlFor(const std::wstring& url, const std::wstring& versionName) {
  const std::wstring marker = L"${ROUTE}";
  // A URL without the marker is returned as it is.
  if (url.find(marker) == std::wstring::npos) return url;
  // "XP" is matched anywhere in the name, so "XP", "XP+" and "XP-" all take the XP route, while
  // "Vista" does not.
  const bool xpFamily = versionName.find(L"XP") != std::wstring::npos;
  return Utils::ReplaceAll(url, marker, xpFamily ? L"download_silent_xp" : L"download_silent");
}

std::wstring ResolveDownloadUrl(const std::wstring& url) {
  // The OS is queried only when the URL holds the marker.
  if (url.find(L"${ROUTE}") == std::wstring::npos) return url;
  std::wstring family;
  std::wstring version;
  OsVersionName(family, version);
  return ResolveDownloadUrlFor(url, version);
}

void OsVersionName(std::wstring& family, std::wstring& version) {
  if (!Platform::IsWindows()) {
    family = Platform::OsFamilyName();
    version = Platform::KernelRelease();
    return;
  }
  family = L"Windows";
  const Platform::OsVersionNumbers numbers = Platform::QueryWindowsVersion();
  version = numbers.available
                ? WindowsVersionName(numbers.major, numbers.minor, numbers.build & 0xFFFFu, numbers.server2003R2)
                : L"XP-";
}

std::wstring WindowsVersionName(unsigned major, unsigned minor, unsigned build, bool server2003R2) {
  // Versions below 5 are grouped as "XP-", and unknown 5.x minors as "XP+".
  if (major < 5) return L"XP-";
  if (major == 5) {
    if (minor == 0) return L"2K";
    if (minor == 1) return L"XP";
    if (minor == 2) return server2003R2 ? L"Server 2003 R2" : L"Server 2003";
    return L"XP+";
  }
  if (major == 6) {
    switch (minor) {
      case 0: return L"Vista";
      case 1: return L"7";
      case 2: return L"8";
      case 3: return L"8.1";
      default: return L"8.1+";
    }
  }
  // Major 10 with a non-zero minor gives "10+".
  if (major == 10) return minor == 0 ? L"10" : L"10+";
  // Majors 7 to 9 and above 10 are printed in full, for example 11, 2, 100 gives "11.2.100".
  return Utils::FormatWide(L"%u.%u.%u", major, minor, build);
}
