// Synthetic input for tests: events are put into the window system's own
// event queue, so they take the same path as real input (translation to
// messages, disabled-window filtering, scaling). Points are client
// coordinates in skin units. Call from the UI thread; the messages arrive
// at the next GetMessage / PeekMessage (tests: SkinUI::DispatchPendingMessages).
#pragma once
#include <string>

#include "platform/window_system.h"

namespace Platform {

enum class InjectedButton { kLeft, kRight };

void InjectMouseMove(WindowHandle window, int x, int y);
void InjectMouseButton(WindowHandle window, int x, int y, bool down, InjectedButton button = InjectedButton::kLeft,
                       int clicks = 1);
// A left click: move, down, up.
void InjectClick(WindowHandle window, int x, int y);
// `virtualKey` is a VK_* code (letters and digits as their ASCII capitals);
// `modifiers` MK_SHIFT / MK_CONTROL / MK_ALT bits.
void InjectKey(WindowHandle window, unsigned virtualKey, bool down, unsigned modifiers = 0);
// Key down with `modifiers` held, then up with them released.
void InjectKeyPress(WindowHandle window, unsigned virtualKey, unsigned modifiers = 0);
// Committed text, as an input method delivers it (UTF-8).
void InjectText(WindowHandle window, const std::string& utf8);
// The mouse left the window.
void InjectMouseLeave(WindowHandle window);

}  // namespace Platform
