// The window system as the skinned windows see it: top-level windows that
// receive numbered messages (platform/window_messages.h) through a window
// procedure, the thread's message queue with posting from any thread,
// timers that arrive as WM_TIMER, invalidation and WM_PAINT, presentation
// of a premultiplied BGRA pixel buffer, capture, cursors, focus, owner
// disabling and window shapes. While it runs it also serves the clipboard
// (platform/clipboard.h).
// Limits: one UI thread (the one that called InitWindowSystem) owns every
// window and runs every loop; PostMessage and PostQuitMessage are the only
// calls allowed from other threads. Sizes and client points are skin units;
// the backend multiplies by WindowScale() for pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

using WindowHandle = uint32_t;  // 0: no window

struct Message {
  WindowHandle window = 0;
  unsigned message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  uintptr_t modifiers = 0;  // MK_SHIFT / MK_CONTROL / MK_ALT when the input happened
};

struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool IsEmpty() const { return right <= left || bottom <= top; }
};

// One row of a window shape: pixels [left, right) of row y are inside.
struct ShapeSpan {
  int y = 0;
  int left = 0;
  int right = 0;
};

// What a window's messages go to.
class IWindowProcedure {
 public:
  virtual ~IWindowProcedure() = default;
  virtual intptr_t WindowProc(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
};

enum class CursorKind { kArrow, kHand, kIBeam, kSizeAll };

struct WindowCreateParams {
  std::wstring title;
  std::wstring className;  // the window's class (registered on first use); empty: "VelmoraSkinWindow"
  WindowHandle owner = 0;
  int width = 1;   // client size in skin units
  int height = 1;
  bool resizable = false;
};

// Starts the window system on this thread. Headless (no display) uses the
// offscreen or dummy driver, so windows exist and work without a screen.
bool InitWindowSystem();
void ShutdownWindowSystem();
bool IsWindowSystemHeadless();
// True when there is a display to show windows on, or a driver (also a
// headless one) was asked for explicitly; call before InitWindowSystem.
bool HasDisplay();
// The name of the backend's video driver ("x11", "wayland", "dummy", ...).
std::string WindowSystemDriver();
// Pixels per skin unit: VELMORA_SCALE when set (1 to 4), else the desktop's
// integer scale (GDK_SCALE; on Windows the desktop's DPI / 96), else 1.
double WindowScale();

// Windows. Create sends WM_CREATE to the procedure before it returns; a
// result of -1 destroys the window again and Create returns 0. New windows
// are hidden.
WindowHandle CreateNativeWindow(const WindowCreateParams& params, IWindowProcedure* procedure);
// Sends WM_DESTROY and WM_NCDESTROY, then the window is gone.
void DestroyNativeWindow(WindowHandle window);
bool IsWindow(WindowHandle window);
void ShowNativeWindow(WindowHandle window, bool show, bool activate = true);
bool IsWindowVisible(WindowHandle window);
void EnableWindow(WindowHandle window, bool enable);  // a disabled window gets no input
bool IsWindowEnabled(WindowHandle window);
void MinimizeWindow(WindowHandle window);
void MaximizeWindow(WindowHandle window);
void RestoreWindow(WindowHandle window);
bool IsMinimized(WindowHandle window);
bool IsMaximized(WindowHandle window);
WindowHandle GetWindowOwner(WindowHandle window);
// Outer rectangle in screen pixels.
PixelRect GetWindowRect(WindowHandle window);
void MoveWindowTo(WindowHandle window, int screenX, int screenY);
// Client size in skin units, never below the minimum; sends WM_SIZE.
void SetClientSize(WindowHandle window, int width, int height);
// The smallest client size (skin units) the window may be given or dragged
// to; 0 leaves that side free.
void SetMinimumClientSize(WindowHandle window, int width, int height);
// The class the window was created with.
std::wstring GetWindowClassName(WindowHandle window);
// The usable area of the monitor that shows most of the window (screen pixels).
PixelRect GetWorkArea(WindowHandle window);
// Pixel spans that make up the window; empty: the whole rectangle. Where
// the window system cannot shape windows this does nothing and returns false.
bool SetWindowShape(WindowHandle window, const std::vector<ShapeSpan>& spans);
// The spans last given to SetWindowShape (also where shaping is not
// supported); empty: the whole rectangle.
std::vector<ShapeSpan> GetWindowShape(WindowHandle window);
void SetWindowTitle(WindowHandle window, const std::wstring& title);

// Shadow windows: click-through windows without input or messages that
// show a premultiplied bitmap with per-pixel alpha above the desktop. Only
// where the window system can blend them (X11 with a compositing manager,
// through a 32-bit visual; and the headless driver, where nothing is seen);
// elsewhere CreateOverlayWindow returns 0.
bool CanShowOverlayWindows();
WindowHandle CreateOverlayWindow(WindowHandle owner);
void UpdateOverlayWindow(WindowHandle overlay, const uint32_t* pixels, int width, int height, int screenX,
                         int screenY);
void MoveOverlayWindow(WindowHandle overlay, int screenX, int screenY);
void ShowOverlayWindow(WindowHandle overlay, bool show);
void DestroyOverlayWindow(WindowHandle overlay);
// Screen rectangle of an overlay (tests and diagnostics).
PixelRect GetOverlayRect(WindowHandle overlay);
bool IsOverlayVisible(WindowHandle overlay);

// Input state.
void FocusWindow(WindowHandle window);
WindowHandle GetFocusedWindow();
void SetMouseCapture(WindowHandle window, bool captured);
// MK_SHIFT / MK_CONTROL / MK_ALT as of the last message taken from the queue.
uintptr_t GetKeyModifiers();
void SetCursorShape(CursorKind kind);
void StartTextInput(WindowHandle window, const PixelRect& caretArea);
void StopTextInput();

// Painting: Invalidate adds a client rectangle (skin units) to the
// window's dirty area; WM_PAINT comes when the queue is otherwise empty.
// During WM_PAINT, TakeDirtyRect hands the area (pixels) over and clears
// it; PresentPixels shows the given part of a full-window pixel buffer.
void InvalidateWindow(WindowHandle window, int left, int top, int right, int bottom);
void InvalidateWindow(WindowHandle window);
PixelRect TakeDirtyRect(WindowHandle window);
// Current client size in pixels.
void GetClientPixelSize(WindowHandle window, int& width, int& height);
void PresentPixels(WindowHandle window, const uint32_t* pixels, int width, int height, const PixelRect& area);

// Timers: WM_TIMER with wParam = id every interval, until killed. Setting
// an existing id restarts it with the new interval.
bool SetTimer(WindowHandle window, unsigned id, unsigned intervalMs);
void KillTimer(WindowHandle window, unsigned id);

// The message queue. GetMessage waits (without spinning: the wait ends at
// the next due timer) and returns false for WM_QUIT. PeekMessage never waits.
bool GetMessage(Message& message);
bool PeekMessage(Message& message);
intptr_t DispatchMessage(const Message& message);
intptr_t SendMessage(WindowHandle window, unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);
// Any thread. False when the window system is not running.
bool PostMessage(WindowHandle window, unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);
void PostQuitMessage(int exitCode);
// What the default window procedure does: WM_CLOSE destroys the window,
// WM_PAINT validates it, WM_NCHITTEST answers HTCLIENT.
intptr_t DefWindowProc(WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam);

// A modal error box; returns at once where none can be shown (headless).
void ShowErrorBox(const std::wstring& caption, const std::wstring& text);

}  // namespace Platform
