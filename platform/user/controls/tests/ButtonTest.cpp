/*
 * Checks the behaviour of the Button class through what a program can see: the answers to its
 * messages, the focus and mouse capture, and the notifications in the parent's log. Each test
 * makes its buttons as children of the fixture's parent window, works them by sent messages, fed
 * input or BM_CLICK, and then reads the check or pushed state back. The log is shared by the
 * controls of a test, so a count covers whatever has happened since it was last cleared.
 */
#include "ControlTestWindow.h"

namespace controls_test {
namespace {

class ButtonTest : public ControlTest {};

TEST_F(ButtonTest, EachStyleAnswersAClickAsWindowsDoes) {
  struct Case {
    DWORD style;
    int checkAfterFirst;
    int checkAfterSecond;
    int clicked;  // BN_CLICKED notifications for the two clicks
    LRESULT code;
  } cases[] = {
      {BS_PUSHBUTTON, 0, 0, 2, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {BS_DEFPUSHBUTTON, 0, 0, 2, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {BS_CHECKBOX, 0, 0, 2, DLGC_BUTTON},
      {BS_AUTOCHECKBOX, 1, 0, 2, DLGC_BUTTON},
      {BS_RADIOBUTTON, 0, 0, 2, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_AUTORADIOBUTTON, 1, 1, 2, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_GROUPBOX, 0, 0, 0, DLGC_STATIC},
  };
  for (const Case& c : cases) {
    // One log serves the whole loop. Without this the second style would start with the two clicks
    // of the first, and its count would be 4 instead of 2.
    parentLog().clear();
    HWND button = control("Button", "&Go", c.style, 42);
    ASSERT_NE(button, 0u);
    EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), c.code) << c.style;
    click(button, 5, 5);
    EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), c.checkAfterFirst) << c.style;
    click(button, 5, 5);
    EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), c.checkAfterSecond) << c.style;
    EXPECT_EQ(parentLog().count(BN_CLICKED), c.clicked) << c.style;
    for (const Notification& note : parentLog().notifications) {
      EXPECT_EQ(note.id, 42);
      // parentProc takes the handle from the low word of WM_COMMAND's lParam, so only the low word
      // of the button's handle can be compared.
      EXPECT_EQ(note.control, (HWND)LOWORD(button));
    }
    DestroyWindow(button);
  }
}

TEST_F(ButtonTest, PressShowsPushedAndReleaseOutsideDoesNotClick) {
  HWND button = control("Button", "OK", BS_PUSHBUTTON, 1);
  press(button, 5, 5);
  EXPECT_TRUE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_EQ(GetCapture(), button);
  EXPECT_EQ(GetFocus(), button);
  // The button is 120 wide, so x = 300 lies outside it. The pushed look goes while the mouse is
  // away, but the capture lasts until the release.
  SendMessage(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 5));
  EXPECT_FALSE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  release(button, 300, 5);
  EXPECT_EQ(parentLog().count(BN_CLICKED), 0);
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(ButtonTest, MouseClickThroughTheDisplayReachesTheParent) {
  HWND button = control("Button", "OK", BS_PUSHBUTTON, 7, 20, 30, 80, 24);
  // The button starts at (20, 30) in the parent's client area, so this point is (5, 5) within it.
  // It is turned into screen coordinates and then made relative to the corner of the parent's
  // whole window, caption included.
  POINT inside{25, 35};
  ClientToScreen(parent_, &inside);
  RECT frame;
  GetWindowRect(parent_, &frame);
  display_->feedClick(parent_, POINT{inside.x - frame.left, inside.y - frame.top});
  pump();
  ASSERT_EQ(parentLog().count(BN_CLICKED), 1);
  EXPECT_EQ(parentLog().notifications.back().id, 7);
  EXPECT_EQ(GetFocus(), button);
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButtonOnRelease) {
  HWND box = control("Button", "Check", BS_AUTOCHECKBOX, 3);
  SetFocus(box);
  SendMessage(box, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(SendMessage(box, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_EQ(parentLog().count(BN_CLICKED), 0);
  SendMessage(box, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(parentLog().count(BN_CLICKED), 1);
}

// WS_GROUP on the first and the fourth button makes the groups {A, B, C} and {D}. Clicking C
// therefore clears A and leaves D checked.
TEST_F(ButtonTest, AutomaticRadioButtonsClearOnlyTheirOwnGroup) {
  HWND a = control("Button", "A", BS_AUTORADIOBUTTON | WS_GROUP, 1, 0, 0);
  HWND b = control("Button", "B", BS_AUTORADIOBUTTON, 2, 0, 30);
  HWND c = control("Button", "C", BS_AUTORADIOBUTTON, 3, 0, 60);
  HWND other = control("Button", "D", BS_AUTORADIOBUTTON | WS_GROUP, 4, 0, 90);
  SendMessage(a, BM_SETCHECK, 1, 0);
  SendMessage(other, BM_SETCHECK, 1, 0);
  SendMessage(c, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), 1);
  // The one notification comes from BM_CLICK; the two BM_SETCHECK messages before it add none.
  EXPECT_EQ(parentLog().count(BN_CLICKED), 1);
}

TEST_F(ButtonTest, StateStyleAndDisabledButtons) {
  HWND button = control("Button", "OK", BS_PUSHBUTTON, 1);
  SendMessage(button, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  SendMessage(button, BM_SETSTATE, FALSE, 0);
  EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);

  SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_TRUE(GetWindowLong(button, GWL_STYLE) & WS_VISIBLE) << "BM_SETSTYLE keeps the window styles";

  // A plain check box takes a check only from its program, 3-state ones take 2.
  HWND box = control("Button", "Box", BS_CHECKBOX, 2);
  // The value 2 belongs to the 3-state styles; a two-state box reads it back as 1.
  SendMessage(box, BM_SETCHECK, 2, 0);
  EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1);
  HWND three = control("Button", "Three", BS_AUTO3STATE, 3);
  SendMessage(three, BM_SETCHECK, 2, 0);
  EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), 2);

  EnableWindow(button, FALSE);
  SendMessage(button, BM_CLICK, 0, 0);
  EXPECT_EQ(parentLog().count(BN_CLICKED), 0);
}

}  // namespace
}  // namespace controls_test
