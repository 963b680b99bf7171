// The window system on SDL2: SDL windows, SDL events translated into our
// window messages, posted messages as SDL user events, timers kept here and
// waited for with SDL_WaitEventTimeout, painting and the clipboard.
// Shadow windows: overlay_windows_sdl.cpp; test input: input_injection_sdl.cpp.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/sdl/accessibility_atk.h"
#include "platform/sdl/sdl_backend_state.h"
#include "platform/sdl/sdl_key_codes.h"
#include "platform/sdl/x11_window_extras.h"
#include "platform/window/default_handling.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"

namespace Platform {
namespace SdlBackend {

State& S() {
  // Created on first use and kept for the life of the process; ShutdownWindowSystem clears its
  // parts but not the object.
  static State state;
  return state;
}

WindowRecord* Find(WindowHandle window) {
  auto it = S().windows.find(window);
  // Records marked destroying are hidden, so messages and calls made during a window's teardown
  // reach nothing; DestroyNativeWindow itself looks in the map directly.
  return it == S().windows.end() || it->second.destroying ? nullptr : &it->second;
}

// Pixels to units round down, units to pixels round to nearest: at scale 1.5, 100 pixels give 66
// units and 66 units give 99 pixels.
int ToSkin(int pixels) { return static_cast<int>(std::floor(pixels / S().scale)); }
int ToPixels(int units) { return static_cast<int>(std::lround(units * S().scale)); }

}  // namespace SdlBackend

using namespace SdlBackend;

namespace {

// The SDL event type of posted messages; 0 while the system is down.
std::atomic<uint32_t> gPostedEventType{0};

// The program's own variable may be fractional and wins when it lies in 1–4; otherwise GDK_SCALE
// is read as a whole number ("2.5" gives 2). Values out of range fall through to 1.
double ReadScale() {
  if (const char* forced = std::getenv("VELMORA_SCALE")) {
    const double value = std::strtod(forced, nullptr);
    if (value >= 1.0 && value <= 4.0) return value;
  }
  if (const char* desktop = std::getenv("GDK_SCALE")) {
    const int value = std::atoi(desktop);
    if (value >= 1 && value <= 4) return value;
  }
  return 1.0;
}

uintptr_t ModifierBits(uint16_t sdlMod) {
  uintptr_t bits = 0;
  // KMOD_SHIFT, KMOD_CTRL and KMOD_ALT each cover both the left and right keys.
  if (sdlMod & KMOD_SHIFT) bits |= MK_SHIFT;
  if (sdlMod & KMOD_CTRL) bits |= MK_CONTROL;
  if (sdlMod & KMOD_ALT) bits |= MK_ALT;
  return bits;
}

bool IsInputMessage(unsigned message) {
  // Relies on the message numbers lying in these ranges; the result decides which messages a
  // disabled window loses and which ones update the modifiers GetKeyModifiers reports.
  return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) ||
         (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) || message == WM_MOUSELEAVE;
}

// Messages for unknown or dying windows are dropped, as is input for disabled ones. Each message
// is stamped with the modifiers of the last translated key event.
void Enqueue(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  WindowRecord* record = Find(window);
  if (!record) return;
  if (IsInputMessage(message) && !record->enabled) return;
  S().queue.push_back(Message{window, message, wParam, lParam, S().trackedModifiers});
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
  WindowRecord* record = Find(e.windowID);
  if (!record) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      // Exposure repaints the whole window, not just the exposed part.
      InvalidateWindow(e.windowID);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      int w = 0, h = 0;
      SDL_GetWindowSize(record->sdl, &w, &h);
      // Sizes go out in skin units, while WM_MOVE below carries SDL's screen pixels unchanged.
      Enqueue(e.windowID, WM_SIZE, SIZE_RESTORED, MakeLParam(ToSkin(w), ToSkin(h)));
      InvalidateWindow(e.windowID);
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
      Enqueue(e.windowID, WM_SIZE, SIZE_MINIMIZED, 0);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
      int w = 0, h = 0;
      SDL_GetWindowSize(record->sdl, &w, &h);
      Enqueue(e.windowID, WM_SIZE, e.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED,
              MakeLParam(ToSkin(w), ToSkin(h)));
      InvalidateWindow(e.windowID);
      break;
    }
    case SDL_WINDOWEVENT_MOVED:
      Enqueue(e.windowID, WM_MOVE, 0, MakeLParam(e.data1, e.data2));
      AccessibilityWindowMoved(e.windowID);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      Enqueue(e.windowID, WM_ACTIVATE, WA_ACTIVE, 0);
      Enqueue(e.windowID, WM_SETFOCUS, 0, 0);
      AccessibilityWindowFocused(e.windowID, true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Enqueue(e.windowID, WM_ACTIVATE, WA_INACTIVE, 0);
      Enqueue(e.windowID, WM_KILLFOCUS, 0, 0);
      AccessibilityWindowFocused(e.windowID, false);
      break;
    case SDL_WINDOWEVENT_LEAVE:
      // While this window holds the capture, leaving it is not reported, so a drag continues
      // outside.
      if (S().captured != e.windowID) Enqueue(e.windowID, WM_MOUSELEAVE, 0, 0);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      // A disabled window (for example behind a modal one) cannot be closed from the desktop.
      if (record->enabled) Enqueue(e.windowID, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    default:
      break;
  }
}

void TranslateKey(const SDL_KeyboardEvent& e) {
  // Updated before the unmapped-key check, so even a key this backend ignores refreshes the
  // modifiers later mouse messages carry.
  S().trackedModifiers = ModifierBits(e.keysym.mod);
  const unsigned vk = VirtualKeyFromSdl(e.keysym.sym);
  if (vk == 0) return;
  // Alt itself stays a plain key message; only other keys held with Alt become system keys.
  const bool alt = (S().trackedModifiers & MK_ALT) != 0 && vk != VK_MENU;
  unsigned message;
  if (e.type == SDL_KEYDOWN) message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
  else message = alt ? WM_SYSKEYUP : WM_KEYUP;
  Enqueue(e.windowID, message, vk, e.repeat ? 0x40000000 : 0);
  // Alt with a letter or digit also gives the character, for shortcuts.
  if (alt && e.type == SDL_KEYDOWN && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) {
    const bool upper = (S().trackedModifiers & MK_SHIFT) != 0;
    // Shift keeps the upper case and digits stay as they are: Alt+F gives 'f', Alt+Shift+F gives
    // 'F', Alt+3 gives '3'.
    Enqueue(e.windowID, WM_SYSCHAR, upper || vk < 'A' ? vk : vk + ('a' - 'A'), 0);
  }
}

void TranslateText(const SDL_TextInputEvent& e) {
  // Each UTF-16 unit becomes its own WM_CHAR with a repeat count of 1.
  const std::wstring text = MultiByteToWide(e.text, kCodePageUtf8);
  for (wchar_t c : text) Enqueue(e.windowID, WM_CHAR, static_cast<uintptr_t>(c), 1);
}

void Translate(const SDL_Event& e) {
  State& s = S();
  if (e.type == gPostedEventType.load()) {
    const auto message = static_cast<unsigned>(e.user.code);
    const auto wParam = reinterpret_cast<uintptr_t>(e.user.data1);
    const auto lParam = reinterpret_cast<intptr_t>(e.user.data2);
    // A posted quit does not join the queue: it is flagged so NextReady returns it only after
    // everything already queued. Posts to unknown windows are dropped.
    if (message == WM_QUIT) {
      s.quitPending = true;
      s.quitCode = static_cast<int>(wParam);
    } else if (Find(e.user.windowID)) {
      s.queue.push_back(Message{e.user.windowID, message, wParam, lParam});
    }
    return;
  }
  switch (e.type) {
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(e.window);
      break;
    case SDL_MOUSEMOTION:
      Enqueue(e.motion.windowID, WM_MOUSEMOVE, s.buttons | s.trackedModifiers,
              MakeLParam(ToSkin(e.motion.x), ToSkin(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const bool left = e.button.button == SDL_BUTTON_LEFT;
      // Buttons other than left and right are ignored.
      if (!left && e.button.button != SDL_BUTTON_RIGHT) break;
      const uintptr_t bit = left ? MK_LBUTTON : MK_RBUTTON;
      // The button set changes before the message is queued, so a press's wParam includes its
      // button and a release's excludes it.
      s.buttons = down ? (s.buttons | bit) : (s.buttons & ~bit);
      unsigned message;
      // Only clicks == 2 gives a double click; a third quick click is a plain press again.
      if (left) message = down ? (e.button.clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
      else message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      Enqueue(e.button.windowID, message, s.buttons | s.trackedModifiers,
              MakeLParam(ToSkin(e.button.x), ToSkin(e.button.y)));
      break;
    }
    case SDL_MOUSEWHEEL: {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      // Each notch counts 120, and negative values are wrapped into 16 bits: one notch down gives
      // -120, stored as 0xFF88 in the upper half of wParam. The position comes from
      // SDL_GetMouseState.
      const auto delta = static_cast<uint16_t>(static_cast<int16_t>(e.wheel.y * 120));
      Enqueue(e.wheel.windowID, WM_MOUSEWHEEL, (static_cast<uintptr_t>(delta) << 16) | s.trackedModifiers,
              MakeLParam(ToSkin(x), ToSkin(y)));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(e.key);
      break;
    case SDL_TEXTINPUT:
      TranslateText(e.text);
      break;
    default:
      break;
  }
}

void PollAll() {
  // Drains SDL's queue into ours in one go, so later events stay behind messages already queued.
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
}

// A due timer becomes WM_TIMER; the next one is due an interval later.
bool TakeDueTimer(Message& message) {
  // Only the first due timer in list order fires per call. The next due time counts from now, not
  // from the missed one: interval 100, due 1000, taken at 1250 gives one WM_TIMER and next due
  // 1350.
  const uint64_t now = TickCount64();
  for (TimerEntry& timer : S().timers) {
    if (timer.due > now) continue;
    timer.due = now + timer.intervalMs;
    message = Message{timer.window, WM_TIMER, timer.id, 0};
    return true;
  }
  return false;
}

// The dirty area moves to painting, where TakeDirtyRect hands it to the WM_PAINT handler; windows
// are visited in handle order.
bool TakePaint(Message& message) {
  for (auto& entry : S().windows) {
    WindowRecord& record = entry.second;
    if (!record.hasDirty || !record.visible || record.destroying) continue;
    record.painting = record.dirty;
    record.hasDirty = false;
    message = Message{entry.first, WM_PAINT, 0, 0};
    return true;
  }
  return false;
}

// The next ready message without waiting; false when none.
bool NextReady(Message& message) {
  // The order makes posted and input messages come first (SDL is polled only when the queue is
  // empty), then quit, then timers, and painting last.
  State& s = S();
  if (s.queue.empty()) PollAll();
  if (!s.queue.empty()) {
    message = s.queue.front();
    s.queue.pop_front();
    // Only input messages update the modifiers, so GetKeyModifiers reports the state as of the
    // input being handled.
    if (IsInputMessage(message.message)) s.modifiers = message.modifiers;
    return true;
  }
  if (s.quitPending) {
    message = Message{0, WM_QUIT, static_cast<uintptr_t>(s.quitCode), 0};
    s.quitPending = false;
    return true;
  }
  return TakeDueTimer(message) || TakePaint(message);
}

// Milliseconds until the next timer is due; -1 when there is none.
int MillisecondsToNextTimer() {
  if (S().timers.empty()) return -1;
  const uint64_t now = TickCount64();
  uint64_t next = UINT64_MAX;
  for (const TimerEntry& timer : S().timers) next = std::min(next, timer.due);
  // The wait is capped at 2^30 ms so it fits an int; an overdue timer gives 0.
  return next <= now ? 0 : static_cast<int>(std::min<uint64_t>(next - now, 1u << 30));
}

// Runs during SDL's event handling and asks the procedure synchronously with WM_NCHITTEST in skin
// units; the HT answer becomes SDL's drag or resize area so the window manager can move and size
// these borderless windows. Disabled windows always answer normal.
SDL_HitTestResult HitTestCallback(SDL_Window* window, const SDL_Point* area, void* /*data*/) {
  const WindowHandle handle = SDL_GetWindowID(window);
  WindowRecord* record = Find(handle);
  if (!record || !record->enabled || !record->procedure) return SDL_HITTEST_NORMAL;
  const intptr_t answer =
      record->procedure->WindowProc(handle, WM_NCHITTEST, 0, MakeLParam(ToSkin(area->x), ToSkin(area->y)));
  switch (answer) {
    case HTCAPTION: return SDL_HITTEST_DRAGGABLE;
    case HTLEFT: return SDL_HITTEST_RESIZE_LEFT;
    case HTRIGHT: return SDL_HITTEST_RESIZE_RIGHT;
    case HTTOP: return SDL_HITTEST_RESIZE_TOP;
    case HTBOTTOM: return SDL_HITTEST_RESIZE_BOTTOM;
    case HTTOPLEFT: return SDL_HITTEST_RESIZE_TOPLEFT;
    case HTTOPRIGHT: return SDL_HITTEST_RESIZE_TOPRIGHT;
    case HTBOTTOMLEFT: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    case HTBOTTOMRIGHT: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    default: return SDL_HITTEST_NORMAL;
  }
}

// The desktop clipboard while the window system runs.
void SdlSetClipboardText(const std::wstring& text) {
  SDL_SetClipboardText(WideToMultiByte(text, kCodePageUtf8).c_str());
}

std::wstring SdlGetClipboardText() {
  char* text = SDL_GetClipboardText();
  if (!text) return std::wstring();
  std::wstring wide = MultiByteToWide(text, kCodePageUtf8);
  // SDL allocates the returned text, so it is freed here after conversion.
  SDL_free(text);
  return wide;
}

// Installed by InitWindowSystem and removed by ShutdownWindowSystem.
const ClipboardBackend kSdlClipboard{SdlSetClipboardText, SdlGetClipboardText};

}  // namespace

bool InitWindowSystem() {
  State& s = S();
  // A second call while running does nothing and succeeds.
  if (s.running) return true;
  const bool noDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
  // Without a display the dummy driver is used, unless a driver was chosen explicitly.
  if (noDisplay && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  // Closing the last window does not end SDL's event loop; closes arrive as WM_SYSCOMMAND instead.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // SIGINT and SIGTERM keep their default meaning: the process ends.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Window surfaces straight to the X server (shared memory): no GL stack
  // to load at start, and 32-bit visuals keep their alpha.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The window manager is not asked to let these windows bypass the compositor.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A click that focuses a window is also delivered to it.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // When the video subsystem fails to start, one retry with the dummy driver follows.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  }
  // One event type is reserved for PostMessage; SDL returns (Uint32)-1 when none is left.
  const Uint32 type = SDL_RegisterEvents(1);
  if (type == static_cast<Uint32>(-1)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  s.headless = driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
  if (driver && std::strcmp(driver, "x11") == 0) X11KeepRunningOnAsyncErrors();
  s.scale = ReadScale();
  s.running = true;
  // Stored last, so PostMessage only succeeds once the rest of the state is ready.
  gPostedEventType.store(type);
  InstallClipboardBackend(&kSdlClipboard);
  return true;
}

void ShutdownWindowSystem() {
  State& s = S();
  // Windows are destroyed one at a time from the front, because each call erases its record (and
  // those of owned windows).
  if (!s.running) return;
  while (!s.windows.empty()) DestroyNativeWindow(s.windows.begin()->first);
  while (!s.overlays.empty()) DestroyOverlayWindow(s.overlays.begin()->first);
  StopAccessibilityBridge();
  s.overlaySupport = -1;
  for (SDL_Cursor*& cursor : s.cursors) {
    if (cursor) SDL_FreeCursor(cursor);
    cursor = nullptr;
  }
  InstallClipboardBackend(nullptr);
  // From here PostMessage fails instead of pushing events into a stopped subsystem.
  gPostedEventType.store(0);
  s.queue.clear();
  s.timers.clear();
  s.quitPending = false;
  s.running = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool IsWindowSystemHeadless() { return S().headless; }

bool HasDisplay() {
  // Also true when only SDL_VIDEODRIVER is set, whatever driver it names.
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}

std::string WindowSystemDriver() {
  const char* driver = S().running ? SDL_GetCurrentVideoDriver() : nullptr;
  return driver ? driver : "";
}

// Before start-up the variables are read afresh on each call.
double WindowScale() { return S().running ? S().scale : ReadScale(); }

// procedure must not be null: it is called without a check. The window starts hidden until
// ShowNativeWindow, its size is converted from units to at least 1×1 pixels, and its handle is
// SDL's window ID.
WindowHandle CreateNativeWindow(const WindowCreateParams& params, IWindowProcedure* procedure) {
  if (!S().running) return 0;
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
  if (params.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (params.owner) flags |= SDL_WINDOW_SKIP_TASKBAR;
  const std::string title = WideToMultiByte(params.title, kCodePageUtf8);
  SDL_Window* sdl = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(1, ToPixels(params.width)), std::max(1, ToPixels(params.height)), flags);
  if (!sdl) return 0;
  const WindowHandle handle = SDL_GetWindowID(sdl);
  // The record exists before WM_CREATE, so calls made from inside WM_CREATE find the window.
  WindowRecord& record = S().windows[handle];
  record.sdl = sdl;
  record.procedure = procedure;
  record.owner = params.owner;
  // Used when no class name is given.
  record.className = params.className.empty() ? L"VelmoraSkinWindow" : params.className;
  if (WindowRecord* owner = Find(params.owner)) SDL_SetWindowModalFor(sdl, owner->sdl);
  SDL_SetWindowHitTest(sdl, HitTestCallback, nullptr);
  // An answer of -1 rejects the window; it still gets WM_DESTROY and WM_NCDESTROY.
  if (procedure->WindowProc(handle, WM_CREATE, 0, 0) == -1) {
    DestroyNativeWindow(handle);
    return 0;
  }
  return handle;
}

void DestroyNativeWindow(WindowHandle window) {
  State& s = S();
  auto it = s.windows.find(window);
  if (it == s.windows.end() || it->second.destroying) return;
  // Set first so Find hides the window from now on: a nested destroy of it returns at once and
  // messages for it are dropped.
  it->second.destroying = true;
  AccessibilityWindowDestroyed(window);  // when its owner has not taken its tree away first
  IWindowProcedure* procedure = it->second.procedure;
  // Capture is released before the window goes.
  if (s.captured == window) SetMouseCapture(window, false);
  // Owned windows go first, as the system does with owned popups.
  std::vector<WindowHandle> owned;
  // Handles are collected before recursing, since each recursive call erases records from the map.
  for (const auto& entry : s.windows) {
    if (entry.second.owner == window && !entry.second.destroying) owned.push_back(entry.first);
  }
  for (WindowHandle child : owned) DestroyNativeWindow(child);
  // WM_DESTROY, removal of the window's timers and WM_NCDESTROY follow in this order; the SDL
  // window is destroyed only after both messages.
  procedure->WindowProc(window, WM_DESTROY, 0, 0);
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                [window](const TimerEntry& t) { return t.window == window; }),
                 s.timers.end());
  procedure->WindowProc(window, WM_NCDESTROY, 0, 0);
  it = s.windows.find(window);
  SDL_DestroyWindow(it->second.sdl);
  s.windows.erase(it);
}

bool IsWindow(WindowHandle window) { return Find(window) != nullptr; }

void ShowNativeWindow(WindowHandle window, bool show, bool activate) {
  WindowRecord* record = Find(window);
  if (!record || record->visible == show) return;
  // Set before the message, so a nested call with the same state does nothing.
  record->visible = show;
  record->procedure->WindowProc(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
  // The procedure may destroy the window while handling WM_SHOWWINDOW; then nothing more is done.
  if (!Find(window)) return;
  if (show) {
    SDL_ShowWindow(record->sdl);
    // Headless drivers are never raised.
    if (activate && !S().headless) SDL_RaiseWindow(record->sdl);
    // A shown window always gets a full repaint.
    InvalidateWindow(window);
  } else {
    SDL_HideWindow(record->sdl);
  }
  AccessibilityWindowShown(window, show);
}

bool IsWindowVisible(WindowHandle window) {
  const WindowRecord* record = Find(window);
  return record && record->visible;
}

void EnableWindow(WindowHandle window, bool enable) {
  WindowRecord* record = Find(window);
  if (!record || record->enabled == enable) return;
  record->enabled = enable;
  // Disabling releases the capture; Enqueue and the hit test then ignore the window's input.
  if (!enable && S().captured == window) SetMouseCapture(window, false);
  record->procedure->WindowProc(window, WM_ENABLE, enable ? 1 : 0, 0);
}

bool IsWindowEnabled(WindowHandle window) {
  const WindowRecord* record = Find(window);
  return record && record->enabled;
}

void MinimizeWindow(WindowHandle window) {
  if (WindowRecord* record = Find(window)) {
    SDL_MinimizeWindow(record->sdl);
    // Headless drivers do not report it back.
    if (S().headless) Enqueue(window, WM_SIZE, SIZE_MINIMIZED, 0);
  }
}

void MaximizeWindow(WindowHandle window) {
  if (WindowRecord* record = Find(window)) SDL_MaximizeWindow(record->sdl);
}

void RestoreWindow(WindowHandle window) {
  if (WindowRecord* record = Find(window)) SDL_RestoreWindow(record->sdl);
}

bool IsMinimized(WindowHandle window) {
  const WindowRecord* record = Find(window);
  // Reads SDL's flags, not what was last requested.
  return record && (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

bool IsMaximized(WindowHandle window) {
  const WindowRecord* record = Find(window);
  return record && (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_MAXIMIZED) != 0;
}

WindowHandle GetWindowOwner(WindowHandle window) {
  const WindowRecord* record = Find(window);
  return record ? record->owner : 0;
}

PixelRect GetWindowRect(WindowHandle window) {
  const WindowRecord* record = Find(window);
  if (!record) return PixelRect{};
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(record->sdl, &x, &y);
  SDL_GetWindowSize(record->sdl, &w, &h);
  // Screen pixels, right and bottom exclusive.
  return PixelRect{x, y, x + w, y + h};
}

void MoveWindowTo(WindowHandle window, int screenX, int screenY) {
  if (WindowRecord* record = Find(window)) SDL_SetWindowPosition(record->sdl, screenX, screenY);
}

// width and height are skin units and are first raised to the minimum. WM_SIZE goes out
// synchronously with these units; SDL's own size event later queues another. Minimum 200, request
// 150, scale 2: the window becomes 400 pixels and WM_SIZE says 200.
void SetClientSize(WindowHandle window, int width, int height) {
  WindowRecord* record = Find(window);
  if (!record) return;
  width = std::max(width, record->minWidth);
  height = std::max(height, record->minHeight);
  SDL_SetWindowSize(record->sdl, std::max(1, ToPixels(width)), std::max(1, ToPixels(height)));
  record->procedure->WindowProc(window, WM_SIZE, SIZE_RESTORED, MakeLParam(width, height));
  InvalidateWindow(window);
}

void SetMinimumClientSize(WindowHandle window, int width, int height) {
  WindowRecord* record = Find(window);
  if (!record) return;
  // Negative minimums become 0; SDL always gets at least 1 pixel.
  record->minWidth = std::max(0, width);
  record->minHeight = std::max(0, height);
  SDL_SetWindowMinimumSize(record->sdl, std::max(1, ToPixels(record->minWidth)),
                           std::max(1, ToPixels(record->minHeight)));
}

std::wstring GetWindowClassName(WindowHandle window) {
  const WindowRecord* record = Find(window);
  return record ? record->className : std::wstring();
}

PixelRect GetWorkArea(WindowHandle window) {
  const WindowRecord* record = Find(window);
  // An unknown window, or a failed display lookup, falls back to display 0.
  const int display = record ? std::max(0, SDL_GetWindowDisplayIndex(record->sdl)) : 0;
  SDL_Rect area{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(display, &area) != 0 || area.w <= 0) {
    // Usable bounds are tried first, then the full display, then a fixed 1024×768.
    if (SDL_GetDisplayBounds(display, &area) != 0 || area.w <= 0) area = SDL_Rect{0, 0, 1024, 768};
  }
  return PixelRect{area.x, area.y, area.x + area.w, area.y + area.h};
}

bool SetWindowShape(WindowHandle window, const std::vector<ShapeSpan>& spans) {
  WindowRecord* record = Find(window);
  if (!record) return false;
  // The spans are kept even when shaping fails, so GetWindowShape returns what was asked for.
  record->shape = spans;
  return X11ShapeWindow(record->sdl, spans);
}

std::vector<ShapeSpan> GetWindowShape(WindowHandle window) {
  const WindowRecord* record = Find(window);
  return record ? record->shape : std::vector<ShapeSpan>();
}

void SetWindowTitle(WindowHandle window, const std::wstring& title) {
  if (WindowRecord* record = Find(window)) {
    SDL_SetWindowTitle(record->sdl, WideToMultiByte(title, kCodePageUtf8).c_str());
  }
}

void FocusWindow(WindowHandle window) {
  WindowRecord* record = Find(window);
  // Hidden windows and headless drivers are not raised.
  if (!record || S().headless || !record->visible) return;
  SDL_RaiseWindow(record->sdl);
}

WindowHandle GetFocusedWindow() {
  SDL_Window* focus = S().running ? SDL_GetKeyboardFocus() : nullptr;
  return focus ? SDL_GetWindowID(focus) : 0;
}

void SetMouseCapture(WindowHandle window, bool captured) {
  State& s = S();
  // A new capture replaces any earlier one; releasing does nothing unless this window holds it.
  if (captured) {
    s.captured = window;
    if (!s.headless) SDL_CaptureMouse(SDL_TRUE);
  } else if (s.captured == window) {
    s.captured = 0;
    if (!s.headless) SDL_CaptureMouse(SDL_FALSE);
  }
}

uintptr_t GetKeyModifiers() { return S().modifiers; }

// kind must index the four entries of s.cursors and kSystem. Each cursor is created on first use
// and kept until shutdown.
void SetCursorShape(CursorKind kind) {
  State& s = S();
  if (!s.running || s.headless) return;
  const auto index = static_cast<size_t>(kind);
  if (!s.cursors[index]) {
    static const SDL_SystemCursor kSystem[] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_HAND,
                                                SDL_SYSTEM_CURSOR_IBEAM, SDL_SYSTEM_CURSOR_SIZEALL};
    s.cursors[index] = SDL_CreateSystemCursor(kSystem[index]);
  }
  if (s.cursors[index]) SDL_SetCursor(s.cursors[index]);
}

void StartTextInput(WindowHandle /*window*/, const PixelRect& caretArea) {
  SDL_Rect rect{caretArea.left, caretArea.top, caretArea.right - caretArea.left, caretArea.bottom - caretArea.top};
  SDL_SetTextInputRect(&rect);
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

void StopTextInput() {}  // input methods stay on: the focused control decides what typed text means

// left, top, right and bottom are skin units. Edges scale outward and are clipped to the window:
// at scale 1.5, 3..5 becomes 4..8 pixels. A new area widens the pending one to the bounding box of
// both.
void InvalidateWindow(WindowHandle window, int left, int top, int right, int bottom) {
  WindowRecord* record = Find(window);
  if (!record) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(record->sdl, &w, &h);
  // Scaled edges round outwards so no pixel of the area is missed.
  const double scale = S().scale;
  PixelRect area{std::max(0, static_cast<int>(std::floor(left * scale))),
                 std::max(0, static_cast<int>(std::floor(top * scale))),
                 std::min(w, static_cast<int>(std::ceil(right * scale))),
                 std::min(h, static_cast<int>(std::ceil(bottom * scale)))};
  if (area.IsEmpty()) return;
  if (!record->hasDirty) {
    record->dirty = area;
    record->hasDirty = true;
    return;
  }
  record->dirty.left = std::min(record->dirty.left, area.left);
  record->dirty.top = std::min(record->dirty.top, area.top);
  record->dirty.right = std::max(record->dirty.right, area.right);
  record->dirty.bottom = std::max(record->dirty.bottom, area.bottom);
}

void InvalidateWindow(WindowHandle window) {
  WindowRecord* record = Find(window);
  if (!record) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(record->sdl, &w, &h);
  record->dirty = PixelRect{0, 0, w, h};
  // A zero-sized window has nothing to repaint.
  record->hasDirty = w > 0 && h > 0;
}

// Hands out the area taken for the current WM_PAINT once; a second call returns an empty
// rectangle.
PixelRect TakeDirtyRect(WindowHandle window) {
  WindowRecord* record = Find(window);
  if (!record) return PixelRect{};
  const PixelRect area = record->painting;
  record->painting = PixelRect{};
  return area;
}

void GetClientPixelSize(WindowHandle window, int& width, int& height) {
  width = height = 0;
  if (const WindowRecord* record = Find(window)) SDL_GetWindowSize(record->sdl, &width, &height);
}

// pixels is width ARGB8888 values per row; area is clipped to the buffer and to the surface.
// Matching layouts are copied row by row, others converted. For area 10..20 and width 100, the
// source starts at top × 100 + 10.
void PresentPixels(WindowHandle window, const uint32_t* pixels, int width, int height, const PixelRect& area) {
  WindowRecord* record = Find(window);
  if (!record || !pixels) return;
  SDL_Surface* surface = SDL_GetWindowSurface(record->sdl);
  if (!surface) return;
  const int right = std::min({area.right, width, surface->w});
  const int bottom = std::min({area.bottom, height, surface->h});
  const int left = std::max(0, area.left);
  const int top = std::max(0, area.top);
  if (right <= left || bottom <= top) return;
  const uint32_t* source = pixels + static_cast<size_t>(top) * width + left;
  auto* target = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(top) * surface->pitch +
                 static_cast<size_t>(left) * surface->format->BytesPerPixel;
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
    // The same memory layout (the X server ignores the alpha byte of 24-bit visuals).
    const size_t rowBytes = static_cast<size_t>(right - left) * sizeof(uint32_t);
    for (int y = top; y < bottom; ++y) {
      std::memcpy(target, source, rowBytes);
      source += width;
      target += surface->pitch;
    }
  } else {
    SDL_ConvertPixels(right - left, bottom - top, SDL_PIXELFORMAT_ARGB8888, source,
                      width * static_cast<int>(sizeof(uint32_t)), format, target, surface->pitch);
  }
  SDL_Rect rect{left, top, right - left, bottom - top};
  SDL_UpdateWindowSurfaceRects(record->sdl, &rect, 1);
}

// Unknown windows fail. The interval is at least 1 ms, and setting an existing id again restarts
// it with the new interval.
bool SetTimer(WindowHandle window, unsigned id, unsigned intervalMs) {
  if (!Find(window)) return false;
  const uint64_t due = TickCount64() + std::max(1u, intervalMs);
  for (TimerEntry& timer : S().timers) {
    if (timer.window == window && timer.id == id) {
      timer.intervalMs = std::max(1u, intervalMs);
      timer.due = due;
      return true;
    }
  }
  S().timers.push_back(TimerEntry{window, id, std::max(1u, intervalMs), due});
  return true;
}

// Unknown timers are ignored.
void KillTimer(WindowHandle window, unsigned id) {
  auto& timers = S().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [&](const TimerEntry& t) { return t.window == window && t.id == id; }),
               timers.end());
}

bool GetMessage(Message& message) {
  // Without a running window system the loop ends at once, as if quit had been posted.
  if (!S().running) {
    message = Message{0, WM_QUIT, 0, 0};
    return false;
  }
  for (;;) {
    // While the accessibility bridge runs, its D-Bus requests are answered
    // every turn and the wait is short; otherwise nothing changes here.
    const bool bridge = AccessibilityBridgeRunning();
    if (bridge) DispatchAccessibilityBridge();
    if (NextReady(message)) break;
    SDL_Event e;
    // With no timers and no bridge, the wait has no limit until an SDL event arrives.
    int timeout = MillisecondsToNextTimer();
    if (bridge && (timeout < 0 || timeout > kAccessibilityBridgeWaitMs)) timeout = kAccessibilityBridgeWaitMs;
    const int got = timeout < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout);
    if (got) Translate(e);
  }
  // False only for WM_QUIT, which ends the caller's loop.
  return message.message != WM_QUIT;
}

bool PeekMessage(Message& message) {
  if (!S().running) return false;
  // Called unconditionally; it does nothing while the bridge is off.
  DispatchAccessibilityBridge();
  return NextReady(message);
}

intptr_t DispatchMessage(const Message& message) {
  WindowRecord* record = Find(message.window);
  // A message whose window went after it was queued is dropped with result 0.
  if (!record) return 0;
  return record->procedure->WindowProc(message.window, message.message, message.wParam, message.lParam);
}

intptr_t SendMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  WindowRecord* record = Find(window);
  return record ? record->procedure->WindowProc(window, message, wParam, lParam) : 0;
}

// The event type is read atomically, and SDL_PushEvent may be called from any thread. Before
// start-up and after shutdown posting fails; wParam and lParam travel in the event's two data
// pointers.
bool PostMessage(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  const uint32_t type = gPostedEventType.load();
  if (type == 0) return false;
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.user.windowID = window;
  e.user.code = static_cast<Sint32>(message);
  e.user.data1 = reinterpret_cast<void*>(wParam);
  e.user.data2 = reinterpret_cast<void*>(lParam);
  return SDL_PushEvent(&e) == 1;
}

// Translate turns this into a pending quit rather than a queued message.
void PostQuitMessage(int exitCode) { PostMessage(0, WM_QUIT, static_cast<uintptr_t>(exitCode), 0); }

intptr_t DefWindowProc(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t /*lParam*/) {
  intptr_t result = 0;
  HandleCommonDefault(window, message, wParam, result);  // nothing else has a default here
  return result;
}

void ShowErrorBox(const std::wstring& caption, const std::wstring& text) {
  // Headless drivers show nothing; otherwise the box has no parent window.
  if (S().headless) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, WideToMultiByte(caption, kCodePageUtf8).c_str(),
                           WideToMultiByte(text, kCodePageUtf8).c_str(), nullptr);
}


}  // namespace Platform

// SDL asks libdbus for a session bus on X11 (input methods); libdbus keeps a
// buffer for the life of the process. The leak checker of the sanitizer
// builds reads this list from any program that uses the window system.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

// The accessibility bridge talks D-Bus through libdbus too, on the UI
// thread like SDL: the thread checker sees libdbus's internal locks of the
// two connections taken in differing orders, which on one thread cannot
// deadlock.
extern "C" const char* __tsan_default_suppressions() { return "deadlock:libdbus-1.so\n"; }
