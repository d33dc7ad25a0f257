/*
 * Checks the edit control on two levels. The EditText tests work on the text object alone, without
 * a window: insertion, deletion, case, limit, selection and words. The EditTest tests use a real
 * Edit window and send it keys, characters, mouse messages and clipboard commands, then compare
 * its text, its selection and the notifications in the parent's log. Within a test the steps build
 * on each other, so a changed step alters what the later ones expect.
 */
#include "platform/user/controls/EditText.h"

#include <cstring>

#include "ControlTestWindow.h"

namespace controls_test {
namespace {

using platform::controls::EditText;

// The case styles also cover letters above 127: 0xE9 becomes 0xC9 in upper case, and 0xC0 becomes
// 0xE0 in lower case.
TEST(EditText, TypingDeletingAndTheCaseStyles) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* text;
  } cases[] = {
      {0, "Tape.sr", "Tape.sr"},
      {ES_UPPERCASE, "c:\\tape\xe9.sr", "C:\\TAPE\xc9.SR"},
      {ES_LOWERCASE, "ABC\xc0", "abc\xe0"},
      {0, "one\r\ntwo", "one"},  // one line only
  };
  for (const Case& c : cases) {
    EditText text(c.style);
    bool changed = false;
    EXPECT_TRUE(text.replaceSelection(c.typed, nullptr, &changed));
    EXPECT_EQ(text.text(), c.text);
    EXPECT_TRUE(changed);
    EXPECT_EQ(text.caret(), (int)text.text().size());
  }
  EditText text;
  text.setText("abcdef");
  // The caret stands between c and d. Deleting backward takes c and moves the caret to 2, so
  // deleting forward then takes d and leaves abef.
  text.moveCaret(3, false);
  EXPECT_TRUE(text.deleteBackward());
  EXPECT_EQ(text.text(), "abdef");
  EXPECT_TRUE(text.deleteForward());
  EXPECT_EQ(text.text(), "abef");
  text.moveCaret(0, false);
  EXPECT_FALSE(text.deleteBackward()) << "nothing before the start";
  text.moveCaret(4, false);
  EXPECT_FALSE(text.deleteForward()) << "nothing after the end";
  // With a selection, deletion takes the selected characters (here be) instead of the one after
  // the caret.
  text.select(1, 3);
  EXPECT_TRUE(text.deleteForward());
  EXPECT_EQ(text.text(), "af");
}

TEST(EditText, TheLimitAndTheWidthCutWhatIsInserted) {
  EditText text;
  text.setLimit(5);
  bool changed = false;
  EXPECT_TRUE(text.replaceSelection("abcdefg", nullptr, &changed));
  EXPECT_EQ(text.text(), "abcde");
  // The variable still holds true from the call before, so the next check also shows that a
  // refused insertion sets it to false.
  EXPECT_FALSE(text.replaceSelection("x", nullptr, &changed)) << "a full field refuses a character";
  EXPECT_FALSE(changed);
  // Taking out the two selected characters brings the length to 3, and the two new ones fill it to
  // the limit of 5 again.
  text.select(0, 2);
  EXPECT_TRUE(text.replaceSelection("XY", nullptr, &changed)) << "a selection makes room";
  EXPECT_EQ(text.text(), "XYcde");

  EditText narrow;
  // The function is given the whole text as it would become, not just the new part. Of abcdef the
  // longest beginning it accepts is kept, which is abc.
  auto fits = [](const std::string& candidate) { return candidate.size() <= 3; };
  narrow.replaceSelection("abcdef", fits, &changed);
  EXPECT_EQ(narrow.text(), "abc");
}

TEST(EditText, SelectionAndWords) {
  EditText text;
  text.setText("copy the tape");
  // An end past the text is cut to its length, here 13.
  text.select(0, 100);
  EXPECT_EQ(text.selectionEnd(), 13);
  EXPECT_EQ(text.selectedText(), "copy the tape");
  text.moveCaret(5, false);
  text.moveCaret(8, true);
  EXPECT_EQ(text.selectedText(), "the");
  EXPECT_EQ(text.anchor(), 5);
  // The end of a word includes the space after it: copy ends at 4, and the answer is 5. Position 7
  // lies inside the, which starts at 5.
  EXPECT_EQ(text.wordEnd(0), 5);
  EXPECT_EQ(text.wordStart(7), 5);
}

class EditTest : public ControlTest {
 protected:
  // EM_GETSEL packs the start in the low word and the end in the high word, so the positions
  // compared here must fit in 16 bits.
  static LONG selection(HWND edit) { return (LONG)SendMessage(edit, EM_GETSEL, 0, 0); }
};

