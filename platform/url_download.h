// The system's URL download service: one blocking call fetches a URL to a
// file and reports progress to a bind-status-style callback, which can
// abort the download by returning a failure. Results are HRESULT values.
// Windows only: a download that begins at an HTTPS address fails when a
// redirect leads to anything but HTTPS, and the proxy is the system's.
// Defined on Windows only: POSIX systems have no such service, and the
// download engines bring their own stand-in (download/url_service.h).
#pragma once
#include <cstdint>
#include <string>

namespace Platform {

using UrlResult = int32_t;  // an HRESULT
constexpr UrlResult kUrlOk = 0;                                              // S_OK
constexpr UrlResult kUrlNotImplemented = static_cast<int32_t>(0x80004001u);  // E_NOTIMPL
constexpr UrlResult kUrlAborted = static_cast<int32_t>(0x80004004u);         // E_ABORT
constexpr UrlResult kUrlFailed = static_cast<int32_t>(0x80004005u);          // E_FAIL (target not writable)
constexpr UrlResult kUrlCannotConnect = static_cast<int32_t>(0x800C0004u);   // INET_E_CANNOT_CONNECT
constexpr UrlResult kUrlNotFound = static_cast<int32_t>(0x800C0005u);        // INET_E_RESOURCE_NOT_FOUND
constexpr UrlResult kUrlDownloadFailure = static_cast<int32_t>(0x800C0008u); // INET_E_DOWNLOAD_FAILURE

// Status codes passed to OnProgress (the service's bind-status numbers).
constexpr uint32_t kBindStatusRedirecting = 3;  // status text: the new address
constexpr uint32_t kBindStatusConnecting = 2;
constexpr uint32_t kBindStatusBeginDownloadData = 4;
constexpr long kMaxUrlRedirects = 10;
constexpr uint32_t kBindStatusDownloadingData = 5;
constexpr uint32_t kBindStatusEndDownloadData = 6;

class UrlDownloadStatus {
 public:
  virtual ~UrlDownloadStatus() = default;
  // Called on the downloading thread; any result but kUrlOk aborts the
  // download, which then ends with kUrlAborted. Counts are 32-bit (scaled
  // down together for files of 4 GiB and more).
  virtual UrlResult OnProgress(uint32_t progress, uint32_t progressMax, uint32_t statusCode,
                               const wchar_t* statusText) = 0;
  // How long a transfer may receive nothing before it fails (a stalled
  // server); the system service keeps its own rule where it has one.
  virtual int StallSeconds() const { return 60; }
};

// Blocking. `status` may be null.
UrlResult DownloadUrlToFile(const std::wstring& address, const std::wstring& path, UrlDownloadStatus* status);

}  // namespace Platform
