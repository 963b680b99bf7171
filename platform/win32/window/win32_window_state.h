// The state the Win32 window backend's files share: the window records, the
// UI thread, the scale and the input state, plus the pixel/skin-unit
// conversions. UI thread only, except `uiThread` and `running`, which
// posting reads from any thread.
#pragma once
#include <windows.h>
// The system's names for these calls are macros; ours are the plain names.
#undef GetMessage
#undef PeekMessage
#undef DispatchMessage
#undef SendMessage
#undef PostMessage
#undef DefWindowProc

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "platform/accessibility.h"
#include "platform/window_system.h"

namespace Platform {
namespace Win32Backend {

class AccessibleWindowObject;
// Cuts a window's object off from its source and lets go of it (clients
// may hold it longer). In accessibility_win32.cpp.
struct DisconnectAccessibleObject {
  void operator()(AccessibleWindowObject* object) const;
};

// Our key messages carry Alt as this bit of the modifiers (not a system bit).
constexpr uintptr_t kModifierAlt = 0x0020;

// A point packed into lParam as the system does it (signed 16-bit halves).
inline intptr_t MakeLParam(int low, int high) {
  return static_cast<intptr_t>(static_cast<int32_t>((static_cast<uint32_t>(high) << 16) |
                                                    (static_cast<uint32_t>(low) & 0xFFFFu)));
}

// A private message that sets the modifiers of the injected input behind it.
constexpr UINT kInjectedModifiersMessage = WM_APP + 0x3F0;
// Marks injected input: bit 28 of a key message's lParam (reserved by the
// system), bit 14 of a mouse message's wParam (no button uses it).
constexpr LPARAM kInjectedKeyBit = 1 << 28;
constexpr WPARAM kInjectedMouseBit = 0x4000;

struct WindowRecord {
  IWindowProcedure* procedure = nullptr;
  WindowHandle owner = 0;
  bool destroying = false;
  bool trackingLeave = false;
  bool hasDirty = false;
  PixelRect dirty;     // pixels, waiting for the next WM_PAINT
  PixelRect painting;  // pixels, handed over by TakeDirtyRect
  std::vector<ShapeSpan> shape;
  int minWidth = 0;  // skin units
  int minHeight = 0;
  // Assistive clients (accessibility_win32.cpp): the owner's tree, the one
  // object clients are given for it, and whether a dialog start was announced.
  IAccessibleSource* accessibleSource = nullptr;
  std::unique_ptr<AccessibleWindowObject, DisconnectAccessibleObject> accessibleObject;
  bool dialogStarted = false;
};

struct OverlayRecord {
  bool visible = false;
};

struct State {
  std::atomic<bool> running{false};
  std::atomic<DWORD> uiThread{0};
  bool headless = false;
  double scale = 1.0;
  std::map<HWND, WindowRecord> windows;
  std::map<HWND, OverlayRecord> overlays;
  uintptr_t modifiers = 0;          // as of the last message taken
  uintptr_t injectedModifiers = 0;  // held by injected input
  uintptr_t injectedButtons = 0;
  HWND captured = nullptr;
  HCURSOR cursor = nullptr;
  // Sizes set by SetClientSize report their own WM_SIZE in skin units.
  HWND sizing = nullptr;
};

State& S();
inline HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }
inline WindowHandle ToHandle(HWND hwnd) {
  return static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(hwnd));
}
// Null for unknown windows and windows being destroyed.
WindowRecord* Find(WindowHandle window);
int ToSkin(int pixels);
int ToPixels(int units);

}  // namespace Win32Backend
}  // namespace Platform
