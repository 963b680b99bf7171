// Which of the installer's locales the user's system asks for: the
// system's UI language identifier (a Windows language id) through the
// system-language table, or, where the system has no such identifier, its
// locale name ("de_AT.UTF-8") turned into one first.
#pragma once
#include <cstdint>
#include <string>

namespace Utils {

// Locale index (0..13) for a language id. Ids the table does not list fall
// back on their primary language when the installer has exactly one locale
// for it (German of Austria is German); anything else is 0, "en-US".
int SystemLanguageIndex(uint32_t languageId);
// The language id of an ISO 639 / ISO 3166 pair ("zh", "TW" → 0x0404); 0
// for a language the installer has no locale for.
uint32_t LanguageIdOfLocale(const std::string& language, const std::string& country);
// The locale index for this system: its UI language, else its locale name.
int SystemLanguageIndex();

}  // namespace Utils