TEST_F(EditTest, TypingThroughTheKeyboardNotifiesTheParent) {
  HWND edit = control("Edit", "", WS_BORDER | ES_AUTOHSCROLL | ES_UPPERCASE, 101);
  SetFocus(edit);
  EXPECT_EQ(parentLog().count(EN_SETFOCUS), 1);
  type("tape.sr");
  EXPECT_EQ(text(edit), "TAPE.SR");
  // One EN_CHANGE for each of the seven characters typed.
  EXPECT_EQ(parentLog().count(EN_CHANGE), 7);
  key(VK_HOME);
  key(VK_RIGHT, true);
  key(VK_RIGHT, true);
  EXPECT_EQ(selection(edit), MAKELONG(0, 2));
  // The selection 0 to 2 is TA, so Backspace removes these two and leaves PE.SR. End and Left then
  // put the caret at 4, where Delete takes the R.
  display_->feedKeystroke(parent_, VK_BACK, 8);
  pump();
  EXPECT_EQ(text(edit), "PE.SR");
  key(VK_END);
  key(VK_LEFT);
  key(VK_DELETE);
  EXPECT_EQ(text(edit), "PE.S");
  SetFocus(parent_);
  EXPECT_EQ(parentLog().count(EN_KILLFOCUS), 1);
}

TEST_F(EditTest, SelectionMessages) {
  HWND edit = control("Edit", "C:\\Sumora", ES_AUTOHSCROLL, 1003);
  EXPECT_EQ(text(edit), "C:\\Sumora");
  EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
  // Both ends travel in lParam, start low and end high. An end of -1 means the end of the text,
  // which is 9 here.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, -1));
  EXPECT_EQ(selection(edit), MAKELONG(0, 9));
  // Positions 3 to 6 hold Sum. Two characters take the place of three, and the caret follows them
  // to 5.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(3, 6));
  SendMessage(edit, EM_REPLACESEL, 0, (LPARAM) "Xy");
  EXPECT_EQ(text(edit), "C:\\Xyora");
  EXPECT_EQ(selection(edit), MAKELONG(5, 5));
  EXPECT_EQ(parentLog().count(EN_CHANGE), 1);
  // The text has 8 characters, so a limit of 10 leaves room for just the first two of 12345.
  SendMessage(edit, EM_LIMITTEXT, 10, 0);
  SendMessage(edit, EM_REPLACESEL, 0, (LPARAM) "12345");
  EXPECT_EQ(text(edit), "C:\\Xy12ora") << "what goes past the limit is left out";
  SetWindowText(edit, "A:\\");
  EXPECT_EQ(text(edit), "A:\\");
  // Two replacements and the SetWindowText make three; setting the text notifies too and puts the
  // selection back to the start.
  EXPECT_EQ(parentLog().count(EN_CHANGE), 3);
  EXPECT_EQ(GetWindowTextLength(edit), 3);
  EXPECT_EQ(selection(edit), MAKELONG(0, 0));
}

// Two boxes of the same width get the same 16 digits. The one without ES_AUTOHSCROLL refuses those
// that no longer fit and beeps, and the exact number kept depends on the font, so it is only
// bounded.
TEST_F(EditTest, WithoutAutoScrollTheTextStopsAtTheWidth) {
  HWND fixed = control("Edit", "", 0, 1, 10, 10, 40, 24);
  HWND scrolling = control("Edit", "", ES_AUTOHSCROLL, 2, 10, 50, 40, 24);
  SetFocus(fixed);
  type("0123456789012345");
  std::string kept = text(fixed);
  EXPECT_LT(kept.size(), 16u);
  EXPECT_GT(kept.size(), 0u);
  EXPECT_GT(display_->beepCount(), 0);
  SetFocus(scrolling);
  type("0123456789012345");
  EXPECT_EQ(text(scrolling), "0123456789012345");
}

