// CEditUI: a single-line text field edited inside the window's canvas:
// caret, typing (also input-method text, which arrives as characters),
// deletion, selection with the mouse and Shift+arrows, Home/End, clipboard
// copy/cut/paste, the character limit, digits-only, read-only and password
// display. Every change updates the control's text and sends
// "textchanged"; Enter sends "return". The session starts on focus or a
// click and ends when the focus leaves; the hint shows while the text is
// empty and no session runs.
// Limits: the caret does not blink; no undo; double click selects all.
#pragma once
#include "skinui/controls/edit_buffer.h"
#include "skinui/controls/label.h"

namespace SkinUI {


class CEditUI : public CLabelUI {
 public:
  CEditUI();
  std::wstring GetClass() const override { return L"Edit"; }
  void* GetInterface(const std::wstring& name) override;

  int GetMaxChar() const { return maxChar_; }
  void SetMaxChar(int maxChar);
  wchar_t GetPasswordChar() const { return passwordChar_; }
  bool IsReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool IsNumberOnly() const { return numberOnly_; }
  bool IsPasswordMode() const { return password_; }
  bool IsAutoSelectAll() const { return autoSelectAll_; }
  const std::wstring& GetTipValue() const { return tipValue_; }
  uint32_t GetTipValueColor() const { return tipValueColor_; }
  uint32_t GetNativeBkColor() const { return nativeBkColor_; }
  uint32_t GetNativeTextColor() const { return nativeTextColor_; }
  const ImageDrawSpec& GetNormalImage() const { return normalImage_; }
  const ImageDrawSpec& GetHotImage() const { return hotImage_; }
  const ImageDrawSpec& GetFocusedImage() const { return focusedImage_; }
  const ImageDrawSpec& GetDisabledImage() const { return disabledImage_; }
  // The hint shows while the text is empty and no session runs.
  bool ShowsTip() const { return text_.empty() && !editing_ && !tipValue_.empty(); }

  void SetText(const std::wstring& text) override;
  bool IsEditing() const { return editing_; }
  // Where the text goes: the control's rectangle minus the text padding.
  SkinRect NativeBoxRect() const;
  const EditBuffer& Buffer() const { return buffer_; }
  // The text as shown (password characters in password mode).
  std::wstring DisplayText() const;

  // Paints the text (or the hint), the selection and the caret inside the
  // text box. The background and state images are the ordinary control painting.
  void PaintText(CPainter& painter) override;

  void DoEvent(TEventUI& event) override;
  static const ControlAttributes& AttributeTable();
  const ControlAttributes& GetAttributeTable() const override { return AttributeTable(); }

 private:
  void BeginEdit();
  void EndEdit();
  void OnKeyDown(const TEventUI& event);
  // Applies a change of the buffer's text to the control.
  void Changed(bool textChanged);
  size_t IndexAtX(int x) const;
  // Caret offsets in skin units from the start of the text.
  int OffsetOf(size_t index) const;
  void KeepCaretVisible();

  int maxChar_ = 255;
  wchar_t passwordChar_ = L'*';
  bool readOnly_ = false;
  bool numberOnly_ = false;
  bool password_ = false;
  bool autoSelectAll_ = false;
  bool editing_ = false;
  bool selecting_ = false;  // mouse button held after a click in the box
  int scrollX_ = 0;         // skin units the text is moved left by
  EditBuffer buffer_;
  ImageDrawSpec normalImage_, hotImage_, focusedImage_, disabledImage_;
  uint32_t nativeBkColor_ = 0;
  uint32_t nativeTextColor_ = 0;
  uint32_t tipValueColor_ = 0;
  std::wstring tipValue_;
};

}  // namespace SkinUI
