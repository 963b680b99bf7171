/*
 * Loads one locale's texts from the kept skin archive's language.json into the multi-language
 * string table and reads them back by id. The JSON root is an array or object of elements, each
 * with a numeric id and a string under each locale code. LoadLanguageTable picks the locale
 * through ChooseLocale, and ApplyConfiguredLanguage feeds it the language named in config.ini.
 */
#include "skinui/language/language_table.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/private_profile.h"
#include "skinui/multi_language.h"
#include "skinui/skin_archive.h"
#include "skinui/skin_resources.h"
#include "skinui/window_host.h"
#include "utils/text.h"

namespace Utils {
namespace {

constexpr int kDiskSpaceTextId = 104;
constexpr const wchar_t* kDiskSpaceFallback = L"安装目录所在磁盘的可用空间不足，至少需要 1 GB 可用空间，请选择其他安装目录。";

const std::array<std::string, kLocaleCount>& Locales() {
  static const std::array<std::string, kLocaleCount> locales = {
      "en-US", "zh-CN", "zh-TW", "id-ID", "tr-TR", "de-DE", "fr-FR",
      "es-ES", "pt-PT", "ja-JP", "ko-KR", "pl-PL", "nl-NL", "it-IT"};
  return locales;
}

int ChooseLocale(int defaultIndex, const std::wstring& languageName) {
  const bool defaultKnown = defaultIndex >= 0 && defaultIndex < kLocaleCount;
  // An empty name takes defaultIndex when it is in range, else 0. An unmatched name returns
  // defaultIndex unchecked, and LocaleCode turns an out-of-range index into an empty code, which
  // loads nothing.
  if (languageName.empty()) return defaultKnown ? defaultIndex : 0;
  const std::string narrow = ToNarrow(languageName, 0);
  // Matching is exact and case-sensitive: "de-de" matches no code.
  for (int i = 0; i < kLocaleCount; ++i) {
    if (Locales()[static_cast<size_t>(i)] == narrow) return i;
  }
  return defaultIndex;
}

// An id is a number with an integral value in int's range (5 and 5.0 alike).
bool TextId(const nlohmann::json& id, int& value) {
  if (!id.is_number()) return false;
  const double number = id.get<double>();
  // 5.5 fails the floor test and 3e9 is beyond int's range; either one drops the element.
  if (std::floor(number) != number || number < std::numeric_limits<int>::min() ||
      number > std::numeric_limits<int>::max())
    return false;
  value = static_cast<int>(number);
  return true;
}

void AddTexts(const nlohmann::json& element, const std::string& locale) {
  if (!element.is_object()) return;
  const auto text = element.find(locale);
  const auto id = element.find("id");
  int value = 0;
  if (text == element.end() || id == element.end() || !text->is_string() || !TextId(*id, value)) return;
  SkinUI::SetMultiLanguageText(value, Utf8ToWide(text->get_ref<const std::string&>()));
}

}  // namespace

std::string LocaleCode(int index) {
  if (index < 0 || index >= kLocaleCount) return std::string();
  return Locales()[static_cast<size_t>(index)];
}

std::wstring LocaleDisplayName(int index) {
  static const wchar_t* const names[kLocaleCount] = {
      L"English", L"简体中文", L"繁體中文", L"Bahasa Indonesia", L"Türkçe", L"Deutsch", L"Français",
      L"Español", L"Português", L"日本語", L"한국어", L"Polski", L"Nederlands", L"Italiano"};
  if (index < 0 || index >= kLocaleCount) return std::wstring();
  return names[index];
}

int LoadLanguageTable(int defaultIndex, const std::wstring& languageName) {
  const SkinUI::CSkinArchive* archive = SkinUI::CSkinResources::KeptArchive();
  if (!archive) return 0;
  uint32_t index = 0;
  uint64_t size = 0;
  if (!archive->FindItem(L"language.json", index, size)) return 0;
  if (size == 0 || size > SkinUI::kMaxSkinFileSize) return 0;
  // One zero byte follows the data; the parser is given only the first size bytes.
  std::vector<uint8_t> bytes(static_cast<size_t>(size) + 1, 0);
  if (!archive->ReadItem(index, bytes.data(), bytes.size())) return 0;

  const int chosen = ChooseLocale(defaultIndex, languageName);
  const std::string locale = LocaleCode(chosen);
  const char* begin = reinterpret_cast<const char*>(bytes.data());
  // Comments allowed; a table that does not parse adds nothing. The parser
  // is driven without a callback so only one of its variants is built in.
  nlohmann::json root;
  nlohmann::detail::json_sax_dom_parser<nlohmann::json> sax(root, false);
  // No callback, no exceptions, comments skipped; sax_parse's strict flag also fails input with
  // content after the JSON value.
  nlohmann::detail::parser<nlohmann::json, nlohmann::detail::iterator_input_adapter<const char*>> parser(
      nlohmann::detail::input_adapter(begin, begin + size), nullptr, false, true);
  // A failed parse may leave part of a tree in root; resetting it keeps the string table
  // unchanged.
  if (!parser.sax_parse(&sax, true)) root = nlohmann::json();
  if (!locale.empty() && (root.is_array() || root.is_object())) {
    // Iterating an object root visits its values, so its keys are ignored.
    for (const nlohmann::json& element : root) AddTexts(element, locale);
  }
  return chosen;
}

int ApplyConfiguredLanguage(const std::wstring& directory, SkinUI::CWindowHostUI* host) {
  const std::wstring path =
      directory.empty() ? std::wstring(L"config.ini") : Platform::JoinPath(directory, L"config.ini");
  std::wstring language;
  // Without config.ini, language stays empty and index 0 is used; a file without the key reads as
  // en-US, which is also index 0.
  if (Platform::FileExists(path)) language = Platform::GetProfileString(L"Install", L"Language", L"en-US", path, 260);
  const int index = LoadLanguageTable(0, language);
  // Only a layout is requested: control texts are not re-applied, unlike in ApplyLanguage.
  if (host) host->NeedUpdate();
  return index;
}

std::optional<std::wstring> MultiLanguageText(int id) {
  const std::wstring* text = SkinUI::FindMultiLanguageText(id);
  if (!text) return std::nullopt;
  // A copy, so the text stays valid after the table changes.
  return *text;
}

std::wstring DiskSpaceText() {
  const std::wstring* text = SkinUI::FindMultiLanguageText(kDiskSpaceTextId);
  return text ? *text : std::wstring(kDiskSpaceFallback);
}

}  // namespace Utils
