// The user's default locale on Windows: ISO 639 language and ISO 3166
// country names of LOCALE_USER_DEFAULT.
#include <windows.h>

#include "platform/code_page.h"
#include "platform/user_locale.h"

namespace Platform {
namespace {

std::string LocaleText(LCTYPE what) {
  wchar_t buffer[16] = {};
  const int n = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, what, buffer, 16);
  return n > 1 ? WideToMultiByte(std::wstring(buffer, static_cast<size_t>(n - 1)), kCodePageUtf8) : std::string();
}

}  // namespace

bool UserDefaultLocale(std::string& language, std::string& country) {
  language = LocaleText(LOCALE_SISO639LANGNAME);
  country = LocaleText(LOCALE_SISO3166CTRYNAME);
  if (language.empty() || country.empty()) {
    language.clear();
    country.clear();
    return false;
  }
  return true;
}

uint32_t UserDefaultUILanguage() { return ::GetUserDefaultUILanguage(); }

}  // namespace Platform
