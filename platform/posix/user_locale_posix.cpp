/*
 * Reads language and country from the first non-empty variable among LC_ALL, LC_MESSAGES and LANG;
 * the UI language is always reported as 0.
 */
#include "platform/user_locale.h"

#include <cstdlib>

namespace Platform {

bool UserDefaultLocale(std::string& language, std::string& country) {
  language.clear();
  country.clear();
  std::string value;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* set = std::getenv(name);
    if (set && *set) {
      value = set;
      break;
    }
  }
  const size_t cut = value.find_first_of(".@");
  if (cut != std::string::npos) value.resize(cut);
  const size_t underscore = value.find('_');
  // For example, "de_AT.UTF-8@euro" is cut to "de_AT", giving "de" and "AT". "C" has no
  // underscore, so it returns false with both outputs cleared.
  if (underscore == std::string::npos || underscore == 0 || underscore + 1 == value.size()) return false;
  language = value.substr(0, underscore);
  country = value.substr(underscore + 1);
  return true;
}

uint32_t UserDefaultUILanguage() { return 0; }

}  // namespace Platform
