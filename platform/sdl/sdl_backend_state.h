// The state the SDL backend's files share: window and overlay records,
// timers, the message queue and the input state. UI thread only.
#pragma once
#include <SDL.h>

#include <deque>
#include <map>
#include <vector>

#include "platform/window_system.h"

namespace Platform {
namespace SdlBackend {

struct WindowRecord {
  SDL_Window* sdl = nullptr;
  IWindowProcedure* procedure = nullptr;
  WindowHandle owner = 0;
  bool enabled = true;
  bool visible = false;
  bool destroying = false;
  bool hasDirty = false;
  PixelRect dirty;
  PixelRect painting;
  std::vector<ShapeSpan> shape;
  std::wstring className;
  int minWidth = 0;  // skin units
  int minHeight = 0;
};

struct OverlayRecord {
  SDL_Window* sdl = nullptr;
  bool visible = false;
};

struct TimerEntry {
  WindowHandle window = 0;
  unsigned id = 0;
  unsigned intervalMs = 0;
  uint64_t due = 0;
};

struct State {
  bool running = false;
  bool headless = false;
  double scale = 1.0;
  std::map<WindowHandle, WindowRecord> windows;
  std::map<WindowHandle, OverlayRecord> overlays;
  int overlaySupport = -1;  // unknown until asked
  std::deque<Message> queue;
  std::vector<TimerEntry> timers;
  bool quitPending = false;
  int quitCode = 0;
  uintptr_t modifiers = 0;         // as of the last message taken
  uintptr_t trackedModifiers = 0;  // as of the last event translated
  uintptr_t buttons = 0;
  WindowHandle captured = 0;
  SDL_Cursor* cursors[4] = {};
};

// The one state of the backend (UI thread only).
State& S();
// Null for unknown windows and windows being destroyed.
WindowRecord* Find(WindowHandle window);
int ToSkin(int pixels);
int ToPixels(int units);

}  // namespace SdlBackend
}  // namespace Platform
