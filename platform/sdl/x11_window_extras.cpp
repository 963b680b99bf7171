/*
 * Gives SDL windows on X11 a bounding shape built from pixel spans, an empty input shape so clicks
 * pass through, a compositor check, a 32-bit TrueColor visual id, and a process-wide Xlib error
 * handler. The window functions get the window's display and X11 handle through SDL, check for the
 * shape extension, send the request and flush. The compositor and visual queries open and close a
 * display connection of their own.
 */
#include "platform/sdl/x11_window_extras.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <cstdio>

namespace Platform {
namespace {

// SDL_VERSION must fill info.version before SDL_GetWindowWMInfo is called. A null window or any
// subsystem other than X11 yields false.
bool X11Handles(SDL_Window* window, Display*& display, Window& x11Window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  x11Window = info.info.x11.window;
  return display != nullptr;
}

}  // namespace

bool X11ShapeWindow(SDL_Window* window, const std::vector<ShapeSpan>& spans) {
  Display* display = nullptr;
  Window x11Window = 0;
  if (!X11Handles(window, display, x11Window)) return false;
  int eventBase = 0, errorBase = 0;
  if (!XShapeQueryExtension(display, &eventBase, &errorBase)) return false;
  // A None mask with ShapeSet clears the bounding shape, so the window gets back its full
  // rectangle.
  if (spans.empty()) {
    XShapeCombineMask(display, x11Window, ShapeBounding, 0, 0, None, ShapeSet);
  } else {
    std::vector<XRectangle> rects;
    rects.reserve(spans.size());
    for (const ShapeSpan& span : spans) {
      // Spans with right <= left are skipped. Each remaining span becomes a rectangle one pixel
      // tall, so span {y 3, left 2, right 10} gives x 2, y 3, width 8, height 1. Coordinates are
      // narrowed to short.
      if (span.right <= span.left) continue;
      rects.push_back(XRectangle{static_cast<short>(span.left), static_cast<short>(span.y),
                                 static_cast<unsigned short>(span.right - span.left), 1});
    }
    // The spans come in no guaranteed order, so Unsorted is passed. If every span was skipped,
    // zero rectangles are sent.
    XShapeCombineRectangles(display, x11Window, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()),
                            ShapeSet, Unsorted);
  }
  // Flushing sends the shape requests to the server now rather than at the next event-loop flush.
  XFlush(display);
  return true;
}

bool X11HasCompositor() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || SDL_strcmp(driver, "x11") != 0) return false;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  char name[32];
  // A compositing manager owns the selection "_NET_WM_CM_S<screen>", for example "_NET_WM_CM_S0"
  // for screen 0.
  std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(display));
  const Atom selection = XInternAtom(display, name, False);
  const bool owned = XGetSelectionOwner(display, selection) != None;
  XCloseDisplay(display);
  return owned;
}

unsigned long X11ArgbVisualId() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || SDL_strcmp(driver, "x11") != 0) return 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  XVisualInfo info;
  // A visual of depth 32 carries an alpha channel. The id is taken before the display is closed,
  // and it stays 0 when no such visual matches.
  const unsigned long id =
      XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &info) ? XVisualIDFromVisual(info.visual) : 0;
  XCloseDisplay(display);
  return id;
}

bool X11MakeClickThrough(SDL_Window* window) {
  Display* display = nullptr;
  Window x11Window = 0;
  if (!X11Handles(window, display, x11Window)) return false;
  int eventBase = 0, errorBase = 0;
  if (!XShapeQueryExtension(display, &eventBase, &errorBase)) return false;
  // Zero rectangles on ShapeInput leave an empty input region, so pointer events reach whatever
  // lies below.
  XShapeCombineRectangles(display, x11Window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  XFlush(display);
  return true;
}

namespace {

int OnX11Error(Display* display, XErrorEvent* error) {
  // The return value is ignored by Xlib. Errors for a window or drawable that is already gone are
  // dropped without any output.
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  char text[160] = {};
  // Passing one less than the buffer size keeps the final zero from the initializer, so the text
  // is always terminated.
  XGetErrorText(display, error->error_code, text, sizeof text - 1);
  std::fprintf(stderr, "X11: %s (request %d, resource 0x%lx)\n", text, static_cast<int>(error->request_code),
               static_cast<unsigned long>(error->resourceid));
  return 0;
}

}  // namespace

// One handler serves every display connection in the process and replaces Xlib's default, which
// would exit.
void X11KeepRunningOnAsyncErrors() { XSetErrorHandler(&OnX11Error); }

}  // namespace Platform
