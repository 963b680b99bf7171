// UTF-8 and UTF-16 to and from wide text, for either size of wchar_t: wide
// text is UTF-16 where wchar_t has 16 bits (code points above U+FFFF as
// surrogate pairs) and UTF-32 where it has 32. The one place that knows
// this; nothing else may assume one wchar_t per code point. Limits: no
// normalisation; lone surrogates in wide or UTF-16 input are not repaired.
#pragma once
#include <string>
#include <string_view>

namespace Platform {

// Strict: false (and `out` empty) on any malformed UTF-8 sequence.
bool Utf8ToWide(std::string_view utf8, std::wstring& out);
// Lenient: each byte that does not start a well-formed sequence becomes U+FFFD.
std::wstring Utf8ToWideReplacing(std::string_view utf8);
// UTF-16 units: pairs joined (where wchar_t has 32 bits), a lone surrogate kept as it is.
std::wstring Utf16ToWide(std::u16string_view utf16);
// A lone surrogate or a value above U+10FFFF becomes '?'.
std::string WideToUtf8(std::wstring_view wide);

}  // namespace Platform
