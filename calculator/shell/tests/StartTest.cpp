/*
 * Covers the two ends of a run: the registration of the window class, which a later instance skips
 * and a taken name defeats, and the shutdown after the main window closes. The class tests build
 * their own CalculatorWindow instead of calling start(), which insists on success.
 */
#include "ShellFixture.h"

namespace {

LRESULT plainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

TEST_F(ShellTest, ALaterInstanceUsesTheClassOfTheFirst) {
  startFramework(INSTANCE, 77);
  CalculatorWindow later;
  WNDCLASS info{};
  EXPECT_STREQ(later.className(), "Sumora");
  EXPECT_FALSE(GetClassInfo(INSTANCE, "Sumora", &info));
  EXPECT_TRUE(display->messageBoxes().empty());
}

TEST_F(ShellTest, AClassThatCannotBeRegisteredStopsTheStartWithItsMessages) {
  WNDCLASS taken{};
  taken.lpfnWndProc = plainProcedure;
  taken.hInstance = INSTANCE;
  taken.lpszClassName = "Sumora";
  // Holding the class name beforehand makes the calculator's own registration fail.
  ASSERT_TRUE(RegisterClass(&taken));

  CalculatorWindow window;
  EXPECT_EQ(window.createMainWindow(), 0u);
  ASSERT_EQ(display->messageBoxes().size(), 2u);
  const platform::RecordedMessageBox& first = display->messageBoxes()[0];
  EXPECT_EQ(first.text, "Could not register main Sumora window");
  EXPECT_EQ(first.owner, 0u);
  EXPECT_EQ(first.style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_EQ(display->messageBoxes()[1].text, "Could not create window");
  // Nothing was applied: no engine, no menu.
  EXPECT_EQ(window.engine(), nullptr);
  EXPECT_EQ(shell::menuBar, 0u);
}

TEST_F(ShellTest, TheRunEndsWhenTheWindowCloses) {
  setting("Exit Style", "1");
  start();
  type("5+5=");
  menuCommand(19);
  EXPECT_FALSE(IsWindow(main()));
  // Only pump sets quit, when it takes WM_QUIT off the queue, so it has to run before the check.
  pump();
  EXPECT_TRUE(quit);
  window->shutdown();
  EXPECT_EQ(window->engine(), nullptr);
  EXPECT_EQ(window->numberPadBar().dialog(), 0u);
  EXPECT_EQ(shell::mainWindow, 0u);
}
