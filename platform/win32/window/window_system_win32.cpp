// The window system on Win32: one window class (double clicks on) whose
// procedure hands our windows' messages to their IWindowProcedure, the
// thread's own message queue, timers as WM_TIMER, painting through
// WM_PAINT and StretchDIBits, regions for window shapes, capture, cursors,
// the input method's position and the scale from the desktop's DPI.
// Mouse points become client skin units before the procedure sees them.
// Shadow windows: overlay_windows_win32.cpp; test input: input_injection_win32.cpp;
// assistive clients: accessibility_win32.cpp.
// <windows.h>, without the macros that clash with our names.
#include "platform/win32/window/win32_window_state.h"
#include <imm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/window/accessibility_bridge_win32.h"
#include "platform/window/default_handling.h"
#include "platform/window_system.h"

namespace Platform {
namespace Win32Backend {

// A function-local static, so the one State is built on the first call and every file of the
// backend reaches the same object through S().
State& S() {
  static State state;
  return state;
}

// The pointer stays valid until this window's entry is erased at WM_NCDESTROY or shutdown, because
// std::map nodes do not move when other windows are added or removed. Windows marked destroying
// already give null, so public calls ignore them from WM_DESTROY on.
WindowRecord* Find(WindowHandle window) {
  auto it = S().windows.find(ToHwnd(window));
  return it == S().windows.end() || it->second.destroying ? nullptr : &it->second;
}

// ToSkin floors and ToPixels rounds to nearest, so a round trip can lose a unit: at scale 1.2, 2
// units become lround(2.4) = 2 pixels and come back as floor(1.67) = 1 unit. Negative pixels floor
// away from zero: -1 at 1.5 gives -1.
int ToSkin(int pixels) { return static_cast<int>(std::floor(pixels / S().scale)); }
int ToPixels(int units) { return static_cast<int>(std::lround(units * S().scale)); }

}  // namespace Win32Backend

using namespace Win32Backend;

namespace {

// Used when WindowCreateParams names no class; InitWindowSystem registers it first.
const wchar_t kDefaultWindowClass[] = L"VelmoraSkinWindow";
// WM_DPICHANGED (Windows 8.1 and later; older systems never send it).
constexpr UINT kDpiChangedMessage = 0x02E0;

// A message from the system being handled by our procedure, so that
// DefWindowProc can give it the system's own default with its own parameters.
struct InFlight {
  // The system's own parameters, kept apart from the translated ones the procedure sees, so
  // DefWindowProc can replay the message unchanged. `defaulted` records that the default already
  // ran for this entry, so CallProcedure does not run it a second time.
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool defaulted;
};
// A stack, not one slot, because a procedure's handling can send messages that re-enter
// SkinWindowProc; each CallProcedure pushes and pops its own entry, so the top is always the
// innermost message being handled.
std::vector<InFlight>& InFlightStack() {
  static std::vector<InFlight> stack;
  return stack;
}

// VELMORA_SCALE wins only when it parses into [1, 4]: "1.5" gives 1.5, while "5" or text strtod
// cannot read (giving 0) falls through to the desktop's DPI.
double ReadScale() {
  if (const char* forced = std::getenv("VELMORA_SCALE")) {
    const double value = std::strtod(forced, nullptr);
    if (value >= 1.0 && value <= 4.0) return value;
  }
  // The process is DPI aware (manifest): the desktop's DPI sets the scale.
  HDC screen = GetDC(nullptr);
  // With no screen DC, 96 DPI is assumed (scale 1). For example, 144 DPI gives 1.5, and 72 DPI
  // gives 0.75, which is clamped up to 1.
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return std::min(4.0, std::max(1.0, dpi / 96.0));
}

// Wine's display-less driver: windows exist but nobody can see them.
bool ReadHeadless() {
  HKEY key = nullptr;
  // A missing Wine drivers key means not the display-less driver.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Drivers", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  wchar_t value[32] = {};
  // The buffer is zeroed and the size leaves out its last wchar_t, so even a value that fills the
  // space read still ends in a terminator for _wcsicmp.
  DWORD size = sizeof(value) - sizeof(wchar_t);
  DWORD type = 0;
  const bool read = RegQueryValueExW(key, L"Graphics", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
                        ERROR_SUCCESS &&
                    type == REG_SZ;
  RegCloseKey(key);
  // A value of a type other than REG_SZ counts as not headless; the name is compared without
  // regard to case.
  return read && _wcsicmp(value, L"null") == 0;
}

// GetKeyState gives the keyboard state as of the last message taken from this thread's queue, and
// a negative result means the key is down. Alt is reported as kModifierAlt beside the MK_ bits.
uintptr_t LiveModifiers() {
  uintptr_t bits = 0;
  if (GetKeyState(VK_SHIFT) < 0) bits |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) bits |= MK_CONTROL;
  if (GetKeyState(VK_MENU) < 0) bits |= kModifierAlt;
  return bits;
}

// These ranges follow the message numbers: keys run from WM_KEYDOWN to WM_SYSCHAR (WM_SYSDEADCHAR
// falls outside). Mouse messages run from WM_MOUSEMOVE through the left, right and middle buttons
// to WM_MOUSEWHEEL; the X buttons and the horizontal wheel fall outside.
bool IsKeyMessage(UINT message) { return message >= WM_KEYDOWN && message <= WM_SYSCHAR; }
bool IsMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL; }

// Client pixels (or screen pixels for the wheel) → client skin units.
LPARAM ClientSkinPoint(HWND hwnd, UINT message, LPARAM lParam) {
  // The casts through int16_t keep negative coordinates, such as points left of or above the
  // client. Only the wheel's point is in screen coordinates, so only it is moved into client
  // coordinates first. At scale 2, client pixel (101, 40) becomes (50, 20).
  POINT point{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
  if (message == WM_MOUSEWHEEL) ScreenToClient(hwnd, &point);
  return MakeLParam(ToSkin(point.x), ToSkin(point.y));
}

// The message as our procedures see it; false when it is dropped (input
// for a disabled window, a leave while the mouse is captured).
bool TranslateInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Message& out) {
  // Input for a disabled window, WM_MOUSELEAVE included, never reaches the procedure.
  if ((IsKeyMessage(message) || IsMouseMessage(message) || message == WM_MOUSELEAVE) && !::IsWindowEnabled(hwnd)) {
    return false;
  }
  out = Message{ToHandle(hwnd), message, wParam, lParam, 0};
  if (IsKeyMessage(message)) {
    // Injected keys take the modifiers set by the last kInjectedModifiersMessage, not the real
    // keyboard, which the injected input never pressed. The mark is stripped before the procedure
    // sees lParam.
    const bool injected = (lParam & kInjectedKeyBit) != 0;
    out.modifiers = injected ? S().injectedModifiers : LiveModifiers();
    out.lParam = lParam & ~kInjectedKeyBit;
  } else if (IsMouseMessage(message)) {
    const bool injected = (wParam & kInjectedMouseBit) != 0;
    out.modifiers = injected ? S().injectedModifiers : LiveModifiers();
    // Only the left, right and middle button bits of the low word survive. The mark and the
    // system's Shift and Control bits are replaced by our modifiers, while the bits above the low
    // word (the wheel's delta) stay. Example: wParam 0x00780001 with Shift held becomes 0x00780000
    // | 0x1 | MK_SHIFT = 0x00780005.
    const WPARAM buttons = (wParam & 0xFFFF & ~kInjectedMouseBit) & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
    out.wParam = (wParam & ~static_cast<WPARAM>(0xFFFF)) | buttons | out.modifiers;
    out.lParam = ClientSkinPoint(hwnd, message, lParam);
    auto it = S().windows.find(hwnd);
    // TrackMouseEvent asks for only one WM_MOUSELEAVE, so it is armed by the first real move and
    // trackingLeave is cleared when the leave arrives, letting the next move arm it again.
    // Injected moves do not arm it, since the real pointer may be elsewhere.
    if (!injected && message == WM_MOUSEMOVE && it != S().windows.end() && !it->second.trackingLeave) {
      TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
      it->second.trackingLeave = TrackMouseEvent(&track) != FALSE;
    }
  } else if (message == WM_MOUSELEAVE) {
    auto it = S().windows.find(hwnd);
    if (it != S().windows.end()) it->second.trackingLeave = false;
    // The flag is cleared even when the leave is swallowed during capture, so tracking can be
    // armed again.
    if (S().captured == hwnd) return false;
  }
  return true;
}

// Grows the window's dirty area by `area`.
void AddDirty(WindowRecord& record, const PixelRect& area) {
  // The first area is taken as it is; later ones grow its bounding box. For example, (0,0,10,10)
  // and then (20,5,30,8) give (0,0,30,10).
  if (!record.hasDirty) {
    record.dirty = area;
    record.hasDirty = true;
    return;
  }
  record.dirty.left = std::min(record.dirty.left, area.left);
  record.dirty.top = std::min(record.dirty.top, area.top);
  record.dirty.right = std::max(record.dirty.right, area.right);
  record.dirty.bottom = std::max(record.dirty.bottom, area.bottom);
}

// The dirty area (ours and the system's) becomes the area being painted.
void PreparePaint(HWND hwnd, WindowRecord& record) {
  // The system's own update area (for instance, from an uncovered part) joins ours, and
  // ValidateRect then clears it so the system does not keep sending WM_PAINT. `painting` is empty
  // when nothing was dirty, and the next invalidation starts from scratch.
  RECT update;
  if (GetUpdateRect(hwnd, &update, FALSE) && !IsRectEmpty(&update)) {
    const PixelRect area{update.left, update.top, update.right, update.bottom};
    AddDirty(record, area);
  }
  ValidateRect(hwnd, nullptr);
  record.painting = record.hasDirty ? record.dirty : PixelRect{};
  record.hasDirty = false;
}

// Messages whose system default must run whatever our procedure does.
bool AlwaysDefaulted(UINT message) {
  // For these, DefWindowProcW runs after the procedure returns unless the procedure already called
  // DefWindowProc for this very message, which CallProcedure reads from the in-flight entry.
  switch (message) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SHOWWINDOW:
    case WM_DESTROY:
    case WM_EXITSIZEMOVE:
      return true;
    default:
      return false;
  }
}

