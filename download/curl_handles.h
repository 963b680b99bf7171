// Owning wrappers for the C handles of the download engines: a libcurl easy
// handle, a libcurl header list and a C runtime file stream.
#pragma once
#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "download/curl_options.h"
#include "platform/paths.h"

struct CurlEasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;

struct CurlListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHeaderList = std::unique_ptr<curl_slist, CurlListFree>;

using FileStream = Platform::OwnedFile;

// Every handle follows at most this many redirects, so a URL that redirects
// to itself ends as a failed transfer instead of looping forever.
constexpr long kMaxRedirects = 10;

// No transfer may bring more than this, whatever a server announces: a
// package announced above it is refused before any byte is fetched.
constexpr int64_t kMaxPackageBytes = 8LL * 1024 * 1024 * 1024;

// Receive buffer of the package transfers: large blocks mean fewer reads
// from the socket and fewer writes to the file per megabyte.
constexpr long kReceiveBufferBytes = 512 * 1024;

// Sets the handle of `options` up to fetch `url` into the package under the
// process's transfer rules for a download that began at `startUrl`:
// redirects followed (at most kMaxRedirects), HTTP errors fail, 60 seconds
// to connect, large receive blocks, and a transfer that brings nothing for
// `stallSeconds` fails like a broken connection. The caller adds what only
// its engine needs (ranges, resume offsets, headers).
void ConfigurePackageTransfer(CurlOptions& options, const std::string& startUrl, const std::string& url,
                              curl_write_callback write, void* writeData, curl_xferinfo_callback progress,
                              void* progressData, long stallSeconds);

// Discards a body (HEAD lookups) while telling libcurl it was consumed.
size_t DiscardBody(char* data, size_t size, size_t count, void* user);

// The validator of the last answer on `handle`: a strong ETag, else its
// Last-Modified; empty when it has neither (a weak ETag cannot say that two
// byte ranges belong to the same file).
std::string AnswerValidator(CURL* handle);
// False when the last answer on `handle` names a validator of the same kind
// other than `validator`: its bytes belong to another file.
bool AnswerKeepsValidator(CURL* handle, const std::string& validator);
// Adds "If-Range: <validator>" to `headers` (when there is a validator), so
// that a server whose file has changed answers with the whole new file.
CurlHeaderList WithIfRange(CurlHeaderList headers, const std::string& validator);

// Sets `handle` up for a HEAD lookup of `url` under the process's transfer
// rules for a download that began at `startUrl` (download/transfer_policy.h).
// `stop` answers non-zero once the owner is being destroyed, so a lookup
// that hangs on a silent server ends.
CURLcode ConfigureHeadLookup(CURL* handle, const std::string& startUrl, const std::string& url, bool followRedirects,
                             curl_xferinfo_callback stop, void* owner);
