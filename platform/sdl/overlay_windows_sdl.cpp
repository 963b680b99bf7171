// Shadow windows on SDL2: borderless tooltip windows without input, on a
// 32-bit visual on X11 so the compositor blends their alpha.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/sdl/sdl_backend_state.h"
#include "platform/sdl/x11_window_extras.h"
#include "platform/window_system.h"

namespace Platform {

using namespace SdlBackend;

// The answer is worked out once and cached in overlaySupport as 0 or 1: headless drivers count as
// able, X11 needs a compositor and a 32-bit visual. Shutdown resets the cache, and while the
// window system is down the answer is false.
bool CanShowOverlayWindows() {
  State& s = S();
  if (!s.running) return false;
  if (s.overlaySupport < 0) s.overlaySupport = s.headless || (X11HasCompositor() && X11ArgbVisualId() != 0);
  return s.overlaySupport == 1;
}

WindowHandle CreateOverlayWindow(WindowHandle owner) {
  if (!CanShowOverlayWindows()) return 0;
  const unsigned long visual = S().headless ? 0 : X11ArgbVisualId();
  // The visual hint is set only around this creation and cleared after it, so later windows get
  // the default visual.
  if (visual) SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(visual).c_str());
  SDL_Window* sdl = SDL_CreateWindow("", 0, 0, 1, 1,
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR |
                                         SDL_WINDOW_TOOLTIP);
  if (visual) SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, "");
  if (!sdl) return 0;
  // With a known owner the overlay is tied to the owner's window; an unknown owner is ignored.
  if (WindowRecord* record = Find(owner)) SDL_SetWindowModalFor(sdl, record->sdl);
  if (!S().headless) X11MakeClickThrough(sdl);
  const WindowHandle handle = SDL_GetWindowID(sdl);
  S().overlays[handle] = OverlayRecord{sdl, false};
  return handle;
}

// pixels holds width × height ARGB8888 values in packed rows (100 wide means 400 bytes per row).
// The window is resized before its surface is fetched, and only the overlap of buffer and surface
// is converted, in case the surface has not yet taken the new size.
void UpdateOverlayWindow(WindowHandle overlay, const uint32_t* pixels, int width, int height, int screenX,
                         int screenY) {
  auto it = S().overlays.find(overlay);
  if (it == S().overlays.end() || width <= 0 || height <= 0) return;
  SDL_Window* sdl = it->second.sdl;
  int w = 0, h = 0;
  SDL_GetWindowSize(sdl, &w, &h);
  if (w != width || h != height) SDL_SetWindowSize(sdl, width, height);
  SDL_SetWindowPosition(sdl, screenX, screenY);
  SDL_Surface* surface = SDL_GetWindowSurface(sdl);
  if (!surface) return;
  SDL_ConvertPixels(std::min(width, surface->w), std::min(height, surface->h), SDL_PIXELFORMAT_ARGB8888, pixels,
                    width * static_cast<int>(sizeof(uint32_t)), surface->format->format, surface->pixels,
                    surface->pitch);
  SDL_UpdateWindowSurface(sdl);
}

void MoveOverlayWindow(WindowHandle overlay, int screenX, int screenY) {
  auto it = S().overlays.find(overlay);
  if (it != S().overlays.end()) SDL_SetWindowPosition(it->second.sdl, screenX, screenY);
}

void ShowOverlayWindow(WindowHandle overlay, bool show) {
  auto it = S().overlays.find(overlay);
  // A request that matches the recorded state does nothing.
  if (it == S().overlays.end() || it->second.visible == show) return;
  it->second.visible = show;
  if (show) SDL_ShowWindow(it->second.sdl);
  else SDL_HideWindow(it->second.sdl);
}

void DestroyOverlayWindow(WindowHandle overlay) {
  auto it = S().overlays.find(overlay);
  if (it == S().overlays.end()) return;
  SDL_DestroyWindow(it->second.sdl);
  S().overlays.erase(it);
}

PixelRect GetOverlayRect(WindowHandle overlay) {
  auto it = S().overlays.find(overlay);
  if (it == S().overlays.end()) return PixelRect{};
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(it->second.sdl, &x, &y);
  SDL_GetWindowSize(it->second.sdl, &w, &h);
  // Screen pixels, right and bottom exclusive.
  return PixelRect{x, y, x + w, y + h};
}

bool IsOverlayVisible(WindowHandle overlay) {
  auto it = S().overlays.find(overlay);
  return it != S().overlays.end() && it->second.visible;
}

}  // namespace Platform
