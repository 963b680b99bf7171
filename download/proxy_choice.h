// Which proxy one transfer uses, decided from the system's proxy
// configuration, the installer's "Proxy" option and the URL. Pure: the
// system configuration (including what auto-detection or a PAC script
// answered for this URL) is read by platform/system_proxy.h.
#pragma once
#include <string>

#include "platform/system_proxy.h"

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
ProxyChoice ChooseProxy(const Platform::SystemProxyConfig& system, const std::string& option, const std::string& url);
