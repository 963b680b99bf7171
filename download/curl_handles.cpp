#include "download/curl_handles.h"

#include "download/transfer_policy.h"

size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

CURLcode ConfigureHeadLookup(CURL* h, const std::string& startUrl, const std::string& url, bool followRedirects,
                             curl_xferinfo_callback stop, void* owner) {
  CurlOptions options(h);
  options.Set(CURLOPT_URL, url.c_str());
  ApplyTransferPolicy(options, startUrl, url);
  if (followRedirects) options.Set(CURLOPT_FOLLOWLOCATION, 1L).Set(CURLOPT_MAXREDIRS, kMaxRedirects);
  options.Set(CURLOPT_NOBODY, 1L)
      .Set(CURLOPT_WRITEFUNCTION, &DiscardBody)
      .Set(CURLOPT_CONNECTTIMEOUT, 60L)
      .Set(CURLOPT_NOPROGRESS, 0L)
      .Set(CURLOPT_XFERINFOFUNCTION, stop)
      .Set(CURLOPT_XFERINFODATA, owner);
  return options.Result();
}
