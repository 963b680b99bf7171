#include "download/url_redaction.h"

std::wstring RedactedUrl(const std::wstring& url) {
  const size_t scheme = url.find(L"://");
  const size_t authorityBegin = scheme == std::wstring::npos ? 0 : scheme + 3;
  const size_t authorityEnd = url.find_first_of(L"/?#", authorityBegin);
  std::wstring redacted = url.substr(0, authorityBegin);
  std::wstring authority = url.substr(authorityBegin, authorityEnd == std::wstring::npos ? std::wstring::npos
                                                                                         : authorityEnd - authorityBegin);
  const size_t at = authority.rfind(L'@');
  if (at != std::wstring::npos) authority.erase(0, at + 1);
  redacted += authority;
  if (authorityEnd != std::wstring::npos) {
    const size_t cut = url.find_first_of(L"?#", authorityEnd);
    redacted += url.substr(authorityEnd, cut == std::wstring::npos ? std::wstring::npos : cut - authorityEnd);
  }
  return redacted;
}
