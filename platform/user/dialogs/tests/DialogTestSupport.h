// A fresh headless window system per test, a dialog procedure that records what it is told,
// and keyboard input driven through IsDialogMessage as a program's message loop does.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/Resources.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"
#include "windows.h"

namespace dialogs_test {

struct Command {
  int id;
  int code;
};

struct Recorder {
  std::vector<Command> commands;
  std::vector<UINT> messages;
  HWND initFocus = 0;
  LPARAM initParam = 0;
  BOOL initAnswer = TRUE;
  // Runs for each message before the record is taken; returning true answers TRUE.
  std::function<bool(HWND, UINT, WPARAM, LPARAM)> handler;

  // The buttons pressed, leaving out the other notifications (an edit's EN_CHANGE and the like).
  std::vector<int> clicks() const {
    std::vector<int> ids;
    for (const Command& command : commands)
      if (command.code == BN_CLICKED) ids.push_back(command.id);
    return ids;
  }
};

inline Recorder& recorder() {
  static Recorder instance;
  return instance;
}

inline BOOL recordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Recorder& log = recorder();
  log.messages.push_back(message);
  if (log.handler && log.handler(dialog, message, wParam, lParam)) return TRUE;
  if (message == WM_INITDIALOG) {
    log.initFocus = (HWND)wParam;
    log.initParam = lParam;
    return log.initAnswer;
  }
  if (message == WM_COMMAND) {
    log.commands.push_back({(int)(WORD)wParam, (int)HIWORD(lParam)});
    return TRUE;
  }
  return FALSE;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = &platform::installFreshHeadlessDisplay();
    platform::clearResources();
    recorder() = Recorder{};
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "DialogTestOwner";
    RegisterClass(&windowClass);
    owner_ = CreateWindow("DialogTestOwner", "Owner", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 40, 30, 500,
                          400, 0, 0, 0, nullptr);
    ASSERT_NE(owner_, 0u);
    SetActiveWindow(owner_);
    platform::runPendingMessages();
  }

  void TearDown() override {
    platform::clearResources();
    if (IsWindow(owner_)) DestroyWindow(owner_);
  }

  // Every message that can be had now, offered to IsDialogMessage first.
  static void pump(HWND dialog) {
    for (int round = 0; round < 4; ++round) {
      MSG message;
      while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessage(dialog, &message)) {
          TranslateMessage(&message);
          DispatchMessage(&message);
        }
      }
    }
  }

  // A key pressed and released at the dialog, with modifiers held around it.
  void key(HWND dialog, UINT virtualKey, bool shift = false, bool alt = false) {
    if (shift) display_->feedKey(dialog, true, VK_SHIFT);
    display_->feedKey(dialog, true, virtualKey, alt);
    display_->feedKey(dialog, false, virtualKey, alt);
    if (shift) display_->feedKey(dialog, false, VK_SHIFT);
    pump(dialog);
  }
  void character(HWND dialog, char c, bool alt = false) {
    display_->feedChar(dialog, (BYTE)c, alt);
    pump(dialog);
  }

  static int focusedId() {
    HWND focus = GetFocus();
    return focus ? (int)(WORD)GetDlgCtrlID(focus) : 0;
  }

  static std::string text(HWND window) {
    char buffer[256] = "";
    GetWindowText(window, buffer, sizeof buffer);
    return buffer;
  }

  FreshRoot fresh_;
  std::string root_ = fresh_.path();
  platform::HeadlessDisplay* display_ = nullptr;
  HWND owner_ = 0;
};

// The tape configuration dialog's template: group boxes, a check box, a label and an edit,
// three automatic radio buttons and the OK and Cancel buttons.
inline const DLGTEMPLATE& configurationTemplate() {
  static const DLGITEMTEMPLATE items[] = {
      {"Button", "Visibility", -1, BS_GROUPBOX | WS_VISIBLE, 5, 4, 89, 37},
      {"Button", "Show List?", 103, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 9, 15, 76, 12},
      {"Static", "# of &Lines (1-25):", 102, SS_LEFT | WS_VISIBLE, 19, 30, 54, 8},
      {"Edit", "", 101, ES_RIGHT | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 77, 28, 12, 11},
      {"Button", "Save Tape", 105, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 19, 57, 60, 12},
      {"Button", "Ignore Tape", 106, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE, 19, 69, 60, 12},
      {"Button", "Ask About Saving", 107, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE, 19, 81, 68, 12},
      {"Button", "&OK", 1, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 14, 103, 28, 12},
      {"Button", "&Cancel", 2, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 55, 103, 28, 12},
      {"Button", "Close Behavior", -1, BS_GROUPBOX | WS_VISIBLE, 5, 47, 88, 48},
  };
  static const DLGTEMPLATE dialog{WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME,
                                  36,
                                  24,
                                  98,
                                  119,
                                  "Tape Configuration",
                                  items,
                                  (int)(sizeof items / sizeof items[0])};
  return dialog;
}

}  // namespace dialogs_test
