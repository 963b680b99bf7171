// The in-canvas edit: typing and input-method text, caret moves and
// selection by keys and mouse, clipboard, limits, read-only, "return", the
// hint, and what its painting puts on the canvas.
#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "skinui/controls/edit.h"
#include "skinui/paint/canvas.h"
#include "skinui/paint/painter.h"
#include "tests/window/window_test_support.h"

namespace SkinUI {
namespace {

using namespace Platform;

// Each case begins with "abcd", the caret at its end and a limit of 6 characters, then applies its
// steps and checks text, caret and selection.
TEST(EditBufferTest, Operations) {
  struct Case {
    const char* name;
    void (*apply)(EditBuffer&);
    std::wstring text;
    size_t caret;
    std::wstring selected;
  } cases[] = {
      {"typing over a selection", [](EditBuffer& b) { b.SelectAll(); b.Insert(L"xy"); }, L"xy", 2, L""},
      {"shift-left selects", [](EditBuffer& b) { b.Left(true); b.Left(true); }, L"abcd", 2, L"cd"},
      {"left collapses a selection to its start", [](EditBuffer& b) { b.SelectAll(); b.Left(false); }, L"abcd", 0, L""},
      {"backspace at the start does nothing", [](EditBuffer& b) { b.Home(false); b.Backspace(); }, L"abcd", 0, L""},
      {"delete removes the selection", [](EditBuffer& b) { b.Home(false); b.Right(true); b.DeleteForward(); },
       L"bcd", 0, L""},
      {"home with shift", [](EditBuffer& b) { b.Left(false); b.Home(true); }, L"abcd", 0, L"abc"},
      {"limit cuts typed text", [](EditBuffer& b) { b.Insert(L"123456789"); }, L"abcd12", 6, L""},
      {"control characters are dropped", [](EditBuffer& b) { b.Insert(L"\t\r1"); }, L"abcd1", 5, L""},
  };
  for (const Case& c : cases) {
    EditBuffer buffer;
    // At most 6 characters; with the second flag false, non-digits are accepted.
    buffer.SetLimits(6, false);
    buffer.SetText(L"abcd");
    c.apply(buffer);
    EXPECT_EQ(c.text, buffer.Text()) << c.name;
    EXPECT_EQ(c.caret, buffer.Caret()) << c.name;
    EXPECT_EQ(c.selected, buffer.SelectedText()) << c.name;
  }
  EditBuffer digits;
  // With the second flag set only digits are kept, so "a1b2" becomes "12".
  digits.SetLimits(0, true);
  digits.Insert(L"a1b2");
  EXPECT_EQ(L"12", digits.Text());
}

class EditTest : public ::testing::Test {
 protected:
  // Clicking inside the edit at (100,75) starts an editing session; the log is then cleared so
  // each test sees only its own notifications.
  void SetUp() override {
    window.Open();
    edit = static_cast<CEditUI*>(window.Find(L"edit")->GetInterface(L"Edit"));
    InjectClick(H(), 100, 75);
    DispatchPendingMessages();
    window.log.clear();
  }
  WindowHandle H() const { return window.GetHWND(); }
  // Every key gets the same modifiers, and all of them are dispatched together at the end.
  void Keys(std::initializer_list<unsigned> keys, unsigned modifiers = 0) {
    for (unsigned key : keys) InjectKeyPress(H(), key, modifiers);
    DispatchPendingMessages();
  }
  void Type(const std::string& utf8) {
    InjectText(H(), utf8);
    DispatchPendingMessages();
  }

