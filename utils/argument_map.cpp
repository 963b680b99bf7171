/*
 * Parses the command line into a key-to-value map and tracks every key that is looked up. Parse
 * splits the text and ParseTokens fills the map; each getter goes through Find, which records the
 * key in asked_ even when it is absent, so UnreadOptions can later list the given options that no
 * call ever read.
 */
#include "utils/argument_map.h"

#include <cerrno>
#include <climits>
#include <cwchar>

#include "platform/command_line.h"

namespace Utils {

void ArgumentMap::Parse(const std::wstring& commandLine) { ParseTokens(Platform::SplitCommandLine(commandLine)); }

void ArgumentMap::ParseTokens(const std::vector<std::wstring>& tokens) {
  for (const std::wstring& token : tokens) {
    const size_t eq = token.find(L'=');
    if (!token.empty() && token[0] == L'-' && eq != std::wstring::npos) {
      // Splits at the first '=', so "-dir=a=b" gives key "-dir" and value "a=b"; emplace keeps the
      // earlier value for a repeated key.
      values_.emplace(token.substr(0, eq), token.substr(eq + 1));
    } else {
      // Bare tokens, the program path included, become keys with empty values.
      values_.emplace(token, std::wstring());
    }
  }
}

std::map<std::wstring, std::wstring>::const_iterator ArgumentMap::Find(const std::wstring& key) const {
  asked_.insert(key);
  return values_.find(key);
}

std::vector<std::wstring> ArgumentMap::UnreadOptions() const {
  std::vector<std::wstring> unread;
  for (const auto& entry : values_)
    if (!entry.first.empty() && entry.first[0] == L'-' && asked_.count(entry.first) == 0) unread.push_back(entry.first);
  return unread;
}

std::wstring ArgumentMap::GetString(const std::wstring& key) const {
  const auto it = Find(key);
  return it == values_.end() ? std::wstring() : it->second;
}

int ArgumentMap::GetInt(const std::wstring& key) const {
  const auto it = Find(key);
  if (it == values_.end()) return 0;
  const wchar_t* begin = it->second.c_str();
  wchar_t* end = nullptr;
  errno = 0;
  const long long value = std::wcstoll(begin, &end, 10);
  // Trailing text after the digits is accepted: "12px" gives 12.
  if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX) return 0;
  return static_cast<int>(value);
}

bool ArgumentMap::GetBool(const std::wstring& key) const {
  const auto it = Find(key);
  return it != values_.end() && it->second == L"true";
}

double ArgumentMap::GetDouble(const std::wstring& key, double defaultValue) const {
  const auto it = Find(key);
  if (it == values_.end()) return defaultValue;
  const wchar_t* begin = it->second.c_str();
  wchar_t* end = nullptr;
  errno = 0;
  const double value = std::wcstod(begin, &end);
  if (end == begin || errno == ERANGE) return defaultValue;
  return value;
}

}  // namespace Utils
