// The AT-SPI bridge (accessibility_atk.cpp) as the SDL window system drives
// it: the message loop dispatches the bridge's D-Bus work while it runs,
// and tells it what happens to windows (shown, hidden, focused, moved,
// destroyed), which the bridge announces itself. UI thread only.
#pragma once
#include "platform/window_system.h"

namespace Platform {
namespace SdlBackend {

// Longest wait of the message loop for events while the bridge runs, so
// requests of clients are answered promptly (milliseconds).
constexpr int kAccessibilityBridgeWaitMs = 15;

// True while the bridge is connected to an accessibility bus.
bool AccessibilityBridgeRunning();
// Runs the pending work of GLib's default main context (the bridge's D-Bus
// traffic, its idle work); nothing when the bridge is off.
void DispatchAccessibilityBridge();
void AccessibilityWindowShown(WindowHandle window, bool shown);
void AccessibilityWindowFocused(WindowHandle window, bool focused);
void AccessibilityWindowMoved(WindowHandle window);
// The window goes: its tree goes with it (if the owner has not taken it away).
void AccessibilityWindowDestroyed(WindowHandle window);
// The window system stops: the bridge leaves the bus (a later start of the
// window system may start it again).
void StopAccessibilityBridge();

}  // namespace SdlBackend
}  // namespace Platform
