// The user's default locale as ISO 639 language and ISO 3166 country codes.
// POSIX: the first of LC_ALL, LC_MESSAGES, LANG that is set, read as
// "ll_CC[.codeset][@modifier]"; "C", "POSIX" or a value without a country
// give false.
#pragma once
#include <cstdint>
#include <string>

namespace Platform {

bool UserDefaultLocale(std::string& language, std::string& country);
// The user's UI language as a Windows language id (0x0804 ...); 0 where
// the system has none (POSIX: use the locale name instead).
uint32_t UserDefaultUILanguage();

}  // namespace Platform
