// The system's URL download service on Windows: URLDownloadToFileW with a
// bind-status callback that forwards progress (and the caller's abort), and
// that aborts a download begun over HTTPS when a redirect leaves HTTPS.
#include <windows.h>
#include <urlmon.h>
#include <wchar.h>

#include <string>

#include "platform/url_download.h"
#include "platform/win32/com_scope.h"

namespace Platform {
namespace {

bool IsHttps(LPCWSTR address) { return address != nullptr && ::_wcsnicmp(address, L"https://", 8) == 0; }

// Lives on the caller's stack for the length of the blocking call, so
// reference counting has nothing to free.
class BindStatusForwarder : public IBindStatusCallback {
 public:
  BindStatusForwarder(UrlDownloadStatus* status, bool secureOnly) : status_(status), secureOnly_(secureOnly) {}
  virtual ~BindStatusForwarder() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IBindStatusCallback)) {
      *object = static_cast<IBindStatusCallback*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD, IBinding*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetPriority(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode,
                                       LPCWSTR statusText) override {
    if (secureOnly_ && statusCode == BINDSTATUS_REDIRECTING && !IsHttps(statusText)) return E_ABORT;
    return status_ != nullptr ? status_->OnProgress(progress, progressMax, statusCode, statusText) : S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD*, BINDINFO*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return E_NOTIMPL; }

 private:
  UrlDownloadStatus* status_;
  bool secureOnly_;
};

}  // namespace

UrlResult DownloadUrlToFile(const std::wstring& address, const std::wstring& path, UrlDownloadStatus* status) {
  // The URL service is COM; a worker thread that calls it has not joined COM by itself.
  ComScope com;
  BindStatusForwarder forwarder(status, IsHttps(address.c_str()));
  return ::URLDownloadToFileW(nullptr, address.c_str(), path.c_str(), 0, &forwarder);
}

}  // namespace Platform
