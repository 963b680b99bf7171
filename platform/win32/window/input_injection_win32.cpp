// Test input on Win32: the messages real input would put into the thread's
// queue, posted there with a mark, so they are translated like real ones
// (points to skin units, disabled windows skipped). Modifiers travel as a
// private message in front of them; the mark keeps TranslateMessage and
// mouse-leave tracking, which read the real keyboard and mouse, away.
// <windows.h>, without the macros that clash with our names.
#include "platform/win32/window/win32_window_state.h"

#include "platform/wide_text.h"
#include "platform/window_input_injection.h"

namespace Platform {

using namespace Win32Backend;

namespace {

LPARAM PixelPoint(int x, int y) { return MakeLParam(ToPixels(x), ToPixels(y)); }

void PostModifiers(WindowHandle window, unsigned modifiers) {
  ::PostMessageW(ToHwnd(window), kInjectedModifiersMessage, modifiers, 0);
}

WPARAM MouseWParam() { return S().injectedButtons | kInjectedMouseBit; }

}  // namespace

void InjectMouseMove(WindowHandle window, int x, int y) {
  ::PostMessageW(ToHwnd(window), WM_MOUSEMOVE, MouseWParam(), PixelPoint(x, y));
}

void InjectMouseButton(WindowHandle window, int x, int y, bool down, InjectedButton button, int clicks) {
  const bool left = button == InjectedButton::kLeft;
  const uintptr_t bit = left ? MK_LBUTTON : MK_RBUTTON;
  S().injectedButtons = down ? (S().injectedButtons | bit) : (S().injectedButtons & ~bit);
  UINT message;
  if (left) message = down ? (clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
  else message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  ::PostMessageW(ToHwnd(window), message, MouseWParam(), PixelPoint(x, y));
}

void InjectClick(WindowHandle window, int x, int y) {
  InjectMouseMove(window, x, y);
  InjectMouseButton(window, x, y, true);
  InjectMouseButton(window, x, y, false);
}

void InjectKey(WindowHandle window, unsigned virtualKey, bool down, unsigned modifiers) {
  PostModifiers(window, modifiers);
  const bool alt = (modifiers & kModifierAlt) != 0 && virtualKey != VK_MENU;
  UINT message;
  if (down) message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
  else message = alt ? WM_SYSKEYUP : WM_KEYUP;
  LPARAM lParam = 1 | kInjectedKeyBit;
  if (!down) lParam |= static_cast<LPARAM>(0xC0000000u);
  ::PostMessageW(ToHwnd(window), message, virtualKey, lParam);
  // Alt with a letter or digit also gives the character, for shortcuts.
  if (alt && down && ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))) {
    const bool upper = (modifiers & MK_SHIFT) != 0;
    ::PostMessageW(ToHwnd(window), WM_SYSCHAR, upper || virtualKey < 'A' ? virtualKey : virtualKey + ('a' - 'A'),
                   1 | kInjectedKeyBit);
  }
}

void InjectKeyPress(WindowHandle window, unsigned virtualKey, unsigned modifiers) {
  InjectKey(window, virtualKey, true, modifiers);
  InjectKey(window, virtualKey, false, 0);
}

void InjectText(WindowHandle window, const std::string& utf8) {
  for (wchar_t c : Utf8ToWideReplacing(utf8)) ::PostMessageW(ToHwnd(window), WM_CHAR, static_cast<WPARAM>(c), 1 | kInjectedKeyBit);
}

void InjectMouseLeave(WindowHandle window) { ::PostMessageW(ToHwnd(window), WM_MOUSELEAVE, 0, 0); }

}  // namespace Platform
