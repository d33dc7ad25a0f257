/*
 * Checks how the tape stores, limits, draws, selects, deletes and resizes its lines, and how it
 * reads and writes its settings. Lines go in through add, and the results are read back on two
 * sides: kept walks the tape's own list, shown asks the list box, and both draw through
 * Tape::drawLine, so the two can be compared directly. Each test starts from freshly reset shell,
 * tape and engine state, but the cases looped over inside one test share that state and sometimes
 * the tape itself. Such loops either reset what must not carry over or, as in the height test,
 * build on the case before.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "calculator/tape/tests/TapeFixture.h"

namespace tapetest {
namespace {

using TapeListTest = TapeFixture;

// The arguments of one add call. A symbol of 0 leaves the tape line to derive its symbol from the
// key, and value 0 with key 10 makes a line that draws as nothing.
struct Entry {
  double value;
  int16_t key;
  char symbol;
};

// The gap belongs to the line after the total, not to the total itself: a total just sets
// tape::blankLinePending, and the next line that is not blank puts the blank in front of itself.
// So 5 T alone leaves one line and a pending gap, and adding 3 + then brings two more lines.
TEST_F(TapeListTest, ATotalIsFollowedByOneBlankLineBeforeTheNextNonBlankLine) {
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    std::vector<DrawnLine> expected;
  };
  const Case cases[] = {
      {"gap before the next entry",
       {{5, '+', 0}, {5, '=', 'T'}, {3, '+', 0}},
       {line("5", " +"), line("5", " T"), blank, line("3", " +")}},
      {"a blank line after a total gets no extra blank",
       {{5, '=', 'T'}, {0, 10, 0}, {3, '+', 0}},
       {line("5", " T"), blank, line("3", " +")}},
      {"two totals in a row", {{5, '=', 'T'}, {6, '=', 'T'}}, {line("5", " T"), blank, line("6", " T")}},
      {"no total, no gap", {{1, '+', 0}, {2, '-', 0}}, {line("1", " +"), line("2", " -")}},
  };
  for (const Case& c : cases) {
    tape->clear();
    // clear leaves the pending gap alone, so it is reset by hand. Otherwise the case ending in the
    // total 6 would put a blank line at the start of the case after it.
    tape::blankLinePending = 0;
    for (const Entry& e : c.entries) add(e.value, e.key, e.symbol);
    EXPECT_EQ(kept(), c.expected) << c.name;
    // A case that ends in a total must leave the gap pending; in the others it has been used up or
    // was never set.
    EXPECT_EQ(tape::blankLinePending, c.expected.back().column == " T" ? 1 : 0) << c.name;
  }
}

TEST_F(TapeListTest, TheHundredAndFiftyFirstLineDropsTheOldestAndStaysInView) {
  showTape(5);
  for (int i = 1; i <= 151; ++i) add(i, '+');
  EXPECT_EQ(tape->lines().count(), 150);
  ASSERT_EQ(listCount(), 150);
  const std::vector<DrawnLine> lines = shown();
  EXPECT_EQ(lines.front(), line("2", " +"));
  EXPECT_EQ(lines.back(), line("151", " +"));
  EXPECT_EQ(lines, kept());
  EXPECT_EQ(SendMessage(list(), LB_GETTOPINDEX, 0, 0), 145);
  EXPECT_TRUE(tape->file().modified());
}

// Between holdList and releaseList the tape takes lines without touching the list box, and the
// release must then catch up in one go. The reference is the same adding done without holding:
// items, scroll position, caret, selection and menu items must come out equal.
TEST_F(TapeListTest, LinesAddedWhileTheListIsHeldLeaveItAsAddingThemOneByOneWould) {
  struct Case {
    const char* name;
    int before;    // lines on the tape when the adding starts
    int selected;  // the list box item selected (with the caret) before
    int added;     // every seventh a total, so blank lines come between
  };
  // With 20 lines added, the totals at 7 and 14 bring two blanks, so the tape ends at 10 + 22 = 32
  // lines. With 5 added to a full tape, items 0 to 4 go: a selection at 140 moves to 135, while
  // one at 3 disappears. With 400 added, 57 totals bring 57 blanks, and 457 new lines cannot fit
  // in 150, so some of the new ones are dropped as well.
  const Case cases[] = {
      {"the tape does not fill", 10, 2, 20},
      {"a full tape drops a few old lines; the selected one stays", 150, 140, 5},
      {"a full tape drops the selected line", 150, 3, 5},
      {"every old line goes, and new ones too", 100, 99, 400},
      {"an empty tape", 0, -1, 3},
  };
  struct Seen {
    std::vector<DrawnLine> items;
    LRESULT top, caret;
    std::vector<LRESULT> selected;
    bool selectionItems;
  };
  for (const Case& c : cases) {
    // Builds a new tape for each run so that both start alike. hostedTape has to point to it
    // before showTape, because the host window forwards the measuring and drawing messages of the
    // new list box to that pointer.
    auto run = [&](bool held) {
      tape->destroy();
      tape = std::make_unique<Tape>();
      hostedTape = tape.get();
      tape::resetState();
      showTape(5);
      for (int i = 1; i <= c.before; ++i) add(i, '+');
      // The guard matters for the empty tape: LB_SETSEL takes index -1 to mean the whole list, not
      // no item.
      if (c.selected >= 0) {
        SendMessage(list(), LB_SETSEL, TRUE, c.selected);
        tape->updateSelectionItems(true, false);
      }
      if (held) tape->holdList();
      for (int i = 1; i <= c.added; ++i) add(1000 + i, i % 7 ? '+' : '=', i % 7 ? 0 : 'T');
      if (held) {
        EXPECT_EQ(listCount(), c.before) << c.name << ": the held list box is not touched";
        tape->releaseList();
      }
      // Checked before the runs are compared, since two runs that were wrong in the same way would
      // still equal each other.
      EXPECT_EQ(shown(), kept()) << c.name;
      Seen seen{shown(),
                SendMessage(list(), LB_GETTOPINDEX, 0, 0),
                SendMessage(list(), LB_GETCARETINDEX, 0, 0),
                {},
                selectionItemsEnabled()};
      for (LRESULT i = 0; i < listCount(); ++i)
        if (SendMessage(list(), LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) seen.selected.push_back(i);
      return seen;
    };
    const Seen oneByOne = run(false);
    const Seen held = run(true);
    EXPECT_EQ(held.items, oneByOne.items) << c.name;
    EXPECT_EQ(held.top, oneByOne.top) << c.name;
    EXPECT_EQ(held.caret, oneByOne.caret) << c.name;
    EXPECT_EQ(held.selected, oneByOne.selected) << c.name;
    EXPECT_EQ(held.selectionItems, oneByOne.selectionItems) << c.name;
  }
}

// The ten lines exist before the list box does, so creating it has to fill it and scroll: with 8
// of 10 lines visible the top index is 2. The client area must be exactly 8 line heights, with the
// border added outside it and counted in height().
TEST_F(TapeListTest, AFreshlyCreatedListShowsEveryVisibleLineUpToTheNewest) {
  for (int i = 1; i <= 10; ++i) add(i, '+');
  showTape(8);
  RECT client;
  GetClientRect(list(), &client);
  EXPECT_EQ(client.bottom - client.top, 8 * dialogY(8)) << "the border must not cut off the newest line";
  RECT outer;
  GetWindowRect(list(), &outer);
  // GetWindowRect answers in screen coordinates, while the tape's x and y are relative to the main
  // window's client area.
  POINT corner{outer.left, outer.top};
  ScreenToClient(shell::mainWindow, &corner);
  EXPECT_EQ(corner.x, tape->x());
  EXPECT_EQ(corner.y, tape->y());
  EXPECT_EQ(outer.bottom - outer.top, tape->height());
  EXPECT_EQ(SendMessage(list(), LB_GETTOPINDEX, 0, 0), 2);
}

// The blank line after the total is counted like any other: three adds give four items, so two
// visible lines put the top index at 2.
TEST_F(TapeListTest, LinesAddedWhileHiddenAppearWhenTheListIsCreated) {
  add(7, '+');
  add(8, '=', 'T');
  add(9, '+');
  showTape(2);
  EXPECT_EQ(shown(), (std::vector<DrawnLine>{line("7", " +"), line("8", " T"), blank, line("9", " +")}));
  EXPECT_EQ(SendMessage(list(), LB_GETTOPINDEX, 0, 0), 2);
}

// With redNegatives on, a negative value is red under each syntax tried. Syntax 262 also reddens a
// positive value entered with the '-' key, except on the percent line. With redNegatives off
// nothing is red. The operator column is the prefix followed by the symbol, hence "-%".
TEST_F(TapeListTest, LinesAreDrawnWithTheRedNegativesRule) {
  struct Case {
    int16_t redNegatives;
    int16_t syntax;
    double value;
    int16_t key;
    char symbol;
    char prefix;
    DrawnLine expected;
  };
  const Case cases[] = {
      {1, 261, -5, '+', 0, ' ', line("-5.00", " +", true)},
      {1, 263, -5, '+', 0, ' ', line("-5.00", " +", true)},
      {1, 262, -5, '+', 0, ' ', line("-5.00", " +", true)},
      {1, 262, 5, '-', 0, ' ', line("5.00", " -", true)},     // the '-' key in the adding machine
      {1, 262, 5, '-', '%', '-', line("5.00", "-%", false)},  // unless it is a percent line
      {1, 261, 5, '-', 0, ' ', line("5.00", " -", false)},
      {0, 261, -5, '+', 0, ' ', line("-5.00", " +", false)},
      {0, 262, 5, '-', 0, ' ', line("5.00", " -", false)},
      {1, 261, 1234.5, '=', 'T', ' ', line("1,234.50", " T", false)},
  };
  shell::decimals = 2;
  for (const Case& c : cases) {
    shell::redNegatives = c.redNegatives;
    shell::syntax = c.syntax;
    // Made after the settings are in place, because its text depends on them; lines already on a
    // tape need refreshTexts to follow a change.
    TapeLine tapeLine(c.value, c.key, c.symbol, c.prefix);
    EXPECT_EQ(draw(tapeLine), c.expected) << c.value << " key " << c.key << " syntax " << c.syntax;
  }
}

// The operator column is the last 24 pixels of the rectangle. With the right edge at 210, the
// number ends at 210 - 24 = 186 and the symbols are centred at 186 + 12 = 198.
TEST_F(TapeListTest, TheNumberEndsAtTheOperatorColumnAndTheSymbolsAreCentredInIt) {
  TapeLine tapeLine(42, '+');
  HDC dc = platform::gdi::createRecordingDC(300, 40);
  RECT rect{10, 20, 210, 36};
  Tape::drawLine(tapeLine, dc, rect, 24, false);
  std::vector<platform::gdi::TextRun> runs;
  for (const auto& run : platform::gdi::recordedRuns(dc))
    if (!run.text.empty()) runs.push_back(run);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "42");
  EXPECT_EQ(runs[0].x, 186);
  EXPECT_EQ(runs[0].y, 20);
  // TA_CENTER contains the TA_RIGHT bit, so the alignment is masked with TA_CENTER and compared as
  // a whole; testing the TA_RIGHT bit alone would accept centred text too.
  EXPECT_EQ(runs[0].align & TA_CENTER, static_cast<UINT>(TA_RIGHT));
  EXPECT_EQ(runs[1].text, " +");
  EXPECT_EQ(runs[1].x, 198);
  EXPECT_EQ(runs[1].align & TA_CENTER, static_cast<UINT>(TA_CENTER));
  platform::gdi::destroyDeviceContext(dc);
}

TEST_F(TapeListTest, ASelectedLineIsDrawnInTheHighlightColoursAndABlankOneShowsNothing) {
  showTape();
  add(12, '+');
  add(0, 10);
  HDC dc = platform::gdi::createRecordingDC(300, 40);
  const COLORREF text = GetTextColor(dc);
  const COLORREF background = GetBkColor(dc);
  for (int index : {0, 1}) {
    platform::gdi::clearRecordedRuns(dc);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.itemID = index;
    item.itemAction = ODA_SELECT;
    item.itemState = ODS_SELECTED;
    item.hwndItem = list();
    item.hDC = dc;
    item.rcItem = {0, 0, 200, 16};
    // The list box holds pointers to tape lines rather than strings, so LB_GETTEXT writes the
    // pointer itself into itemData, as a real draw message would carry it.
    SendMessage(list(), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item.itemData));
    tape->ownerDraw(WM_DRAWITEM, reinterpret_cast<LPARAM>(&item));
    std::vector<std::string> texts;
    for (const auto& run : platform::gdi::recordedRuns(dc)) {
      if (run.text.empty()) continue;
      texts.push_back(run.text);
      EXPECT_EQ(run.colour, GetSysColor(COLOR_HIGHLIGHTTEXT));
      EXPECT_EQ(run.background, GetSysColor(COLOR_HIGHLIGHT));
    }
    EXPECT_EQ(texts, index == 0 ? (std::vector<std::string>{"12", " +"}) : std::vector<std::string>{});
    // Both colours must be restored after each item, or whatever is drawn next on the same context
    // would inherit the highlight.
    EXPECT_EQ(GetTextColor(dc), text);
    EXPECT_EQ(GetBkColor(dc), background);
  }
  platform::gdi::destroyDeviceContext(dc);
  // Nothing was selected in the list box itself; the selected state in the draw message is what
  // enabled the menu items.
  EXPECT_TRUE(selectionItemsEnabled());
}

// An item number of -1 with the focus action is how an empty owner-drawn list box reports focus.
// The foreign control is tried first because hostCommands is not cleared between the two checks.
TEST_F(TapeListTest, AnEmptyListDrawingItsFocusSendsTheFocusBackToTheMainWindow) {
  showTape();
  DRAWITEMSTRUCT item{};
  item.itemID = -1;
  item.itemAction = ODA_FOCUS;
  item.hwndItem = shell::mainWindow;  // some other owner-drawn control: not the tape's business
  tape->ownerDraw(WM_DRAWITEM, reinterpret_cast<LPARAM>(&item));
  platform::runPendingMessages();
  EXPECT_EQ(std::find(hostCommands.begin(), hostCommands.end(), FOCUS_COMMAND), hostCommands.end());
  item.hwndItem = list();
  tape->ownerDraw(WM_DRAWITEM, reinterpret_cast<LPARAM>(&item));
  platform::runPendingMessages();
  EXPECT_NE(std::find(hostCommands.begin(), hostCommands.end(), FOCUS_COMMAND), hostCommands.end());
}

// A height of n lines needs 16n + 8 pixels. 100 gives 5 lines and 88 pixels, 23 is one short of a
// single line and hides the tape, 24 shows one, and 600 gives 592 / 16 = 37. Hiding leaves the
// line count as it was, which is why the cases depend on their order.
TEST_F(TapeListTest, FitHeightHidesTheTapeWhenNotOneLineFitsAndShowsItAgain) {
  // 8 by 16 dialog base units: a line is 16 pixels, the list's frame and gap take 2 + 6.
  ASSERT_EQ(dialogY(8), 16);
  struct Case {
    int16_t available;
    int16_t result;
    bool visible;
    int16_t lines;  // visible lines afterwards
  };
  const Case cases[] = {
      {100, 88, true, 5}, {23, 0, false, 5}, {24, 24, true, 1}, {0, 0, false, 1}, {600, 600, true, 37},
  };
  tape->setVisible(true);
  CheckMenuItem(shell::menuBar, menu_id::TAPE, MF_CHECKED);
  for (const Case& c : cases) {
    EXPECT_EQ(tape->fitHeight(c.available), c.result) << c.available;
    EXPECT_EQ(tape->visible(), c.visible) << c.available;
    EXPECT_EQ(tapeChecked(), c.visible) << c.available;
    EXPECT_EQ(tape->visibleLines(), c.lines) << c.available;
    EXPECT_EQ(tape->layoutHeight(), c.visible ? Tape::listHeight(c.lines) + dialogY(3) : 0);
  }
}

TEST_F(TapeListTest, TheListBoxSitsInsideTheComponentsRectangle) {
  showTape(3);
  EXPECT_EQ(tape->x(), dialogX(4));
  EXPECT_EQ(tape->y(), dialogY(4));
  EXPECT_EQ(tape->width(), dialogX(108));
  EXPECT_EQ(tape->height(), dialogY(24) + 2 * GetSystemMetrics(SM_CYBORDER));
  tape->setVisibleLines(4);
  // The new line count reaches the window here: move changes the height along with the vertical
  // position, and x stays put.
  tape->move(40);
  RECT rect;
  GetWindowRect(list(), &rect);
  POINT corner{rect.left, rect.top};
  ScreenToClient(shell::mainWindow, &corner);
  EXPECT_EQ(corner.x, dialogX(4));
  EXPECT_EQ(corner.y, 40);
  EXPECT_EQ(rect.bottom - rect.top, Tape::listHeight(4));
}

TEST_F(TapeListTest, SelectAllAndTabSelectLinesAndEnableTheSelectionItems) {
  showTape(2);
  tape->selectLines(menu_id::SELECT_ALL);  // an empty tape: nothing happens
  EXPECT_FALSE(selectionItemsEnabled());
  EXPECT_EQ(tape::selectionState, 0);

  for (int i = 1; i <= 4; ++i) add(i, '+');
  // Four lines with two visible put item 2 at the top, so the line selected is "3", not the first
  // on the tape.
  tape->selectLines(9);  // Tab: the top visible line only
  LineList selected;
  EXPECT_EQ(tape->selectedLines(selected), 1);
  EXPECT_EQ(draw(*selected.select(LineList::First)), line("3", " +"));
  EXPECT_EQ(GetFocus(), list());
  EXPECT_TRUE(selectionItemsEnabled());

  tape->selectLines(menu_id::SELECT_ALL);
  LineList all;
  EXPECT_EQ(tape->selectedLines(all), 4);
  std::string order;
  for (TapeLine* l = all.select(LineList::First); l; l = all.select(LineList::Next))
    order += l->number.text();
  EXPECT_EQ(order, "1234");
}

// Removing an item shifts those behind it. Taking out index 1 leaves 1, 3, 4, 5, and index 3 would
// then hit "5" instead of "4", so the positions must not be applied one after the other from the
// front unadjusted.
TEST_F(TapeListTest, DeletingSelectedLinesKeepsTheOthersInOrder) {
  showTape(8);
  for (int i = 1; i <= 5; ++i) add(i, '+');
  // Adding the lines marked the tape as modified; the flag is cleared so that the later check
  // concerns the deletion alone.
  tape->file().setModified(false);
  for (int index : {1, 3}) SendMessage(list(), LB_SETSEL, TRUE, index);
  tape->deleteSelected();
  const std::vector<DrawnLine> expected{line("1", " +"), line("3", " +"), line("5", " +")};
  EXPECT_EQ(kept(), expected);
  EXPECT_EQ(shown(), expected);
  EXPECT_FALSE(tape->file().modified()) << "deleting lines does not make the tape unsaved";
  EXPECT_EQ(GetFocus(), shell::mainWindow);
}

TEST_F(TapeListTest, DeletingEveryLineScrollsToTheTopAndGraysTheSelectionItems) {
  showTape(5);
  for (int i = 1; i <= 3; ++i) add(i, '+');
  tape->selectLines(menu_id::SELECT_ALL);
  ASSERT_TRUE(selectionItemsEnabled());
  tape->deleteSelected();
  EXPECT_EQ(tape->lines().count(), 0);
  EXPECT_EQ(listCount(), 0);
  EXPECT_EQ(SendMessage(list(), LB_GETSELCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessage(list(), LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_FALSE(selectionItemsEnabled());
  EXPECT_EQ(tape::selectionState, 0);
}

TEST_F(TapeListTest, ClickingALineSelectsItAndTheListBoxNotificationsDriveTheItems) {
  showTape(5);
  EXPECT_EQ(tape::lineMargin, dialogX(1)) << "set when the list box measured its items";
  EXPECT_EQ(tape::symbolColumnWidth, dialogX(12));
  for (int i = 1; i <= 3; ++i) add(i, '+');
  platform::runPendingMessages();
  RECT frame, item;
  GetWindowRect(shell::mainWindow, &frame);
  ASSERT_NE(SendMessage(list(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item)), LB_ERR);
  POINT where{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(list(), &where);
  // The click is given relative to the main window's outer corner, so the item's centre goes from
  // list box client coordinates to screen coordinates and then has the frame's origin subtracted.
  display->feedClick(shell::mainWindow, POINT{where.x - frame.left, where.y - frame.top});
  platform::runPendingMessages();
  LineList selected;
  ASSERT_EQ(tape->selectedLines(selected), 1);
  EXPECT_EQ(draw(*selected.select(LineList::First)), line("2", " +"));
  EXPECT_TRUE(selectionItemsEnabled());
  SendMessage(list(), LB_SETSEL, FALSE, -1);
  platform::runPendingMessages();
  EXPECT_FALSE(selectionItemsEnabled());
}

// Passing true as the first argument enables the items without asking the list box. Passing false
// is just a hint that something was deselected: the items are grayed if no selected line remains,
// or if there is no list box.
TEST_F(TapeListTest, TheSelectionItemsFollowTheListBoxSelection) {
  showTape(5);
  add(1, '+');
  add(2, '+');
  tape->updateSelectionItems(true, false);
  EXPECT_TRUE(selectionItemsEnabled());
  // One of two lines deselected while the other stays selected: the items stay enabled.
  SendMessage(list(), LB_SETSEL, TRUE, 0);
  tape->updateSelectionItems(false, false);
  EXPECT_TRUE(selectionItemsEnabled());
  SendMessage(list(), LB_SETSEL, FALSE, -1);
  tape->updateSelectionItems(false, false);
  EXPECT_FALSE(selectionItemsEnabled());
  // Without a list box nothing can be selected.
  tape->updateSelectionItems(true, false);
  tape->destroy();
  LineList none;
  EXPECT_EQ(tape->selectedLines(none), 0);
  tape->updateSelectionItems(false, false);
  EXPECT_FALSE(selectionItemsEnabled());
}

// The gap outlives the clearing: the first line added to the emptied tape is still preceded by a
// blank one.
TEST_F(TapeListTest, ClearEmptiesTheTapeAndTheListButKeepsThePendingGap) {
  showTape();
  add(5, '=', 'T');
  tape->selectLines(menu_id::SELECT_ALL);
  tape->clear();
  EXPECT_EQ(tape->lines().count(), 0);
  EXPECT_EQ(listCount(), 0);
  EXPECT_FALSE(tape->file().modified());
  EXPECT_FALSE(selectionItemsEnabled());
  EXPECT_EQ(tape::blankLinePending, 1);
  add(6, '+');
  EXPECT_EQ(kept(), (std::vector<DrawnLine>{blank, line("6", " +")}));
}

TEST_F(TapeListTest, RefreshTextsRedrawsEveryLineUnderTheNewSettings) {
  add(1234.5, '+');
  add(-2, '-');
  EXPECT_EQ(kept(), (std::vector<DrawnLine>{line("1,234.5", " +"), line("-2", " -")}));
  shell::decimals = 2;
  shell::thousandsSeparator = '.';
  shell::decimalCharacter = ',';
  tape->refreshTexts();
  EXPECT_EQ(kept(), (std::vector<DrawnLine>{line("1.234,50", " +"), line("-2,00", " -")}));
}

// Both lines are drawn while the decimal unit is current, so the first can come out as a time only
// if it stored its unit: 3725 seconds are 1 * 3600 + 2 * 60 + 5, or 01:02:05.
TEST_F(TapeListTest, LinesKeepTheUnitTheyWereMadeIn) {
  shell::currentUnit = UNIT_SECONDS;
  add(3725, '+');
  shell::currentUnit = DECIMAL_UNIT;
  add(3725, '+');
  EXPECT_EQ(kept(), (std::vector<DrawnLine>{line("01:02:05", " +"), line("3,725", " +")}));
}

// A symbol other than 0 is taken as given, even a space. Otherwise it comes from the key: 10 gives
// a space, and 0x178 gives 'x', whose ASCII code 0x78 is its low byte.
TEST_F(TapeListTest, TheSymbolIsDerivedFromTheKeyWhenNoneIsGiven) {
  struct Case {
    int16_t key;
    char symbol;
    char expected;
  };
  const Case cases[] = {{'+', 0, '+'}, {10, 0, ' '}, {'=', 'T', 'T'}, {0x178, 0, 'x'}, {27, ' ', ' '}};
  for (const Case& c : cases) EXPECT_EQ(TapeLine(1, c.key, c.symbol).symbol, c.expected) << c.key;
}

TEST_F(TapeListTest, SettingsAreReadWithTheirDefaultsAndWrittenBack) {
  // Unticked first, so that the tick found afterwards must come from readSettings.
  CheckMenuItem(shell::menuBar, menu_id::TAPE, MF_UNCHECKED);
  tape->readSettings();
  EXPECT_TRUE(tape->visible());
  EXPECT_TRUE(tapeChecked());
  EXPECT_EQ(tape->visibleLines(), 8);
  EXPECT_EQ(tape->exitStyle(), Tape::AskAboutSaving);
  EXPECT_STREQ(tape->file().defaultName(), "C:\\WINDOWS\\TAPE.SR");
  EXPECT_STREQ(tape->file().defaultExtension(), ".SR");

  struct Case {
    const char* lines;
    int16_t expected;
  };
  // Out of range values could only make a list box of a nonsensical height.
  const Case cases[] = {{"40", 40}, {"1", 1}, {"0", 8}, {"-3", 8}, {"5000", 8}};
  for (const Case& c : cases) {
    WritePrivateProfileString("Sumora", "HistLines", c.lines, "sumora.ini");
    tape->readSettings();
    EXPECT_EQ(tape->visibleLines(), c.expected) << c.lines;
  }

  tape->setVisible(false);
  tape->setVisibleLines(12);
  tape->setExitStyle(Tape::SaveTape);
  tape->writeSettings();
  char value[32];
  GetPrivateProfileString("Sumora", "History", "", value, sizeof value, "sumora.ini");
  EXPECT_STREQ(value, "0");
  GetPrivateProfileString("Sumora", "HistLines", "", value, sizeof value, "sumora.ini");
  EXPECT_STREQ(value, "12");
  GetPrivateProfileString("Sumora", "Exit Style", "", value, sizeof value, "sumora.ini");
  EXPECT_STREQ(value, "0");
  // A stored last tape takes the place of the default file name at the next reading.
  WritePrivateProfileString("Sumora", "Last Tape", "C:\\TAPES\\MONDAY.SR", "sumora.ini");
  tape->readSettings();
  EXPECT_STREQ(tape->file().defaultName(), "C:\\TAPES\\MONDAY.SR");
}

}  // namespace
}  // namespace tapetest
