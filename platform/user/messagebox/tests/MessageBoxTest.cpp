/*
 * Checks MessageBox under two kinds of display: the plain headless one, which answers from a queue
 * or with the default button, and one that declines, so that a real box runs its own loop. In the
 * second case MessageBox does not return until the box is answered, so the test leaves its work in
 * whileShown() and sets a timer on the owner window first. The box's loop dispatches that timer to
 * helperProcedure, which runs the work; the work reads the box and then ends it. The display and
 * the records of boxes and beeps outlive a test, so the fixture renews them.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/WindowDump.h"
#include "platform/user/WindowSystem.h"
#include "platform/user/messagebox/MessageBoxes.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"
#include "windows.h"

namespace {

// A headless display with a person in front of it: boxes are shown for real.
class AttendedDisplay : public platform::HeadlessDisplay {
 public:
  // False declines to answer and leaves the int untouched, so MessageBox has to put up a window
  // and wait for its keys.
  bool answerMessageBox(HWND, LPCSTR, LPCSTR, UINT, int*) override { return false; }
};

// A window procedure is a plain function and can capture nothing, so the work reaches it through
// this static. The reference lets a test assign it and TearDown empty it.
std::function<void()>& whileShown() {
  static std::function<void()> work;
  return work;
}

// Turns the first WM_TIMER into one run of the stored work. The timer is killed before the work
// runs, or a later tick could collect the buttons a second time and feed the keys again.
LRESULT helperProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    KillTimer(window, wParam);
    if (whileShown()) whileShown()();
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class MessageBoxFixture : public ::testing::Test {
 public:
  // Taking the boxes and beeps here throws away what earlier tests in the same process left, so
  // that the counts below start from zero.
  void SetUp() override {
    platform::installFreshHeadlessDisplay();
    platform::takeShownBoxes();
    platform::takeBeepCount();
  }
  void TearDown() override {
    // The stored work refers to locals of the test body by reference; they are gone by now, so it
    // must not be run again.
    whileShown() = nullptr;
    platform::installFreshHeadlessDisplay();
  }

  // The cast is unchecked. It holds because SetUp installs a headless display, and AttendedDisplay
  // derives from that class too.
  platform::HeadlessDisplay& headless() {
    return static_cast<platform::HeadlessDisplay&>(platform::currentDisplay());
  }

  FreshRoot fresh_;
  // Initialised from fresh_, so it has to stay declared after it.
  std::string root_ = fresh_.path();
};

TEST_F(MessageBoxFixture, TheHeadlessDisplayAnswersFromItsQueueElseWithTheDefaultButton) {
  struct Case {
    UINT style;
    int queued;  // 0: none
    int answer;
  };
  // With nothing queued, MB_YESNOCANCEL with MB_DEFBUTTON2 gives the second button, IDNO. With
  // IDCANCEL queued, the same buttons give IDCANCEL although Yes is the default.
  const Case cases[] = {
      {MB_OK, 0, IDOK},
      {MB_OKCANCEL, 0, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, 0, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, 0, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, 0, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, 0, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, 0, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, 0, IDIGNORE},
      {MB_RETRYCANCEL, 0, IDRETRY},
      {MB_YESNOCANCEL, IDCANCEL, IDCANCEL},
      {MB_YESNO | MB_ICONEXCLAMATION, IDNO, IDNO},
      {MB_OKCANCEL | MB_ICONSTOP, IDCANCEL, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << std::hex << c.style);
    // Button ids start at 1 (IDOK), which leaves 0 free to mean that nothing is queued.
    if (c.queued) headless().queueMessageBoxAnswer(c.queued);
    EXPECT_EQ(MessageBox(0, "Replace the tape?", "Question", c.style), c.answer);
    // Taking the record also empties it, so each pass finds just its own box.
    auto shown = platform::takeShownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Replace the tape?");
    EXPECT_EQ(shown[0].style, c.style);
    EXPECT_EQ(shown[0].answer, c.answer);
  }
}

TEST_F(MessageBoxFixture, ANullCaptionIsErrorAndBeepsAreCounted) {
  MessageBox(0, "Value Outside of Legal Range!", nullptr, MB_OK | MB_ICONEXCLAMATION);
  ASSERT_EQ(headless().messageBoxes().size(), 1u);
  EXPECT_EQ(headless().messageBoxes()[0].caption, "Error");
  EXPECT_EQ(platform::takeShownBoxes()[0].caption, "Error");
  MessageBeep(0);
  MessageBeep(MB_ICONEXCLAMATION);
  // Taking this count resets it, as the last line shows, while the display keeps a count of its
  // own that still reads 2.
  EXPECT_EQ(platform::takeBeepCount(), 2);
  EXPECT_EQ(headless().beepCount(), 2);
  EXPECT_EQ(platform::takeBeepCount(), 0);
}

// What a person sees while the box is up, and the keys they press.
struct Seen {
  std::string caption;
  std::vector<std::string> buttons;
  std::string text;
  std::string focused;     // the buttons with the focus rectangle
  std::string keyboardAt;  // the window with the keyboard focus
  // This and centred start with the values the test rejects, so work that never saw a box cannot
  // pass.
  bool ownerEnabled = true;
  bool centred = false;
};

TEST_F(MessageBoxFixture, ARealBoxTakesItsAnswerFromTheKeyboard) {
  platform::resetWindowSystem();
  platform::installDisplay(std::make_unique<AttendedDisplay>());
  WNDCLASS helperClass{};
  helperClass.lpfnWndProc = helperProcedure;
  helperClass.lpszClassName = "BoxTestOwner";
  RegisterClass(&helperClass);
  HWND owner = CreateWindow("BoxTestOwner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, 0, 0, nullptr);
  ShowWindow(owner, SW_SHOW);
  auto& display = static_cast<AttendedDisplay&>(platform::currentDisplay());

  struct Key {
    UINT virtualKey;
    BYTE character;
  };
  struct Case {
    UINT style;
    std::vector<Key> keys;
    int answer;
    std::vector<std::string> buttons;
    std::string focused;
  };
  const Key enter{VK_RETURN, '\r'}, esc{VK_ESCAPE, 27};
  // A Yes/No box has no Cancel for Escape to press. Its row sends Escape and then Enter, and IDYES
  // shows that the box outlived the first key. With MB_OK alone, Escape answers IDOK.
  const Case cases[] = {
      {MB_OK, {enter}, IDOK, {"OK"}, "OK"},
      {MB_OK | MB_ICONINFORMATION, {esc}, IDOK, {"OK"}, "OK"},
      {MB_OKCANCEL, {esc}, IDCANCEL, {"OK", "Cancel"}, "OK"},
      {MB_OKCANCEL | MB_DEFBUTTON2, {enter}, IDCANCEL, {"OK", "Cancel"}, "Cancel"},
      {MB_YESNO | MB_ICONQUESTION, {{'N', 'n'}}, IDNO, {"&Yes", "&No"}, "&Yes"},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {enter}, IDNO, {"&Yes", "&No"}, "&No"},
      {MB_YESNO, {esc, enter}, IDYES, {"&Yes", "&No"}, "&Yes"},
      {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONSTOP, {enter}, IDCANCEL, {"&Yes", "&No", "Cancel"}, "Cancel"},
      {MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION,
       {{'I', 'i'}},
       IDIGNORE,
       {"&Abort", "&Retry", "&Ignore"},
       "&Abort"},
      {MB_RETRYCANCEL, {esc}, IDCANCEL, {"&Retry", "Cancel"}, "&Retry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << std::hex << c.style);
    Seen seen;
    // Capturing by reference works because MessageBox returns only after the box has ended, within
    // the same pass of the loop.
    whileShown() = [&]() {
      HWND box = platform::messagebox::openMessageBox();
      if (!box) return;
      char text[128] = {0};
      GetWindowText(box, text, sizeof text);
      seen.caption = text;
      // The children are listed in sibling order, so the comparison with the expected buttons
      // checks their order as well as their labels.
      for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        GetWindowText(child, text, sizeof text);
        char className[32] = {0};
        GetClassName(child, className, sizeof className);
        if (std::string(className) == "Button") seen.buttons.push_back(text);
        if (GetDlgCtrlID(child) == 0xFFFF) seen.text = text;
      }
      // The desktop takes the keyboard away and gives it back (the user clicked elsewhere):
      // the focus comes back where it was.
      display.feedFocus(box, false);
      display.feedFocus(box, true);
      // What shows the focus: the focus rectangle each button draws from its state.
      for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!(SendMessage(child, BM_GETSTATE, 0, 0) & BST_FOCUS)) continue;
        GetWindowText(child, text, sizeof text);
        // Joined with " and " so that a second button still drawing the rectangle spoils the
        // comparison instead of being overlooked.
        seen.focused += seen.focused.empty() ? text : std::string(" and ") + text;
      }
      GetWindowText(GetFocus(), text, sizeof text);
      seen.keyboardAt = text;
      seen.ownerEnabled = IsWindowEnabled(owner);
      RECT frame{};
      GetWindowRect(box, &frame);
      // One pixel of slack covers the integer halving: a box 201 wide on a screen of 640 starts at
      // 219 and ends at 420, giving a centre of 319 against 320.
      seen.centred = std::abs((frame.left + frame.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2) <= 1 &&
                     std::abs((frame.top + frame.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2) <= 1;
      // The keys come last because they end the box, and everything above has to read it while it
      // is up.
      for (const Key& k : c.keys) display.feedKeystroke(box, k.virtualKey, k.character);
    };
    SetTimer(owner, 1, 10, nullptr);
    EXPECT_EQ(MessageBox(owner, "The tape has changed.", "Warning", c.style), c.answer);
    EXPECT_EQ(seen.caption, "Warning");
    EXPECT_EQ(seen.text, "The tape has changed.");
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(seen.focused, c.focused) << "the focus is on the default button, also after a lost activation";
    EXPECT_EQ(seen.keyboardAt, c.focused);
    EXPECT_FALSE(seen.ownerEnabled) << "the owner is disabled while the box runs";
    EXPECT_TRUE(seen.centred);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(platform::messagebox::openMessageBox(), 0u);
  }
}

TEST_F(MessageBoxFixture, LongTextIsWrappedIntoTheBox) {
  platform::resetWindowSystem();
  platform::installDisplay(std::make_unique<AttendedDisplay>());
  WNDCLASS helperClass{};
  helperClass.lpfnWndProc = helperProcedure;
  helperClass.lpszClassName = "BoxTestOwner";
  RegisterClass(&helperClass);
  HWND owner = CreateWindow("BoxTestOwner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0, 0, 0, nullptr);
  std::string text;
  // The text is 273 characters with single spaces and no line break, so a '\n' read back from the
  // box can only come from wrapping, and the buffer of 1024 holds it all.
  for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
  text += "end";
  std::string shown;
  RECT frame{};
  whileShown() = [&]() {
    HWND box = platform::messagebox::openMessageBox();
    char buffer[1024] = {0};
    GetDlgItemText(box, 0xFFFF, buffer, sizeof buffer);
    shown = buffer;
    GetWindowRect(box, &frame);
    // Posted rather than sent, so the box ends only after this work has returned to the loop.
    PostMessage(box, WM_COMMAND, IDOK, 0);
  };
  SetTimer(owner, 1, 10, nullptr);
  EXPECT_EQ(MessageBox(owner, text.c_str(), "Information", MB_OK), IDOK);
  EXPECT_NE(shown.find('\n'), std::string::npos) << "broken into lines";
  // Wrapping swaps a space for a line break, one for one. Swapping them back must therefore give
  // the very same string.
  std::string joined = shown;
  for (char& c : joined)
    if (c == '\n') c = ' ';
  EXPECT_EQ(joined, text) << "no word lost";
  EXPECT_LE(frame.right - frame.left, GetSystemMetrics(SM_CXSCREEN));
}

}  // namespace
