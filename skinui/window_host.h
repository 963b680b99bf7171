// CWindowHostUI, platform-free half: one per window, it owns the control
// tree and lays it out over the client area; the rest of its work is done
// by parts with one job each, behind this one interface:
//   skinui/host/window_attributes.h   the root Window element's attributes
//   skinui/host/host_resources.h      fonts, images, default attribute lists
//   skinui/host/input_router.h        hover, capture, focus; input to control events
//   skinui/host/timer_table.h         the controls' timers (as records)
//   skinui/host/option_groups.h       option groups
//   skinui/host/notification_queue.h  notifications to the registered receivers
//   skinui/accessibility/             the tree assistive technology reads
// The native side (window, message loop, painting, real timers, native
// edit boxes) plugs in through IHostWindowSide; without one the host runs
// headless: timers are only bookkept and nothing is drawn.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/text_engine.h"
#include "skinui/accessibility/accessible_tree.h"
#include "skinui/geometry.h"
#include "skinui/host/host_resources.h"
#include "skinui/host/host_window_side.h"
#include "skinui/host/input_router.h"
#include "skinui/host/notification_queue.h"
#include "skinui/host/option_groups.h"
#include "skinui/host/timer_table.h"
#include "skinui/host/window_attributes.h"
#include "skinui/notify.h"
#include "skinui/skin_image.h"

namespace SkinUI {

class CCanvas;
class CPainter;
class CControlUI;
class CScaledImageCache;
class CComboUI;
class CEditUI;

class CWindowHostUI {
 public:
  CWindowHostUI();
  ~CWindowHostUI();
  CWindowHostUI(const CWindowHostUI&) = delete;
  CWindowHostUI& operator=(const CWindowHostUI&) = delete;

  // Takes the window's native side (null: headless). The host "has its
  // window" from here on, so window attributes apply.
  void Init(IHostWindowSide* side);
  bool HasWindow() const { return initialised_; }

  // Control tree.
  bool AttachDialog(std::unique_ptr<CControlUI> root);  // releases any previous tree
  CControlUI* GetRoot() const { return root_.get(); }
  CControlUI* FindControl(const std::wstring& name) const;
  CControlUI* FindControl(SkinPoint point) const;  // the topmost visible, hit-testable one
  // Drops every reference to a control that is being destroyed.
  void ReapObjects(CControlUI* control);

  // Layout: a pending layout runs over the client rectangle; the first one
  // sends "windowinit".
  void SetClientSize(SkinSize size);
  SkinSize GetClientSize() const { return clientSize_; }
  void NeedUpdate() { layoutNeeded_ = true; }
  bool IsLayoutNeeded() const { return layoutNeeded_; }
  // The scale the window draws at; texts are measured for it (a change
  // asks for a new layout).
  double TextScale() const { return textScale_; }
  void SetTextScale(double scale) {
    if (scale == textScale_) return;
    textScale_ = scale;
    layoutNeeded_ = true;
  }
  void LayoutIfNeeded();
  void Invalidate(const SkinRect& rect);
  // Paints the part of the tree inside `dirty` (skin units) into `canvas`,
  // whose pixels are skin units times `scale`.
  void Paint(CCanvas& canvas, const SkinRect& dirty, double scale = 1.0);
  // This window's images as resampled for painting at a scale other than 1.
  CScaledImageCache& ScaledImages();

