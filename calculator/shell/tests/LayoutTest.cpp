/*
 * Checks where the calculator's components are placed and how the main window's size follows them.
 * Expected positions are worked out from dialog units with dialogX and dialogY, then compared with
 * the components' own coordinates and with the real window rectangles. Components are hidden and
 * shown by settings read at the start, by menu commands or by resizing the frame. When height is
 * short the tape gives way: it loses its window and check mark, and returns once there is room
 * again.
 */
#include "ShellFixture.h"

namespace {

// Top of a child window in the main window's client coordinates, as the display has it.
int childTop(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  POINT corner{r.left, r.top};
  // GetWindowRect answers in screen coordinates, while the components keep theirs relative to the
  // main window's client area; without this step the result would move with the window.
  ScreenToClient(shell::mainWindow, &corner);
  return corner.y;
}

}  // namespace

TEST_F(ShellTest, FreshStartStacksEveryComponentWithItsGaps) {
  start();
  const int by = GetSystemMetrics(SM_CYBORDER);
  // Eight lines of 8 units each, plus the list box's border above and below.
  const int tapeHeight = dialogY(64) + 2 * by;  // 8 lines
  struct Row {
    const char* name;
    Component& component;
    int top;
    int height;
  };
  const int tapeTop = dialogY(4);
  // From here on a top is the one before plus that component's height and a gap of 3 units. The
  // parts are converted one by one, since adding the units first could round to a different pixel.
  const int memoryTop = tapeTop + tapeHeight + dialogY(3);
  const int statisticsTop = memoryTop + dialogY(12) + dialogY(3);
  const int entryTop = statisticsTop + dialogY(12) + dialogY(3);
  const int functionsTop = entryTop + dialogY(12) + dialogY(3);
  // The trigonometry bar is the exception: its gap is one unit smaller.
  const int trigTop = functionsTop + dialogY(12) + dialogY(3) - dialogY(1);
  const int financeTop = trigTop + dialogY(23) + dialogY(3);
  const int numberPadTop = financeTop + dialogY(12) + dialogY(3);
  const Row rows[] = {
      {"tape", window->tape(), tapeTop, tapeHeight},
      {"memory", window->memoryBar(), memoryTop, dialogY(12)},
      {"statistics", window->statisticsBar(), statisticsTop, dialogY(12)},
      {"entry line", window->entryLine(), entryTop, dialogY(12)},
      {"functions", window->functionsBar(), functionsTop, dialogY(12)},
      {"trigonometry", window->trigBar(), trigTop, dialogY(23)},
      {"finance", window->financeBar(), financeTop, dialogY(12)},
      {"number pad", window->numberPadBar(), numberPadTop, dialogY(54)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.component.handle(), 0u);
    EXPECT_EQ(row.component.y(), row.top);
    EXPECT_EQ(row.component.height(), row.height);
    EXPECT_EQ(row.component.x(), dialogX(4));
    EXPECT_EQ(row.component.width(), dialogX(108));
    // Every window, the tape's list box too, fills its component's rectangle.
    EXPECT_EQ(childTop(row.component.handle()), row.top);
  }
  // 108 units of component with a margin of 4 on either side give 116. The height ends 4 units
  // below the number pad.
  EXPECT_EQ(client().right, dialogX(116));
  EXPECT_EQ(client().bottom, numberPadTop + dialogY(54) + dialogY(4));
  EXPECT_EQ(frame().left, 15);
  EXPECT_EQ(frame().top, 15);
}

TEST_F(ShellTest, WithEverythingHiddenOnlyTheEntryLineRemains) {
  for (const char* key : {"History", "Statistics", "Memory", "Finance", "Functions", "Trig", "Numpad"})
    setting(key, "0");
  start();
  // Top margin, the entry line of 12 units and bottom margin are left; a hidden component must not
  // leave its gap behind.
  EXPECT_EQ(client().bottom, dialogY(4) + dialogY(12) + dialogY(4));
  EXPECT_EQ(window->entryLine().y(), dialogY(4));
  for (Component* bar :
       {static_cast<Component*>(&window->tape()), static_cast<Component*>(&window->trigBar()),
        static_cast<Component*>(&window->numberPadBar())})
    EXPECT_EQ(bar->handle(), 0u);
  for (UINT id : {211u, 212u, 213u, 214u, 215u, 216u, 217u}) EXPECT_FALSE(checked(id)) << id;
}

TEST_F(ShellTest, TrigBarSitsOneUnitCloserToTheBarAbove) {
  setting("History", "0");
  setting("Memory", "0");
  setting("Statistics", "0");
  start();
  const Bar& functions = window->functionsBar();
  EXPECT_EQ(window->trigBar().y() - (functions.y() + functions.height()), dialogY(3) - dialogY(1));

  // Without the functions bar the trig bar follows the entry line, still one unit closer.
  menuCommand(215);
  const EntryLine& entry = window->entryLine();
  EXPECT_EQ(window->trigBar().y() - (entry.y() + entry.height()), dialogY(3) - dialogY(1));
}

