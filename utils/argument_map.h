// The command line's options: "-key=value" tokens, first occurrence wins,
// keys compared case-sensitively with their leading "-". The map remembers
// every key it was asked about, so the options nobody reads can be found.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Utils {

class ArgumentMap {
 public:
  // Splits with the Windows argument rules, then reads the tokens.
  void Parse(const std::wstring& commandLine);
  // Reads already split tokens (the program path included).
  void ParseTokens(const std::vector<std::wstring>& tokens);

  bool Has(const std::wstring& key) const { return Find(key) != values_.end(); }
  std::wstring GetString(const std::wstring& key) const;
  // Base-10 32-bit; 0 when absent, not a number or out of range.
  int GetInt(const std::wstring& key) const;
  // True only for the exact value "true".
  bool GetBool(const std::wstring& key) const;
  // `defaultValue` when absent, not a number or out of range.
  double GetDouble(const std::wstring& key, double defaultValue) const;

  // Forgets an option (one whose value was refused), as if it was not given.
  void Erase(const std::wstring& key) { values_.erase(key); }
  // The option keys (those beginning with "-") that were given but never
  // asked about through Has or a getter.
  std::vector<std::wstring> UnreadOptions() const;
  // Every key asked about so far, given or not.
  const std::set<std::wstring>& AskedKeys() const { return asked_; }

 private:
  std::map<std::wstring, std::wstring>::const_iterator Find(const std::wstring& key) const;

  std::map<std::wstring, std::wstring> values_;
  mutable std::set<std::wstring> asked_;
};

}  // namespace Utils
