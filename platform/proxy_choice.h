// Which proxy one transfer uses, decided from the system's proxy
// configuration, the installer's "Proxy" option and the URL. Pure: the
// system configuration (including what auto-detection or a PAC script
// answered for this URL) is read elsewhere (system_proxy.h).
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

struct ProxyChoice {
  enum class Kind {
    Environment,  // leave libcurl to its environment variables
    Direct,       // no proxy, whatever the environment says
    Proxy,        // use `proxy`, and nothing in the environment overrides it
  };
  Kind kind = Kind::Environment;
  std::string proxy;  // a libcurl proxy string, e.g. "http://host:8080" or "socks4://host:1080"
};

// `option` is the installer's "Proxy" setting: empty follows the system,
// "direct" (any case) disables proxies, anything else is the proxy to use.
ProxyChoice ChooseProxy(const SystemProxyConfig& system, const std::string& option, const std::string& url);

}  // namespace Platform
