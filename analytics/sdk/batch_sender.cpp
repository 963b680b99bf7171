#include "analytics/sdk/batch_sender.h"

#include "analytics/sdk/batch_encoding.h"
#include "analytics/sdk/http_request.h"
#include "analytics/sdk/last_send_status.h"
#include "analytics/sdk/sdk_console.h"
#include "utils/log.h"

namespace analytics_sdk {

bool BatchSender::Send(const std::string& batchText, const std::map<std::string, std::string>& headers) {
  if (serverUrl_.empty()) {
    // No collector configured: the records wait in the data file, as meant,
    // so there is nothing to try and nothing to complain about.
    SetLastSendSucceeded(false);
    return false;
  }
  std::string body;
  if (!EncodeBatchBody(batchText, body)) return false;
  HttpRequest request(kRequestTimeoutSeconds);
  const HttpResponse response = request.Post(serverUrl_, body, std::string(), headers);
  const bool sent = response.status == 200;
  if (!sent) {
    LOG_LINE(L"[analytics] Analytics SDK send failed");
    WriteError("Analytics SDK send failed: " + response.body);
  }
  SetLastSendSucceeded(sent);
  return sent;
}

}  // namespace analytics_sdk
