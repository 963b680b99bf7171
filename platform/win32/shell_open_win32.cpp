// The shell's "open" verb on Windows. An elevated installer must not hand
// its administrator token to what the user opens afterwards (the product,
// web pages): it asks the desktop shell, which runs with the desktop
// user's own token, to do the opening, through the dispatch object of the
// desktop folder's view (IShellDispatch2::ShellExecute). When that path is
// not there, nothing is opened rather than something elevated. Without
// elevation ShellExecuteW opens directly, as before.
#include <windows.h>
#include <exdisp.h>
#include <oleauto.h>
#include <servprov.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shobjidl.h>

#include "platform/shell_open.h"
#include "platform/win32/com_scope.h"

namespace Platform {
namespace {

// Releases one COM interface.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (p_ != nullptr) p_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Where a call stores a new reference.
  void** Out() { return reinterpret_cast<void**>(&p_); }
  T** Slot() { return &p_; }

 private:
  T* p_ = nullptr;
};

// A VARIANT cleared when it goes.
class Variant {
 public:
  Variant() { ::VariantInit(&v_); }
  explicit Variant(const std::wstring& text) : Variant() {
    v_.vt = VT_BSTR;
    v_.bstrVal = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  }
  explicit Variant(int number) : Variant() {
    v_.vt = VT_I4;
    v_.lVal = number;
  }
  ~Variant() { ::VariantClear(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT& get() { return v_; }

 private:
  VARIANT v_;
};

// True when the process runs with an elevated token (never before Vista,
// which knows no split tokens).
bool RunsElevated() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  const BOOL known = ::GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size);
  ::CloseHandle(token);
  return known && elevation.TokenIsElevated != 0;
}

// The desktop shell's dispatch object: the desktop window's browser, its
// active view, the view's background object, the application behind it.
bool DesktopShell(ComRef<IShellDispatch2>& shell) {
  ComRef<IShellWindows> windows;
  if (FAILED(::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows, windows.Out())) ||
      !windows)
    return false;
  Variant location;
  Variant root;
  long window = 0;
  ComRef<IDispatch> desktop;
  if (windows->FindWindowSW(&location.get(), &root.get(), SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, desktop.Slot()) !=
          S_OK ||
      !desktop)
    return false;
  ComRef<IServiceProvider> services;
  ComRef<IShellBrowser> browser;
  ComRef<IShellView> view;
  ComRef<IDispatch> background;
  ComRef<IShellFolderViewDual> folderView;
  ComRef<IDispatch> application;
  return SUCCEEDED(desktop->QueryInterface(IID_IServiceProvider, services.Out())) && services &&
         SUCCEEDED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.Out())) && browser &&
         SUCCEEDED(browser->QueryActiveShellView(view.Slot())) && view &&
         SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.Out())) && background &&
         SUCCEEDED(background->QueryInterface(IID_IShellFolderViewDual, folderView.Out())) && folderView &&
         SUCCEEDED(folderView->get_Application(application.Slot())) && application &&
         SUCCEEDED(application->QueryInterface(IID_IShellDispatch2, shell.Out())) && shell;
}

bool OpenThroughDesktopShell(const std::wstring& target, const std::wstring& workingFolder, int show) {
  ComScope com;
  ComRef<IShellDispatch2> shell;
  if (!DesktopShell(shell)) return false;
  BSTR file = ::SysAllocStringLen(target.data(), static_cast<UINT>(target.size()));
  if (file == nullptr) return false;
  Variant arguments;
  Variant folder(workingFolder);
  Variant verb(std::wstring(L"open"));
  Variant showWindow(show);
  const HRESULT result = shell->ShellExecute(file, arguments.get(), folder.get(), verb.get(), showWindow.get());
  ::SysFreeString(file);
  return SUCCEEDED(result);
}

}  // namespace

bool ShellOpen(const std::wstring& target, const std::wstring& workingFolder, bool maximized) {
  if (target.empty()) return false;
  const int show = maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  if (RunsElevated()) return OpenThroughDesktopShell(target, workingFolder, show);
  const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", target.c_str(), nullptr,
                                           workingFolder.empty() ? nullptr : workingFolder.c_str(), show);
  // Values above 32 mean success.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace Platform
