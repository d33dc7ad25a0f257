/*
 * Runs a Window subclass on a headless display and follows its life through creation, messages,
 * refusal and destruction. The fixture makes a fresh root and display and starts the framework
 * before a test creates its window. The test window records the messages that reach it, so the
 * tests can compare what the object heard with what the window functions and the list of windows
 * report.
 */
#include "framework/Window.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/StartValues.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"

namespace {

class TestWindow : public Window {
 public:
  explicit TestWindow(bool hasClass = true) : hasClass_(hasClass) {}
  LPCSTR className() override {
    if (!hasClass_) return nullptr;
    WNDCLASS windowClass{};
    // Registers the class only when the lookup does not find it, so a later window under the same
    // name reuses it.
    if (!GetClassInfo(instanceHandle, "FrameworkTestWindow", &windowClass)) {
      windowClass = WNDCLASS{};
      windowClass.lpfnWndProc = Window::MSW_Win_Dispatch;
      windowClass.hInstance = instanceHandle;
      windowClass.lpszClassName = "FrameworkTestWindow";
      RegisterClass(&windowClass);
    }
    return "FrameworkTestWindow";
  }
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.push_back(message);
    // The result needs more than 16 bits, so a cut on the way back through SendMessage would show:
    // 0x12345678 would arrive as 0x5678.
    if (message == WM_USER) return 0x12345678;
    return DefWindowProc(handle, message, wParam, lParam);
  }
  std::vector<UINT> messages;

 private:
  bool hasClass_;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = &platform::installFreshHeadlessDisplay();
    startFramework(0x51, 0);
  }
  FreshRoot fresh_;
  // Members are built in the order of their declaration, so fresh_ must stand before root_, which
  // takes its path.
  std::string root_ = fresh_.path();
  platform::HeadlessDisplay* display_ = nullptr;
};

TEST_F(WindowTest, TheObjectHearsNothingBeforeCreateReturns) {
  TestWindow window;
  HWND made = window.create("Main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0);
  ASSERT_NE(made, 0u);
  EXPECT_EQ(window.handle, made);
  EXPECT_TRUE(window.messages.empty()) << "WM_CREATE and the sizing messages went to DefWindowProc";
  EXPECT_EQ(SendMessage(made, WM_USER, 0, 0), 0x12345678) << "the handler's result comes back unchanged";
  window.show(SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(made));
  EXPECT_EQ(WindowLink::find(made), &window);
}

TEST_F(WindowTest, NoClassMeansNoWindowAndAMessage) {
  TestWindow window(false);
  EXPECT_EQ(window.create("Main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0), 0u);
  EXPECT_EQ(window.handle, 0u);
  // ASSERT, since the next lines index the first box.
  ASSERT_EQ(display_->messageBoxes().size(), 1u);
  EXPECT_EQ(display_->messageBoxes()[0].text, "Could not create window");
  EXPECT_EQ(display_->messageBoxes()[0].style & MB_ICONMASK, (UINT)MB_ICONEXCLAMATION);
}

TEST_F(WindowTest, DestroyTwiceAndAWindowThatWentByOtherMeans) {
  TestWindow window;
  HWND made = window.create("Main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0);
  window.destroy();
  EXPECT_EQ(window.handle, 0u);
  EXPECT_FALSE(IsWindow(made));
  window.destroy();
  EXPECT_EQ(window.handle, 0u);

  made = window.create("Main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0);
  DestroyWindow(made);
  EXPECT_EQ(window.handle, 0u) << "the stale handle is cleared once the window has gone";
  EXPECT_NE(std::find(window.messages.begin(), window.messages.end(), (UINT)WM_NCDESTROY),
            window.messages.end());
}

TEST_F(WindowTest, TheDestructorDestroysTheWindow) {
  // Declared outside the block, so that the handle outlives the object and can still be asked
  // about.
  HWND made;
  {
    TestWindow window;
    made = window.create("Main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0);
    ASSERT_TRUE(IsWindow(made));
  }
  EXPECT_FALSE(IsWindow(made));
  EXPECT_EQ(windowList, nullptr);
}

}  // namespace
