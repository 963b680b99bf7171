/*
 * Every URL gets a default-constructed config, whose known is false.
 */
#include "platform/system_proxy.h"

namespace Platform {

SystemProxyConfig SystemProxyFor(const std::string&) { return SystemProxyConfig(); }

}  // namespace Platform
