// The system's proxy configuration as WinHTTP reads it for the current
// user. The Wine prefix of the tests has no proxy set up, so every URL goes
// direct; configured proxies and PAC scripts are covered by the choice's
// table (proxy_choice_test.cpp) and can only be seen on a real Windows.
#include "platform/system_proxy.h"

#include <gtest/gtest.h>

#include "download/proxy_choice.h"

namespace {

TEST(SystemProxy, UnconfiguredSystemGoesDirect) {
  for (const char* url : {"https://download.velmora.com/software/458", "http://127.0.0.1:8080/x"}) {
    const Platform::SystemProxyConfig system = Platform::SystemProxyFor(url);
    EXPECT_TRUE(system.known) << url;
    EXPECT_EQ(system.proxy, "") << url;
    EXPECT_EQ(ChooseProxy(system, "", url).kind, ProxyChoice::Kind::Direct) << url;
  }
}

}  // namespace
