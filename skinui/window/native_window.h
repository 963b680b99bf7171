// CNativeWindow: owns one top-level window of the window system and routes
// its messages to the virtual HandleMessage; show, modal runs with a result
// code, close with a code, centring, minimising, sending and posting.
// Also the thread's message loop with its pre-translation step, which
// windows join as IMessagePreTranslator.
// Limits: the object must outlive its window (a derived class destroys the
// window in its own destructor when its handlers use its members).
#pragma once
#include <cstdint>
#include <string>

#include "platform/window_system.h"

namespace SkinUI {

// Sees every message for its window before it is dispatched; true: consumed.
class IMessagePreTranslator {
 public:
  virtual ~IMessagePreTranslator() = default;
  virtual bool PreTranslateMessage(const Platform::Message& message) = 0;
};

void AddPreTranslator(Platform::WindowHandle window, IMessagePreTranslator* translator);
void RemovePreTranslator(IMessagePreTranslator* translator);
// Pre-translation then dispatch.
void TranslateAndDispatch(const Platform::Message& message);
// The thread's message loop: runs until WM_QUIT and returns its exit code.
int MessageLoop();
// Translates and dispatches every message that is ready now (posted, input,
// due timers, pending paints) without waiting; WM_QUIT is put back and
// ends it. Returns the number dispatched.
int DispatchPendingMessages();

class CNativeWindow : public Platform::IWindowProcedure {
 public:
  CNativeWindow() = default;
  ~CNativeWindow() override;
  CNativeWindow(const CNativeWindow&) = delete;
  CNativeWindow& operator=(const CNativeWindow&) = delete;

  Platform::WindowHandle GetHWND() const { return hwnd_; }
  // The title the window was created with.
  const std::wstring& Title() const { return title_; }
  // Creates the (hidden) window; WM_CREATE runs inside. Size in skin units
  // (the window base resizes it to the skin's "size"). 0 on failure.
  Platform::WindowHandle Create(Platform::WindowHandle owner, const std::wstring& title, int width = 1,
                                int height = 1);
  void ShowWindow(bool show = true, bool takeFocus = true);
  // Shows the window, disables its owner and dispatches messages until the
  // window is gone; returns the code of the close message that ended it.
  int ShowModal();
  // Posts WM_CLOSE with `result` as wParam.
  void Close(int result = 1);
  // Over the owner (or the work area without one or when it is minimised),
  // then pushed inside the work area.
  void CenterWindow();
  void Minimize();
  intptr_t SendMessage(unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);
  bool PostMessage(unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);

 protected:
  virtual std::wstring WindowClassName() const = 0;
  virtual intptr_t HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
  // After the last message (WM_NCDESTROY); the handle is already forgotten.
  virtual void AfterDestroy() {}

 private:
  intptr_t WindowProc(Platform::WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) override;

  Platform::WindowHandle hwnd_ = 0;
  std::wstring title_;
};

}  // namespace SkinUI