  // Window attributes of the root "Window" element (names without regard to case).
  void SetWindowAttribute(const std::wstring& name, const std::wstring& value);
  SkinSize GetInitSize() const { return window_.GetInitSize(); }
  const SkinRect& GetCaptionRect() const { return window_.GetCaptionRect(); }
  const SkinRect& GetSizeBox() const { return window_.GetSizeBox(); }
  SkinSize GetRoundCorner() const { return window_.GetRoundCorner(); }
  SkinSize GetMinInfo() const { return window_.GetMinInfo(); }
  SkinSize GetMaxInfo() const { return window_.GetMaxInfo(); }
  int GetOpacity() const { return window_.GetOpacity(); }
  bool IsNoActivate() const { return window_.IsNoActivate(); }
  bool IsShowDirty() const { return window_.IsShowDirty(); }
  uint32_t GetDefaultFontColor() const { return window_.GetDefaultFontColor(); }
  uint32_t GetDefaultDisabledColor() const { return window_.GetDefaultDisabledColor(); }
  uint32_t GetDefaultLinkFontColor() const { return window_.GetDefaultLinkFontColor(); }
  uint32_t GetDefaultLinkHoverFontColor() const { return window_.GetDefaultLinkHoverFontColor(); }
  uint32_t GetDefaultSelectedBkColor() const { return window_.GetDefaultSelectedBkColor(); }
  int GetLayeredOpacity() const { return window_.GetLayeredOpacity(); }
  const std::wstring& GetLayeredImage() const { return window_.GetLayeredImage(); }
  // Null when the skin did not set it.
  const std::wstring* GetWindowCustomAttribute(const std::wstring& name) const { return window_.GetCustom(name); }

  // Fonts by id; index -1 or an unknown id means the default font.
  void AddFont(int id, const std::wstring& face, int size, bool bold, bool underline, bool italic, bool shared = false) {
    resources_.AddFont(id, face, size, bold, underline, italic, shared);
  }
  void SetDefaultFont(const std::wstring& face, int size, bool bold, bool underline, bool italic, bool shared = false) {
    resources_.SetDefaultFont(face, size, bold, underline, italic, shared);
  }
  Platform::FontSpec GetFontSpec(int index) const { return resources_.GetFontSpec(index); }
  bool HasFont(int id) const { return resources_.HasFont(id); }

  // Images, loaded on first use and kept per name.
  const SkinImage* GetImageEx(const std::wstring& name, const std::wstring& type = L"", uint32_t mask = 0,
                              bool shared = false) {
    return resources_.GetImage(name, type, mask, shared);
  }
  // Default attribute lists per element name (case-insensitive).
  void AddDefaultAttributeList(const std::wstring& element, const std::wstring& list, bool shared = false) {
    resources_.AddDefaultAttributeList(element, list, shared);
  }
  const std::wstring* GetDefaultAttributeList(const std::wstring& element) const {
    return resources_.GetDefaultAttributeList(element);
  }

  // Option groups.
  void AddOptionGroup(const std::wstring& group, CControlUI* option) { optionGroups_.Add(group, option); }
  std::vector<CControlUI*> GetOptionGroup(const std::wstring& group) const { return optionGroups_.Get(group); }
  void RemoveOptionGroup(const std::wstring& group, CControlUI* option) { optionGroups_.Remove(group, option); }

  // Notifications (synchronous by default; asynchronous ones queue up until
  // DispatchAsyncNotifications, which the native side calls on its message).
  void AddNotifier(INotifyReceiver* receiver) { notifications_.AddReceiver(receiver); }
  void RemoveNotifier(INotifyReceiver* receiver) { notifications_.RemoveReceiver(receiver); }
  void SendNotify(CControlUI* sender, const std::wstring& type, uintptr_t wParam = 0, intptr_t lParam = 0,
                  bool async = false, bool allowRepeat = true);
  void DispatchAsyncNotifications() { notifications_.DispatchQueued(); }
  void SetRouteByVirtualWindow(bool route) { routeByVirtualWindow_ = route; }

  // Timers.
  bool SetTimer(CControlUI* control, unsigned id, unsigned intervalMs) { return timers_.Set(control, id, intervalMs); }
  bool KillTimer(CControlUI* control, unsigned id) { return timers_.Kill(control, id); }
  void KillTimers(CControlUI* control) { timers_.KillAll(control); }
  // A native timer fired: its control gets a timer event with its own id.
  void OnNativeTimer(unsigned nativeId, intptr_t lParam = 0);
  const std::vector<TimerRecord>& Timers() const { return timers_.Records(); }

