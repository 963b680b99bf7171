/*
 * Configures libcurl handles for package transfers and HEAD lookups through CurlOptions, then
 * reads validators from the final answer's headers: AnswerValidator picks the one to remember,
 * AnswerKeepsValidator checks later answers against it, and WithIfRange sends it.
 */
#include "download/curl_handles.h"

#include "download/transfer_policy.h"

void ConfigurePackageTransfer(CurlOptions& options, const std::string& startUrl, const std::string& url,
                              curl_write_callback write, void* writeData, curl_xferinfo_callback progress,
                              void* progressData, long stallSeconds) {
  options.Set(CURLOPT_URL, url.c_str());
  ApplyTransferPolicy(options, startUrl, url);
  // A low-speed limit of 1 byte over stallSeconds makes libcurl fail any transfer averaging under
  // a byte per second; the caller reads options.Result().
  options.Set(CURLOPT_FOLLOWLOCATION, 1L)
      .Set(CURLOPT_MAXREDIRS, kMaxRedirects)
      .Set(CURLOPT_LOW_SPEED_LIMIT, 1L)
      .Set(CURLOPT_LOW_SPEED_TIME, stallSeconds)
      .Set(CURLOPT_WRITEFUNCTION, write)
      .Set(CURLOPT_WRITEDATA, writeData)
      .Set(CURLOPT_NOPROGRESS, 0L)
      .Set(CURLOPT_XFERINFOFUNCTION, progress)
      .Set(CURLOPT_XFERINFODATA, progressData)
      .Set(CURLOPT_FAILONERROR, 1L)
      .Set(CURLOPT_CONNECTTIMEOUT, 60L)
      .Set(CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
}

size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

CURLcode ConfigureHeadLookup(CURL* h, const std::string& startUrl, const std::string& url, bool followRedirects,
                             curl_xferinfo_callback stop, void* owner) {
  CurlOptions options(h);
  options.Set(CURLOPT_URL, url.c_str());
  ApplyTransferPolicy(options, startUrl, url);
  if (followRedirects) options.Set(CURLOPT_FOLLOWLOCATION, 1L).Set(CURLOPT_MAXREDIRS, kMaxRedirects);
  // NOBODY turns the request into HEAD; progress is enabled only so `stop` can abort it.
  options.Set(CURLOPT_NOBODY, 1L)
      .Set(CURLOPT_WRITEFUNCTION, &DiscardBody)
      .Set(CURLOPT_CONNECTTIMEOUT, 60L)
      .Set(CURLOPT_NOPROGRESS, 0L)
      .Set(CURLOPT_XFERINFOFUNCTION, stop)
      .Set(CURLOPT_XFERINFODATA, owner);
  return options.Result();
}

namespace {

std::string HeaderValue(CURL* handle, const char* name) {
  curl_header* header = nullptr;
  // Index 0 with request -1 reads that header from the last request, the final answer after
  // redirects.
  if (curl_easy_header(handle, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK || !header || !header->value)
    return std::string();
  std::string value = header->value;
  const size_t end = value.find_last_not_of(" \t\r\n");
  // Strips trailing whitespace, e.g. "\"abc\" \r" becomes "\"abc\""; an all-blank value becomes
  // empty.
  value.erase(end == std::string::npos ? 0 : end + 1);
  return value;
}

}  // namespace

std::string AnswerValidator(CURL* handle) {
  const std::string etag = HeaderValue(handle, "ETag");
  if (!etag.empty() && etag.compare(0, 2, "W/") != 0) return etag;
  return HeaderValue(handle, "Last-Modified");
}

bool AnswerKeepsValidator(CURL* handle, const std::string& validator) {
  if (validator.empty()) return true;
  // A strong ETag begins with a quote; anything else is compared as Last-Modified.
  const bool isEtag = validator.front() == '"';
  const std::string answered = HeaderValue(handle, isEtag ? "ETag" : "Last-Modified");
  return answered.empty() || answered == validator;
}

CurlHeaderList WithIfRange(CurlHeaderList headers, const std::string& validator) {
  if (validator.empty()) return headers;
  curl_slist* list = curl_slist_append(headers.get(), ("If-Range: " + validator).c_str());
  if (list) {
    // Release before reset: for a non-empty list append returns the same head, so a plain reset
    // would free it; on a null return the old list stays owned.
    headers.release();
    headers.reset(list);
  }
  return headers;
}
