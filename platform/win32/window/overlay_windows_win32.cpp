// Shadow windows on Win32: layered, click-through popups owned by their
// window, shown through UpdateLayeredWindow with per-pixel alpha from a
// top-down 32-bit DIB section (the bitmap is premultiplied, as the call wants).
// Not under Wine with a display, which loses the alpha (see below).
// <windows.h>, without the macros that clash with our names.
#include "platform/win32/window/win32_window_state.h"

#include <cstring>

#include "platform/window_system.h"

namespace Platform {

using namespace Win32Backend;

namespace {

const wchar_t kShadowClass[] = L"SkinShadowWnd";

bool RegisterShadowClass() {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kShadowClass;
  registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return registered;
}

// Wine on an X display shows layered windows opaque (their per-pixel alpha
// is lost, a black box covers the window); there, windows go without shadow.
bool LayeredAlphaIsLost() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const bool wine = ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  return wine && !S().headless;
}

OverlayRecord* FindOverlay(WindowHandle overlay) {
  auto it = S().overlays.find(ToHwnd(overlay));
  return it == S().overlays.end() ? nullptr : &it->second;
}

}  // namespace

bool CanShowOverlayWindows() { return S().running && !LayeredAlphaIsLost() && RegisterShadowClass(); }

WindowHandle CreateOverlayWindow(WindowHandle owner) {
  if (!CanShowOverlayWindows()) return 0;
  const HWND hwnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                    kShadowClass, L"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, ToHwnd(owner),
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return 0;
  S().overlays[hwnd] = OverlayRecord{};
  return ToHandle(hwnd);
}

void UpdateOverlayWindow(WindowHandle overlay, const uint32_t* pixels, int width, int height, int screenX,
                         int screenY) {
  OverlayRecord* record = FindOverlay(overlay);
  if (!record || !pixels || width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    std::memcpy(bits, pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(uint32_t));
    HGDIOBJ previous = SelectObject(memory, bitmap);
    POINT position{screenX, screenY};
    SIZE size{width, height};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(ToHwnd(overlay), screen, &position, &size, memory, &origin, 0, &blend, ULW_ALPHA);
    SelectObject(memory, previous);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

void MoveOverlayWindow(WindowHandle overlay, int screenX, int screenY) {
  if (FindOverlay(overlay)) {
    SetWindowPos(ToHwnd(overlay), nullptr, screenX, screenY, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
}

void ShowOverlayWindow(WindowHandle overlay, bool show) {
  OverlayRecord* record = FindOverlay(overlay);
  if (!record || record->visible == show) return;
  record->visible = show;
  ShowWindow(ToHwnd(overlay), show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void DestroyOverlayWindow(WindowHandle overlay) {
  auto it = S().overlays.find(ToHwnd(overlay));
  if (it == S().overlays.end()) return;
  S().overlays.erase(it);
  DestroyWindow(ToHwnd(overlay));
}

PixelRect GetOverlayRect(WindowHandle overlay) {
  RECT rect;
  if (!FindOverlay(overlay) || !::GetWindowRect(ToHwnd(overlay), &rect)) return PixelRect{};
  return PixelRect{rect.left, rect.top, rect.right, rect.bottom};
}

bool IsOverlayVisible(WindowHandle overlay) {
  const OverlayRecord* record = FindOverlay(overlay);
  return record && record->visible;
}

}  // namespace Platform