  // Focus.
  void SetFocus(CControlUI* control, bool focusWindow = true) { input_.SetFocus(control, focusWindow); }
  CControlUI* GetFocus() const { return input_.GetFocus(); }

  // Input in client coordinates (from the native side).
  void OnMouseMove(SkinPoint point, uint16_t keyState = 0) { input_.OnMouseMove(point, keyState); }
  void OnMouseLeave() { input_.OnMouseLeave(); }
  void OnLButtonDown(SkinPoint point, uint16_t keyState = kKeyStateLeftButton) { input_.OnLButtonDown(point, keyState); }
  void OnLButtonUp(SkinPoint point, uint16_t keyState = 0) { input_.OnLButtonUp(point, keyState); }
  void OnLButtonDblClk(SkinPoint point, uint16_t keyState = kKeyStateLeftButton) {
    input_.OnLButtonDblClk(point, keyState);
  }
  void OnRButtonDown(SkinPoint point, uint16_t keyState = kKeyStateRightButton) {
    input_.OnRButtonDown(point, keyState);
  }
  void OnContextMenu(SkinPoint point) { input_.OnContextMenu(point); }
  void OnMouseWheel(SkinPoint point, int delta) { input_.OnMouseWheel(point, delta); }
  void OnKeyDown(wchar_t key, uint16_t keyState = 0) { input_.OnKey(UIEVENT_KEYDOWN, key, keyState); }
  void OnKeyUp(wchar_t key, uint16_t keyState = 0) { input_.OnKey(UIEVENT_KEYUP, key, keyState); }
  void OnChar(wchar_t character, uint16_t keyState = 0) { input_.OnKey(UIEVENT_CHAR, character, keyState); }
  void OnSetCursor() { input_.OnSetCursor(); }
  bool IsCaptured() const { return input_.IsCaptured(); }
  CControlUI* GetHoverControl() const { return input_.GetHover(); }

  // Keyboard cues: the focus ring is drawn once the keyboard has been used
  // in this window (as the system does), and stays from then on.
  void ShowFocusCues();
  bool FocusCuesShown() const { return focusCues_; }
  static constexpr uint32_t kFocusRingColor = 0xFF1675FE;
  // Where the focus ring of `control` is drawn.
  static SkinRect FocusRingRect(const SkinRect& controlRect);
  void InvalidateFocusRing(CControlUI* control);
  // System colours that replace the skin's for text and the focus ring
  // (high-contrast mode); null: the skin's own.
  void SetHighContrast(const Platform::HighContrastColors* colors);
  const Platform::HighContrastColors* HighContrast() const { return highContrast_ ? &highContrastColors_ : nullptr; }

  // The tree assistive technology reads; it follows every change drawn.
  CAccessibleTree& Accessibility() { return accessibility_; }

  // For controls: forwarded to the native side.
  void SetCursorShape(CursorShape shape);
  void BeginNativeEdit(CEditUI* edit);
  void OpenDropDown(CComboUI* combo);

  // The skin resources, shared by every window of the process.
  static void SetResourceDirectory(const std::wstring& path);
  static void SetArchiveFromMemory(const uint8_t* bytes, size_t size);
  static void SetArchiveFile(const std::wstring& name, bool keep);

 private:
  void PaintFocusRing(CPainter& painter);

  IHostWindowSide* side_ = nullptr;
  bool initialised_ = false;
  std::unique_ptr<CControlUI> root_;
  bool firstLayout_ = true;
  bool layoutNeeded_ = false;
  double textScale_ = 1.0;
  SkinSize clientSize_;
  bool routeByVirtualWindow_ = false;

  CWindowAttributes window_;
  CHostResources resources_;
  CInputRouter input_{*this};
  CTimerTable timers_;
  COptionGroups optionGroups_;
  CNotificationQueue notifications_;

  std::shared_ptr<CScaledImageCache> scaledImages_;  // made on first use by painting
  bool focusCues_ = false;
  bool highContrast_ = false;
  Platform::HighContrastColors highContrastColors_;
  CAccessibleTree accessibility_{*this};
};

}  // namespace SkinUI
