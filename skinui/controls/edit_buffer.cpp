/*
 * Keeps a line of text with a caret and an anchor; the selection is the span between them, empty
 * when they are equal. Every edit and move clamps both to the text length, and an edit leaves them
 * equal at the end of the change. maxChars_ of 0 means no limit.
 */
#include "skinui/controls/edit_buffer.h"

#include <algorithm>

namespace SkinUI {

void EditBuffer::SetLimits(int maxChars, bool digitsOnly) {
  maxChars_ = maxChars > 0 ? static_cast<size_t>(maxChars) : 0;
  digitsOnly_ = digitsOnly;
}

void EditBuffer::SetText(const std::wstring& text) {
  // Example: with a limit of 5, "abcdefg" becomes "abcde" and the caret sits at 5.
  text_ = maxChars_ && text.size() > maxChars_ ? text.substr(0, maxChars_) : text;
  caret_ = anchor_ = text_.size();
}

std::pair<size_t, size_t> EditBuffer::Selection() const {
  return {std::min(caret_, anchor_), std::max(caret_, anchor_)};
}

std::wstring EditBuffer::SelectedText() const {
  const auto range = Selection();
  return text_.substr(range.first, range.second - range.first);
}

bool EditBuffer::Insert(const std::wstring& typed) {
  std::wstring accepted;
  for (wchar_t c : typed) {
    if (c < 0x20 || c == 0x7F) continue;
    if (digitsOnly_ && (c < L'0' || c > L'9')) continue;
    accepted += c;
  }
  const auto range = Selection();
  // The room left is the limit minus the text that stays. Example: a limit of 10 with 8
  // characters, 3 of them selected, leaves 5 that remain and room for 5.
  const size_t remaining = text_.size() - (range.second - range.first);
  if (maxChars_) {
    const size_t room = maxChars_ > remaining ? maxChars_ - remaining : 0;
    if (accepted.size() > room) accepted.resize(room);
  }
  // If nothing passes the filter, the selection is kept and not deleted.
  if (accepted.empty()) return false;
  text_.replace(range.first, range.second - range.first, accepted);
  caret_ = anchor_ = range.first + accepted.size();
  return true;
}

bool EditBuffer::DeleteSelection() {
  if (!HasSelection()) return false;
  const auto range = Selection();
  text_.erase(range.first, range.second - range.first);
  caret_ = anchor_ = range.first;
  return true;
}

bool EditBuffer::Backspace() {
  if (DeleteSelection()) return true;
  if (caret_ == 0) return false;
  text_.erase(--caret_, 1);
  anchor_ = caret_;
  return true;
}

bool EditBuffer::DeleteForward() {
  if (DeleteSelection()) return true;
  if (caret_ >= text_.size()) return false;
  text_.erase(caret_, 1);
  return true;
}

void EditBuffer::MoveTo(size_t index, bool extend) {
  caret_ = std::min(index, text_.size());
  if (!extend) anchor_ = caret_;
}

void EditBuffer::Left(bool extend) {
  // Without extending, the caret jumps to the selection's edge instead of moving one step.
  if (!extend && HasSelection()) return MoveTo(Selection().first, false);
  MoveTo(caret_ > 0 ? caret_ - 1 : 0, extend);
}

void EditBuffer::Right(bool extend) {
  if (!extend && HasSelection()) return MoveTo(Selection().second, false);
  MoveTo(caret_ + 1, extend);
}

void EditBuffer::SelectAll() {
  anchor_ = 0;
  caret_ = text_.size();
}

}  // namespace SkinUI
