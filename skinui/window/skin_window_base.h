// SkinWindowBase: the base of every skinned window. On creation it prepares
// the skin resources, builds the skin file into its CWindowHostUI, attaches
// the tree ("windowinit" follows the first layout), sizes the client area
// by the skin's "size" (never below its "mininfo") and shapes round corners
// from "roundcorner". It
// turns window messages into host input, paints the host's canvas into the
// window (only the invalidated part, at the window system's scale), lets
// the caption band drag the window, routes "click" to OnClick and
// Escape/Enter to OnDefaultKey, moves the focus with Tab (arrows within an
// option group) and activates shortcuts with Alt. It gives its tree to the
// window system's accessibility bridge and reports the tree's changes.
// Limits: no virtual-window notification maps (derived classes override
// Notify and call this one); no tooltips.
#pragma once
#include <string>

#include "skinui/notify.h"
#include "skinui/paint/canvas.h"
#include "skinui/skin_builder.h"
#include "skinui/skin_resources.h"
#include "skinui/window/native_window.h"
#include "skinui/window_host.h"

namespace SkinUI {

constexpr const wchar_t* kSkinLoadFailedText = L"加载资源文件失败";
constexpr const wchar_t* kSkinLoadFailedCaption = L"SkinUI";

class SkinWindowBase : public CNativeWindow,
                       public INotifyReceiver,
                       public IMessagePreTranslator,
                       public ISkinBuilderCallback,
                       private IHostWindowSide,
                       private IAccessibleTreeOwner {
 public:
  SkinWindowBase() = default;
  ~SkinWindowBase() override;

  CWindowHostUI& Host() { return host_; }
  void Notify(TNotifyUI& msg) override;
  bool PreTranslateMessage(const Platform::Message& message) override;
  std::unique_ptr<CControlUI> CreateCustomControl(const std::wstring& /*name*/) override { return nullptr; }
  // The canvas as last painted (pixels: skin units times the scale).
  const CCanvas& Canvas() const { return canvas_; }
  // The client area (skin units) the last paint covered.
  const SkinRect& LastPaintArea() const { return lastPaintArea_; }
  // Moves the focus to the next (or previous) tab stop; false when there is none.
  bool MoveFocus(bool forward);
  // Alt + character: focuses and activates the visible control with that
  // shortcut (compared upper-cased); false when there is none.
  bool ActivateShortcut(wchar_t character);

 protected:
  virtual std::wstring SkinFolder() const { return L""; }
  virtual std::wstring SkinFile() const = 0;
  virtual SkinResourceKind ResourceKind() const { return SkinResourceKind::kFiles; }
  virtual std::wstring ArchiveFileName() const { return L""; }
  virtual std::wstring ResourceName() const { return L""; }
  virtual void OnWindowReady() {}
  // What assistive technology calls the window: a dialog when it has an
  // owner, named by its title (a caption band's text wins over both).
  virtual bool IsDialogWindow() const;
  virtual std::wstring AccessibleTitle() const { return Title(); }
  // "closebtn" closes with 1; "minbtn", "maxbtn", "restorebtn" send the system commands.
  virtual void OnClick(TNotifyUI& msg);
  // Escape closes with 1 (handled); Enter is not handled.
  virtual bool OnDefaultKey(unsigned virtualKey);

  // Message handlers: set `handled` to false to leave the message to the
  // host and the default procedure.
  virtual intptr_t OnCreate(bool& handled);
  virtual intptr_t OnClose(uintptr_t wParam, bool& handled);
  virtual intptr_t OnDestroy(bool& handled);
  virtual intptr_t OnSize(uintptr_t wParam, intptr_t lParam, bool& handled);
  virtual intptr_t OnNcHitTest(intptr_t lParam, bool& handled);
  virtual intptr_t OnSysCommand(uintptr_t wParam, bool& handled);
  virtual intptr_t OnKeyDown(uintptr_t wParam, bool& handled);
  virtual intptr_t OnChar(uintptr_t wParam, bool& handled);
  virtual intptr_t OnLButtonDown(intptr_t lParam, bool& handled);
  virtual intptr_t OnLButtonUp(intptr_t lParam, bool& handled);
  virtual intptr_t OnMouseMove(intptr_t lParam, bool& handled);
  virtual intptr_t HandleOtherMessage(unsigned message, uintptr_t wParam, intptr_t lParam, bool& handled);

  intptr_t HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
  void AfterDestroy() override;

 private:
  // Host window side.
  bool StartTimer(unsigned nativeId, unsigned intervalMs) override;
  void StopTimer(unsigned nativeId) override;
  void Invalidate(const SkinRect& rect) override;
  void SetCapture(bool captured) override;
  void SetCursorShape(CursorShape shape) override;
  void FocusWindow() override;
  void BeginNativeEdit(CEditUI* edit) override;
  void OpenDropDown(CComboUI* combo) override;
  void PostAsyncNotifyMessage() override;
  void AccessibilityChanged() override;
  void RequestAccessibilityTurn();
  // Accessibility tree owner.
  void OnAccessibleEvent(const Platform::AccessibleEvent& event) override;
  void WakeForRequests() override;

  // The host's part of message handling; true when it consumed the message.
  bool HostHandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam);
  void PaintNow();
  void ApplyRoundCorners();

  CWindowHostUI host_;
  CCanvas canvas_;
  SkinRect lastPaintArea_;
  bool accessibilityTurnPosted_ = false;
};

}  // namespace SkinUI
