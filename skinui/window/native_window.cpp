/*
 * Wraps one native window and the thread's message pumping. One static map from window handle to
 * pre-translator lets a registered window consume messages before TranslateAndDispatch hands them
 * to the platform; MessageLoop, DispatchPendingMessages and ShowModal all go through it.
 * CNativeWindow learns its handle from WM_CREATE inside Create and forgets it at WM_NCDESTROY, so
 * hwnd_ is 0 before creation and after destruction, and every message reaches HandleMessage
 * through WindowProc.
 */
#include "skinui/window/native_window.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "platform/window_messages.h"

namespace SkinUI {
namespace {

std::map<Platform::WindowHandle, IMessagePreTranslator*>& PreTranslators() {
  static std::map<Platform::WindowHandle, IMessagePreTranslator*> translators;
  return translators;
}

}  // namespace

void AddPreTranslator(Platform::WindowHandle window, IMessagePreTranslator* translator) {
  // One translator per window: registering a second replaces the first. A null window or
  // translator is ignored.
  if (window && translator) PreTranslators()[window] = translator;
}

void RemovePreTranslator(IMessagePreTranslator* translator) {
  auto& translators = PreTranslators();
  // Removes every entry that points at translator, so an object registered for several windows
  // leaves all of them.
  for (auto it = translators.begin(); it != translators.end();) {
    it = it->second == translator ? translators.erase(it) : std::next(it);
  }
}

void TranslateAndDispatch(const Platform::Message& message) {
  auto it = PreTranslators().find(message.window);
  if (it != PreTranslators().end() && it->second->PreTranslateMessage(message)) return;
  Platform::DispatchMessage(message);
}

int MessageLoop() {
  Platform::Message message;
  while (Platform::GetMessage(message)) TranslateAndDispatch(message);
  // When GetMessage returns false, message holds the quit message, whose wParam is the exit code.
  return static_cast<int>(message.wParam);
}

int DispatchPendingMessages() {
  int count = 0;
  Platform::Message message;
  // A guard against timers so short that they are always due.
  for (int round = 0; round < 100000 && Platform::PeekMessage(message); ++round) {
    // The quit is posted again so an enclosing MessageLoop or ShowModal still sees it and ends.
    if (message.message == Platform::WM_QUIT) {
      Platform::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateAndDispatch(message);
    ++count;
  }
  return count;
}

CNativeWindow::~CNativeWindow() {
  if (hwnd_) Platform::DestroyNativeWindow(hwnd_);
}

Platform::WindowHandle CNativeWindow::Create(Platform::WindowHandle owner, const std::wstring& title, int width,
                                             int height) {
  title_ = title;
  Platform::WindowCreateParams params;
  params.title = title;
  params.className = WindowClassName();
  params.owner = owner;
  params.width = width;
  params.height = height;
  Platform::CreateNativeWindow(params, this);
  return hwnd_;
}

void CNativeWindow::ShowWindow(bool show, bool takeFocus) { Platform::ShowNativeWindow(hwnd_, show, takeFocus); }

int CNativeWindow::ShowModal() {
  // The handle is copied because hwnd_ becomes 0 at WM_NCDESTROY, while the loop must keep testing
  // the same window.
  const Platform::WindowHandle self = hwnd_;
  const Platform::WindowHandle owner = Platform::GetWindowOwner(self);
  ShowWindow(true, true);
  if (owner) Platform::EnableWindow(owner, false);
  int result = 0;
  bool quit = false;
  Platform::Message message;
  while (Platform::IsWindow(self)) {
    if (!Platform::GetMessage(message)) {
      quit = true;
      break;
    }
    // The code is read from the close message before it is dispatched, and the owner is enabled
    // again before this window goes away, so the owner can take the focus. If several closes
    // arrive, the last one sets the result.
    if (message.window == self && message.message == Platform::WM_CLOSE) {
      result = static_cast<int>(message.wParam);
      if (owner) {
        Platform::EnableWindow(owner, true);
        Platform::FocusWindow(owner);
      }
    }
    TranslateAndDispatch(message);
  }
  if (owner) {
    Platform::EnableWindow(owner, true);
    Platform::FocusWindow(owner);
  }
  // The quit that ended the loop is posted again with its exit code, for the outer loop.
  if (quit) Platform::PostQuitMessage(static_cast<int>(message.wParam));
  return result;
}

// Posting rather than sending lets a close requested inside a handler take effect after that
// handler returns, and it passes through ShowModal's check. Without a window nothing is posted.
void CNativeWindow::Close(int result) { PostMessage(Platform::WM_CLOSE, static_cast<uintptr_t>(result), 0); }

void CNativeWindow::CenterWindow() {
  const Platform::PixelRect window = Platform::GetWindowRect(hwnd_);
  const Platform::PixelRect work = Platform::GetWorkArea(hwnd_);
  const Platform::WindowHandle owner = Platform::GetWindowOwner(hwnd_);
  const Platform::PixelRect around =
      owner && !Platform::IsMinimized(owner) && Platform::IsWindowVisible(owner) ? Platform::GetWindowRect(owner) : work;
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  // Example: an owner spanning 100..500 and a window 200 wide give x = (100 + 500 - 200) / 2 =
  // 200. The left and top clamps come last, so they win when the window is larger than the work
  // area.
  int x = (around.left + around.right - width) / 2;
  int y = (around.top + around.bottom - height) / 2;
  if (x + width > work.right) x = work.right - width;
  if (y + height > work.bottom) y = work.bottom - height;
  x = std::max(x, work.left);
  y = std::max(y, work.top);
  Platform::MoveWindowTo(hwnd_, x, y);
}

void CNativeWindow::Minimize() { Platform::MinimizeWindow(hwnd_); }

intptr_t CNativeWindow::SendMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  return Platform::SendMessage(hwnd_, message, wParam, lParam);
}

bool CNativeWindow::PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  return hwnd_ != 0 && Platform::PostMessage(hwnd_, message, wParam, lParam);
}

intptr_t CNativeWindow::HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  return Platform::DefWindowProc(hwnd_, message, wParam, lParam);
}

intptr_t CNativeWindow::WindowProc(Platform::WindowHandle window, unsigned message, uintptr_t wParam,
                                   intptr_t lParam) {
  // Create returns hwnd_, which is set here during CreateNativeWindow; if no WM_CREATE arrives, it
  // stays 0.
  if (message == Platform::WM_CREATE) hwnd_ = window;
  if (message != Platform::WM_NCDESTROY) return HandleMessage(message, wParam, lParam);
  const intptr_t result = HandleMessage(message, wParam, lParam);
  hwnd_ = 0;
  AfterDestroy();
  return result;
}

}  // namespace SkinUI
