#include "DialogTestSupport.h"

namespace dialogs_test {
namespace {

class IsDialogMessageTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    dialog_ = CreateDialogIndirect(0, &configurationTemplate(), owner_, recordingProc);
    ASSERT_NE(dialog_, 0u);
    SetActiveWindow(dialog_);
    SetDlgItemText(dialog_, 101, "8");
    SendDlgItemMessage(dialog_, 105, BM_SETCHECK, 1, 0);
    pump(dialog_);
    recorder().commands.clear();
  }
  void TearDown() override {
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    DialogTest::TearDown();
  }
  void focus(int id) { SetFocus(GetDlgItem(dialog_, id)); }
  int checked() const {
    for (int id = 105; id <= 107; ++id)
      if (IsDlgButtonChecked(dialog_, id)) return id;
    return 0;
  }
  std::vector<int> commandIds() const { return recorder().clicks(); }

  HWND dialog_ = 0;
};

TEST_F(IsDialogMessageTest, TabAndShiftTabWalkTheTabStops) {
  struct Step {
    int from;
    bool shift;
    int to;
  } steps[] = {
      {103, false, 101}, {101, false, 105}, {105, false, 106}, {2, false, 103},  // wraps to the first
      {103, true, 2},    {101, true, 103},
  };
  for (const Step& step : steps) {
    focus(step.from);
    key(dialog_, VK_TAB, step.shift);
    EXPECT_EQ(focusedId(), step.to) << step.from << (step.shift ? " shift" : "");
  }
  // Tab into an edit selects its text.
  focus(103);
  key(dialog_, VK_TAB);
  EXPECT_EQ(SendDlgItemMessage(dialog_, 101, EM_GETSEL, 0, 0), MAKELONG(0, 1));
  // Disabled controls are passed over.
  EnableWindow(GetDlgItem(dialog_, 101), FALSE);
  focus(103);
  key(dialog_, VK_TAB);
  EXPECT_EQ(focusedId(), 105);
  EXPECT_TRUE(commandIds().empty());
}

TEST_F(IsDialogMessageTest, ArrowsMoveWithinTheGroupAndTakeTheRadioCheckAlong) {
  focus(105);
  key(dialog_, VK_DOWN);
  EXPECT_EQ(focusedId(), 106);
  EXPECT_EQ(checked(), 106);
  key(dialog_, VK_RIGHT);
  EXPECT_EQ(checked(), 107);
  key(dialog_, VK_DOWN);
  EXPECT_EQ(focusedId(), 105) << "the group wraps around";
  EXPECT_EQ(checked(), 105);
  key(dialog_, VK_UP);
  EXPECT_EQ(focusedId(), 107);
  // The buttons were clicked: the dialog procedure heard of each.
  EXPECT_EQ(commandIds(), (std::vector<int>{106, 107, 105, 107}));
  // An edit wants its arrows.
  focus(101);
  key(dialog_, VK_DOWN);
  EXPECT_EQ(focusedId(), 101);
}

