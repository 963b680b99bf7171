#include "download/proxy_choice.h"

#include <cctype>
#include <map>
#include <vector>

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Splits on ";" and white space, dropping empty entries.
std::vector<std::string> Entries(const std::string& list) {
  std::vector<std::string> entries;
  std::string current;
  // The appended ";" flushes the last entry without a separate step, so "a; b" gives "a" and "b".
  for (char c : list + ";") {
    if (c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!current.empty()) entries.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return entries;
}

struct UrlParts {
  std::string scheme;
  std::string host;      // lower case, IPv6 literals keep their brackets
  std::string hostPort;  // host, or host:port when the URL names a port
};

UrlParts SplitUrl(const std::string& url) {
  UrlParts parts;
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return parts;
  parts.scheme = Lower(url.substr(0, schemeEnd));
  std::string authority = url.substr(schemeEnd + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  parts.hostPort = Lower(authority);
  if (authority.empty()) return parts;
  // In a bracketed IPv6 literal the port colon is the one after "]", and the host keeps its "]":
  // "[::1]:80" gives host "[::1]".
  const size_t portColon = authority[0] == '[' ? authority.find("]:") : authority.find(':');
  parts.host = Lower(portColon == std::string::npos ? authority
                                                    : authority.substr(0, portColon + (authority[0] == '[' ? 1 : 0)));
  return parts;
}

// "*" matches any run of characters; case has already been folded.
bool WildcardMatch(const std::string& pattern, const std::string& text) {
  // '?' matches any one character. On a mismatch, the last '*' absorbs one more character and
  // matching resumes after it, so "*.com" matches "a.b.com". Trailing '*'s match an empty rest.
  size_t p = 0, t = 0, star = std::string::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == text[t] || pattern[p] == '?')) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsLoopback(const std::string& host) {
  return host == "localhost" || host.rfind("127.", 0) == 0 || host == "[::1]";
}

bool Bypassed(const std::string& bypass, const UrlParts& url) {
  // Loopback hosts are bypassed unless the list holds "<-loopback>", which only turns that default
  // off.
  bool loopbackBypassed = true;
  for (const std::string& raw : Entries(bypass)) {
    std::string entry = Lower(raw);
    if (entry == "<-loopback>") {
      loopbackBypassed = false;
      continue;
    }
    if (entry == "<local>") {
      // <local> matches host names with neither a dot nor a colon, such as "intranet".
      if (url.host.find('.') == std::string::npos && url.host.find(':') == std::string::npos) return true;
      continue;
    }
    // An entry with a scheme applies only to URLs of that scheme, and is then matched without its
    // scheme.
    const size_t scheme = entry.find("://");
    if (scheme != std::string::npos) {
      if (entry.substr(0, scheme) != url.scheme) continue;
      entry = entry.substr(scheme + 3);
    }
    // An entry naming a port is matched against host:port, and any other entry against the bare
    // host.
    const bool withPort = entry[0] == '[' ? entry.find("]:") != std::string::npos : entry.find(':') != std::string::npos;
    if (WildcardMatch(entry, withPort ? url.hostPort : url.host)) return true;
  }
  return loopbackBypassed && IsLoopback(url.host);
}

std::string AsCurlProxy(const std::string& proxy, const char* defaultScheme) {
  if (proxy.find("://") != std::string::npos) return proxy;
  return std::string(defaultScheme) + proxy;
}

// A proxy list in the system's notation, for one scheme; empty: none applies.
std::string ProxyForScheme(const std::string& list, const std::string& scheme) {
  // For each key, only the first "scheme=proxy" entry is kept, and only the first plain entry is
  // kept.
  std::map<std::string, std::string> perScheme;
  std::string forAll;
  for (const std::string& entry : Entries(list)) {
    const size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      if (forAll.empty()) forAll = entry;
    } else {
      const std::string key = Lower(entry.substr(0, equals));
      if (!perScheme.count(key)) perScheme[key] = entry.substr(equals + 1);
    }
  }
  if (perScheme.empty()) return forAll.empty() ? std::string() : AsCurlProxy(forAll, "http://");
  const auto own = perScheme.find(scheme);
  if (own != perScheme.end() && !own->second.empty()) return AsCurlProxy(own->second, "http://");
  const auto socks = perScheme.find("socks");
  if (socks != perScheme.end() && !socks->second.empty()) return AsCurlProxy(socks->second, "socks4://");
  return std::string();
}

ProxyChoice Direct() { return ProxyChoice{ProxyChoice::Kind::Direct, std::string()}; }

ProxyChoice Use(const std::string& proxy) {
  // An empty proxy string means none applies, so it becomes Direct.
  return proxy.empty() ? Direct() : ProxyChoice{ProxyChoice::Kind::Proxy, proxy};
}

}  // namespace

ProxyChoice ChooseProxy(const Platform::SystemProxyConfig& system, const std::string& option, const std::string& url) {
  const std::string chosen = Trim(option);
  // A case-insensitive "direct" forces no proxy, even when the system settings name one.
  if (Lower(chosen) == "direct") return Direct();
  if (!chosen.empty()) return Use(AsCurlProxy(chosen, "http://"));
  if (!system.known) return ProxyChoice();

  const UrlParts parts = SplitUrl(url);
  // Auto-detection and PAC scripts decide first; their own rules already
  // cover the exceptions. Without an answer the fixed settings apply.
  if (system.autoAnswer) return Use(ProxyForScheme(*system.autoAnswer, parts.scheme));
  // An empty fixed proxy, or a bypassed host, goes direct before the proxy list is parsed.
  if (system.proxy.empty() || Bypassed(system.bypass, parts)) return Direct();
  return Use(ProxyForScheme(system.proxy, parts.scheme));
}
