#include "download/transfer_policy.h"

#include <mutex>

#include "download/proxy_choice.h"
#include "platform/system_proxy.h"

namespace {

std::mutex optionsMutex;
NetworkOptions& Options() {
  static NetworkOptions options;
  return options;
}

NetworkOptions CurrentNetworkOptions() {
  std::lock_guard<std::mutex> lock(optionsMutex);
  return Options();
}

// True when `url`'s scheme is https (any case).
bool IsHttpsUrl(const std::string& url) {
  static const char kScheme[] = "https://";
  if (url.size() < sizeof(kScheme) - 1) return false;
  for (size_t i = 0; i + 1 < sizeof(kScheme); ++i) {
    const char c = url[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i]) return false;
  }
  return true;
}

}  // namespace

void SetNetworkOptions(const NetworkOptions& options) {
  std::lock_guard<std::mutex> lock(optionsMutex);
  Options() = options;
}

void ApplyTransferPolicy(CurlOptions& options, const std::string& startUrl, const std::string& transferUrl) {
  const NetworkOptions network = CurrentNetworkOptions();
  // Both lists, not only the redirect one: a lookup that was refused a
  // redirect may still report the refused address as where it ended, and a
  // later transfer of that address must fail as well. Without a list libcurl
  // would also read file:, ftp:, smb: and more.
  const bool secureOnly = IsHttpsUrl(startUrl);
#if LIBCURL_VERSION_NUM >= 0x075500
  const char* const allowed = secureOnly ? "https" : "http,https";
  options.Set(CURLOPT_PROTOCOLS_STR, allowed).Set(CURLOPT_REDIR_PROTOCOLS_STR, allowed);
#else
  const long allowed = secureOnly ? CURLPROTO_HTTPS : (CURLPROTO_HTTP | CURLPROTO_HTTPS);
  options.Set(CURLOPT_PROTOCOLS, allowed).Set(CURLOPT_REDIR_PROTOCOLS, allowed);
#endif
  if (!network.trustedAuthorities.empty()) options.Set(CURLOPT_CAINFO, network.trustedAuthorities.c_str());

  const ProxyChoice choice = ChooseProxy(
      network.proxy.empty() ? Platform::SystemProxyFor(transferUrl) : Platform::SystemProxyConfig(), network.proxy,
      transferUrl);
  switch (choice.kind) {
    case ProxyChoice::Kind::Environment:
      break;
    case ProxyChoice::Kind::Direct:
      // An empty proxy also silences the environment variables.
      options.Set(CURLOPT_PROXY, "");
      break;
    case ProxyChoice::Kind::Proxy:
      // "no_proxy" from the environment must not override the choice.
      options.Set(CURLOPT_PROXY, choice.proxy.c_str()).Set(CURLOPT_NOPROXY, "");
      break;
  }
}
