// Every setting of the installer, declared once: its command-line option,
// its key in the settings file's [Install] section, its type, its built-in
// default, its help text and the field of InstallerSettings it fills. The
// defaults, the settings file, the command line, the usage text and the
// option check all read this table, so adding a setting is adding a row.
// Rows apply in table order (the order of the usage text and of warnings).
#pragma once
#include <string>
#include <vector>

#include "flow/installer_settings.h"

enum class SettingType {
  Text,      // any text, also empty
  Integer,   // a whole number (32-bit)
  Fraction,  // a finite decimal number, clamped into 0..1
  Boolean,   // "true" or "false"
};

// The field a setting fills; the field's type is the setting's type (a
// double is a fraction).
class SettingField {
 public:
  SettingField(std::wstring InstallerSettings::*field) : type_(SettingType::Text), text_(field) {}
  SettingField(int InstallerSettings::*field) : type_(SettingType::Integer), integer_(field) {}
  SettingField(double InstallerSettings::*field) : type_(SettingType::Fraction), fraction_(field) {}
  SettingField(bool InstallerSettings::*field) : type_(SettingType::Boolean), boolean_(field) {}

  SettingType Type() const { return type_; }
  // Only the one of the field's type may be called.
  std::wstring& Text(InstallerSettings& settings) const { return settings.*text_; }
  int& Integer(InstallerSettings& settings) const { return settings.*integer_; }
  double& Fraction(InstallerSettings& settings) const { return settings.*fraction_; }
  bool& Boolean(InstallerSettings& settings) const { return settings.*boolean_; }
  const std::wstring& Text(const InstallerSettings& settings) const { return settings.*text_; }
  int Integer(const InstallerSettings& settings) const { return settings.*integer_; }
  double Fraction(const InstallerSettings& settings) const { return settings.*fraction_; }
  bool Boolean(const InstallerSettings& settings) const { return settings.*boolean_; }

 private:
  SettingType type_;
  std::wstring InstallerSettings::*text_ = nullptr;
  int InstallerSettings::*integer_ = nullptr;
  double InstallerSettings::*fraction_ = nullptr;
  bool InstallerSettings::*boolean_ = nullptr;
};

// A built-in default, written as on the command line: fixed, or decided by
// the system the installer runs on.
class SettingDefault {
 public:
  SettingDefault(const wchar_t* text) : text_(text) {}
  SettingDefault(std::wstring (*fromSystem)()) : fromSystem_(fromSystem) {}
  std::wstring Text() const { return fromSystem_ != nullptr ? fromSystem_() : std::wstring(text_); }

 private:
  const wchar_t* text_ = L"";
  std::wstring (*fromSystem_)() = nullptr;
};

// A setting's own rule over a text or true/false value from the settings
// file or the command line (`where` names the key or the option), looked at
// before the value is stored: it may rewrite the text, or refuse it (false:
// the field keeps its value), saying why in `warnings` when the user should
// hear of it. Defaults never pass through rules: they are the maker's own.
using SettingRule = bool (*)(std::wstring& text, const std::wstring& where, std::vector<std::wstring>& warnings);

struct SettingRow {
  const wchar_t* option;       // "-downloadurl"
  const wchar_t* placeholder;  // "URL", in the usage text
  const wchar_t* iniKey;       // "DownloadUrl"; empty: the command line only
  SettingField field;
  SettingDefault defaultValue;
  const wchar_t* help;
  // The columns below are for the few settings that need them.
  // What a settings file without the key means; null: the default.
  const wchar_t* whenKeyMissing = nullptr;
  SettingRule rule = nullptr;  // text and true/false settings only
  // How the usage text shows a text default: null, in quotes; else as it
  // is, and an empty one as this ("off").
  const wchar_t* emptyDefaultShownAs = nullptr;
};

const std::vector<SettingRow>& SettingRows();
// Null when `option` is no setting's option.
const SettingRow* FindSettingRow(const std::wstring& option);

// The setting's value in `settings` as the command line writes it ("1",
// "0.7", "true", the text itself).
std::wstring SettingValueText(const SettingRow& row, const InstallerSettings& settings);
