// Test input on SDL2: SDL events in pixels, pushed into SDL's own queue so
// they are translated like real ones.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/sdl/sdl_backend_state.h"
#include "platform/sdl/sdl_key_codes.h"
#include "platform/window_input_injection.h"
#include "platform/window_messages.h"

namespace Platform {

using namespace SdlBackend;

// Coordinates are skin units, scaled to pixels here and back with ToSkin when translated: at scale
// 1.5, x = 10 becomes 15 pixels and again 10 units. The window handle doubles as SDL's window ID,
// as CreateNativeWindow makes it.
void InjectMouseMove(WindowHandle window, int x, int y) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window;
  e.motion.x = ToPixels(x);
  e.motion.y = ToPixels(y);
  SDL_PushEvent(&e);
}

// Any button other than kLeft becomes the right button. clicks reaches the translation, where 2 on
// a left press yields WM_LBUTTONDBLCLK.
void InjectMouseButton(WindowHandle window, int x, int y, bool down, InjectedButton button, int clicks) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = window;
  e.button.button = button == InjectedButton::kLeft ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = static_cast<Uint8>(clicks);
  e.button.x = ToPixels(x);
  e.button.y = ToPixels(y);
  SDL_PushEvent(&e);
}

// The move comes first so the window sees the pointer where it then presses and releases.
void InjectClick(WindowHandle window, int x, int y) {
  InjectMouseMove(window, x, y);
  InjectMouseButton(window, x, y, true);
  InjectMouseButton(window, x, y, false);
}

// Modifiers go out as the left-hand keys; the translation folds both sides back together. A
// virtual key with no SDL key becomes SDLK_UNKNOWN, which the translation drops.
void InjectKey(WindowHandle window, unsigned virtualKey, bool down, unsigned modifiers) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = window;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = SdlKeyFromVirtualKey(virtualKey);
  e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
  Uint16 mod = KMOD_NONE;
  if (modifiers & MK_SHIFT) mod |= KMOD_LSHIFT;
  if (modifiers & MK_CONTROL) mod |= KMOD_LCTRL;
  if (modifiers & MK_ALT) mod |= KMOD_LALT;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

void InjectKeyPress(WindowHandle window, unsigned virtualKey, unsigned modifiers) {
  InjectKey(window, virtualKey, true, modifiers);
  InjectKey(window, virtualKey, false, 0);
}

void InjectText(WindowHandle window, const std::string& utf8) {
  // SDL carries at most 31 bytes per event: split on character boundaries.
  size_t start = 0;
  while (start < utf8.size()) {
    // Each chunk takes at most SDL_TEXTINPUTEVENT_TEXT_SIZE - 1 bytes, so the zeroed last byte
    // stays a terminator, then backs off continuation bytes so no character is split: if a
    // three-byte character starts at byte 30, the chunk ends at 30 and the next one starts there.
    size_t end = std::min(utf8.size(), start + SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    while (end < utf8.size() && end > start && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window;
    std::memcpy(e.text.text, utf8.data() + start, end - start);
    SDL_PushEvent(&e);
    start = end;
  }
}

// Translated to WM_MOUSELEAVE unless this window holds the mouse capture.
void InjectMouseLeave(WindowHandle window) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window;
  e.window.event = SDL_WINDOWEVENT_LEAVE;
  SDL_PushEvent(&e);
}

}  // namespace Platform
