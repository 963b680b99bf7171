/*
 * Hands the download straight to the platform's URL service, passing the status object through
 * unchanged.
 */
#include "download/url_service.h"

Platform::UrlResult DownloadWithUrlService(const std::wstring& address, const std::wstring& path,
                                           Platform::UrlDownloadStatus* status) {
  return Platform::DownloadUrlToFile(address, path, status);
}