TEST_F(ShellTest, HidingABarShrinksTheWindowAndShowingItAgainRestoresIt) {
  start();
  const int fullHeight = client().bottom;
  const int statisticsTop = window->statisticsBar().y();
  menuCommand(213);
  EXPECT_FALSE(checked(213));
  EXPECT_EQ(window->memoryBar().handle(), 0u);
  // The memory bar takes its own 12 units and one gap of 3 with it. Showing it again must give
  // back the same height and move the statistics bar to where it was.
  EXPECT_EQ(client().bottom, fullHeight - dialogY(12) - dialogY(3));
  menuCommand(213);
  EXPECT_TRUE(checked(213));
  ASSERT_NE(window->memoryBar().handle(), 0u);
  EXPECT_EQ(client().bottom, fullHeight);
  EXPECT_EQ(window->statisticsBar().y(), statisticsTop);
  // Showing the bar creates its window anew, so its real position is checked along with the one
  // the component reports.
  EXPECT_EQ(childTop(window->memoryBar().handle()), window->memoryBar().y());
}

TEST_F(ShellTest, DraggingBelowOneTapeLineHidesTheTapeAndEnlargingShowsIt) {
  start();
  const RECT full = frame();
  const int lineHeight = dialogY(8);

  // As small as the frame allows: the tape goes, with its check mark.
  display->feedFrame(main(), RECT{full.left, full.top, full.right, full.top + 10});
  pump();
  EXPECT_FALSE(window->tape().visible());
  EXPECT_EQ(window->tape().handle(), 0u);
  EXPECT_FALSE(checked(211));
  EXPECT_EQ(frame().bottom - frame().top, window->minTrackHeight());
  EXPECT_EQ(window->memoryBar().y(), dialogY(4));

  // Room for twelve lines and a bit: the tape comes back with twelve.
  const int outer =
      window->minTrackHeight() + dialogY(3) + Tape::listHeight(0) + 12 * lineHeight + lineHeight / 2;
  // The height is the smallest one plus a gap, the empty list's own height and twelve and a half
  // lines. Half a line is not enough for a thirteenth, so twelve are shown and the list's height
  // fits them exactly.
  display->feedFrame(main(), RECT{full.left, full.top, full.right, full.top + outer});
  pump();
  EXPECT_TRUE(window->tape().visible());
  EXPECT_TRUE(checked(211));
  EXPECT_EQ(window->tape().visibleLines(), 12);
  EXPECT_EQ(window->tape().height(), Tape::listHeight(12));
}

TEST_F(ShellTest, WidthIsFixedAndMinimizingChangesNothing) {
  start();
  const RECT before = frame();
  MINMAXINFO info{};
  SendMessage(main(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // Equal smallest and largest widths keep the user from changing the width: 116 units of client
  // area and a frame on both sides.
  EXPECT_EQ(info.ptMinTrackSize.x, dialogX(116) + 2 * GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(info.ptMaxTrackSize.x, info.ptMinTrackSize.x);
  EXPECT_EQ(info.ptMinTrackSize.y, window->minTrackHeight());

  const int16_t lines = window->tape().visibleLines();
  // A minimized window reports a size of 0 by 0. Taken as a real size, that would hide the tape
  // just as dragging the frame small does, so it has to be ignored.
  SendMessage(main(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  EXPECT_EQ(window->tape().visibleLines(), lines);
  EXPECT_TRUE(window->tape().visible());
  EXPECT_EQ(frame().bottom, before.bottom);
}

// The guided demonstration shrinks the window to nothing and back again by SetWindowPos.
TEST_F(ShellTest, SmallestWindowLeavesTheEntryLineAndTheSavedHeightBringsTheTapeBack) {
  setting("Trig", "0");
  start();
  // With trigonometry off by its setting, these commands hide the remaining bars, so only the tape
  // and the entry line share the height.
  for (UINT id : {217u, 214u, 215u, 212u, 213u}) menuCommand(id);
  const RECT saved = frame();
  const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;

  // A size of 0 by 0 is asked for, but the window stays large enough for the entry line, 4 + 12 +
  // 4 units, and keeps its fixed width.
  SetWindowPos(main(), 0, 0, 0, 0, 0, flags);
  EXPECT_EQ(client().bottom, dialogY(4) + dialogY(12) + dialogY(4));
  EXPECT_EQ(client().right, dialogX(116));
  EXPECT_FALSE(window->tape().visible());
  EXPECT_FALSE(checked(211));

  // Only the saved height is given and the width is again 0; the tape must return with its 8 lines
  // and the frame with its former size.
  SetWindowPos(main(), 0, 0, 0, 0, saved.bottom - saved.top, flags);
  EXPECT_TRUE(window->tape().visible());
  EXPECT_TRUE(checked(211));
  EXPECT_EQ(window->tape().visibleLines(), 8);
  EXPECT_EQ(frame().bottom - frame().top, saved.bottom - saved.top);
  EXPECT_EQ(frame().right - frame().left, saved.right - saved.left);
}
