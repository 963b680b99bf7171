// The rules every libcurl transfer of the process obeys, applied to each
// handle by one call: HTTP and HTTPS only (a file:, ftp: or any other
// address fails, also as a redirect target); a transfer that started from
// an HTTPS URL never continues over anything but HTTPS; the proxy is the
// one chosen for the URL (proxy_choice.h) from the "Proxy" setting and the
// system's configuration.
#pragma once
#include <string>

#include "download/curl_options.h"

struct NetworkOptions {
  // The "Proxy" setting: empty follows the system, "direct" uses none.
  std::string proxy;
  // A PEM file of trusted certificate authorities that replaces the
  // system's; empty keeps the system's. Tests trust their own authority
  // with it; the installer never sets it.
  std::string trustedAuthorities;
};

// Set once at startup (before any transfer); read by every transfer.
void SetNetworkOptions(const NetworkOptions& options);

// Applies the rules to the handle of `options` (a failed setting stays in
// `options`). `startUrl` is the URL the whole download began from (the
// configured one), `transferUrl` what this handle fetches (its proxy is
// chosen for it).
void ApplyTransferPolicy(CurlOptions& options, const std::string& startUrl, const std::string& transferUrl);
