#include "download/content_range.h"

namespace {

// Reads a decimal number at `at`, advancing it; false when there is none
// or it does not fit.
bool ReadNumber(const std::string& text, size_t& at, int64_t& value) {
  const size_t begin = at;
  value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // The bound (INT64_MAX - 9) / 10 keeps value * 10 + digit inside int64_t for any digit, so an
    // overlong number fails instead of wrapping around.
    if (value > (INT64_MAX - 9) / 10) return false;
    value = value * 10 + (text[at] - '0');
    ++at;
  }
  return at > begin;
}

bool Take(const std::string& text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

bool ContentRangeMatches(const std::string& headerValue, int64_t first, int64_t last, int64_t total) {
  static const std::string kUnit = "bytes ";
  size_t at = headerValue.find_first_not_of(" \t");
  if (at == std::string::npos || headerValue.compare(at, kUnit.size(), kUnit) != 0) return false;
  at += kUnit.size();
  int64_t gotFirst = 0;
  int64_t gotLast = 0;
  if (!ReadNumber(headerValue, at, gotFirst) || !Take(headerValue, at, '-') || !ReadNumber(headerValue, at, gotLast) ||
      !Take(headerValue, at, '/'))
    return false;
  if (gotFirst != first || gotLast != last) return false;
  if (Take(headerValue, at, '*')) return headerValue.find_first_not_of(" \t\r\n", at) == std::string::npos;
  int64_t gotTotal = 0;
  if (!ReadNumber(headerValue, at, gotTotal) || gotTotal != total) return false;
  return headerValue.find_first_not_of(" \t\r\n", at) == std::string::npos;
}
