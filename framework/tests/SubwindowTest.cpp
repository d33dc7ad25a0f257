/*
 * Creates modeless dialogs from the in-memory template MEMBAR under a main window and watches how
 * their handles are bound and released. Recording keeps what its handler sees during WM_INITDIALOG
 * and the ids of later commands. The tests go through a working create, a failing one, repeated
 * create and destroy, and a plain Subwindow that handles nothing.
 */
#include "framework/Subwindow.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "framework/StartValues.h"
#include "platform/kernel/Resources.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"

namespace {

const DLGITEMTEMPLATE barItems[] = {
    {"Button", "MS", 83, BS_PUSHBUTTON | WS_VISIBLE, 0, 0, 20, 12},
    {"Static", "", 1000, SS_CENTER | WS_VISIBLE, 90, 2, 16, 8},
};
const DLGTEMPLATE bar{WS_CHILD, 0, 0, 108, 12, "Memory Bar", barItems, 2};
const NAMEDDIALOG dialogs[] = {{"MEMBAR", &bar}};
const RESOURCETABLE resources{dialogs, 1, nullptr, 0, nullptr, 0, nullptr, 0};

class Recording : public Subwindow {
 public:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_INITDIALOG) {
      // CreateDialog is still running here. MSW_Subwin_Dispatch has just bound handle through
      // creatingSubwindow, which is why GetDlgItem can use it before create returns.
      handleAtInit = handle;
      creatingAtInit = creatingSubwindow;
      button = GetDlgItem(handle, 83);
    }
    if (message == WM_COMMAND) commands.push_back((int)wParam);
    // The dispatch turns this into TRUE for commands and FALSE for the rest, which the dialog
    // manager then handles.
    return message == WM_COMMAND ? 1 : 0;
  }
  HWND handleAtInit = 0;
  Subwindow* creatingAtInit = nullptr;
  HWND button = 0;
  std::vector<int> commands;
};

class SubwindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = &platform::installFreshHeadlessDisplay();
    startFramework(0x51, 0);
    platform::clearResources();
    RegisterResources(&resources);
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "SubwindowTestMain";
    RegisterClass(&windowClass);
    main_ = CreateWindow("SubwindowTestMain", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0,
                         0, nullptr);
  }
  void TearDown() override {
    // The tests' Subwindow objects are locals and already gone, so their dialogs went before this
    // owner.
    DestroyWindow(main_);
    platform::clearResources();
  }
  FreshRoot fresh_;
  std::string root_ = fresh_.path();
  platform::HeadlessDisplay* display_ = nullptr;
  HWND main_ = 0;
};

TEST_F(SubwindowTest, InitDialogArrivesWithTheHandleAlreadyBound) {
  Recording bar;
  HWND dialog = bar.create(main_, "MEMBAR");
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(bar.handle, dialog);
  EXPECT_EQ(bar.handleAtInit, dialog) << "bound through creatingSubwindow before CreateDialog returned";
  EXPECT_EQ(bar.creatingAtInit, &bar);
  EXPECT_EQ(creatingSubwindow, nullptr);
  EXPECT_NE(bar.button, 0u);
  EXPECT_EQ(GetParent(dialog), main_);
  EXPECT_NE(bar.procInstance, nullptr);
  SendMessage(bar.button, BM_CLICK, 0, 0);
  EXPECT_EQ(bar.commands, (std::vector<int>{83}));
}

TEST_F(SubwindowTest, CreateFailsQuietlyAndDestroyIsSafeTwice) {
  Recording missing;
  // No such template is registered. creatingSubwindow has to be null again after the failure too,
  // or later messages of unknown windows would go to this object.
  EXPECT_EQ(missing.create(main_, "NOSUCH"), 0u);
  EXPECT_EQ(missing.handle, 0u);
  EXPECT_EQ(creatingSubwindow, nullptr);
  EXPECT_TRUE(display_->messageBoxes().empty());
  missing.destroy();

  Recording bar;
  // Shown and hidden by the user again and again: a fresh dialog each time.
  for (int round = 0; round < 3; ++round) {
    HWND dialog = bar.create(main_, "MEMBAR");
    ASSERT_NE(dialog, 0u);
    bar.destroy();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(bar.handle, 0u);
    bar.destroy();
  }
}

TEST_F(SubwindowTest, APlainSubwindowLeavesEverythingToTheDialogManager) {
  Subwindow status;
  HWND dialog = status.create(main_, "MEMBAR");
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(Subwindow::MSW_Subwin_Dispatch(dialog, WM_COMMAND, 83, 0), FALSE);
  // No object has this handle and no create is in progress, so the dispatch returns before calling
  // a handler.
  EXPECT_EQ(Subwindow::MSW_Subwin_Dispatch(0x7777, WM_COMMAND, 83, 0), FALSE) << "nobody holds that window";
  // A dialog destroyed by other means leaves no stale handle.
  DestroyWindow(dialog);
  // WM_NCDESTROY cleared the handle, so the destructor of status finds nothing to destroy.
  EXPECT_EQ(status.handle, 0u);
}

}  // namespace
