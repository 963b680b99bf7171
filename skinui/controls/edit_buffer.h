// EditBuffer: the text, caret and selection of a single-line editor with
// the edit operations (typing over the selection, deletion, caret moves
// with or without extending the selection), a character limit and the
// digits-only filter. Indices count wide characters.
// Limits: no undo; no word-wise moves.
#pragma once
#include <cstddef>
#include <string>
#include <utility>

namespace SkinUI {

class EditBuffer {
 public:
  // `maxChars` <= 0: no limit.
  void SetLimits(int maxChars, bool digitsOnly);
  // Replaces the text (cut to the limit); caret at the end, no selection.
  void SetText(const std::wstring& text);
  const std::wstring& Text() const { return text_; }

  size_t Caret() const { return caret_; }
  bool HasSelection() const { return caret_ != anchor_; }
  // Ordered [first, second).
  std::pair<size_t, size_t> Selection() const;
  std::wstring SelectedText() const;

  // Each returns true when the text changed. Control characters are
  // dropped from typed text; what does not fit the limit is cut off.
  bool Insert(const std::wstring& typed);
  bool Backspace();
  bool DeleteForward();
  bool DeleteSelection();

  void MoveTo(size_t index, bool extend);
  void Left(bool extend);
  void Right(bool extend);
  void Home(bool extend) { MoveTo(0, extend); }
  void End(bool extend) { MoveTo(text_.size(), extend); }
  void SelectAll();

 private:
  std::wstring text_;
  size_t caret_ = 0;
  size_t anchor_ = 0;
  size_t maxChars_ = 0;  // 0: none
  bool digitsOnly_ = false;
};

}  // namespace SkinUI
