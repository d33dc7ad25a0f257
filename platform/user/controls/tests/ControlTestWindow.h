// A fresh headless window system for each test and a parent window that records what its
// controls tell it (notifications and owner-draw requests) and answers as a test asks.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"
#include "windows.h"

namespace controls_test {

// One WM_COMMAND taken apart: the id from the low word of wParam, the control from the low word of
// lParam and the code from its high word. The handle is thus cut to 16 bits, and a test must
// compare it with the LOWORD of its window.
struct Notification {
  int id;
  HWND control;
  int code;
};

struct DrawRecord {
  int itemID;
  UINT action;
  UINT state;
  ULONG_PTR data;
  RECT rect;
};

// Both directions of the talk with the parent: the vectors and measures record what the controls
// sent, while measuredHeight and charToItem are set by a test beforehand and given back as
// answers.
struct ParentLog {
  std::vector<Notification> notifications;
  std::vector<DrawRecord> draws;
  std::vector<std::pair<int, ULONG_PTR>> deletes;  // itemID, itemData
  int measures = 0;
  UINT measuredHeight = 0;                      // answer to WM_MEASUREITEM; 0 leaves the default
  LRESULT charToItem = -1;                      // answer to WM_CHARTOITEM and WM_VKEYTOITEM
  std::vector<std::pair<UINT, int>> keyToItem;  // message, character or key

  int count(int code) const {
    int n = 0;
    // The comparison counts as 1 or 0, so the sum is the number of notifications with this code,
    // from whichever control they came.
    for (const Notification& note : notifications) n += note.code == code;
    return n;
  }
  // Leaves measures and the two answers alone. A test can so clear the log in the middle and still
  // see that the item height was asked for once, and a height set earlier stays in force.
  void clear() {
    notifications.clear();
    draws.clear();
    deletes.clear();
    keyToItem.clear();
  }
};

// An inline function has one static log for the whole test program, so the window procedure and
// the tests in different source files see the same one. SetUp puts it back to its defaults.
inline ParentLog& parentLog() {
  static ParentLog log;
  return log;
}

inline LRESULT parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ParentLog& log = parentLog();
  switch (message) {
    case WM_COMMAND:
      log.notifications.push_back({(int)(WORD)wParam, (HWND)LOWORD(lParam), (int)HIWORD(lParam)});
      return 0;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = (const DRAWITEMSTRUCT*)lParam;
      log.draws.push_back({item->itemID, item->itemAction, item->itemState, item->itemData, item->rcItem});
      return TRUE;
    }
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* item = (MEASUREITEMSTRUCT*)lParam;
      ++log.measures;
      if (log.measuredHeight) item->itemHeight = log.measuredHeight;
      return TRUE;
    }
    case WM_DELETEITEM: {
      const DELETEITEMSTRUCT* item = (const DELETEITEMSTRUCT*)lParam;
      log.deletes.push_back({item->itemID, item->itemData});
      return TRUE;
    }
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
      log.keyToItem.push_back({message, (int)wParam});
      return log.charToItem;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The display comes first because the class and the window made below belong to it. The log is
    // reset before the parent exists, so nothing from an earlier test is left in it.
    display_ = &platform::installFreshHeadlessDisplay();
    parentLog() = ParentLog{};
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = parentProc;
    windowClass.lpszClassName = "ControlTestParent";
    RegisterClass(&windowClass);
    parent_ = CreateWindow("ControlTestParent", "Controls", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 10, 10,
                           400, 300, 0, 0, 0, nullptr);
    ASSERT_NE(parent_, 0u);
    SetActiveWindow(parent_);
    platform::runPendingMessages();
  }

  void TearDown() override {
    // The check allows for a test that has already destroyed the parent itself.
    if (IsWindow(parent_)) DestroyWindow(parent_);
  }

  HWND control(LPCSTR className, LPCSTR text, DWORD style, int id, int x = 10, int y = 10, int width = 120,
               int height = 24) {
    // For a child window the menu argument carries the control's id, which comes back in its
    // WM_COMMAND messages.
    return CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent_,
                        (HMENU)(WORD)id, 0, nullptr);
  }

  // Mouse input straight to a control, in its client coordinates.
  static void press(HWND window, int x, int y, UINT keys = 0) {
    SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(x, y));
  }
  static void release(HWND window, int x, int y, UINT keys = 0) {
    SendMessage(window, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
  }
  static void click(HWND window, int x, int y, UINT keys = 0) {
    press(window, x, y, keys);
    release(window, x, y, keys);
  }
  // A key as the keyboard gives it, through the queue, with the modifiers held down.
  void key(UINT virtualKey, bool shift = false, bool control = false) {
    // Modifiers go down before the key and come up after it, in the opposite order. The input is
    // queued whole before pump handles it.
    if (shift) display_->feedKey(parent_, true, VK_SHIFT);
    if (control) display_->feedKey(parent_, true, VK_CONTROL);
    display_->feedKey(parent_, true, virtualKey);
    display_->feedKey(parent_, false, virtualKey);
    if (control) display_->feedKey(parent_, false, VK_CONTROL);
    if (shift) display_->feedKey(parent_, false, VK_SHIFT);
    pump();
  }
  void type(const std::string& text) {
    // Through BYTE a character above 127 stays positive: 0xE9 is fed as 233, not as -23 where char
    // is signed.
    for (char c : text) display_->feedChar(parent_, (BYTE)c);
    pump();
  }
  static void pump() {
    MSG message;
    // PeekMessage returns at once when the queue is empty, which ends the loop; GetMessage would
    // wait there.
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessage(&message);
    }
    platform::runPendingMessages();
  }

  static std::string text(HWND window) {
    // Holds 511 characters and the terminator. A longer text has to be read with WM_GETTEXT and a
    // larger buffer.
    char buffer[512] = "";
    GetWindowText(window, buffer, sizeof buffer);
    return buffer;
  }

  // Must stay above root_: members are initialised in the order of their declaration, and root_
  // asks fresh_ for its path.
  FreshRoot fresh_;
  std::string root_ = fresh_.path();
  platform::HeadlessDisplay* display_ = nullptr;
  HWND parent_ = 0;
};

}  // namespace controls_test
