// The demonstration's script against a stand-in for the calculator in this process: what each step
// sends or posts to the calculator's window, the texts shown, the timer's ticks and the end.
#include "installer/demo/DemoDialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/StartValues.h"
#include "installer/resources/InstallerResources.h"
#include "testing/FreshDisplay.h"

namespace {

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Received&) const = default;
};
void PrintTo(const Received& r, std::ostream* out) {
  *out << "{" << r.message << ", " << r.wParam << ", " << r.lParam << "}";
}

std::vector<Received> received;
HWND tape = 0;

// Records what the calculator's window is given (not its tape's notifications, from id 0); Tab
// puts the focus into its tape, as the calculator's does.
LRESULT CALLBACK calculatorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_COMMAND && wParam != 0) || message == WM_CHAR || message == WM_SYSCOMMAND ||
      message == WM_KEYDOWN) {
    received.push_back({message, wParam, lParam});
    if (message == WM_CHAR && wParam == '\t') SetFocus(tape);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

constexpr WPARAM LOCK = 2002;
Received command(WPARAM id, LPARAM lParam = 0) {
  return {WM_COMMAND, id, lParam};
}
Received character(char c) {
  return {WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0};
}
std::vector<Received> unlocked(std::vector<Received> messages) {
  messages.insert(messages.begin(), command(LOCK, 0));
  messages.push_back(command(LOCK, 1));
  return messages;
}

class DemoDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    display_ = &platform::installFreshHeadlessDisplay();
    startFramework(1, 0);
    resources::registerInstallerResources();
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = calculatorProc;
    windowClass.hInstance = instanceHandle;
    windowClass.lpszClassName = "Sumora";
    RegisterClass(&windowClass);
    calculator_ = CreateWindow("Sumora", "Maevo's Sumora", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 240, 400,
                               0, 0, instanceHandle, nullptr);
    tape = CreateWindow("ListBox", "", WS_CHILD | WS_VISIBLE | LBS_MULTIPLESEL, 0, 0, 200, 300, calculator_,
                        0, instanceHandle, nullptr);
    for (int line = 0; line < 12; ++line)
      SendMessage(tape, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("line"));
    SendMessage(tape, LB_SETSEL, TRUE, 0);
    demo_ = std::make_unique<DemoDialog>(calculator_);
    // The dialog as Dialog::run makes it, without the modal loop, so the test plays the steps.
    activeDialog = demo_.get();
    dialog_ =
        CreateDialog(instanceHandle, "DEMO_DLG", 0, reinterpret_cast<DLGPROC>(&Dialog::MSW_Dlg_Dispatch));
    received.clear();
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    activeDialog = nullptr;
    DestroyWindow(calculator_);
  }

  // Plays one step by Next, or by the timer's tick, and returns what the calculator received.
  std::vector<Received> next() {
    received.clear();
    SendMessage(dialog_, WM_COMMAND, 101, 0);
    platform::runPendingMessages();
    return received;
  }
  std::vector<Received> tick() {
    received.clear();
    display_->advanceClock(3000);
    platform::runPendingMessages();
    return received;
  }
  std::string text() const {
    char buffer[256];
    GetWindowText(demo_->textControl, buffer, sizeof buffer);
    return buffer;
  }

  platform::HeadlessDisplay* display_ = nullptr;
  HWND calculator_ = 0;
  HWND dialog_ = 0;
  std::unique_ptr<DemoDialog> demo_;
};

TEST_F(DemoDialogTest, TheFirstStepsHideTheNumberPadByMenuAndCommandAndTypeASum) {
  EXPECT_EQ(next(), std::vector<Received>{});
  EXPECT_EQ(
      text(),
      "Maevo's Sumora allows you to decide what to display on the screen.  For example, you probably don't "
      "need to show the number pad.");
  EXPECT_EQ(tick(),
            (std::vector<Received>{
                {WM_SYSCOMMAND, SC_KEYMENU, 0}, character('c'), character('c'), {WM_KEYDOWN, VK_UP, 0}}));
  EXPECT_EQ(tick(), unlocked({command(217)}));
  EXPECT_EQ(demo_->step, 3);
  // No timer runs after a step that does not wait.
  EXPECT_EQ(tick(), std::vector<Received>{});
  EXPECT_EQ(next(), unlocked({character('5'), character('+'), character('1'), character('+'), character('3'),
                              character('+'), character('6'), character('=')}));
  EXPECT_EQ(next(), unlocked({command(214), command(215), command(212), command(213)}));
}

TEST_F(DemoDialogTest, NextDuringAWaitPlaysTheNextStepAtOnceAndCancelsTheTick) {
  next();
  EXPECT_EQ(next().size(), 4u);  // step 1, by Next
  EXPECT_EQ(demo_->step, 2);
  // The tick of step 1's wait plays step 2 only.
  EXPECT_EQ(tick(), unlocked({command(217)}));
  EXPECT_EQ(tick(), std::vector<Received>{});
}

TEST_F(DemoDialogTest, TheTapeLinesEightToTenAreSelectedThroughTheFocus) {
  while (demo_->step < 10) next();
  EXPECT_EQ(next(), unlocked({character('\t')}));
  std::vector<int> selected;
  for (int line = 0; line < 12; ++line)
    if (SendMessage(tape, LB_GETSEL, line, 0) > 0) selected.push_back(line);
  EXPECT_EQ(selected, (std::vector<int>{8, 9, 10}));
}

TEST_F(DemoDialogTest, TheLoanStepsTypeTheirKeysAndTheLastStepDisablesNext) {
  while (demo_->step < 20) next();
  EXPECT_EQ(next(), unlocked({character(27), character('2'), character('0'), character('0'), character('0'),
                              character('0'), character('P')}));
  EXPECT_EQ(next(), unlocked({character('8'), character('%')}));
  EXPECT_EQ(next(), unlocked({character('5'), character('\r')}));
  while (demo_->step < 29) next();
  next();
  EXPECT_EQ(text(), "Thank you for your time.  Demonstration complete.");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, 101)));
}

}  // namespace
