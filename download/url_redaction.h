// The one form in which a URL may appear in a log line or a failure text:
// scheme, host, port and path only. User names and passwords, the query
// (signed download links carry their tokens there) and the fragment are cut.
#pragma once
#include <string>

std::wstring RedactedUrl(const std::wstring& url);