// Messages that go to our procedures; the rest get the system's default.
bool IsOurs(UINT message) {
  // Private messages from WM_USER up to 0xC000 go to the procedures; registered messages (0xC000
  // and up) and other system messages not listed get the system's default.
  if (AlwaysDefaulted(message) || IsKeyMessage(message) || IsMouseMessage(message)) return true;
  switch (message) {
    case WM_CREATE:
    case WM_NCDESTROY:
    case WM_CLOSE:
    case WM_TIMER:
    case WM_MOUSELEAVE:
    case WM_SYSCOMMAND:
      return true;
    default:
      return message >= WM_USER && message < 0xC000;
  }
}

// The procedure gets the translated ourWParam and ourLParam, while the entry keeps the system's
// values for DefWindowProc. The top is copied before the pop, so its defaulted flag still reflects
// anything the procedure did.
LRESULT CallProcedure(HWND hwnd, IWindowProcedure* procedure, UINT message, WPARAM wParam, LPARAM lParam,
                      uintptr_t ourWParam, intptr_t ourLParam) {
  InFlightStack().push_back(InFlight{hwnd, message, wParam, lParam, false});
  const LRESULT result = procedure->WindowProc(ToHandle(hwnd), message, ourWParam, ourLParam);
  const InFlight done = InFlightStack().back();
  InFlightStack().pop_back();
  if (AlwaysDefaulted(message) && !done.defaulted) DefWindowProcW(hwnd, message, wParam, lParam);
  return result;
}

