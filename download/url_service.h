// The URL download service engine 2 runs on: the system's own service on
// Windows (platform/url_download.h), and elsewhere, where the system has
// none, a libcurl stand-in in the same shape: redirects followed, HTTP
// errors fail, TLS verified, the target written directly (truncated first),
// no resume, at most Platform::kMaxUrlRedirects redirects, and a transfer
// that receives nothing for the status object's StallSeconds() fails like a
// broken connection; its proxy is the one of download/transfer_policy.h.
#pragma once
#include <string>

#include "platform/url_download.h"

// Blocking. `status` may be null.
Platform::UrlResult DownloadWithUrlService(const std::wstring& address, const std::wstring& path,
                                           Platform::UrlDownloadStatus* status);
