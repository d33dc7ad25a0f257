/*
 * Checks how dialogs are created, run modally, closed and reactivated, through the public calls
 * only. The dialogs here share recordingProc, whose recorder keeps the WM_INITDIALOG values and
 * the commands; a test steers it through initAnswer or a handler. A modal call does not return
 * until its dialog ends, so those tests feed a keystroke from WM_INITDIALOG and do the rest inside
 * the handler. Modeless dialogs from the configuration template are destroyed by the test itself.
 */
#include "DialogTestSupport.h"

namespace dialogs_test {
namespace {

class DialogBoxTest : public DialogTest {
 protected:
  // Lists the children in z-order, starting at the top. The cast to short makes an id that was
  // kept in sixteen bits come out as -1 again instead of 65535.
  static std::vector<int> childIds(HWND dialog) {
    std::vector<int> ids;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      ids.push_back((short)GetDlgCtrlID(child));
    return ids;
  }
};

TEST_F(DialogBoxTest, CreateDialogBuildsTheControlsInTemplateOrder) {
  HWND dialog = CreateDialogIndirect(0, &configurationTemplate(), owner_, recordingProc);
  ASSERT_NE(dialog, 0u);
  // Group boxes included: what encloses others is clipped by them only through WS_CLIPSIBLINGS.
  EXPECT_EQ(childIds(dialog), (std::vector<int>{-1, 103, 102, 101, 105, 106, 107, 1, 2, -1}));
  std::vector<int> tabs;
  HWND at = GetNextDlgTabItem(dialog, 0, FALSE);
  // Starting from 0 gives the first tab stop. There are seven stops, so the eighth lookup shows
  // that the order wraps round to 103. The label 102 is in the child list but not here.
  for (int i = 0; i < 8; ++i, at = GetNextDlgTabItem(dialog, at, FALSE)) tabs.push_back(GetDlgCtrlID(at));
  EXPECT_EQ(tabs, (std::vector<int>{103, 101, 105, 106, 107, 1, 2, 103}));
  EXPECT_EQ(text(dialog), "Tape Configuration");
  EXPECT_TRUE(IsWindowVisible(dialog));
  // WM_INITDIALOG names the first tab stop, and TRUE puts the focus there.
  EXPECT_EQ(recorder().initFocus, GetDlgItem(dialog, 103));
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 103));

  // Template sizes are dialog units: the client area and each control follow the base units.
  LONG units = GetDialogBaseUnits();
  // The expected sizes are computed from the base units rather than written as pixels, so they
  // hold for any system font. With units of 8 by 16, the edit's left edge at 77 would be 77 * 8 /
  // 4 = 154 pixels.
  int baseX = LOWORD(units), baseY = HIWORD(units);
  RECT client;
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, 98 * baseX / 4);
  EXPECT_EQ(client.bottom, 119 * baseY / 8);
  RECT edit;
  GetWindowRect(GetDlgItem(dialog, 101), &edit);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  EXPECT_EQ(edit.left - origin.x, 77 * baseX / 4);
  EXPECT_EQ(edit.top - origin.y, 28 * baseY / 8);
  EXPECT_EQ(edit.right - edit.left, 12 * baseX / 4);
  // The same rectangle as the edit's, given as edges: 77 + 12 = 89 and 28 + 11 = 39. With a base
  // height of 16 the edges map to 56 and 78, which are 22 pixels apart, or 11 * 16 / 8.
  RECT mapped{77, 28, 89, 39};
  MapDialogRect(dialog, &mapped);
  EXPECT_EQ(mapped.left, edit.left - origin.x);
  EXPECT_EQ(mapped.bottom - mapped.top, 11 * baseY / 8);

  // A popup's position is counted from its owner's client area.
  POINT ownerOrigin{0, 0};
  ClientToScreen(owner_, &ownerOrigin);
  EXPECT_EQ(origin.x - ownerOrigin.x, 36 * baseX / 4);
  EXPECT_EQ(origin.y - ownerOrigin.y, 24 * baseY / 8);
  DestroyWindow(dialog);
}

TEST_F(DialogBoxTest, ChildDialogFromTheRegistryStaysOutOfTheFocus) {
  static const DLGITEMTEMPLATE items[] = {
      {"Button", "7", 55, BS_PUSHBUTTON | WS_VISIBLE, 0, 0, 20, 12},
      {"Button", "8", 56, BS_PUSHBUTTON | WS_VISIBLE, 22, 0, 20, 12},
  };
  static const DLGTEMPLATE bar{WS_CHILD, 0, 0, 108, 12, nullptr, items, 2};
  static const NAMEDDIALOG named[] = {{"NUMPAD", &bar}};
  static const RESOURCETABLE table{named, 1, nullptr, 0, nullptr, 0, nullptr, 0};
  RegisterResources(&table);
  SetFocus(owner_);
  // Answering FALSE to WM_INITDIALOG tells the dialog manager to leave the focus alone, which the
  // check of GetFocus below relies on.
  recorder().initAnswer = FALSE;
  // The template is registered as "NUMPAD" and asked for in lower case, so the lookup must ignore
  // case. The 77 has to arrive as the init parameter.
  HWND dialog = CreateDialogParam(0, "numpad", owner_, recordingProc, 77);
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(GetParent(dialog), owner_);
  EXPECT_FALSE(IsWindowVisible(dialog)) << "no WS_VISIBLE: the caller shows it";
  EXPECT_EQ(recorder().initParam, 77);
  EXPECT_EQ(GetFocus(), owner_);
  ShowWindow(dialog, SW_SHOW);
  // The click must reach the dialog procedure as a single WM_COMMAND with the button's id and
  // BN_CLICKED.
  SendMessage(GetDlgItem(dialog, 56), BM_CLICK, 0, 0);
  ASSERT_EQ(recorder().commands.size(), 1u);
  EXPECT_EQ(recorder().commands[0].id, 56);
  EXPECT_EQ(recorder().commands[0].code, BN_CLICKED);
  EXPECT_EQ(CreateDialog(0, "NOSUCH", owner_, recordingProc), 0u);
}

