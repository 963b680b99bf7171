// Sets libcurl options on one handle in order and keeps the first failure
// together with the option that caused it, so a caller reports which setting
// failed instead of an OR of result codes; later settings are skipped.
#pragma once
#include <curl/curl.h>

class CurlOptions {
 public:
  explicit CurlOptions(CURL* handle) : handle_(handle) {}

  template <typename Value>
  CurlOptions& Set(CURLoption option, Value value) {
    if (code_ != CURLE_OK) return *this;
    code_ = curl_easy_setopt(handle_, option, value);
    if (code_ != CURLE_OK) failedOption_ = option;
    return *this;
  }

  // The first failure's code, CURLE_OK when every setting took; a failure
  // is logged with libcurl's name of the option ("URL", "PROXY", ...).
  CURLcode Result() const;

 private:
  CURL* handle_;
  CURLcode code_ = CURLE_OK;
  CURLoption failedOption_ = CURLOPT_LASTENTRY;
};
