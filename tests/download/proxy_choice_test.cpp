// The proxy choice over a table of system configurations, options and URLs.
#include "download/proxy_choice.h"

#include <gtest/gtest.h>

namespace {

using Platform::SystemProxyConfig;
using Kind = ProxyChoice::Kind;

SystemProxyConfig Fixed(const std::string& proxy, const std::string& bypass = "") {
  SystemProxyConfig config;
  config.known = true;
  config.proxy = proxy;
  config.bypass = bypass;
  return config;
}

// Layers an automatic configuration over Fixed(fallback): autoAnswer is what the script answered
// for the URL, and std::nullopt stands for no answer, in which case the table expects the fixed
// fallback to decide; an empty answer is expected to mean Direct.
SystemProxyConfig Auto(std::optional<std::string> answer, const std::string& fallback = "") {
  SystemProxyConfig config = Fixed(fallback);
  config.autoConfigUrl = "http://wpad/proxy.pac";
  config.autoAnswer = std::move(answer);
  return config;
}

TEST(ProxyChoice, Table) {
  // Unlike Fixed, leaves known at its default; rows using it expect libcurl's environment
  // variables to decide unless the option does.
  const SystemProxyConfig none;  // POSIX: no system convention
  const struct {
    const char* name;
    SystemProxyConfig system;
    std::string option;
    std::string url;
    Kind kind;
    std::string proxy;
  } cases[] = {
      {"no convention: environment", none, "", "https://d.example/p", Kind::Environment, ""},
      {"option over environment", none, "http://p:3128", "https://d.example/p", Kind::Proxy, "http://p:3128"},
      {"option without scheme", none, " p:3128 ", "https://d.example/p", Kind::Proxy, "http://p:3128"},
      {"direct over environment", none, "DIRECT", "https://d.example/p", Kind::Direct, ""},
      {"option over system", Fixed("sys:80"), "socks5://s:1080", "http://d.example/", Kind::Proxy,
       "socks5://s:1080"},
      {"direct over system", Fixed("sys:80"), "direct", "http://d.example/", Kind::Direct, ""},
      {"system: nothing set", Fixed(""), "", "https://d.example/p", Kind::Direct, ""},
      {"system: one proxy for all", Fixed("sys:80"), "", "https://d.example/p", Kind::Proxy, "http://sys:80"},
      {"system: per scheme", Fixed("http=h:1;https=s:2"), "", "https://d.example/p", Kind::Proxy, "http://s:2"},
      {"system: per scheme, http", Fixed("http=h:1;https=s:2"), "", "HTTP://d.example/p", Kind::Proxy,
       "http://h:1"},
      {"system: scheme missing", Fixed("ftp=f:21"), "", "https://d.example/p", Kind::Direct, ""},
      {"system: socks for the rest", Fixed("http=h:1;socks=k:1080"), "", "https://d.example/p", Kind::Proxy,
       "socks4://k:1080"},
      {"bypass: wildcard", Fixed("sys:80", "*.example;intra"), "", "https://d.EXAMPLE/p", Kind::Direct, ""},
      {"bypass: no match", Fixed("sys:80", "*.example.org"), "", "https://d.example/p", Kind::Proxy,
       "http://sys:80"},
      {"bypass: with port", Fixed("sys:80", "d.example:8443"), "", "https://d.example:8443/p", Kind::Direct, ""},
      {"bypass: other port", Fixed("sys:80", "d.example:8443"), "", "https://d.example/p", Kind::Proxy,
       "http://sys:80"},
      {"bypass: <local> plain name", Fixed("sys:80", "<local>"), "", "http://intranet/x", Kind::Direct, ""},
      {"bypass: <local> dotted name", Fixed("sys:80", "<local>"), "", "http://a.b/x", Kind::Proxy, "http://sys:80"},
      {"bypass: user info ignored", Fixed("sys:80", "d.example"), "", "https://u:p@d.example/", Kind::Direct, ""},
      {"loopback bypassed", Fixed("sys:80"), "", "http://127.0.0.1:9/x", Kind::Direct, ""},
      {"loopback kept with <-loopback>", Fixed("sys:80", "<-loopback>"), "", "http://localhost/x", Kind::Proxy,
       "http://sys:80"},
      {"auto: proxy answered", Auto(std::string("pac:8080; other:1")), "", "https://d.example/", Kind::Proxy,
       "http://pac:8080"},
      {"auto: direct answered", Auto(std::string("")), "", "https://d.example/", Kind::Direct, ""},
      {"auto: no answer, fixed applies", Auto(std::nullopt, "sys:80"), "", "https://d.example/", Kind::Proxy,
       "http://sys:80"},
      {"auto: no answer, nothing fixed", Auto(std::nullopt), "", "https://d.example/", Kind::Direct, ""},
      {"option over auto", Auto(std::string("pac:8080")), "direct", "https://d.example/", Kind::Direct, ""},
  };
  // Rows are independent, one ChooseProxy call each; the row name is streamed into both checks so
  // a failure names its row.
  for (const auto& c : cases) {
    const ProxyChoice choice = ChooseProxy(c.system, c.option, c.url);
    EXPECT_EQ(choice.kind, c.kind) << c.name;
    EXPECT_EQ(choice.proxy, c.proxy) << c.name;
  }
}

}  // namespace
