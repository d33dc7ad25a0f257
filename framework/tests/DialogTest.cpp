/*
 * Runs modal dialogs on a headless display, with keystrokes fed during WM_INITDIALOG in the user's
 * place. The fixture registers an in-memory template, HELP_DLG, and a main window to own the
 * dialogs. Scripted notes the command ids and the activeDialog it sees, then passes the message on
 * to Dialog, so a test can compare the notes once run has returned. The tests follow activeDialog
 * through a single run, a nested run and a failed one.
 */
#include "framework/Dialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "framework/StartValues.h"
#include "platform/kernel/Resources.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"

namespace {

// Button 5 matches neither IDOK nor IDCANCEL, so a test can press it without ending the dialog.
const DLGITEMTEMPLATE items[] = {
    {"Button", "&OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 4, 20, 28, 12},
    {"Button", "&Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 40, 20, 28, 12},
    {"Button", "&More", 5, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 76, 20, 28, 12},
};
const DLGTEMPLATE help{WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 110, 40, "Help", items, 3};
const NAMEDDIALOG dialogs[] = {{"HELP_DLG", &help}};
const RESOURCETABLE resources{dialogs, 1, nullptr, 0, nullptr, 0, nullptr, 0};

platform::HeadlessDisplay* display = nullptr;

// Presses keys in the dialog once it is up; the plain Dialog handler does the rest.
class Scripted : public Dialog {
 public:
  explicit Scripted(std::vector<std::pair<UINT, BYTE>> keys) : keys_(std::move(keys)) {}
  LRESULT handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override {
    // run comes back only when the dialog has ended, so the keys have to be fed from inside it.
    if (message == WM_INITDIALOG)
      for (auto [key, character] : keys_) display->feedKeystroke(dialog, key, character);
    if (message == WM_COMMAND) commands.push_back((int)wParam);
    activeDuringRun = activeDialog;
    return Dialog::handleMessage(dialog, message, wParam, lParam);
  }
  std::vector<int> commands;
  Dialog* activeDuringRun = nullptr;

 private:
  std::vector<std::pair<UINT, BYTE>> keys_;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display = &platform::installFreshHeadlessDisplay();
    startFramework(0x51, 0);
    platform::clearResources();
    RegisterResources(&resources);
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "DialogTestMain";
    RegisterClass(&windowClass);
    main_ = CreateWindow("DialogTestMain", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0,
                         nullptr);
  }
  void TearDown() override {
    DestroyWindow(main_);
    platform::clearResources();
  }
  // Declared before root_, whose initializer reads it; members are initialized in order of
  // declaration.
  FreshRoot fresh_;
  std::string root_ = fresh_.path();
  HWND main_ = 0;
};

TEST_F(DialogTest, ThePlainHandlerEndsOnOkAndCancelOnly) {
  struct Case {
    std::vector<std::pair<UINT, BYTE>> keys;
    int result;
  } cases[] = {
      {{{VK_RETURN, 13}}, IDOK},
      {{{VK_ESCAPE, 27}}, IDCANCEL},
      {{{'M', 'm'}, {VK_ESCAPE, 27}}, IDCANCEL},  // "More" is no end
  };
  for (const Case& c : cases) {
    Scripted dialog(c.keys);
    EXPECT_EQ(dialog.handle, 0u);
    EXPECT_EQ(dialog.run("HELP_DLG", main_), c.result);
    EXPECT_NE(dialog.handle, 0u) << "stored on WM_INITDIALOG";
    EXPECT_EQ(dialog.parent, main_);
    EXPECT_EQ(dialog.activeDuringRun, &dialog);
    EXPECT_EQ(activeDialog, nullptr);
    // Only the third case has two keys: M presses button 5, which leaves the dialog open, and
    // Escape then sends IDCANCEL.
    if (c.keys.size() == 2) {
      EXPECT_EQ(dialog.commands, (std::vector<int>{5, IDCANCEL}));
    }
  }
}

TEST_F(DialogTest, ANestedRunRestoresTheOuterDialog) {
  class Outer : public Dialog {
   public:
    LRESULT handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_INITDIALOG) display->feedKeystroke(dialog, 'M', 'm');
      if (message == WM_COMMAND && wParam == 5) {
        Scripted inner({{VK_RETURN, 13}});
        // This second run starts inside the outer dialog's WM_COMMAND, so activeDialog must switch
        // to inner and back to outer before the handler goes on.
        innerResult = inner.run("HELP_DLG", dialog);
        innerSawInner = inner.activeDuringRun == &inner;
        activeAfterInner = activeDialog;
        previousOfInner = inner.previousDialog;
        // 33 is no button's id, so getting it from run shows that this call ended the outer
        // dialog.
        EndDialog(dialog, 33);
        return 1;
      }
      return Dialog::handleMessage(dialog, message, wParam, lParam);
    }
    int innerResult = 0;
    bool innerSawInner = false;
    Dialog* activeAfterInner = nullptr;
    Dialog* previousOfInner = nullptr;
  } outer;
  EXPECT_EQ(outer.run("HELP_DLG", main_), 33);
  EXPECT_EQ(outer.innerResult, IDOK);
  EXPECT_TRUE(outer.innerSawInner) << "the inner dialog's messages go to the inner handler";
  EXPECT_EQ(outer.activeAfterInner, &outer);
  EXPECT_EQ(outer.previousOfInner, &outer);
  EXPECT_EQ(activeDialog, nullptr);
}

TEST_F(DialogTest, FailuresAreReported) {
  Dialog missing;
  EXPECT_EQ(missing.run("NOSUCH", main_), -1);
  EXPECT_EQ(activeDialog, nullptr);
  // With activeDialog null the dispatch has no handler to call; it shows a box and returns FALSE.
  // The count of one below also shows that the failed run put up no box.
  EXPECT_EQ(Dialog::MSW_Dlg_Dispatch(main_, WM_COMMAND, IDOK, 0), FALSE);
  ASSERT_EQ(display->messageBoxes().size(), 1u);
  EXPECT_EQ(display->messageBoxes()[0].text, "Dialog::MSW_Dlg_Dispatch -- No dialogs active");
  EXPECT_EQ(display->messageBoxes()[0].owner, 0u);
}

}  // namespace
