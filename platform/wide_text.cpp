/*
 * Converts between UTF-8 or UTF-16 and wide text by choosing char16_t or char32_t to match
 * wchar_t, running the shared unit templates on that type, and copying the resulting units into or
 * out of std::wstring.
 */
#include "platform/wide_text.h"

#include <type_traits>

#include "platform/unicode_units.h"

namespace Platform {
namespace {

// The unit type whose width matches wchar_t's on this target.
using WideUnit = std::conditional_t<sizeof(wchar_t) == 2, char16_t, char32_t>;
static_assert(sizeof(WideUnit) == sizeof(wchar_t), "wchar_t is 16 or 32 bits");

std::wstring ToWide(const std::basic_string<WideUnit>& units) { return std::wstring(units.begin(), units.end()); }

}  // namespace

bool Utf8ToWide(std::string_view utf8, std::wstring& out) {
  std::basic_string<WideUnit> units;
  const bool ok = Unicode::Utf8ToUnits(utf8, units);
  // On failure Utf8ToUnits has already cleared `units`, so `out` ends empty rather than partly
  // filled.
  out = ToWide(units);
  return ok;
}

std::wstring Utf8ToWideReplacing(std::string_view utf8) {
  return ToWide(Unicode::Utf8ToUnitsReplacing<WideUnit>(utf8));
}

std::wstring Utf16ToWide(std::u16string_view utf16) { return ToWide(Unicode::Utf16ToUnits<WideUnit>(utf16)); }

std::string WideToUtf8(std::wstring_view wide) {
  // Copying to WideUnit lets UnitsToUtf8 join surrogate pairs only where wchar_t has 16 bits.
  const std::basic_string<WideUnit> units(wide.begin(), wide.end());
  return Unicode::UnitsToUtf8(std::basic_string_view<WideUnit>(units));
}

}  // namespace Platform
