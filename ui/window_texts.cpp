/*
 * Looks up window texts and one-number formats in the loaded language table, falling back to
 * built-in wording; WindowFormat also rejects a translated format that IsOneNumberFormat does not
 * accept.
 */
#include "ui/window_texts.h"

#include <cwctype>
#include <optional>

#include "skinui/language/language_table.h"

bool IsOneNumberFormat(const std::wstring& format) {
  int numbers = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != L'%') continue;
    ++i;
    // "%%" is a literal percent; the loop's own increment then steps past its second sign.
    if (i < format.size() && format[i] == L'%') continue;
    while (i < format.size() && (std::iswdigit(format[i]) || format[i] == L'-' || format[i] == L'0')) ++i;
    if (i >= format.size() || (format[i] != L'd' && format[i] != L'i' && format[i] != L'u')) return false;
    ++numbers;
  }
  return numbers == 1;
}

std::wstring WindowText(int id, const wchar_t* builtIn) {
  const std::optional<std::wstring> text = Utils::MultiLanguageText(id);
  return text ? *text : std::wstring(builtIn);
}

std::wstring WindowFormat(int id, const wchar_t* builtIn) {
  const std::optional<std::wstring> format = Utils::MultiLanguageText(id);
  return format && IsOneNumberFormat(*format) ? *format : std::wstring(builtIn);
}
