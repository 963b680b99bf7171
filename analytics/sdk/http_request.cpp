/*
 * Sends one blocking HTTP POST per call over a libcurl easy handle that each HttpRequest owns for
 * its whole life. Post turns the caller's header map into a curl_slist and applies the shared
 * transfer rules through CurlOptions. It then installs its own callbacks: AppendBody collects the
 * answer up to kMaxAnswerBytes, and ParseHeader fills the response's header map. After
 * curl_easy_perform the outcome becomes one HttpResponse, holding either the HTTP status and body
 * or status -1 and error text.
 */
#include "analytics/sdk/http_request.h"

#include <curl/curl.h>

#include <stdexcept>

#include "download/transfer_policy.h"

namespace analytics_sdk {
namespace {

// Keeps the answer's body up to the cap; past it the transfer fails.
struct AnswerBody {
  std::string text;
  bool tooLong = false;
};

// Returning fewer bytes than offered makes libcurl abort the transfer with a write error. The test
// compares the chunk against the room left, so it cannot overflow: with 65000 bytes stored, a
// 1000-byte chunk is more than the 536 left and ends the post.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<AnswerBody*>(user);
  if (size * count > HttpRequest::kMaxAnswerBytes - body->text.size()) {
    body->tooLong = true;
    return 0;
  }
  body->text.append(data, size * count);
  return size * count;
}

// Lines without a colon are skipped, such as the status line and the blank line that ends the
// headers. The name is kept as sent and the value is trimmed, so "Content-Type:  text/html\r\n"
// stores "text/html". A repeated name keeps its last value.
size_t ParseHeader(char* data, size_t size, size_t count, void* user) {
  const std::string line(data, size * count);
  const size_t colon = line.find(':');
  if (colon != std::string::npos) {
    std::string value = line.substr(colon + 1);
    const size_t start = value.find_first_not_of(" \t");
    const size_t end = value.find_last_not_of(" \t\r\n");
    value = start == std::string::npos ? std::string() : value.substr(start, end - start + 1);
    static_cast<HttpResponse*>(user)->headers[line.substr(0, colon)] = value;
  }
  return size * count;
}

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
};

}  // namespace

HttpRequest::HttpRequest(long timeoutSeconds) : timeoutSeconds_(timeoutSeconds) {
  curl_ = curl_easy_init();
  if (!curl_) throw std::runtime_error("Couldn't initialize curl handle");
}

HttpRequest::~HttpRequest() { curl_easy_cleanup(static_cast<CURL*>(curl_)); }

HttpResponse HttpRequest::Post(const std::string& url, const std::string& body, const std::string& contentType,
                               const std::map<std::string, std::string>& headers) {
  CURL* curl = static_cast<CURL*>(curl_);
  HttpResponse response;
  HeaderList headerList;
  std::map<std::string, std::string> allHeaders = headers;
  // A non-empty content type replaces any entry the caller passed under exactly the name
  // "Content-Type".
  if (!contentType.empty()) allHeaders["Content-Type"] = contentType;
  for (const auto& header : allHeaders) {
    const std::string line = header.first + ": " + header.second;
    curl_slist* grown = curl_slist_append(headerList.list, line.c_str());
    // If an append fails, the list built so far is kept so HeaderList can still free it; only that
    // one header is not sent.
    if (grown) headerList.list = grown;
  }
  const std::string fullUrl = baseUrl_ + url;
  char errorText[CURL_ERROR_SIZE] = {};
  AnswerBody answer;
  // TLS peer and host stay verified (libcurl's defaults): the posts carry
  // the device's and the user's persistent ids.
  CurlOptions rules(curl);
  rules.Set(CURLOPT_URL, fullUrl.c_str());
  ApplyTransferPolicy(rules, fullUrl, fullUrl);
  if (rules.Result() != CURLE_OK) {
    // A post without the rules could go anywhere: better none at all.
    response.body = "the transfer rules could not be applied";
    return response;
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, ParseHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.list);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Analytics CPP SDK 0.9");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds_);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // With redirects off, a 3xx answer comes back as its own status, which BatchSender counts as a
  // failed send because it accepts only 200.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // libcurl reads the body through this pointer during perform, so body must stay alive until
  // then. The explicit size lets the body contain zero bytes.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  const CURLcode result = curl_easy_perform(curl);
  // This is checked before the curl result because a capped answer makes perform fail with a write
  // error, and that error's text would hide the reason.
  if (answer.tooLong) {
    response.status = -1;
    response.body = "the answer is longer than " + std::to_string(kMaxAnswerBytes) + " bytes";
  } else if (result != CURLE_OK) {
    response.status = -1;
    response.body = errorText[0] ? errorText : curl_easy_strerror(result);
  } else {
    response.body = std::move(answer.text);
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    response.status = code;
  }
  // The handle must not keep pointers into this call's locals.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  return response;
}

}  // namespace analytics_sdk