// Messages sent to our windows arrive here directly, as do queued messages that TakeQueued hands
// back to DispatchMessageW; the queued messages it keeps reach the procedures through
// DispatchMessage instead.
LRESULT CALLBACK SkinWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  State& s = S();
  // The first message that carries our creation data: the record is made here, holding the
  // procedure passed as CreateWindowExW's last argument, before any message can reach that
  // procedure.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    WindowRecord& record = s.windows[hwnd];
    record.procedure = static_cast<IWindowProcedure*>(create->lpCreateParams);
    record.owner = ToHandle(create->hwndParent);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  auto it = s.windows.find(hwnd);
  // Windows of this class with no record (after WM_NCDESTROY erased it) or no procedure get only
  // the system's default.
  if (it == s.windows.end() || !it->second.procedure) return DefWindowProcW(hwnd, message, wParam, lParam);
  WindowRecord& record = it->second;
  IWindowProcedure* procedure = record.procedure;
  switch (message) {
    // A sent WM_PAINT is prepared just like a queued one; the procedure gets no parameters and
    // fetches the area with TakeDirtyRect.
    case WM_PAINT:
      PreparePaint(hwnd, record);
      procedure->WindowProc(ToHandle(hwnd), WM_PAINT, 0, 0);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // every pixel is ours
    case WM_GETOBJECT: {
      LRESULT answer = 0;
      // When the accessibility bridge does not answer, the system's default answers instead.
      if (AnswerAccessibleObjectRequest(hwnd, wParam, lParam, answer)) return answer;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_SETCURSOR:
      // Our cursor is used only over the client area; elsewhere the default picks the resize or
      // arrow cursors.
      if (LOWORD(lParam) == HTCLIENT && s.cursor) {
        SetCursor(s.cursor);
        return TRUE;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETMINMAXINFO: {
      // Maximised borderless windows fill the work area, not the screen.
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      // ptMaxPosition is relative to the monitor's corner. For example, a 1920x1080 monitor at
      // (0,0) with a 40-pixel bar along the bottom has work area (0,0,1920,1040), giving position
      // (0,0) and size 1920x1040.
      MONITORINFO monitor{sizeof(MONITORINFO), {}, {}, 0};
      if (GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
        info->ptMaxPosition = POINT{monitor.rcWork.left - monitor.rcMonitor.left,
                                    monitor.rcWork.top - monitor.rcMonitor.top};
        info->ptMaxSize = POINT{monitor.rcWork.right - monitor.rcWork.left, monitor.rcWork.bottom - monitor.rcWork.top};
      }
      // The skin's "mininfo" (client size; a popup's client is the whole window).
      if (record.minWidth > 0) info->ptMinTrackSize.x = ToPixels(record.minWidth);
      if (record.minHeight > 0) info->ptMinTrackSize.y = ToPixels(record.minHeight);
      return 0;
    }
    case kDpiChangedMessage: {
      // Moved to a monitor with another DPI: the whole program takes its scale
      // (the prompts open over their owner), unless VELMORA_SCALE fixes it;
      // the WM_SIZE of the suggested rectangle relays out and repaints.
      if (!std::getenv("VELMORA_SCALE")) s.scale = std::min(4.0, std::max(1.0, LOWORD(wParam) / 96.0));
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      for (auto& entry : s.windows) InvalidateRect(entry.first, nullptr, FALSE);
      return 0;
    }
    case WM_NCHITTEST: {
      // The procedure hit-tests in client skin units, while the system's screen point stays in the
      // entry in case the procedure defers to the default.
      POINT point{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
      ScreenToClient(hwnd, &point);
      return CallProcedure(hwnd, procedure, message, wParam, lParam, 0, MakeLParam(ToSkin(point.x), ToSkin(point.y)));
    }
    case WM_SIZE:
      // SetClientSize sets `sizing` around its SetWindowPos and reports the size it was given
      // itself, so the caller's units do not pass through ToSkin's floor (2 units at 1.2 would
      // come back as 1). It also invalidates the window itself.
      if (s.sizing == hwnd) return 0;  // SetClientSize reports it itself
      InvalidateRect(hwnd, nullptr, FALSE);
      return CallProcedure(hwnd, procedure, message, wParam, lParam, wParam,
                           MakeLParam(ToSkin(LOWORD(lParam)), ToSkin(HIWORD(lParam))));
    case WM_ACTIVATE:
      // WA_ACTIVE and WA_CLICKACTIVE both become WA_ACTIVE, and the high word of wParam is
      // dropped.
      return CallProcedure(hwnd, procedure, message, wParam, lParam, LOWORD(wParam) ? WA_ACTIVE : WA_INACTIVE, 0);
    case WM_CREATE:
      return CallProcedure(hwnd, procedure, message, wParam, lParam, 0, 0);
    case WM_SYSCOMMAND:
      // The low four bits of a system command are masked so the value compares equal to the SC_
      // constants; the full wParam stays in the entry for the default.
      return CallProcedure(hwnd, procedure, message, wParam, lParam, wParam & 0xFFF0, lParam);
    case WM_NCDESTROY: {
      // The window is marked before the procedure hears of it, so Find already returns null inside
      // the handler. Once the entry is erased, later messages to this handle get only the default.
      record.destroying = true;
      procedure->WindowProc(ToHandle(hwnd), WM_NCDESTROY, 0, 0);
      if (s.captured == hwnd) s.captured = nullptr;
      s.windows.erase(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    default:
      break;
  }
  // Messages not ours go to the system without the procedure seeing them.
  if (!IsOurs(message)) return DefWindowProcW(hwnd, message, wParam, lParam);
  // As with DestroyNativeWindow: from WM_DESTROY on the handle no longer answers.
  if (message == WM_DESTROY) {
    // The record stays until WM_NCDESTROY so that case still finds the procedure, but Find ignores
    // the window from this point on.
    record.destroying = true;
    ForgetAccessibleWindow(hwnd);
  }
  Message translated;
  // Dropped input answers 0, with neither the procedure nor the default seeing it.
  if (!TranslateInput(hwnd, message, wParam, lParam, translated)) return 0;
  return CallProcedure(hwnd, procedure, message, wParam, lParam, translated.wParam, translated.lParam);
}

// Each window class the windows name, registered once.
bool RegisterWindowClass(const std::wstring& name) {
  // A name registered before in this process returns at once; a class that already exists in the
  // system also counts as success.
  static std::set<std::wstring> registered;
  if (registered.count(name)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = SkinWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The program's icon (resource 145) when it has one.
  wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(145));
  wc.lpszClassName = name.c_str();
  if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  registered.insert(name);
  return true;
}

// The next message for our procedures from a message the queue gave;
// false when it was handled here (system windows, non-client input).
bool TakeQueued(const MSG& msg, Message& out) {
  // The modifiers message is consumed here and sets the modifiers for the injected input posted
  // behind it, which this queue hands out in posting order.
  State& s = S();
  if (msg.message == kInjectedModifiersMessage) {
    s.injectedModifiers = msg.wParam;
    return false;
  }
  if (!msg.hwnd) return false;  // thread messages of others
  auto it = s.windows.find(msg.hwnd);
  // Windows that are not ours (system dialogs, shadow windows) and windows being destroyed go
  // through the usual translate and dispatch.
  if (it == s.windows.end() || it->second.destroying) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return false;
  }
  // Preparing the paint here validates the window, so the system stops generating WM_PAINT; the
  // procedure paints when DispatchMessage passes the message on.
  if (msg.message == WM_PAINT) {
    PreparePaint(msg.hwnd, it->second);
    out = Message{ToHandle(msg.hwnd), WM_PAINT, 0, 0, 0};
    return true;
  }
  if (msg.message == WM_TIMER) {
    // lParam 0 means a timer without a callback, as SetTimer below creates; the timer id travels
    // in wParam.
    if (msg.lParam == 0) {
      out = Message{ToHandle(msg.hwnd), WM_TIMER, msg.wParam, 0, 0};
      return true;
    }
    DispatchMessageW(&msg);  // a timer procedure's, not ours
    return false;
  }
  if (!IsOurs(msg.message)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return false;
  }
  // Only real key messages go through TranslateMessage, which reads the real keyboard state;
  // injected text comes as its own WM_CHAR messages.
  if (IsKeyMessage(msg.message) && (msg.lParam & kInjectedKeyBit) == 0) TranslateMessage(&msg);
  if (!TranslateInput(msg.hwnd, msg.message, msg.wParam, msg.lParam, out)) return false;
  // Only input messages update `modifiers`, so GetKeyModifiers reports the state of the last key
  // or mouse message taken.
  if (IsKeyMessage(out.message) || IsMouseMessage(out.message)) s.modifiers = out.modifiers;
  return true;
}

}  // namespace

// Must be called on the thread that will run the message loop, which is recorded as uiThread;
// later calls return true and change nothing.
bool InitWindowSystem() {
  State& s = S();
  if (s.running) return true;
  if (!RegisterWindowClass(kDefaultWindowClass)) return false;
  // The thread gets its queue now, so posts from workers are never lost.
  MSG msg;
  // Any message call gives the thread its queue; PM_NOREMOVE with a single-message filter makes
  // sure nothing is taken out.
  PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  s.headless = ReadHeadless();
  s.scale = ReadScale();
  s.cursor = LoadCursorW(nullptr, IDC_ARROW);
  s.uiThread = GetCurrentThreadId();
  // `running` is set last, so a thread that sees it set also sees uiThread.
  s.running = true;
  return true;
}

void ShutdownWindowSystem() {
  State& s = S();
  if (!s.running) return;
  // DestroyWindow leads to WM_NCDESTROY, which erases the entry; if it fails, the entry is erased
  // here so the loop still ends.
  while (!s.windows.empty()) {
    const HWND hwnd = s.windows.begin()->first;
    if (!DestroyWindow(hwnd)) s.windows.erase(hwnd);
  }
  while (!s.overlays.empty()) DestroyOverlayWindow(ToHandle(s.overlays.begin()->first));
  ShutdownAccessibilityBridge();
  s.running = false;
  s.uiThread = 0;
  // Posts that arrived after the last loop are dropped with the system.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// Before InitWindowSystem (or after shutdown), the registry is read each time.
bool IsWindowSystemHeadless() { return S().running ? S().headless : ReadHeadless(); }

bool HasDisplay() { return !ReadHeadless(); }

std::string WindowSystemDriver() { return S().running ? (S().headless ? "null" : "win32") : ""; }

double WindowScale() { return S().running ? S().scale : ReadScale(); }

WindowHandle CreateNativeWindow(const WindowCreateParams& params, IWindowProcedure* procedure) {
  if (!S().running || !procedure) return 0;
  // Sizes arrive in skin units and become at least one pixel each. The window is centred on the
  // work area, or on 1024x768 if that cannot be read: a work area of (0,0,1920,1040) and an
  // 800x600 window give (560, 220).
  const int width = std::max(1, ToPixels(params.width));
  const int height = std::max(1, ToPixels(params.height));
  RECT work{0, 0, 1024, 768};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int x = work.left + (work.right - work.left - width) / 2;
  const int y = work.top + (work.bottom - work.top - height) / 2;
  DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
  if (params.resizable) style |= WS_MAXIMIZEBOX;
  const std::wstring className = params.className.empty() ? std::wstring(kDefaultWindowClass) : params.className;
  if (!RegisterWindowClass(className)) return 0;
  const HWND hwnd = CreateWindowExW(0, className.c_str(), params.title.c_str(), style, x, y, width, height,
                                    ToHwnd(params.owner), nullptr, GetModuleHandleW(nullptr), procedure);
  return hwnd ? ToHandle(hwnd) : 0;
}

void DestroyNativeWindow(WindowHandle window) {
  if (Find(window)) DestroyWindow(ToHwnd(window));
}

bool IsWindow(WindowHandle window) { return Find(window) != nullptr; }

void ShowNativeWindow(WindowHandle window, bool show, bool activate) {
  // Nothing happens when the visibility already matches, so NoteWindowShown is told only of
  // changes; SW_SHOWNA shows the window without activating it.
  if (!Find(window) || (::IsWindowVisible(ToHwnd(window)) != FALSE) == show) return;
  const HWND hwnd = ToHwnd(window);
  ShowWindow(hwnd, show ? (activate ? SW_SHOW : SW_SHOWNA) : SW_HIDE);
  NoteWindowShown(hwnd, show);
  if (show) {
    if (activate) SetForegroundWindow(hwnd);
    InvalidateWindow(window);
  }
}

bool IsWindowVisible(WindowHandle window) { return Find(window) && ::IsWindowVisible(ToHwnd(window)); }

void EnableWindow(WindowHandle window, bool enable) {
  if (!Find(window) || (::IsWindowEnabled(ToHwnd(window)) != FALSE) == enable) return;
  // Our capture is released before the window is disabled, so `captured` never names a disabled
  // window.
  if (!enable && S().captured == ToHwnd(window)) SetMouseCapture(window, false);
  ::EnableWindow(ToHwnd(window), enable ? TRUE : FALSE);
}

bool IsWindowEnabled(WindowHandle window) { return Find(window) && ::IsWindowEnabled(ToHwnd(window)); }

void MinimizeWindow(WindowHandle window) {
  if (Find(window)) ShowWindow(ToHwnd(window), SW_MINIMIZE);
}

void MaximizeWindow(WindowHandle window) {
  if (Find(window)) ShowWindow(ToHwnd(window), SW_MAXIMIZE);
}

void RestoreWindow(WindowHandle window) {
  if (Find(window)) ShowWindow(ToHwnd(window), SW_RESTORE);
}

bool IsMinimized(WindowHandle window) { return Find(window) && IsIconic(ToHwnd(window)); }

bool IsMaximized(WindowHandle window) { return Find(window) && IsZoomed(ToHwnd(window)); }

WindowHandle GetWindowOwner(WindowHandle window) {
  const WindowRecord* record = Find(window);
  return record ? record->owner : 0;
}

PixelRect GetWindowRect(WindowHandle window) {
  RECT rect;
  if (!Find(window) || !::GetWindowRect(ToHwnd(window), &rect)) return PixelRect{};
  return PixelRect{rect.left, rect.top, rect.right, rect.bottom};
}

void MoveWindowTo(WindowHandle window, int screenX, int screenY) {
  if (Find(window)) {
    SetWindowPos(ToHwnd(window), nullptr, screenX, screenY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void SetClientSize(WindowHandle window, int width, int height) {
  WindowRecord* record = Find(window);
  if (!record) return;
  // The minimum is applied in skin units before conversion to pixels.
  width = std::max(width, record->minWidth);
  height = std::max(height, record->minHeight);
  const HWND hwnd = ToHwnd(window);
  IWindowProcedure* procedure = record->procedure;
  S().sizing = hwnd;
  SetWindowPos(hwnd, nullptr, 0, 0, std::max(1, ToPixels(width)), std::max(1, ToPixels(height)),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  S().sizing = nullptr;
  // The procedure receives the requested skin units directly, not values converted back from
  // pixels.
  procedure->WindowProc(window, WM_SIZE, SIZE_RESTORED, MakeLParam(width, height));
  InvalidateWindow(window);
}

void SetMinimumClientSize(WindowHandle window, int width, int height) {
  if (WindowRecord* record = Find(window)) {
    // Negative minimums become 0, which WM_GETMINMAXINFO treats as no minimum.
    record->minWidth = std::max(0, width);
    record->minHeight = std::max(0, height);
  }
}

std::wstring GetWindowClassName(WindowHandle window) {
  if (!Find(window)) return std::wstring();
  wchar_t name[256] = {};
  // GetClassNameW returns the length it copied, 0 on failure, which gives an empty string.
  return std::wstring(name, static_cast<size_t>(::GetClassNameW(ToHwnd(window), name, 256)));
}

PixelRect GetWorkArea(WindowHandle window) {
  MONITORINFO monitor{sizeof(MONITORINFO), {}, {}, 0};
  const HMONITOR handle = Find(window) ? MonitorFromWindow(ToHwnd(window), MONITOR_DEFAULTTONEAREST)
                                       : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (!GetMonitorInfoW(handle, &monitor)) return PixelRect{0, 0, 1024, 768};
  return PixelRect{monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right, monitor.rcWork.bottom};
}

bool SetWindowShape(WindowHandle window, const std::vector<ShapeSpan>& spans) {
  WindowRecord* record = Find(window);
  if (!record) return false;
  record->shape = spans;
  // An empty shape removes the region, so the whole window shows again.
  if (spans.empty()) return SetWindowRgn(ToHwnd(window), nullptr, TRUE) != 0;
  // Equal spans of neighbouring rows join into one rectangle.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // A span extends the run while it sits on the next row with the same left and right edges. Rows
  // 0 to 2 spanning 2..10 followed by row 3 spanning 0..12 give two rectangles: (2,0,10,3) and
  // (0,3,12,4).
  size_t i = 0;
  while (i < spans.size()) {
    size_t j = i + 1;
    while (j < spans.size() && spans[j].y == spans[j - 1].y + 1 && spans[j].left == spans[i].left &&
           spans[j].right == spans[i].right) {
      ++j;
    }
    HRGN band = CreateRectRgn(spans[i].left, spans[i].y, spans[i].right, spans[j - 1].y + 1);
    CombineRgn(region, region, band, RGN_OR);
    DeleteObject(band);
    i = j;
  }
  // The window owns the region from here on.
  if (SetWindowRgn(ToHwnd(window), region, TRUE) == 0) {
    DeleteObject(region);
    return false;
  }
  return true;
}

std::vector<ShapeSpan> GetWindowShape(WindowHandle window) {
  const WindowRecord* record = Find(window);
  return record ? record->shape : std::vector<ShapeSpan>();
}

void SetWindowTitle(WindowHandle window, const std::wstring& title) {
  if (Find(window)) SetWindowTextW(ToHwnd(window), title.c_str());
}

void FocusWindow(WindowHandle window) {
  // A hidden window is never given focus.
  if (!Find(window) || !::IsWindowVisible(ToHwnd(window))) return;
  SetForegroundWindow(ToHwnd(window));
  SetFocus(ToHwnd(window));
}

WindowHandle GetFocusedWindow() {
  const HWND focus = GetFocus();
  // Focus on a window outside our map is reported as 0.
  return focus && S().windows.count(focus) ? ToHandle(focus) : 0;
}

void SetMouseCapture(WindowHandle window, bool captured) {
  State& s = S();
  if (captured) {
    if (!Find(window)) return;
    // Capture is taken only for known windows and released only by the window that holds our
    // capture.
    s.captured = ToHwnd(window);
    SetCapture(s.captured);
  } else if (s.captured == ToHwnd(window)) {
    s.captured = nullptr;
    ReleaseCapture();
  }
}

uintptr_t GetKeyModifiers() { return S().modifiers; }

void SetCursorShape(CursorKind kind) {
  // The CursorKind value indexes this table directly.
  static const LPCWSTR kSystem[] = {IDC_ARROW, IDC_HAND, IDC_IBEAM, IDC_SIZEALL};
  State& s = S();
  if (!s.running) return;
  s.cursor = LoadCursorW(nullptr, kSystem[static_cast<size_t>(kind)]);
  SetCursor(s.cursor);
}

void StartTextInput(WindowHandle window, const PixelRect& caretArea) {
  if (!Find(window)) return;
  // The input method's composition window follows the caret.
  HIMC context = ImmGetContext(ToHwnd(window));
  if (!context) return;
  COMPOSITIONFORM form{};
  form.dwStyle = CFS_POINT;
  // The composition window is placed at the caret's top-left corner, converted to client pixels.
  form.ptCurrentPos = POINT{ToPixels(caretArea.left), ToPixels(caretArea.top)};
  ImmSetCompositionWindow(context, &form);
  ImmReleaseContext(ToHwnd(window), context);
}

void StopTextInput() {}  // the focused control decides what typed text means

void InvalidateWindow(WindowHandle window, int left, int top, int right, int bottom) {
  WindowRecord* record = Find(window);
  if (!record) return;
  RECT client;
  GetClientRect(ToHwnd(window), &client);
  // Scaled edges round outwards so no pixel of the area is missed.
  const double scale = S().scale;
  // Edges round outwards and are clipped to the client area: at scale 1.5, units (1,1,3,3) become
  // floor(1.5) = 1 and ceil(4.5) = 5, giving (1,1,5,5).
  const PixelRect area{std::max(0, static_cast<int>(std::floor(left * scale))),
                       std::max(0, static_cast<int>(std::floor(top * scale))),
                       std::min<int>(client.right, static_cast<int>(std::ceil(right * scale))),
                       std::min<int>(client.bottom, static_cast<int>(std::ceil(bottom * scale)))};
  // An area entirely outside the client area, or empty after clipping, invalidates nothing.
  if (area.IsEmpty()) return;
  AddDirty(*record, area);
  const RECT rect{area.left, area.top, area.right, area.bottom};
  InvalidateRect(ToHwnd(window), &rect, FALSE);
}

void InvalidateWindow(WindowHandle window) {
  WindowRecord* record = Find(window);
  if (!record) return;
  RECT client;
  GetClientRect(ToHwnd(window), &client);
  // The whole client area replaces any partial dirty area; a window with zero width or height
  // stays clean.
  record->dirty = PixelRect{0, 0, client.right, client.bottom};
  record->hasDirty = client.right > 0 && client.bottom > 0;
  InvalidateRect(ToHwnd(window), nullptr, FALSE);
}

PixelRect TakeDirtyRect(WindowHandle window) {
  WindowRecord* record = Find(window);
  if (!record) return PixelRect{};
  // The painted area is handed over once; a second call before the next paint returns an empty
  // rectangle.
  const PixelRect area = record->painting;
  record->painting = PixelRect{};
  return area;
}

void GetClientPixelSize(WindowHandle window, int& width, int& height) {
  width = height = 0;
  RECT client;
  if (Find(window) && GetClientRect(ToHwnd(window), &client)) {
    width = client.right;
    height = client.bottom;
  }
}

void PresentPixels(WindowHandle window, const uint32_t* pixels, int width, int height, const PixelRect& area) {
  if (!Find(window) || !pixels || width <= 0 || height <= 0) return;
  // The area is clipped to the bitmap, whose pixels are taken as width by height, stored top-down.
  const int left = std::max(0, area.left);
  const int top = std::max(0, area.top);
  const int right = std::min(area.right, width);
  const int bottom = std::min(area.bottom, height);
  if (right <= left || bottom <= top) return;
  // A top-down bitmap of just the rows to show, so no origin rules apply.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -(bottom - top);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = GetDC(ToHwnd(window));
  if (!dc) return;
  // The source pointer starts at row `top`, so the header describes only bottom - top rows. With
  // width 200 and area (10,50,60,80), it starts 10000 pixels in and copies columns 10..60 of 30
  // rows to (10,50).
  StretchDIBits(dc, left, top, right - left, bottom - top, left, 0, right - left, bottom - top,
                pixels + static_cast<size_t>(top) * width, &info, DIB_RGB_COLORS, SRCCOPY);
  ReleaseDC(ToHwnd(window), dc);
}

bool SetTimer(WindowHandle window, unsigned id, unsigned intervalMs) {
  // An interval of 0 is raised to 1 ms.
  return Find(window) && ::SetTimer(ToHwnd(window), id, std::max(1u, intervalMs), nullptr) != 0;
}

void KillTimer(WindowHandle window, unsigned id) {
  if (Find(window)) ::KillTimer(ToHwnd(window), id);
}

// Returns false with WM_QUIT when not running, when WM_QUIT arrives (its exit code in wParam), or
// on a GetMessageW error (code 0). Messages handled inside TakeQueued do not end the wait.
bool GetMessage(Message& message) {
  if (!S().running) {
    message = Message{0, WM_QUIT, 0, 0, 0};
    return false;
  }
  MSG msg;
  for (;;) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      message = Message{0, WM_QUIT, got == 0 ? msg.wParam : 0, 0, 0};
      return false;
    }
    if (TakeQueued(msg, message)) return true;
  }
}

// Unlike GetMessage, WM_QUIT is returned as a message, with true.
bool PeekMessage(Message& message) {
  if (!S().running) return false;
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      message = Message{0, WM_QUIT, msg.wParam, 0, 0};
      return true;
    }
    if (TakeQueued(msg, message)) return true;
  }
  return false;
}

intptr_t DispatchMessage(const Message& message) {
  WindowRecord* record = Find(message.window);
  if (!record) return 0;
  // The procedure is called without an in-flight entry, so a DefWindowProc call during queued
  // input finds no system message to replay.
  return record->procedure->WindowProc(message.window, message.message, message.wParam, message.lParam);
}

// The procedure runs at once on the calling thread; the system queue is not involved.
intptr_t SendMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  WindowRecord* record = Find(window);
  return record ? record->procedure->WindowProc(window, message, wParam, lParam) : 0;
}

bool PostMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  if (!S().running) return false;
  // Window 0 posts a thread message to the UI thread, which any thread can do because uiThread is
  // atomic.
  if (window == 0) return PostThreadMessageW(S().uiThread, message, wParam, lParam) != 0;
  return ::PostMessageW(ToHwnd(window), message, wParam, lParam) != 0;
}

void PostQuitMessage(int exitCode) { PostMessage(0, WM_QUIT, static_cast<uintptr_t>(exitCode), 0); }

intptr_t DefWindowProc(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  intptr_t result = 0;
  // The order is: common defaults, then the innermost system message, then a system command with
  // the given parameters, then Alt+F4. Anything else answers 0.
  if (HandleCommonDefault(window, message, wParam, result)) return result;
  // The system's default, with its own parameters, for a message it sent us.
  auto& stack = InFlightStack();
  if (!stack.empty()) {
    // By index and copy: the default may send messages that grow the stack.
    const size_t index = stack.size() - 1;
    const InFlight top = stack[index];
    // Only the innermost message can be replayed, and only once; marking it stops CallProcedure
    // from running the default again.
    if (ToHandle(top.hwnd) == window && top.message == message && !top.defaulted) {
      stack[index].defaulted = true;
      return DefWindowProcW(top.hwnd, top.message, top.wParam, top.lParam);
    }
  }
  if (message == WM_SYSCOMMAND && Find(window)) {
    return DefWindowProcW(ToHwnd(window), message, wParam, lParam);
  }
  // Alt+F4 asks the window to close, as the system's default does.
  if (message == WM_SYSKEYDOWN && wParam == VK_F4 && Find(window)) {
    // This goes through our procedure as SC_CLOSE; if the procedure passes it back here, the
    // system's default turns it into WM_CLOSE.
    return SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  return 0;
}

void ShowErrorBox(const std::wstring& caption, const std::wstring& text) {
  // With no display, nobody could see or dismiss the box, so it is not shown.
  if (IsWindowSystemHeadless()) return;
  MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace Platform
