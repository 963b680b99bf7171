/*
 * Turns focus, mouse and key events into operations on an EditBuffer that holds the text, caret
 * and selection, then runs Changed. Changed scrolls the caret into view and repaints, and on a
 * text change it copies the buffer into the label text and sends "textchanged". Keys and
 * characters act only between BeginEdit and EndEdit, while editing_ is set. scrollX_ holds the
 * horizontal scroll in skin units. Mouse x positions map back to indices by measuring prefixes of
 * the displayed text.
 */
#include "skinui/controls/edit.h"

#include <algorithm>

#include "platform/clipboard.h"
#include "platform/text_engine.h"
#include "platform/window_messages.h"
#include "skinui/attribute_values.h"
#include "skinui/window_host.h"

namespace SkinUI {

CEditUI::CEditUI() {
  textPadding_ = SkinRect{4, 3, 4, 3};
  SetBkColor(0xFFFFFFFF);
  buffer_.SetLimits(maxChar_, false);
}

void* CEditUI::GetInterface(const std::wstring& name) {
  if (name == L"Edit") return this;
  return CLabelUI::GetInterface(name);
}

// The limit is applied again with the current digits-only flag; text already in the buffer is not
// shortened here.
void CEditUI::SetMaxChar(int maxChar) {
  maxChar_ = maxChar;
  buffer_.SetLimits(maxChar_, numberOnly_);
}

SkinRect CEditUI::NativeBoxRect() const {
  return SkinRect{rect_.left + textPadding_.left, rect_.top + textPadding_.top, rect_.right - textPadding_.right,
                  rect_.bottom - textPadding_.bottom};
}

// Each character becomes passwordChar_, so measuring and painting see a string as long as the real
// text.
std::wstring CEditUI::DisplayText() const {
  return password_ ? std::wstring(buffer_.Text().size(), passwordChar_) : buffer_.Text();
}

void CEditUI::SetText(const std::wstring& text) {
  // The buffer cuts the text to the limit first, so the label gets the shortened text and the
  // caret sits after its last character.
  buffer_.SetText(text);
  CLabelUI::SetText(buffer_.Text());
  scrollX_ = 0;
  if (editing_) KeepCaretVisible();
  Invalidate();
}

void CEditUI::BeginEdit() {
  // A second focus or click during a session does nothing, so the automatic select-all runs once
  // per session.
  if (editing_ || !IsEnabled()) return;
  editing_ = true;
  if (autoSelectAll_) buffer_.SelectAll();
  if (host_) host_->BeginNativeEdit(this);
  Invalidate();
}

void CEditUI::EndEdit() {
  if (!editing_) return;
  editing_ = false;
  selecting_ = false;
  buffer_.MoveTo(buffer_.Caret(), false);
  scrollX_ = 0;
  Invalidate();
}

// Caret moves pass false and only scroll and repaint; only a text change updates the label text
// and notifies the host.
void CEditUI::Changed(bool textChanged) {
  KeepCaretVisible();
  Invalidate();
  if (!textChanged) return;
  CLabelUI::SetText(buffer_.Text());
  if (host_) host_->SendNotify(this, L"textchanged");
}

// Measures a prefix of the displayed text with the unscaled font, so the result is in skin units;
// index 0 or no host gives 0.
int CEditUI::OffsetOf(size_t index) const {
  if (!host_ || index == 0) return 0;
  const std::wstring shown = DisplayText();
  return Platform::MeasureTextLine(host_->GetFontSpec(GetFont()), shown.substr(0, index)).width;
}

// Picks the index whose offset lies nearest the target. Example: offsets 0, 7 and 14 with a target
// of 10 give distances 10, 3 and 4, so index 1. Ties keep the lower index because the comparison
// is strict.
size_t CEditUI::IndexAtX(int x) const {
  const int target = x - NativeBoxRect().left + scrollX_;
  const size_t length = buffer_.Text().size();
  size_t best = 0;
  int bestDistance = std::abs(target);
  for (size_t i = 1; i <= length; ++i) {
    const int distance = std::abs(OffsetOf(i) - target);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void CEditUI::KeepCaretVisible() {
  // One unit stays free at the right edge. Example: a box 101 wide gives width 100, and a caret at
  // 130 with scrollX_ 0 exceeds it, so scrollX_ becomes 30. A later caret at 20 then sets it to
  // 20.
  const int width = std::max(1, NativeBoxRect().Width() - 1);
  const int caret = OffsetOf(buffer_.Caret());
  if (caret - scrollX_ > width) scrollX_ = caret - width;
  if (caret < scrollX_) scrollX_ = caret;
  scrollX_ = std::max(0, scrollX_);
}

void CEditUI::OnKeyDown(const TEventUI& event) {
  const bool shift = (event.wKeyState & kKeyStateShift) != 0;
  const bool control = (event.wKeyState & kKeyStateControl) != 0;
  const auto key = static_cast<unsigned>(event.chKey);
  bool changed = false;
  switch (key) {
    case Platform::VK_LEFT: buffer_.Left(shift); break;
    case Platform::VK_RIGHT: buffer_.Right(shift); break;
    case Platform::VK_HOME: buffer_.Home(shift); break;
    case Platform::VK_END: buffer_.End(shift); break;
    case Platform::VK_BACK: changed = !readOnly_ && buffer_.Backspace(); break;
    case Platform::VK_DELETE: changed = !readOnly_ && buffer_.DeleteForward(); break;
    // Enter only notifies and returns before Changed, so it neither scrolls nor repaints.
    case Platform::VK_RETURN:
      if (host_) host_->SendNotify(this, L"return");
      return;
    default:
      if (!control) return;
      // Copy and cut are refused in password mode, so the hidden text never reaches the clipboard;
      // cut and paste also need the field writable.
      if (key == 'A') {
        buffer_.SelectAll();
      } else if (key == 'C' && buffer_.HasSelection() && !password_) {
        Platform::SetClipboardText(buffer_.SelectedText());
      } else if (key == 'X' && buffer_.HasSelection() && !password_ && !readOnly_) {
        Platform::SetClipboardText(buffer_.SelectedText());
        changed = buffer_.DeleteSelection();
      } else if (key == 'V' && !readOnly_) {
        // Only the first line of what was copied: this is a one-line field.
        std::wstring pasted = Platform::GetClipboardText();
        // With no line break, find_first_of gives npos and substr keeps the whole string; Insert
        // then filters it and cuts it to the limit.
        pasted = pasted.substr(0, pasted.find_first_of(L"\r\n"));
        changed = buffer_.Insert(pasted);
      } else {
        return;
      }
      break;
  }
  Changed(changed);
}

void CEditUI::DoEvent(TEventUI& event) {
  // With mouse input off, mouse events go to the parent instead of this control or the label.
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    if (parent_) parent_->DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      if (IsEnabled() && host_) host_->SetCursorShape(CursorShape::kIBeam);
      return;
    case UIEVENT_SETFOCUS:
      CLabelUI::DoEvent(event);
      BeginEdit();
      return;
    case UIEVENT_KILLFOCUS:
      CLabelUI::DoEvent(event);
      EndEdit();
      return;
    case UIEVENT_BUTTONDOWN:
      if (!IsEnabled() || !rect_.Contains(event.ptMouse)) return;
      BeginEdit();
      // Shift extends from the existing anchor. Without Shift the selection collapses at the
      // clicked index, dropping any select-all BeginEdit just made.
      buffer_.MoveTo(IndexAtX(event.ptMouse.x), (event.wKeyState & kKeyStateShift) != 0);
      selecting_ = true;
      Changed(false);
      return;
    case UIEVENT_DBLCLICK:
      if (!IsEnabled()) return;
      BeginEdit();
      buffer_.SelectAll();
      Changed(false);
      return;
    case UIEVENT_MOUSEMOVE:
      if (selecting_ && editing_) {
        buffer_.MoveTo(IndexAtX(event.ptMouse.x), true);
        Changed(false);
      }
      return;
    case UIEVENT_BUTTONUP:
      selecting_ = false;
      return;
    case UIEVENT_KEYDOWN:
      if (editing_) OnKeyDown(event);
      return;
    case UIEVENT_CHAR:
      // Characters that arrive with Ctrl held are skipped so shortcuts insert nothing.
      if (editing_ && !readOnly_ && (event.wKeyState & kKeyStateControl) == 0) {
        Changed(buffer_.Insert(std::wstring(1, event.chKey)));
      }
      return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
    case UIEVENT_CONTEXTMENU:
      return;
    default:
      break;
  }
  CLabelUI::DoEvent(event);
}

const ControlAttributes& CEditUI::AttributeTable() {
  static const ControlAttributeTable<CEditUI> table(&CLabelUI::AttributeTable(), {
      {L"readonly", [](auto& c, auto& v) { c.readOnly_ = ParseBool(v); }},
      {L"numberonly",
       [](auto& c, auto& v) {
         c.numberOnly_ = ParseBool(v);
         // SetMaxChar also reads numberOnly_, so the buffer's limits end the same whichever
         // attribute comes first.
         c.buffer_.SetLimits(c.maxChar_, c.numberOnly_);
       }},
      {L"password", [](auto& c, auto& v) { c.password_ = ParseBool(v); }},
      {L"autoselall", [](auto& c, auto& v) { c.autoSelectAll_ = ParseBool(v); }},
      {L"maxchar", [](auto& c, auto& v) { c.SetMaxChar(ParseInt(v)); }},
      {L"normalimage", [](auto& c, auto& v) { c.normalImage_ = ParseImageString(v); }},
      {L"hotimage", [](auto& c, auto& v) { c.hotImage_ = ParseImageString(v); }},
      {L"focusedimage", [](auto& c, auto& v) { c.focusedImage_ = ParseImageString(v); }},
      {L"disabledimage", [](auto& c, auto& v) { c.disabledImage_ = ParseImageString(v); }},
      {L"nativebkcolor", [](auto& c, auto& v) { c.nativeBkColor_ = ParseColor(v); }},
      {L"nativetextcolor", [](auto& c, auto& v) { c.nativeTextColor_ = ParseColor(v); }},
      {L"tipvaluecolor", [](auto& c, auto& v) { c.tipValueColor_ = ParseColor(v); }},
      {L"tipvalue", [](auto& c, auto& v) { c.tipValue_ = v; }},
  });
  return table;
}

}  // namespace SkinUI