TEST_F(EditTest, ALongTextIsTypedWholeWithTheCaretInView) {
  // As long as a file-name box takes; each key is typed, laid out and painted.
  HWND edit = control("Edit", "", WS_BORDER | ES_AUTOHSCROLL | ES_UPPERCASE, 101, 10, 10, 200, 24);
  SetFocus(edit);
  std::string typed;
  for (int i = 0; i < 12000; ++i) typed += static_cast<char>('a' + i % 26);
  for (size_t i = 0; i < typed.size(); ++i) {
    SendMessage(edit, WM_CHAR, static_cast<WPARAM>(typed[i]), 0);
    // Painting at every 64th character exercises the layout and the scrolling while the text
    // grows.
    if (i % 64 == 0) UpdateWindow(edit);
  }
  std::string expected = typed;
  for (char& c : expected) c = static_cast<char>(c - 'a' + 'A');
  // The fixture's text() stops at 511 characters, so the text is read here with a larger buffer.
  // WM_GETTEXT returns the number of characters copied, and the resize drops the unused rest.
  std::string got(20000, '\0');
  got.resize(static_cast<size_t>(SendMessage(edit, WM_GETTEXT, got.size(), (LPARAM)got.data())));
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "every character, in order";
  EXPECT_EQ(selection(edit), MAKELONG(12000, 12000));
  // The end of the text is what shows: a click at the right edge lands there.
  press(edit, 195, 10);
  release(edit, 195, 10);
  // The click may land a few characters before the end, hence the margin of 10. Had the view
  // stayed at the start of the text, the position would be far below that.
  EXPECT_GE(LOWORD(selection(edit)), 11990);
  key(VK_HOME);
  press(edit, 3, 10);
  release(edit, 3, 10);
  EXPECT_EQ(selection(edit), MAKELONG(0, 0));
}

TEST_F(EditTest, MouseSelectsByDragging) {
  HWND edit = control("Edit", "abcdefgh", ES_AUTOHSCROLL, 1, 10, 10, 200, 24);
  press(edit, 1, 10);
  EXPECT_EQ(GetFocus(), edit);
  // x = 190 lies beyond the eight characters, and the selection stops at the end of the text.
  SendMessage(edit, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(190, 10));
  release(edit, 190, 10);
  EXPECT_EQ(selection(edit), MAKELONG(0, 8));
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(EditTest, CutCopyAndPasteGoThroughTheClipboard) {
  HWND from = control("Edit", "1,234.50", ES_AUTOHSCROLL, 1, 10, 10, 200, 24);
  HWND to = control("Edit", "", ES_AUTOHSCROLL | ES_UPPERCASE, 2, 10, 50, 200, 24);
  SetFocus(from);
  // Positions 0 to 5 hold 1,234. Pasting it twice at the caret gives 1,2341,234, which shows that
  // a paste leaves the clipboard as it was.
  SendMessage(from, EM_SETSEL, 0, MAKELPARAM(0, 5));
  key(VK_INSERT, false, true);  // Ctrl+Insert copies
  EXPECT_EQ(text(from), "1,234.50");
  SetFocus(to);
  key(VK_INSERT, true);  // Shift+Insert pastes
  EXPECT_EQ(text(to), "1,234");
  SendMessage(to, WM_CHAR, 22, 0);  // Ctrl+V
  EXPECT_EQ(text(to), "1,2341,234");

  SetFocus(from);
  // Cuts 50 from the end and then, below, the 1 at the start. The second cut replaces the first on
  // the clipboard, so the paste over the whole of the other box gives just 1.
  SendMessage(from, EM_SETSEL, 0, MAKELPARAM(6, 8));
  SendMessage(from, WM_CHAR, 24, 0);  // Ctrl+X
  EXPECT_EQ(text(from), "1,234.");
  SendMessage(from, EM_SETSEL, 0, MAKELPARAM(0, 1));
  key(VK_DELETE, true);  // Shift+Delete cuts
  EXPECT_EQ(text(from), ",234.");
  SetFocus(to);
  SendMessage(to, EM_SETSEL, 0, MAKELPARAM(0, -1));
  SendMessage(to, WM_CHAR, 22, 0);
  EXPECT_EQ(text(to), "1");

  // Text from elsewhere is taken up to its first line break, in the edit's case.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 16);
  // The text takes 13 characters and a terminator, which fits in the 16 bytes allocated.
  strcpy((char*)GlobalLock(memory), "tape.sr\r\nmore");
  GlobalUnlock(memory);
  ASSERT_TRUE(OpenClipboard(parent_));
  EmptyClipboard();
  // From here the clipboard owns the memory, so the test must not free it. It has to be unlocked
  // before it is handed over.
  SetClipboardData(CF_TEXT, memory);
  CloseClipboard();
  SendMessage(to, EM_SETSEL, 0, MAKELPARAM(0, -1));
  SendMessage(to, WM_CHAR, 22, 0);
  EXPECT_EQ(text(to), "TAPE.SR");
}

}  // namespace
}  // namespace controls_test
