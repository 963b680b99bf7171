// The proxy configuration the system would use for a URL. Windows: the
// current user's Internet settings (WinHTTP's reading of them), with
// auto-detection and PAC scripts evaluated for the URL. POSIX: no system
// convention (known == false); libcurl's environment variables apply.
#pragma once
#include <string>

#include "platform/proxy_choice.h"

namespace Platform {

// May block while auto-detection or a PAC script is fetched (once per
// process; the system caches the script). Safe from any thread.
SystemProxyConfig SystemProxyFor(const std::string& url);

}  // namespace Platform
