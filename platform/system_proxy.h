// The proxy configuration the system would use for a URL. Windows: the
// current user's Internet settings (WinHTTP's reading of them), with
// auto-detection and PAC scripts evaluated for the URL. POSIX: no system
// convention (known == false); libcurl's environment variables apply.
#pragma once
#include <optional>
#include <string>

namespace Platform {

// The current user's proxy configuration, in the system's own notation.
struct SystemProxyConfig {
  // False where the system has no convention of its own (POSIX): libcurl's
  // proxy environment variables ("http_proxy", "no_proxy", ...) apply then.
  bool known = false;
  bool autoDetect = false;     // WPAD
  std::string autoConfigUrl;   // a PAC script
  // "host:port" for every scheme, or "http=host:port;https=host:port;socks=host:port".
  std::string proxy;
  // ";"-separated host patterns with "*" wildcards; "<local>" means every
  // host name without a dot; "<-loopback>" stops the implicit loopback bypass.
  std::string bypass;
  // What auto-detection / the PAC script answered for the URL at hand:
  // nullopt when it was not asked or gave no answer, "" for a direct
  // connection, otherwise a ";"-separated proxy list (first entry used).
  std::optional<std::string> autoAnswer;
};

// May block while auto-detection or a PAC script is fetched (once per
// process; the system caches the script). Safe from any thread.
SystemProxyConfig SystemProxyFor(const std::string& url);

}  // namespace Platform
