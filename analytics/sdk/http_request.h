// One blocking HTTP POST over a libcurl easy handle under the process's
// transfer rules (download/transfer_policy.h): certificates verified, HTTP
// and HTTPS only, no redirects, a whole-transfer timeout in seconds, an
// answer body of at most kMaxAnswerBytes (a longer one fails the post).
// Status -1 means the transfer itself failed and the body then holds the
// error text.
#pragma once
#include <cstddef>
#include <map>
#include <string>

namespace analytics_sdk {

struct HttpResponse {
  long status = -1;
  std::string body;
  std::map<std::string, std::string> headers;  // parsed, not used by the sender
};

class HttpRequest {
 public:
  static constexpr size_t kMaxAnswerBytes = 64 * 1024;

  // Throws std::runtime_error "Couldn't initialize curl handle".
  explicit HttpRequest(long timeoutSeconds);
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // An empty content type adds no "Content-Type" header; headers go sorted by name.
  HttpResponse Post(const std::string& url, const std::string& body, const std::string& contentType,
                    const std::map<std::string, std::string>& headers);

 private:
  void* curl_ = nullptr;  // CURL*
  std::string baseUrl_;   // empty: the given URL is used as it is
  long timeoutSeconds_ = 3;
};

}  // namespace analytics_sdk
