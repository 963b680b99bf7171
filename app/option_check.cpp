/*
 * Checks the command line's options before and after the rest of the program reads them.
 * RefuseUnparsableValues compares each option in the setting table with its type, and it reports
 * and erases any value that does not parse. ReportUnknownOptions runs later, once every reader has
 * marked what it read, and reports the names no table knows and the bare words. AsksForHelp and
 * AsksForVersion scan the raw tokens and skip token 0.
 */
#include "app/option_check.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "app/entry_options.h"
#include "flow/setting_table.h"
#include "utils/text.h"

namespace {

// The leading-space test is needed because wcstoll skips whitespace itself. The whole text must be
// used, and the value must fit an int: " 5", "5x" and "2147483648" all fail.
bool IsWholeNumber(const std::wstring& text) {
  if (text.empty() || std::iswspace(text[0])) return false;
  wchar_t* end = nullptr;
  errno = 0;
  const long long value = std::wcstoll(text.c_str(), &end, 10);
  return *end == L'\0' && errno != ERANGE && value >= INT_MIN && value <= INT_MAX;
}

// Text such as "inf" and "nan" parses, but isfinite rejects it. "1e999" sets ERANGE, and "1.5 " is
// refused because its trailing space is left unread.
bool IsFiniteNumber(const std::wstring& text) {
  if (text.empty() || std::iswspace(text[0])) return false;
  wchar_t* end = nullptr;
  errno = 0;
  const double value = std::wcstod(text.c_str(), &end);
  return *end == L'\0' && errno != ERANGE && std::isfinite(value);
}

// What the option expects, when `value` is not it; empty when it fits.
std::string Expected(SettingType type, const std::wstring& value) {
  switch (type) {
    case SettingType::Integer: return IsWholeNumber(value) ? "" : "a whole number";
    case SettingType::Fraction: return IsFiniteNumber(value) ? "" : "a number";
    // Only the exact lowercase spellings pass, so "True" and "1" are refused.
    case SettingType::Boolean: return value == L"true" || value == L"false" ? "" : "true or false";
    case SettingType::Text: break;
  }
  return "";
}

// The scan starts at index 1 because token 0 is the program path.
bool IsToken(const std::vector<std::wstring>& tokens, std::initializer_list<const wchar_t*> spellings) {
  for (size_t i = 1; i < tokens.size(); ++i)
    for (const wchar_t* spelling : spellings) {
      const std::wstring& token = tokens[i];
      // "-help" and "-help=anything" alike, as the option map reads them.
      if (token == spelling || Utils::StartsWith(token, std::wstring(spelling) + L"=")) return true;
    }
  return false;
}

}  // namespace

std::vector<std::string> RefuseUnparsableValues(Utils::ArgumentMap& args) {
  std::vector<std::string> problems;
  for (const SettingRow& row : SettingRows()) {
    if (!args.Has(row.option)) continue;
    const std::wstring value = args.GetString(row.option);
    const std::string expected = Expected(row.field.Type(), value);
    if (expected.empty()) continue;
    problems.push_back("velmora-setup: bad value in " + Utils::WideToUtf8(row.option) + "=" +
                       Utils::WideToUtf8(value) + " (" + expected + " is expected); see --help");
    // Erasing the option means no reader sees the bad value, so the setting keeps the value it had
    // from the settings file or its default.
    args.Erase(row.option);
  }
  return problems;
}

std::vector<std::string> ReportUnknownOptions(const Utils::ArgumentMap& args, const std::vector<std::wstring>& tokens) {
  std::vector<std::string> problems;
  for (const std::wstring& name : args.UnreadOptions()) {
    if (IsKnownOption(name)) continue;
    problems.push_back("velmora-setup: unknown option " + Utils::WideToUtf8(name) + "; see --help");
  }
  for (size_t i = 1; i < tokens.size(); ++i) {
    const std::wstring& token = tokens[i];
    // Tokens that begin with '-' are options and were judged by the loop above. "/?" is the help
    // spelling, and an empty token says nothing.
    if (token.empty() || token[0] == L'-' || token == L"/?") continue;
    problems.push_back("velmora-setup: unknown argument " + Utils::WideToUtf8(token) +
                       " (options begin with \"-\"); see --help");
  }
  return problems;
}

bool AsksForHelp(const std::vector<std::wstring>& tokens) {
  return IsToken(tokens, {L"-help", L"--help", L"-h", L"/?"});
}

bool AsksForVersion(const std::vector<std::wstring>& tokens) { return IsToken(tokens, {L"-version", L"--version"}); }