TEST_F(IsDialogMessageTest, OnePushButtonAtATimeShowsAsTheDefault) {
  // A push button added after the template's, as a program may.
  HWND help = CreateWindow("Button", "Help", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 100, 200, 50,
                           24, dialog_, static_cast<HMENU>(110), 0, nullptr);
  ASSERT_NE(help, 0u);
  auto defaults = [&] {
    std::vector<int> ids;
    for (int id : {1, 2, 110})
      if (SendDlgItemMessage(dialog_, id, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) ids.push_back(id);
    return ids;
  };
  struct Step {
    int focus;         // 0: none
    int setDefaultId;  // DM_SETDEFID first; 0: none
    std::vector<int> defaults;
  } steps[] = {
      {2, 0, {2}},     {110, 0, {110}}, {101, 0, {1}}, {0, 2, {2}},
      {110, 0, {110}}, {103, 0, {2}},   {1, 0, {1}},   {101, 0, {2}},
  };
  for (const Step& step : steps) {
    if (step.setDefaultId) SendMessage(dialog_, DM_SETDEFID, static_cast<WPARAM>(step.setDefaultId), 0);
    if (step.focus) focus(step.focus);
    EXPECT_EQ(defaults(), step.defaults) << "focus " << step.focus << " default id " << step.setDefaultId;
  }
}

TEST_F(IsDialogMessageTest, EnterAndEscapePressTheDialogsButtons) {
  struct Case {
    int focus;
    UINT key;
    int command;
  } cases[] = {
      {101, VK_RETURN, IDOK},  // the default button
      {103, VK_RETURN, IDOK},
      {2, VK_RETURN, IDCANCEL},  // a focused push button is the default while it has the focus
      {101, VK_ESCAPE, IDCANCEL},
  };
  for (const Case& c : cases) {
    recorder().commands.clear();
    focus(c.focus);
    key(dialog_, c.key);
    EXPECT_EQ(commandIds(), (std::vector<int>{c.command})) << c.focus;
  }
  // While Cancel has the focus it shows as the default; the OK button does again afterwards.
  focus(2);
  EXPECT_TRUE(SendDlgItemMessage(dialog_, 2, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
  EXPECT_FALSE(SendDlgItemMessage(dialog_, 1, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
  focus(101);
  EXPECT_TRUE(SendDlgItemMessage(dialog_, 1, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);

  // A disabled default button is not pressed: the user hears a beep.
  EnableWindow(GetDlgItem(dialog_, 1), FALSE);
  recorder().commands.clear();
  display_->clearBeeps();
  focus(101);
  key(dialog_, VK_RETURN);
  EXPECT_TRUE(commandIds().empty());
  EXPECT_EQ(display_->beepCount(), 1);
}

TEST_F(IsDialogMessageTest, AccessLetters) {
  // Alt with a letter, from anywhere.
  focus(101);
  character(dialog_, 'c', true);
  EXPECT_EQ(commandIds(), (std::vector<int>{IDCANCEL}));
  // The letter alone where the focused control takes no characters.
  recorder().commands.clear();
  focus(103);
  character(dialog_, 'O');
  EXPECT_EQ(commandIds(), (std::vector<int>{IDOK}));
  // A label's letter moves the focus to the control after it.
  recorder().commands.clear();
  character(dialog_, 'l');
  EXPECT_EQ(focusedId(), 101);
  EXPECT_TRUE(commandIds().empty());
  // In the edit the letter is typed.
  character(dialog_, 'o');
  EXPECT_TRUE(commandIds().empty());
  EXPECT_EQ(text(GetDlgItem(dialog_, 101)), "o") << "the selected text was replaced";
  // A letter nobody has is refused.
  focus(103);
  display_->clearBeeps();
  character(dialog_, 'z');
  EXPECT_EQ(display_->beepCount(), 1);
}

TEST_F(IsDialogMessageTest, SpaceClicksTheFocusedButtonWithoutABeep) {
  focus(103);
  display_->clearBeeps();
  display_->feedKeystroke(dialog_, VK_SPACE, ' ');
  pump(dialog_);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 103), 1u);
  EXPECT_EQ(commandIds(), (std::vector<int>{103}));
  EXPECT_EQ(display_->beepCount(), 0);
}

TEST_F(IsDialogMessageTest, MessagesForOtherWindowsAreNotTaken) {
  MSG message{};
  message.hwnd = owner_;
  message.message = WM_KEYDOWN;
  message.wParam = VK_TAB;
  EXPECT_FALSE(IsDialogMessage(dialog_, &message));
  message.hwnd = GetDlgItem(dialog_, 101);
  message.message = WM_NULL;
  EXPECT_TRUE(IsDialogMessage(dialog_, &message));
}

}  // namespace
}  // namespace dialogs_test
