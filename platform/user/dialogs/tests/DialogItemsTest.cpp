/*
 * Checks the calls that reach a control through its dialog and id: numbers, text, check marks, and
 * the tab and group order. Each test gets a fresh modeless dialog built from the configuration
 * template. The tests change its controls and read the result back through the same family of
 * calls, and ids without a control are tried as well.
 */
#include <climits>

#include "DialogTestSupport.h"

namespace dialogs_test {
namespace {

class DialogItemsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    dialog_ = CreateDialogIndirect(0, &configurationTemplate(), owner_, recordingProc);
    ASSERT_NE(dialog_, 0u);
  }
  void TearDown() override {
    // The check lets a test destroy the dialog itself, and covers a SetUp that failed to create
    // one.
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    DialogTest::TearDown();
  }
  HWND dialog_ = 0;
};

TEST_F(DialogItemsTest, GetDlgItemIntReadsSixteenBitNumbers) {
  // The range depends on the sign flag: 0 to 65535 unsigned, -32768 to 32767 signed. Text outside
  // it, or with anything left over after the number, gives 0 and a FALSE flag.
  struct Case {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  } cases[] = {
      {"25", FALSE, 25, TRUE},
      {"  7 ", FALSE, 7, TRUE},
      {"65535", FALSE, 65535, TRUE},
      {"65536", FALSE, 0, FALSE},  // would wrap to 0 in sixteen bits
      {"65561", FALSE, 0, FALSE},  // would wrap to 25 and pass a 1..25 check
      {"-3", FALSE, 0, FALSE},
      {"-3", TRUE, (UINT)-3, TRUE},
      {"-32768", TRUE, (UINT)-32768, TRUE},
      {"32768", TRUE, 0, FALSE},
      {"", FALSE, 0, FALSE},
      {"12a", FALSE, 0, FALSE},
      {"99999999999999999999", FALSE, 0, FALSE},
  };
  for (const Case& c : cases) {
    SetDlgItemText(dialog_, 101, c.text);
    // Neither TRUE nor FALSE, so a call that forgets to write the flag is caught in both kinds of
    // case.
    BOOL translated = 2;
    EXPECT_EQ(GetDlgItemInt(dialog_, 101, &translated, c.isSigned), c.value) << c.text;
    EXPECT_EQ(translated, c.translated) << c.text;
  }
  EXPECT_EQ(GetDlgItemInt(dialog_, 101, nullptr, FALSE), 0u) << "no flag asked for";
  SetDlgItemInt(dialog_, 101, 8, FALSE);
  EXPECT_EQ(text(GetDlgItem(dialog_, 101)), "8");
  SetDlgItemInt(dialog_, 101, (UINT)-12, TRUE);
  EXPECT_EQ(text(GetDlgItem(dialog_, 101)), "-12");
  // Set to TRUE beforehand so that the check shows the flag being cleared for a control that does
  // not exist.
  BOOL translated = TRUE;
  EXPECT_EQ(GetDlgItemInt(dialog_, 999, &translated, FALSE), 0u);
  EXPECT_FALSE(translated);
}

TEST_F(DialogItemsTest, ItemsTextAndChecks) {
  EXPECT_EQ(GetDlgItem(dialog_, 999), 0u);
  EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dialog_, 102)), 102);
  // Filled beforehand to show that a missing control still leaves an empty string and not the old
  // content.
  char buffer[8] = "x";
  EXPECT_EQ(GetDlgItemText(dialog_, 999, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_TRUE(SetDlgItemText(dialog_, 102, "Lines:"));
  // The size of 4 counts the terminating zero, so three characters of "Lines:" fit.
  EXPECT_EQ(GetDlgItemText(dialog_, 102, buffer, 4), 3) << "cut to the buffer";
  EXPECT_STREQ(buffer, "Lin");

  CheckRadioButton(dialog_, 105, 107, 106);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 105), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 106), 1u);
  // A second choice in the same range shows that the earlier mark is taken away, not only that the
  // new one is set.
  CheckRadioButton(dialog_, 105, 107, 105);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 106), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 105), 1u);
  EXPECT_TRUE(CheckDlgButton(dialog_, 103, 1));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 103), 1u);
  EXPECT_EQ(SendDlgItemMessage(dialog_, 103, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendDlgItemMessage(dialog_, 999, BM_GETCHECK, 0, 0), 0);
  EXPECT_FALSE(CheckDlgButton(dialog_, 999, 1));
}

TEST_F(DialogItemsTest, TabAndGroupOrder) {
  HWND check = GetDlgItem(dialog_, 103), save = GetDlgItem(dialog_, 105), ignore = GetDlgItem(dialog_, 106),
       ask = GetDlgItem(dialog_, 107), ok = GetDlgItem(dialog_, 1);
  EXPECT_EQ(GetNextDlgTabItem(dialog_, 0, FALSE), check);
  // Going back from no control gives the last tab stop, Cancel.
  EXPECT_EQ(GetNextDlgTabItem(dialog_, 0, TRUE), GetDlgItem(dialog_, 2));
  EXPECT_EQ(GetNextDlgGroupItem(dialog_, save, FALSE), ignore);
  // The three radio buttons form one group, so going back from the first wraps to the last without
  // leaving the group.
  EXPECT_EQ(GetNextDlgGroupItem(dialog_, save, TRUE), ask);
  EXPECT_EQ(GetNextDlgGroupItem(dialog_, ask, FALSE), save);
  ShowWindow(ignore, SW_HIDE);
  EXPECT_EQ(GetNextDlgGroupItem(dialog_, save, FALSE), ask) << "hidden controls are passed over";
  // OK and Cancel share a group, so the arrow keys move between them.
  EXPECT_EQ(GetNextDlgGroupItem(dialog_, ok, FALSE), GetDlgItem(dialog_, 2));
  EXPECT_EQ(GetNextDlgGroupItem(dialog_, 0, FALSE), 0u);
}

}  // namespace
}  // namespace dialogs_test
