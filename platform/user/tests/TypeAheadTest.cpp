// Input ahead of the program: each key goes to the window that has the focus when it is read,
// keeps its own character however many wait, and outlives the window it was typed at; a click
// that waits behind a key never reaches a window disabled in between.
#include <cctype>
#include <string>

#include "WindowFixture.h"

namespace platform::testing {
namespace {

using TypeAheadTest = WindowTest;

// A key as a keyboard types it: letters, digits, Enter and Esc are all these tests need.
void type(HeadlessDisplay& display, HWND window, const std::string& text) {
  for (char c : text) {
    UINT virtualKey = c == '\r' ? VK_RETURN : c == '\x1b' ? VK_ESCAPE : static_cast<UINT>(std::toupper(c));
    display.feedKeystroke(window, virtualKey, static_cast<BYTE>(c));
  }
}

std::string charactersAt(const std::vector<Received>& log, HWND window) {
  std::string typed;
  for (const Received& r : log)
    if (r.window == window && r.message == WM_CHAR) typed += static_cast<char>(r.wParam);
  return typed;
}

constexpr int amountId = 101;

struct AmountDialog {
  static std::string& entered() {
    static std::string text;
    return text;
  }
  static BOOL procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
      char text[32] = "";
      GetDlgItemText(dialog, amountId, text, sizeof text);
      entered() = text;
      EndDialog(dialog, static_cast<int>(wParam));
      return TRUE;
    }
    return FALSE;
  }
  static const DLGTEMPLATE& layout() {
    static const DLGITEMTEMPLATE items[] = {
        {"Edit", "", amountId, WS_BORDER | WS_TABSTOP | WS_VISIBLE, 4, 4, 60, 12},
        {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 4, 20, 28, 12},
        {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 36, 20, 28, 12},
    };
    static const DLGTEMPLATE dialog{
        WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME, 20, 20, 70, 36, "Amount", items, 3};
    return dialog;
  }
};

TEST_F(TypeAheadTest, KeysTypedAfterTheOneThatOpensAModalDialogGoToTheDialog) {
  struct Case {
    std::string afterEquals;  // typed in the same burst as the '=' that opens the dialog
    std::string entered;      // what the dialog's edit held when it closed
    int result;
    std::string mainGetsAfter;  // keys left over once the dialog is gone
  };
  const Case cases[] = {
      {"42\r", "42", IDOK, ""},
      {"4\r9", "4", IDOK, "9"},
      {"\x1b"
       "7",
       "", IDCANCEL, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.afterEquals);
    HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetFocus(main);
    runPendingMessages();
    recorder_.log.clear();
    AmountDialog::entered() = "unset";
    int result = 0;
    int keysWhileDisabled = 0;
    recorder_.answer = [&](HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT* answer) {
      if (window != main || message < WM_KEYDOWN || message > WM_SYSCHAR + 1) return false;
      if (!IsWindowEnabled(main)) ++keysWhileDisabled;
      if (message != WM_CHAR || wParam != '=') return false;
      result = DialogBoxIndirect(0, &AmountDialog::layout(), main, AmountDialog::procedure);
      *answer = 0;
      return true;
    };
    type(*display_, main, "1=" + c.afterEquals);
    runPendingMessages();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(AmountDialog::entered(), c.entered);
    EXPECT_EQ(charactersAt(recorder_.log, main), "1=" + c.mainGetsAfter);
    EXPECT_EQ(keysWhileDisabled, 0) << "a disabled window gets no keys";
    recorder_.answer = nullptr;
    DestroyWindow(main);
  }
}

TEST_F(TypeAheadTest, ThreeHundredKeysWaitingKeepTheirCharactersInOrder) {
  HWND w = topLevel("Keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  SetFocus(w);
  runPendingMessages();
  recorder_.log.clear();
  // Characters no plain keyboard gives for these keys, so each can only come from its own press;
  // every seventh key types nothing and must not take the next key's character.
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    if (i % 7 == 6) {
      display_->feedKeystroke(w, VK_F2, 0);
      continue;
    }
    BYTE character = static_cast<BYTE>(0xC0 + i % 32);
    display_->feedKeystroke(w, 'A' + i % 26, character);
    expected += static_cast<char>(character);
  }
  runPendingMessages();
  EXPECT_EQ(charactersAt(recorder_.log, w), expected);
}

TEST_F(TypeAheadTest, AKeyWaitingForAWindowThatIsDestroyedGoesToTheNewFocus) {
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND entry = child(main, 1, RECT{0, 0, 50, 20});
  SetFocus(entry);
  runPendingMessages();
  recorder_.log.clear();
  recorder_.answer = [entry](HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT* answer) {
    if (window != entry || message != WM_CHAR || wParam != 'x') return false;
    DestroyWindow(entry);
    *answer = 0;
    return true;
  };
  type(*display_, main, "xyz");
  runPendingMessages();
  EXPECT_EQ(charactersAt(recorder_.log, entry), "x");
  EXPECT_EQ(GetFocus(), main);
  EXPECT_EQ(charactersAt(recorder_.log, main), "yz") << "the keys typed after it are not lost";
}

TEST_F(TypeAheadTest, AClickWaitingBehindTheKeyThatOpensAModalDialogDoesNotReachTheDisabledWindow) {
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND button = child(main, 1, RECT{20, 20, 80, 40});
  SetFocus(main);
  runPendingMessages();
  recorder_.log.clear();
  display_->clearBeeps();
  int clicksWhileDisabled = 0;
  recorder_.answer = [&](HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT* answer) {
    if (window == button && message >= WM_LBUTTONDOWN && message <= WM_LBUTTONDBLCLK &&
        !IsWindowEnabled(main))
      ++clicksWhileDisabled;
    if (window != main || message != WM_CHAR || wParam != '=') return false;
    DialogBoxIndirect(0, &AmountDialog::layout(), main, AmountDialog::procedure);
    *answer = 0;
    return true;
  };
  RECT frame;
  GetWindowRect(button, &frame);
  RECT mainFrame;
  GetWindowRect(main, &mainFrame);
  POINT onButton{frame.left - mainFrame.left + 5, frame.top - mainFrame.top + 5};
  type(*display_, main, "=");
  display_->feedClick(main, onButton);
  type(*display_, main, "\x1b");
  runPendingMessages();
  EXPECT_EQ(clicksWhileDisabled, 0);
  EXPECT_EQ(display_->beepCount(), 1) << "as a click on a disabled window is answered";
  EXPECT_EQ(FindWindow(nullptr, "Amount"), 0u) << "Esc after the click still reached the dialog";
  display_->advanceClock(1000);  // not a double click
  display_->feedClick(main, onButton);
  runPendingMessages();
  EXPECT_NE(last(WM_LBUTTONDOWN), nullptr) << "the same click reaches the window once it is enabled";
}

}  // namespace
}  // namespace platform::testing
