// The system URL service's stand-in where the system has none: libcurl in
// the same blocking shape, with the process's transfer rules.
#include "download/url_service.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "download/transfer_policy.h"
#include "platform/file_system.h"
#include "platform/paths.h"

using namespace Platform;

namespace {

// Shared with both libcurl callbacks through WRITEDATA and XFERINFODATA, and it lives on
// DownloadWithUrlService's stack for the whole transfer.
struct Transfer {
  UrlDownloadStatus* status = nullptr;
  FILE* file = nullptr;
  bool aborted = false;
  bool dataBegun = false;
  bool redirectReported = false;
  CURL* handle = nullptr;
  std::string address;
};

// Tells the status object once where redirects led, before the first data.
void ReportRedirect(Transfer* transfer, const std::string& address) {
  // Only the first call acts. The flag is set before the query, so a failed query is not retried.
  if (transfer->redirectReported || !transfer->status) return;
  transfer->redirectReported = true;
  char* effective = nullptr;
  if (curl_easy_getinfo(transfer->handle, CURLINFO_EFFECTIVE_URL, &effective) != CURLE_OK || !effective) return;
  if (address == effective) return;
  std::wstring text;
  // Each byte is widened to one wchar_t with no UTF-8 decoding.
  for (const char* c = effective; *c; ++c) text += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  transfer->status->OnProgress(0, 0, kBindStatusRedirecting, text.c_str());
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  ReportRedirect(transfer, transfer->address);
  // A short write makes libcurl fail with CURLE_WRITE_ERROR, which MapCurlResult turns into
  // kUrlFailed.
  return std::fwrite(data, size, count, transfer->file);
}

// Counts above 32 bits are halved together until they fit.
void Scale(curl_off_t& now, curl_off_t& total) {
  // For example, a total of 6442450944 is shifted once to 3221225472, and halving now in step
  // keeps the ratio.
  while (total > 0xFFFFFFFFLL) {
    total >>= 1;
    now >>= 1;
  }
}

// Reports Connecting until bytes arrive, then BeginDownloadData once, then DownloadingData. A
// non-OK answer returns 1, which libcurl reports as CURLE_ABORTED_BY_CALLBACK, mapped to
// kUrlAborted.
int Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  if (!transfer->status) return 0;
  uint32_t statusCode = kBindStatusConnecting;
  if (now > 0) {
    statusCode = transfer->dataBegun ? kBindStatusDownloadingData : kBindStatusBeginDownloadData;
    transfer->dataBegun = true;
  }
  Scale(now, total);
  if (transfer->status->OnProgress(static_cast<uint32_t>(now), static_cast<uint32_t>(total), statusCode, L"") !=
      kUrlOk) {
    transfer->aborted = true;
    return 1;
  }
  return 0;
}

UrlResult MapCurlResult(CURLcode code, long httpCode) {
  switch (code) {
    case CURLE_OK:
      return kUrlOk;
    case CURLE_ABORTED_BY_CALLBACK:
      return kUrlAborted;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return kUrlCannotConnect;
    case CURLE_HTTP_RETURNED_ERROR:
      // Only 404 and 410 count as not found; every other HTTP error is a general download failure.
      return httpCode == 404 || httpCode == 410 ? kUrlNotFound : kUrlDownloadFailure;
    case CURLE_WRITE_ERROR:
      return kUrlFailed;
    default:
      return kUrlDownloadFailure;
  }
}

}  // namespace

UrlResult DownloadWithUrlService(const std::wstring& address, const std::wstring& path, UrlDownloadStatus* status) {
  // The deleter frees the handle on every return path.
  std::unique_ptr<CURL, void (*)(CURL*)> handle(curl_easy_init(), &curl_easy_cleanup);
  if (!handle) return kUrlFailed;
  OwnedFile file = OpenFile(path, "wb");
  if (!file) return kUrlFailed;

  Transfer transfer;
  transfer.status = status;
  transfer.file = file.get();
  std::string url;
  // Any character at or above 0x80 becomes '?'.
  for (wchar_t c : address) url += static_cast<char>(c < 0x80 ? c : '?');  // callers pass encoded addresses
  CURL* h = handle.get();
  transfer.handle = h;
  transfer.address = url;
  CurlOptions options(h);
  options.Set(CURLOPT_URL, url.c_str());
  // The start and transfer URLs are the same here, so an https address is restricted to https
  // through every redirect.
  ApplyTransferPolicy(options, url, url);
  options.Set(CURLOPT_FOLLOWLOCATION, 1L)
      .Set(CURLOPT_MAXREDIRS, kMaxUrlRedirects)
      .Set(CURLOPT_LOW_SPEED_LIMIT, 1L)
      .Set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(status ? status->StallSeconds() : 60))
      .Set(CURLOPT_FAILONERROR, 1L)
      .Set(CURLOPT_NOSIGNAL, 1L)
      .Set(CURLOPT_CONNECTTIMEOUT, 60L)
      .Set(CURLOPT_WRITEFUNCTION, &WriteBody)
      .Set(CURLOPT_WRITEDATA, &transfer)
      .Set(CURLOPT_NOPROGRESS, 0L)
      .Set(CURLOPT_XFERINFOFUNCTION, &Progress)
      .Set(CURLOPT_XFERINFODATA, &transfer);
  // A transfer without its rules could go anywhere: none at all instead.
  if (options.Result() != CURLE_OK) return kUrlFailed;
  const CURLcode code = curl_easy_perform(h);
  long httpCode = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &httpCode);
  // The close result matters because buffered bytes may fail to flush; a transfer that succeeded
  // but whose file did not close returns kUrlFailed.
  const bool closed = std::fclose(file.release()) == 0;
  // The final EndDownloadData report carries the downloaded size as both counts.
  if (code == CURLE_OK && status) {
    curl_off_t size = 0;
    curl_easy_getinfo(h, CURLINFO_SIZE_DOWNLOAD_T, &size);
    curl_off_t now = size;
    Scale(now, size);
    status->OnProgress(static_cast<uint32_t>(now), static_cast<uint32_t>(size), kBindStatusEndDownloadData, L"");
  }
  if (code == CURLE_OK && !closed) return kUrlFailed;
  return MapCurlResult(code, httpCode);
}
