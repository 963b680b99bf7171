// What SDL2 cannot do for our windows on X11, done with Xlib and the shape
// extension: window shapes (round corners) and the per-pixel-alpha,
// click-through shadow window. Every call is a harmless no-op returning
// false on other video drivers (Wayland, headless).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/window_system.h"

namespace Platform {

// Bounding shape from pixel spans; empty spans restore the full rectangle.
bool X11ShapeWindow(SDL_Window* window, const std::vector<ShapeSpan>& spans);
// True when a compositing manager runs on the window's screen.
bool X11HasCompositor();
// The id of a 32-bit TrueColor visual (alpha channel); 0 when there is none.
unsigned long X11ArgbVisualId();
// Mouse input passes through the window (an empty input shape).
bool X11MakeClickThrough(SDL_Window* window);
// Xlib's default error handler ends the process. The protocol is
// asynchronous, so a request can name a window that has gone meanwhile
// (BadWindow, BadDrawable): those are ignored, other errors are logged to
// standard error, and the process keeps running.
void X11KeepRunningOnAsyncErrors();

}  // namespace Platform
