// The current user's proxy configuration through WinHTTP: the Internet
// settings as the user's browser sees them, and auto-detection (WPAD) or a
// PAC script evaluated for the URL by WinHTTP's own engine.
#include <windows.h>
#include <winhttp.h>

#include <memory>
#include <mutex>

#include "platform/system_proxy.h"
#include "platform/wide_text.h"

namespace Platform {
namespace {

std::string TakeText(LPWSTR text) {
  if (text == nullptr) return std::string();
  std::string narrow = WideToUtf8(text);
  ::GlobalFree(text);
  return narrow;
}

struct SessionClose {
  void operator()(void* session) const { ::WinHttpCloseHandle(session); }
};

// One session for the process: WinHTTP keeps the downloaded PAC script in it.
std::mutex sessionMutex;
HINTERNET Session() {
  static std::unique_ptr<void, SessionClose> session(
      ::WinHttpOpen(L"Velmora", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  return session.get();
}

std::optional<std::string> AutoConfiguredProxy(const SystemProxyConfig& config, const std::string& url) {
  WINHTTP_AUTOPROXY_OPTIONS options = {};
  const std::wstring scriptUrl = Utf8ToWideReplacing(config.autoConfigUrl);
  if (config.autoDetect) {
    options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  if (!config.autoConfigUrl.empty()) {
    options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = scriptUrl.c_str();
  }
  options.fAutoLogonIfChallenged = TRUE;
  WINHTTP_PROXY_INFO info = {};
  {
    std::lock_guard<std::mutex> lock(sessionMutex);
    HINTERNET session = Session();
    if (session == nullptr) return std::nullopt;
    const std::wstring target = Utf8ToWideReplacing(url);
    if (!::WinHttpGetProxyForUrl(session, target.c_str(), &options, &info)) return std::nullopt;
  }
  const bool named = info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY;
  std::string proxy = TakeText(info.lpszProxy);
  TakeText(info.lpszProxyBypass);
  return named ? proxy : std::string();
}

}  // namespace

SystemProxyConfig SystemProxyFor(const std::string& url) {
  SystemProxyConfig config;
  config.known = true;
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings = {};
  if (!::WinHttpGetIEProxyConfigForCurrentUser(&settings)) return config;  // no settings: direct
  config.autoDetect = settings.fAutoDetect != FALSE;
  config.autoConfigUrl = TakeText(settings.lpszAutoConfigUrl);
  config.proxy = TakeText(settings.lpszProxy);
  config.bypass = TakeText(settings.lpszProxyBypass);
  if (config.autoDetect || !config.autoConfigUrl.empty()) config.autoAnswer = AutoConfiguredProxy(config, url);
  return config;
}

}  // namespace Platform
