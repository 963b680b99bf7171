// The system's URL download service on Windows: URLDownloadToFileW with a
// bind-status callback that forwards progress (and the caller's abort).
#include <windows.h>
#include <urlmon.h>

#include "platform/url_download.h"

namespace Platform {
namespace {

// Lives on the caller's stack for the length of the blocking call, so
// reference counting has nothing to free.
class BindStatusForwarder : public IBindStatusCallback {
 public:
  explicit BindStatusForwarder(UrlDownloadStatus* status) : status_(status) {}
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
    return status_ != nullptr ? status_->OnProgress(progress, progressMax, statusCode, statusText) : S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD*, BINDINFO*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return E_NOTIMPL; }

 private:
  UrlDownloadStatus* status_;
};

}  // namespace

UrlResult DownloadUrlToFile(const std::wstring& address, const std::wstring& path, UrlDownloadStatus* status) {
  BindStatusForwarder forwarder(status);
  return ::URLDownloadToFileW(nullptr, address.c_str(), path.c_str(), 0, &forwarder);
}

}  // namespace Platform