TEST_F(DialogBoxTest, ModalDialogDisablesItsOwnerAndReturnsTheEndDialogValue) {
  // Starts as true so that the test fails if the Cancel command never arrives.
  bool ownerWasEnabled = true;
  recorder().handler = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // The key is queued before the modal loop starts to read. Esc then becomes a WM_COMMAND with
    // IDCANCEL, the way IsDialogMessage handles it.
    if (message == WM_INITDIALOG) display_->feedKeystroke(dialog, VK_ESCAPE, 27);
    if (message == WM_COMMAND && wParam == IDCANCEL) {
      // The owner has to be looked at here, while the dialog is still running; by the time
      // DialogBoxIndirect returns it is enabled again.
      ownerWasEnabled = IsWindowEnabled(owner_) != FALSE;
      EndDialog(dialog, 42);
      return true;
    }
    return false;
  };
  EXPECT_EQ(DialogBoxIndirect(0, &configurationTemplate(), owner_, recordingProc), 42);
  EXPECT_FALSE(ownerWasEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(GetActiveWindow(), owner_);
  EXPECT_EQ(FindWindow(nullptr, "Tape Configuration"), 0u) << "the dialog is gone";
}

// A modal call that cannot find its template must fail before it disables the owner, or the owner
// would be left unable to take input.
TEST_F(DialogBoxTest, MissingTemplateGivesMinusOne) {
  EXPECT_EQ(DialogBox(0, "NOSUCH", owner_, recordingProc), -1);
  EXPECT_EQ(DialogBoxIndirect(0, nullptr, owner_, recordingProc), -1);
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

// One handler serves both dialogs and tells them apart by caption. Enter in the outer dialog gives
// IDOK, whose handling opens the inner one; Enter there ends it with 7. Only then does the outer
// handler go on and end its own dialog with 9, which the order of events confirms.
TEST_F(DialogBoxTest, ModalDialogsNest) {
  static const DLGITEMTEMPLATE items[] = {
      {"Button", "&OK", 1, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 4, 4, 28, 12}};
  static const DLGTEMPLATE inner{WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 60, 30, "Inner", items, 1};
  std::vector<std::string> events;
  HWND outerWindow = 0;
  bool outerDisabledDuringInner = false;
  recorder().handler = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_INITDIALOG && message != WM_COMMAND) return false;
    std::string caption = text(dialog);
    if (message == WM_INITDIALOG) {
      events.push_back("init " + caption);
      if (caption == "Tape Configuration") outerWindow = dialog;
      display_->feedKeystroke(dialog, VK_RETURN, 13);
      return true;
    }
    if (caption == "Tape Configuration" && wParam == IDOK) {
      outerDisabledDuringInner = false;
      int inside = DialogBoxIndirect(0, &inner, dialog, recordingProc);
      events.push_back("inner gave " + std::to_string(inside));
      EXPECT_TRUE(IsWindowEnabled(dialog)) << "the outer dialog is enabled again";
      EndDialog(dialog, 9);
      return true;
    }
    if (caption == "Inner" && wParam == IDOK) {
      // Sampled while the inner loop is running, when the outer dialog is the owner and must be
      // disabled.
      outerDisabledDuringInner = !IsWindowEnabled(outerWindow);
      EndDialog(dialog, 7);
      return true;
    }
    return false;
  };
  EXPECT_EQ(DialogBoxIndirect(0, &configurationTemplate(), owner_, recordingProc), 9);
  EXPECT_EQ(events, (std::vector<std::string>{"init Tape Configuration", "init Inner", "inner gave 7"}));
  EXPECT_TRUE(outerDisabledDuringInner);
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(DialogBoxTest, DefaultProcessing) {
  HWND dialog = CreateDialogIndirect(0, &configurationTemplate(), owner_, recordingProc);
  // WM_CLOSE becomes the Cancel button.
  SendMessage(dialog, WM_CLOSE, 0, 0);
  ASSERT_EQ(recorder().commands.size(), 1u);
  EXPECT_EQ(recorder().commands[0].id, IDCANCEL);
  // The default button of the template, and a new one.
  EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(1, DC_HASDEFID));
  // Changing the default must move the look as well as the id: button 2 now reports itself as the
  // default and button 1 no longer does.
  SendMessage(dialog, DM_SETDEFID, 2, 0);
  EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(2, DC_HASDEFID));
  EXPECT_EQ(SendMessage(GetDlgItem(dialog, 2), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(SendMessage(GetDlgItem(dialog, 1), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, 0);
  // EndDialog on a modeless dialog only marks it.
  EXPECT_TRUE(EndDialog(dialog, 3));
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_FALSE(EndDialog(owner_, 3)) << "no dialog";
  DestroyWindow(dialog);
}

TEST_F(DialogBoxTest, FocusComesBackToTheLastControlWhenReactivated) {
  HWND dialog = CreateDialogIndirect(0, &configurationTemplate(), owner_, recordingProc);
  SetActiveWindow(dialog);
  SetFocus(GetDlgItem(dialog, 106));
  SetActiveWindow(owner_);
  // Proves that the focus really left the control. Without this, the last check would pass even if
  // activation moved nothing.
  EXPECT_NE(GetFocus(), GetDlgItem(dialog, 106));
  SetActiveWindow(dialog);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 106));
  DestroyWindow(dialog);
}

}  // namespace
}  // namespace dialogs_test
