/*
 * Drives the tape's configuration dialog from the keyboard and checks which settings the tape has
 * afterwards. The steps are queued before configure is called and run one by one while its dialog
 * is open, so each step sees the effect of the one before. Values seen inside the dialog are
 * stored in locals and compared after configure returns, with 1 for an accepted dialog and 0 for a
 * cancelled one. Control 101 is the line count, 103 the check box that shows the tape, and 105 to
 * 107 choose the exit style.
 */
#include <gtest/gtest.h>

#include "calculator/tape/tests/TapeFixture.h"

namespace tapetest {
namespace {

class TapeConfigTest : public TapeFixture {
 protected:
  // Presses a button or check box with the keyboard, as a user tabbing to it would.
  void press(HWND dialog, int id) {
    // The space bar acts on the control that has the focus, so the focus has to move first.
    SetFocus(GetDlgItem(dialog, id));
    display->feedKeystroke(dialog, VK_SPACE, ' ');
  }
  // Return triggers the dialog's acceptance, so the text is checked at once; if it is refused, the
  // dialog is still there for the next step.
  void enter(HWND dialog, const char* lines) {
    SetDlgItemText(dialog, 101, lines);
    display->feedKeystroke(dialog, VK_RETURN, '\r');
  }
  bool editEnabled(HWND dialog) const { return IsWindowEnabled(GetDlgItem(dialog, 101)) != 0; }
  std::string editText(HWND dialog) const {
    char text[32] = "";
    GetDlgItemText(dialog, 101, text, sizeof text);
    return text;
  }
};

TEST_F(TapeConfigTest, TheLineCountMustBeOneToTwentyFiveAndTheDialogStaysOpenUntilItIs) {
  tape->setVisible(false);
  tape->setVisibleLines(8);
  tape->setExitStyle(Tape::AskAboutSaving);
  // Each flag starts as the opposite of what is expected, so a step that never ran makes the test
  // fail.
  bool shownChecked = true, editInitiallyEnabled = true, editLaterEnabled = false, askChecked = false;
  std::string initialText;
  std::vector<size_t> boxesAfterEachTry;
  expectDialogSteps({
      [&](HWND d) {
        shownChecked = IsDlgButtonChecked(d, 103) != 0;
        editInitiallyEnabled = editEnabled(d);
        initialText = editText(d);
        askChecked = IsDlgButtonChecked(d, 107) != 0;
        press(d, 103);
      },
      [&](HWND d) {
        editLaterEnabled = editEnabled(d);
        enter(d, "0");
      },
      [&](HWND d) {
        // The message of a try is counted at the start of the following step, after the try has
        // been handled.
        boxesAfterEachTry.push_back(display->messageBoxes().size());
        enter(d, "26");
      },
      [&](HWND d) {
        boxesAfterEachTry.push_back(display->messageBoxes().size());
        enter(d, "ten");
      },
      [&](HWND d) {
        boxesAfterEachTry.push_back(display->messageBoxes().size());
        // The four refused inputs are one below the range, one above it, a word, and a number too
        // large for 16 bits.
        enter(d, "70000");
      },
      [&](HWND d) {
        boxesAfterEachTry.push_back(display->messageBoxes().size());
        // The upper limit itself is accepted. Button 106 picks the style that ignores the tape,
        // and Return follows in a step of its own.
        SetDlgItemText(d, 101, "25");
        press(d, 106);
      },
      [&](HWND d) { display->feedKeystroke(d, VK_RETURN, '\r'); },
  });
  EXPECT_EQ(tape->configure(), 1);
  EXPECT_FALSE(shownChecked);
  EXPECT_FALSE(editInitiallyEnabled) << "a hidden tape's line count is disabled";
  EXPECT_EQ(initialText, "8");
  EXPECT_TRUE(askChecked);
  EXPECT_TRUE(editLaterEnabled) << "checking Show List? enables the line count";
  EXPECT_EQ(boxesAfterEachTry, (std::vector<size_t>{1, 2, 3, 4}));
  for (const auto& box : display->messageBoxes()) {
    EXPECT_EQ(box.text, "Number lines must be between 1 and 25!");
    EXPECT_EQ(box.style, static_cast<UINT>(MB_ICONEXCLAMATION));
  }
  EXPECT_EQ(tape->visibleLines(), 25);
  EXPECT_TRUE(tape->visible());
  EXPECT_TRUE(tapeChecked());
  EXPECT_EQ(tape->exitStyle(), Tape::IgnoreTape);
}

TEST_F(TapeConfigTest, HidingTheTapeClearsItsCheckMarkAndGraysTheSelectionItems) {
  showTape();
  add(1, '+');
  tape->selectLines(menu_id::SELECT_ALL);
  // The mark is set by hand so that its absence afterwards proves that the dialog cleared it.
  CheckMenuItem(shell::menuBar, menu_id::TAPE, MF_CHECKED);
  ASSERT_TRUE(selectionItemsEnabled());
  expectDialogSteps({
      [&](HWND d) { press(d, 103); },
      [&](HWND d) { press(d, 105); },
      [&](HWND d) { display->feedKeystroke(d, VK_RETURN, '\r'); },
  });
  EXPECT_EQ(tape->configure(), 1);
  EXPECT_FALSE(tape->visible());
  EXPECT_FALSE(tapeChecked());
  EXPECT_FALSE(selectionItemsEnabled());
  EXPECT_EQ(tape->exitStyle(), Tape::SaveTape);
  EXPECT_EQ(tape->visibleLines(), 5) << "the disabled count is still taken";
}

TEST_F(TapeConfigTest, CancelChangesNothing) {
  tape->setVisible(true);
  tape->setVisibleLines(6);
  tape->setExitStyle(Tape::SaveTape);
  expectDialogSteps({
      [&](HWND d) {
        // Both the count and the check box are changed before Escape, so a setting applied too
        // early would show.
        SetDlgItemText(d, 101, "3");
        press(d, 103);
      },
      [&](HWND d) { display->feedKeystroke(d, VK_ESCAPE, 27); },
  });
  EXPECT_EQ(tape->configure(), 0);
  EXPECT_TRUE(tape->visible());
  EXPECT_EQ(tape->visibleLines(), 6);
  EXPECT_EQ(tape->exitStyle(), Tape::SaveTape);
}

}  // namespace
}  // namespace tapetest
