/*
 * Logs the first failed setting by libcurl's option name, or "?" when libcurl has none.
 */
#include "download/curl_options.h"

#include "utils/log.h"

CURLcode CurlOptions::Result() const {
  if (code_ != CURLE_OK) {
    const curl_easyoption* option = curl_easy_option_by_id(failedOption_);
    LOG_LINE(L"curl option %hs failed: %d", option && option->name ? option->name : "?", code_);
  }
  return code_;
}