  TestWindow window{kFormMarkup};
  CEditUI* edit = nullptr;
};

TEST_F(EditTest, TypingInputMethodTextAndSelectionReplace) {
  EXPECT_TRUE(edit->IsEditing());
  // Five characters give five log entries, the first being a text change of "edit".
  Type("héllo");
  EXPECT_EQ(L"héllo", edit->GetText());
  EXPECT_EQ(5u, window.log.size());
  EXPECT_EQ(L"textchanged:edit", window.log.front());
  // Two Shift+Left select "lo", and the committed text replaces that selection.
  Keys({VK_LEFT, VK_LEFT}, MK_SHIFT);
  Type("中文");  // committed text of an input method
  EXPECT_EQ(L"hél中文", edit->GetText());
  // Delete at the start removes "h"; Backspace at the end removes the last character, leaving
  // "él中".
  Keys({VK_HOME});
  Keys({VK_DELETE});
  Keys({VK_END});
  Keys({VK_BACK});
  EXPECT_EQ(L"él中", edit->GetText());
}

TEST_F(EditTest, ClipboardCopyCutPasteRespectTheLimit) {
  Type("abcde");
  // Ctrl+A then Ctrl+C puts the whole text on the clipboard.
  Keys({'A', 'C'}, MK_CONTROL);
  EXPECT_EQ(L"abcde", GetClipboardText());
  Keys({VK_END});
  Keys({'V'}, MK_CONTROL);
  EXPECT_EQ(L"abcdeabcde", edit->GetText());
  window.log.clear();
  Keys({'V'}, MK_CONTROL);  // maxchar 10: nothing fits, nothing changes
  EXPECT_EQ(L"abcdeabcde", edit->GetText());
  EXPECT_TRUE(window.log.empty());
  // Three Shift+Left select "cde", and Ctrl+X moves it to the clipboard.
  Keys({VK_LEFT, VK_LEFT, VK_LEFT}, MK_SHIFT);
  Keys({'X'}, MK_CONTROL);
  EXPECT_EQ(L"abcdeab", edit->GetText());
  EXPECT_EQ(L"cde", GetClipboardText());
  SetClipboardText(L"xy\nsecond line");
  Keys({'V'}, MK_CONTROL);
  // Only "xy" arrives: the paste stops at the line break, although the limit of 10 would have let
  // one more character in.
  EXPECT_EQ(L"abcdeabxy", edit->GetText());
}

TEST_F(EditTest, MouseDragSelectsAndShiftClickExtends) {
  Type("abcdef");
  // Press at the box's left edge, drag to x=190 and release.
  InjectMouseButton(H(), 4, 75, true);  // the start of the text box
  InjectMouseMove(H(), 190, 75);
  InjectMouseButton(H(), 190, 75, false);
  DispatchPendingMessages();
  EXPECT_EQ(L"abcdef", edit->Buffer().SelectedText());
  // Home collapses the selection before the button-less move.
  Keys({VK_HOME});
  InjectMouseMove(H(), 190, 75);
  DispatchPendingMessages();
  EXPECT_FALSE(edit->Buffer().HasSelection());  // moving without the button held selects nothing
}

TEST_F(EditTest, EnterSendsReturnAndFocusLossEndsTheSession) {
  Type("x");
  window.log.clear();
  Keys({VK_RETURN});
  // Enter produces a single "return" notification.
  EXPECT_EQ(std::vector<std::wstring>{L"return:edit"}, window.log);
  // A click on okBtn ends the session and the typed text stays.
  InjectClick(H(), 280, 15);
  DispatchPendingMessages();
  EXPECT_FALSE(edit->IsEditing());
  EXPECT_EQ(L"x", edit->GetText());
}

TEST_F(EditTest, ReadOnlyAllowsSelectionAndCopyOnly) {
  Type("keep");
  // From here typing, Backspace and Ctrl+X change nothing, while Ctrl+A still selects and Ctrl+C
  // still copies.
  edit->SetReadOnly(true);
  Type("zz");
  Keys({VK_BACK});
  Keys({'A', 'X'}, MK_CONTROL);
  EXPECT_EQ(L"keep", edit->GetText());
  Keys({'C'}, MK_CONTROL);
  EXPECT_EQ(L"keep", GetClipboardText());
}

TEST(EditPaintTest, TextSelectionCaretAndHintLandInTheTextBox) {
  TestWindow window(
      L"<Window size=\"200,40\"><VerticalLayout><Edit name=\"e\" textcolor=\"#FF000000\" tipvalue=\"hint\" "
      L"tipvaluecolor=\"#FF00FF00\" /></VerticalLayout></Window>");
  window.Open();
  auto* edit = static_cast<CEditUI*>(window.Find(L"e")->GetInterface(L"Edit"));
  // Every pixel counted below must lie inside this box.
  const SkinRect box = edit->NativeBoxRect();
  // Runs only PaintText on a fresh transparent 200x40 canvas; the painter is in its own block so
  // it is gone before the canvas is returned.
  auto paint = [&] {
    CCanvas canvas(200, 40);
    {
      CPainter painter(canvas, nullptr, SkinRect{0, 0, 200, 40});
      edit->PaintText(painter);
    }
    return canvas;
  };
  // Counts pixels that match the predicate and checks each of them against the box.
  auto count = [&](const CCanvas& canvas, auto predicate) {
    int n = 0;
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x) {
        const uint32_t p = canvas.PixelAt(x, y);
        if (predicate(p)) {
          ++n;
          EXPECT_TRUE(box.Contains(SkinPoint{x, y})) << x << "," << y;
        }
      }
    }
    return n;
  };
  // The hint in its colour (premultiplied green only).
  EXPECT_GT(count(paint(), [](uint32_t p) { return p != 0 && (p & 0x00FF00FFu) == 0; }), 10);
  // Shift+Left after SetText selects the final "e", giving both a selection and a caret to find.
  edit->SetFocus();
  edit->SetText(L"Wide");
  Platform::InjectKeyPress(window.GetHWND(), VK_LEFT, MK_SHIFT);
  DispatchPendingMessages();
  const CCanvas canvas = paint();
  // The selection in the default selection colour; the caret a full-height dark column.
  EXPECT_GT(count(canvas, [](uint32_t p) { return p == 0xFFBAE4FFu; }), 10);
  EXPECT_GT(count(canvas, [](uint32_t p) { return p == 0xFF000000u; }), 5);
}

}  // namespace
}  // namespace SkinUI
