/*
 * Maps the system's language to one of the installer's locale indexes. A language id is looked up
 * in the exact table, then by its low ten bits in the primary-language table, else it gives 0. A
 * system that gives only a locale name has that name turned into an id by LanguageIdOfLocale
 * first.
 */
#include "skinui/language/system_language.h"

#include <cctype>

#include "platform/user_locale.h"

namespace Utils {
namespace {

struct IdRow {
  uint32_t id;
  int index;
};

// Exact language ids. Chinese needs its sublanguage: Simplified for the
// mainland and Singapore, Traditional for Taiwan, Hong Kong and Macao.
constexpr IdRow kExactIds[] = {
    {0x0409, 0}, {0x0804, 1}, {0x1004, 1}, {0x0004, 1}, {0x0404, 2}, {0x0C04, 2}, {0x1404, 2}, {0x7C04, 2},
    {0x0421, 3}, {0x041F, 4}, {0x0407, 5}, {0x040C, 6}, {0x0416, 8}, {0x0816, 8}, {0x0411, 9},
    {0x0412, 10}, {0x0415, 11}, {0x0413, 12}, {0x0813, 12}, {0x0410, 13}};

// Primary languages (the low ten bits) with one locale of their own.
constexpr IdRow kPrimaryLanguages[] = {{0x21, 3}, {0x1F, 4}, {0x07, 5}, {0x0C, 6}, {0x0A, 7}, {0x16, 8},
                                       {0x11, 9}, {0x12, 10}, {0x15, 11}, {0x13, 12}, {0x10, 13}};

struct LocaleRow {
  const char* language;
  uint32_t primary;
};

constexpr LocaleRow kLocaleLanguages[] = {{"en", 0x09}, {"zh", 0x04}, {"id", 0x21}, {"in", 0x21}, {"tr", 0x1F},
                                          {"de", 0x07}, {"fr", 0x0C}, {"es", 0x0A}, {"pt", 0x16}, {"ja", 0x11},
                                          {"ko", 0x12}, {"pl", 0x15}, {"nl", 0x13}, {"it", 0x10}};

struct SubRow {
  uint32_t primary;
  const char* country;
  uint32_t id;
};

// Countries whose sublanguage decides the locale.
constexpr SubRow kCountryIds[] = {{0x04, "CN", 0x0804}, {0x04, "SG", 0x1004}, {0x04, "TW", 0x0404},
                                  {0x04, "HK", 0x0C04}, {0x04, "MO", 0x1404}, {0x16, "BR", 0x0416},
                                  {0x16, "PT", 0x0816}};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

int SystemLanguageIndex(uint32_t languageId) {
  for (const IdRow& row : kExactIds)
    if (row.id == languageId) return row.index;
  // Chinese has no row here, so a Chinese id of an unlisted region gives 0; an unlisted 0x0C07
  // masks to 0x07 and gives index 5 (de-DE).
  for (const IdRow& row : kPrimaryLanguages)
    if (row.id == (languageId & 0x3FF)) return row.index;
  return 0;
}

uint32_t LanguageIdOfLocale(const std::string& language, const std::string& country) {
  // Language is compared in lower case and country in upper case: ("ZH", "tw") still gives 0x0404,
  // index 2.
  const std::string lang = Lower(language), land = Upper(country);
  uint32_t primary = 0;
  for (const LocaleRow& row : kLocaleLanguages)
    if (lang == row.language) primary = row.primary;
  // 0 matches no row in either table of SystemLanguageIndex, which then returns 0.
  if (primary == 0) return 0;
  // ("de", "AT") has no country row and returns 0x0407, which is index 5 in the exact table.
  for (const SubRow& row : kCountryIds)
    if (row.primary == primary && land == row.country) return row.id;
  // Chinese of an unnamed region reads as Simplified.
  if (primary == 0x04) return 0x0804;
  return 0x0400 | primary;  // the language's main sublanguage
}

int SystemLanguageIndex() {
  // An id of 0 is taken as none, and only then is the locale name read; if that fails too, the
  // result is 0.
  const uint32_t id = Platform::UserDefaultUILanguage();
  if (id != 0) return SystemLanguageIndex(id);
  std::string language, country;
  if (!Platform::UserDefaultLocale(language, country)) return 0;
  return SystemLanguageIndex(LanguageIdOfLocale(language, country));
}

}  // namespace Utils
