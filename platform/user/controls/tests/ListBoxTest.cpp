/*
 * Checks the list box by its messages, by mouse and keyboard input and by what its parent is told:
 * owner-draw requests, deleted items and notifications. Most tests start from ownerList, whose
 * four rows of 16 pixels make positions and page sizes easy to work out, and which empties the log
 * once the list has been painted. A test then acts, calls UpdateWindow where it needs the pending
 * paint, and compares the selection, caret, top index or drawn items. Steps in a table run on the
 * same list, each from the state the one before it left.
 */
#include <algorithm>
#include <cstring>
#include <set>

#include "ControlTestWindow.h"

namespace controls_test {
namespace {

// Without LBS_HASSTRINGS the list keeps no text: the lParam of LB_ADDSTRING is itself the item's
// data. Extended selection gives Shift and Ctrl their meaning in the tests below.
constexpr DWORD tapeStyle = WS_VSCROLL | LBS_NOTIFY | LBS_MULTIPLESEL | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL;

class ListBoxTest : public ControlTest {
 protected:
  // An owner-drawn list four items of 16 pixels high, holding count items with data 100 + i.
  HWND ownerList(DWORD style, int count) {
    // Set before the list is made, because the parent is asked for the item height during
    // creation. A height of 64 then shows exactly four items.
    parentLog().measuredHeight = 16;
    HWND list = control("ListBox", "", style, 5, 0, 0, 120, 64);
    for (int i = 0; i < count; ++i) SendMessage(list, LB_ADDSTRING, 0, (LPARAM)(100 + i));
    UpdateWindow(list);
    // Painted and cleared here, so that a test finds only the drawing it causes itself. A test
    // that wants the first painting has to make its list directly.
    parentLog().clear();
    return list;
  }

  static std::set<int> selection(HWND list) {
    int count = (int)SendMessage(list, LB_GETSELCOUNT, 0, 0);
    // A single-selection list answers LB_ERR, which is -1; without the max it would be taken as an
    // enormous vector size.
    std::vector<int> indexes(std::max(count, 0));
    int got = (int)SendMessage(list, LB_GETSELITEMS, (WPARAM)indexes.size(), (LPARAM)indexes.data());
    EXPECT_EQ(got, count);
    EXPECT_TRUE(std::is_sorted(indexes.begin(), indexes.end()));
    return std::set<int>(indexes.begin(), indexes.end());
  }

  // Tells which items were drawn for an action, not how often or in what order, since a set drops
  // repeats. A test that cares about the number looks at draws itself.
  static std::set<int> drawn(UINT action) {
    std::set<int> items;
    for (const DrawRecord& draw : parentLog().draws)
      if (draw.action & action) items.insert(draw.itemID);
    return items;
  }

  static int top(HWND list) { return (int)SendMessage(list, LB_GETTOPINDEX, 0, 0); }
  static int caret(HWND list) { return (int)SendMessage(list, LB_GETCARETINDEX, 0, 0); }
  // The row is counted from the top of the view, so it equals the item's index only while the top
  // index is 0. Row 3 gives y = 52, inside the pixels 48 to 63 of that row.
  static void clickItem(HWND list, int visibleRow, UINT keys = 0) {
    click(list, 10, visibleRow * 16 + 4, keys);
  }
};

TEST_F(ListBoxTest, OwnerDrawnListMeasuresOnceAndDrawsOnlyWhatIsOnView) {
  parentLog().measuredHeight = 16;
  HWND list = control("ListBox", "", tapeStyle, 5, 0, 0, 120, 64);
  EXPECT_EQ(parentLog().measures, 1);
  EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 16);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, (LPARAM)(100 + i)), i);
  parentLog().clear();
  UpdateWindow(list);
  // Ten items are there, but 64 / 16 = 4 rows are on view, and the parent is asked to draw just
  // those.
  EXPECT_EQ(drawn(ODA_DRAWENTIRE), (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(parentLog().measures, 1);
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 10);

  // Item data is pointer-sized, and LB_GETTEXT of a list without strings copies it.
  ULONG_PTR data = 0;
  EXPECT_EQ(SendMessage(list, LB_GETTEXT, 3, (LPARAM)&data), (LRESULT)sizeof(ULONG_PTR));
  EXPECT_EQ(data, 103u);
  // The address of a local variable serves as a value that needs the full width of a pointer; it
  // would come back changed if the list kept only 32 bits of it on a 64-bit platform.
  ULONG_PTR wide = (ULONG_PTR)&data;
  SendMessage(list, LB_SETITEMDATA, 4, (LPARAM)wide);
  EXPECT_EQ((ULONG_PTR)SendMessage(list, LB_GETITEMDATA, 4, 0), wide);
  for (const DrawRecord& draw : parentLog().draws) {
    EXPECT_EQ(draw.rect.bottom - draw.rect.top, 16);
    EXPECT_LE(draw.rect.right, 120 - GetSystemMetrics(SM_CXVSCROLL)) << "items stop at the scroll bar";
  }
}

TEST_F(ListBoxTest, AnItemAddedOutOfViewRepaintsNoVisibleItem) {
  HWND list = ownerList(tapeStyle, 10);
  // Ten items less the four on view make 6 the last possible top.
  SendMessage(list, LB_SETTOPINDEX, 6, 0);
  UpdateWindow(list);
  EXPECT_EQ(drawn(ODA_DRAWENTIRE), (std::set<int>{6, 7, 8, 9}));
  parentLog().clear();
  SendMessage(list, LB_ADDSTRING, 0, 110);
  UpdateWindow(list);
  EXPECT_TRUE(drawn(ODA_DRAWENTIRE).empty());
  // The tape's addition at its limit: drop the oldest with redrawing off, then add and scroll.
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  // The item removed lies above the view, so the indexes on view drop by one and the top goes from
  // 6 to 5 with them.
  SendMessage(list, LB_DELETESTRING, 0, 0);
  EXPECT_EQ(top(list), 5) << "the items on view stay on view";
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  SendMessage(list, LB_ADDSTRING, 0, 111);
  // There are 11 items again (11 - 1 + 1), so the last top is 7 and the view shows 7 to 10, the
  // new item with data 111 at the bottom.
  SendMessage(list, LB_SETTOPINDEX, 7, 0);
  parentLog().clear();
  UpdateWindow(list);
  EXPECT_EQ(drawn(ODA_DRAWENTIRE), (std::set<int>{7, 8, 9, 10}));
  EXPECT_EQ(parentLog().draws.back().data, 111u);
}

TEST_F(ListBoxTest, OnlyWholeItemsShowUnlessTheHeightNeedNotBeIntegral) {
  parentLog().measuredHeight = 16;
  for (DWORD integral : {(DWORD)0, (DWORD)LBS_NOINTEGRALHEIGHT}) {
    // 72 / 16 is four and a half. The half item is left out by default and drawn with
    // LBS_NOINTEGRALHEIGHT.
    HWND list = control("ListBox", "", tapeStyle | integral, 5, 0, 0, 120, 72);  // four and a half items
    for (int i = 0; i < 10; ++i) SendMessage(list, LB_ADDSTRING, 0, (LPARAM)(100 + i));
    parentLog().clear();
    UpdateWindow(list);
    std::set<int> expected = integral ? std::set<int>{0, 1, 2, 3, 4} : std::set<int>{0, 1, 2, 3};
    EXPECT_EQ(drawn(ODA_DRAWENTIRE), expected) << integral;
    DestroyWindow(list);
  }
}

TEST_F(ListBoxTest, SetRedrawOffDrawsNothingUntilItIsTurnedOn) {
  HWND list = ownerList(tapeStyle, 0);
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  for (int i = 0; i < 3; ++i) SendMessage(list, LB_ADDSTRING, 0, (LPARAM)i);
  SendMessage(list, LB_SETSEL, TRUE, 1);
  // Even an explicit invalidation draws nothing while redrawing is off. Turning it on has to bring
  // the repaint by itself, as the test does not invalidate again.
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  EXPECT_TRUE(parentLog().draws.empty());
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  UpdateWindow(list);
  EXPECT_EQ(drawn(ODA_DRAWENTIRE), (std::set<int>{0, 1, 2}));
}

// With ten items and four rows the top runs from 0 to 6. A page moves by 3, one row less than the
// view, so that one item stays in sight: 1 becomes 4. A wheel notch moves three lines, up from 5
// to 2 and back down to 5. The thumb's position comes in the low word of lParam.
TEST_F(ListBoxTest, TopIndexAndScrollCodes) {
  HWND list = ownerList(tapeStyle, 10);
  struct Step {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int top;
  } steps[] = {
      {LB_SETTOPINDEX, 9, 0, 6},  // no further than the last page
      {WM_VSCROLL, SB_TOP, 0, 0},
      {WM_VSCROLL, SB_LINEDOWN, 0, 1},
      {WM_VSCROLL, SB_PAGEDOWN, 0, 4},
      {WM_VSCROLL, SB_LINEUP, 0, 3},
      {WM_VSCROLL, SB_PAGEUP, 0, 0},
      {WM_VSCROLL, SB_BOTTOM, 0, 6},
      {WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(2, 0), 2},
      {WM_VSCROLL, SB_THUMBTRACK, MAKELPARAM(5, 0), 5},
      {WM_MOUSEWHEEL, (WPARAM)(DWORD)MAKELONG(0, 120), 0, 2},
      {WM_MOUSEWHEEL, (WPARAM)(DWORD)MAKELONG(0, (WORD)(short)-120), 0, 5},
  };
  for (const Step& step : steps) {
    SendMessage(list, step.message, step.wParam, step.lParam);
    EXPECT_EQ(top(list), step.top) << step.message << " " << step.wParam;
  }
  // Index 9 above was an item and was cut to the last page, but 10 is no item at all, which is an
  // error.
  EXPECT_EQ(SendMessage(list, LB_SETTOPINDEX, 10, 0), LB_ERR);
}

TEST_F(ListBoxTest, ScrollBarArrowsPagesAndThumb) {
  HWND list = ownerList(tapeStyle, 10);
  // The middle of the bar across. The height of an arrow is taken to be the bar's width, so the
  // arrows fill the first and last such stretch of the 64 pixels.
  int bar = 120 - GetSystemMetrics(SM_CXVSCROLL) / 2;
  int arrow = GetSystemMetrics(SM_CXVSCROLL);
  click(list, bar, 64 - arrow / 2);  // down arrow
  EXPECT_EQ(top(list), 1);
  click(list, bar, arrow / 2);  // up arrow
  EXPECT_EQ(top(list), 0);
  // Two pixels above the down arrow, which is still track while the thumb is at the top. The press
  // pages down by 3.
  click(list, bar, 64 - arrow - 2);  // the track below the thumb
  EXPECT_EQ(top(list), 3);
  EXPECT_EQ(GetCapture(), 0u);
  // Drag the thumb to the bottom of the track.
  SendMessage(list, WM_VSCROLL, SB_TOP, 0);
  // Just below the up arrow, where the thumb begins when the top index is 0. The move to y = 63
  // goes past the end of the track, and the top stops at 6.
  press(list, bar, arrow + 2);
  SendMessage(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bar, 63));
  EXPECT_EQ(top(list), 6) << "the list follows the thumb while it is dragged";
  release(list, bar, 63);
  EXPECT_EQ(top(list), 6);
  EXPECT_TRUE(selection(list).empty()) << "the scroll bar selects nothing";
}

// Without LBS_DISABLENOSCROLL the scroll bar shows only while there is something to scroll;
// the items take its room while it is away.
TEST_F(ListBoxTest, TheScrollBarShowsOnlyWhileTheItemsDoNotFit) {
  struct Row {
    DWORD style;
    int count;
    bool barShown;
  } rows[] = {
      {tapeStyle, 0, false},
      {tapeStyle, 4, false},
      {tapeStyle, 5, true},
      {tapeStyle | LBS_DISABLENOSCROLL, 2, true},
  };
  // The right edge of an item tells whether the bar is there: the full 120 without it, less the
  // bar's width with it. Four items just fill the view, so the fifth is the first to need a bar.
  const int full = 120, narrowed = 120 - GetSystemMetrics(SM_CXVSCROLL);
  for (const Row& row : rows) {
    HWND list = ownerList(row.style, row.count);
    // ownerList has painted already and cleared the log, so without this there would be no draws
    // for the loop below to check.
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    RECT item{};
    SendMessage(list, LB_GETITEMRECT, 0, (LPARAM)&item);
    EXPECT_EQ(item.right, row.barShown ? narrowed : full) << row.count << " items";
    for (const DrawRecord& draw : parentLog().draws)
      EXPECT_EQ(draw.rect.right, row.barShown ? narrowed : full) << row.count << " items";
    DestroyWindow(list);
  }
  // The fifth item brings the bar, and every item on view is drawn again in the narrower room.
  HWND list = ownerList(tapeStyle, 4);
  // The new item lies below the view and would cause no drawing by itself. The four on view are
  // drawn again because the bar takes part of their width.
  SendMessage(list, LB_ADDSTRING, 0, (LPARAM)104);
  UpdateWindow(list);
  EXPECT_EQ(drawn(ODA_DRAWENTIRE), (std::set<int>{0, 1, 2, 3}));
  for (const DrawRecord& draw : parentLog().draws) EXPECT_EQ(draw.rect.right, narrowed);
  // Deleting it takes the bar away again.
  parentLog().clear();
  SendMessage(list, LB_DELETESTRING, 4, 0);
  UpdateWindow(list);
  EXPECT_EQ(drawn(ODA_DRAWENTIRE), (std::set<int>{0, 1, 2, 3}));
  for (const DrawRecord& draw : parentLog().draws) EXPECT_EQ(draw.rect.right, full);
}

// The first click sets the anchor at 2. Shift+click selects from there to the clicked row, so a
// click on row 0 gives 0 to 2 and drops 3. Ctrl+click switches one item and keeps the others, and
// a plain click selects its row alone. The caret follows each click.
TEST_F(ListBoxTest, ExtendedSelectionByMouse) {
  HWND list = ownerList(tapeStyle, 10);
  struct Step {
    int row;
    UINT keys;
    std::set<int> selected;
  } steps[] = {
      {2, 0, {2}},
      {3, MK_SHIFT, {2, 3}},
      {0, MK_SHIFT, {0, 1, 2}},  // from the anchor, which stays
      {3, MK_CONTROL, {0, 1, 2, 3}},
      {1, MK_CONTROL, {0, 2, 3}},
      {1, 0, {1}},
  };
  for (const Step& step : steps) {
    clickItem(list, step.row, step.keys);
    EXPECT_EQ(selection(list), step.selected) << step.row << " keys " << step.keys;
    EXPECT_EQ(caret(list), step.row);
  }
  // One notification for each of the six clicks, not one for the press and another for the
  // release.
  EXPECT_EQ(parentLog().count(LBN_SELCHANGE), 6);
  // Dragging with the button down extends from the anchor.
  press(list, 10, 4);
  // The press on row 0 has set a new anchor, and moving to row 2 selects everything between.
  SendMessage(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 2 * 16 + 4));
  release(list, 10, 2 * 16 + 4);
  EXPECT_EQ(selection(list), (std::set<int>{0, 1, 2}));
}

TEST_F(ListBoxTest, ExtendedSelectionByKeyboard) {
  HWND list = ownerList(tapeStyle, 10);
  SetFocus(list);
  // Gives the caret and the anchor a known place at 1; two steps down with Shift then reach 3.
  clickItem(list, 1);
  key(VK_DOWN, true);
  key(VK_DOWN, true);
  EXPECT_EQ(selection(list), (std::set<int>{1, 2, 3}));
  key(VK_DOWN, false, true);
  EXPECT_EQ(caret(list), 4);
  EXPECT_EQ(selection(list), (std::set<int>{1, 2, 3})) << "Ctrl+arrow moves the caret only";
  // The caret was moved to 4 without selecting. Ctrl+Space switches that item and leaves 1 to 3
  // selected.
  key(VK_SPACE, false, true);
  EXPECT_EQ(selection(list), (std::set<int>{1, 2, 3, 4}));
  key(VK_DOWN);
  EXPECT_EQ(selection(list), (std::set<int>{5}));
  key(VK_END);
  EXPECT_EQ(selection(list), (std::set<int>{9}));
  EXPECT_EQ(top(list), 6) << "the caret is kept on view";
  // The plain End before this put the anchor at 9, so Shift+Home selects all ten items, and the
  // view follows the caret to the top.
  key(VK_HOME, true);
  EXPECT_EQ(selection(list).size(), 10u);
  EXPECT_EQ(top(list), 0);
}

TEST_F(ListBoxTest, MultipleSelectionTogglesAndArrowsOnlyMoveTheCaret) {
  // Without LBS_EXTENDEDSEL a plain click switches its item and leaves the others alone, as does
  // the space bar at the caret.
  HWND list = ownerList(LBS_OWNERDRAWFIXED | LBS_MULTIPLESEL | LBS_NOTIFY, 6);
  SetFocus(list);
  clickItem(list, 1);
  clickItem(list, 3);
  EXPECT_EQ(selection(list), (std::set<int>{1, 3}));
  clickItem(list, 1);
  EXPECT_EQ(selection(list), (std::set<int>{3}));
  // The last click left the caret on 1, even though it took the selection away there. The arrow
  // moves it to 2 and selects nothing.
  key(VK_DOWN);
  EXPECT_EQ(caret(list), 2);
  EXPECT_EQ(selection(list), (std::set<int>{3}));
  key(VK_SPACE);
  EXPECT_EQ(selection(list), (std::set<int>{2, 3}));
  key(VK_SPACE);
  EXPECT_EQ(selection(list), (std::set<int>{3}));
}

TEST_F(ListBoxTest, SingleSelection) {
  HWND list = control("ListBox", "", LBS_NOTIFY, 6, 0, 0, 120, 100);
  for (const char* name : {"alpha", "beta", "gamma", "delta"})
    SendMessage(list, LB_ADDSTRING, 0, (LPARAM)name);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessage(list, LB_GETSEL, 2, 0), 1);
  EXPECT_EQ(parentLog().count(LBN_SELCHANGE), 0) << "a program's selection is not notified";
  SetFocus(list);
  // A selection made by the user is notified, unlike the one by LB_SETCURSEL above. It moves from
  // 2 to 1, and item 2 is no longer selected.
  key(VK_UP);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(list, LB_GETSEL, 2, 0), 0);
  EXPECT_EQ(parentLog().count(LBN_SELCHANGE), 1);
  // LB_SETSEL and LB_GETSELCOUNT belong to lists with multiple selection, so this list answers
  // both with an error.
  EXPECT_EQ(SendMessage(list, LB_SETSEL, TRUE, 0), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), LB_ERR);
  // An index of -1 clears the selection. The answer is LB_ERR although it worked, so a caller
  // can't tell success by it.
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, (WPARAM)-1, 0), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
  // The double click lands on the first row, which it selects as well as notifying the parent.
  SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(parentLog().count(LBN_DBLCLK), 1);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(ListBoxTest, SelectionMessagesAsTheDemonstrationSendsThem) {
  HWND list = ownerList(tapeStyle, 12);
  EXPECT_EQ(SendMessage(list, LB_SETSEL, TRUE, -1), 0);
  EXPECT_EQ(selection(list).size(), 12u);
  // This lParam is 65535, not -1 as in the call before, so the list has to look at the low word to
  // take it as every item.
  SendMessage(list, LB_SETSEL, 0, MAKELPARAM(0xFFFF, 0));  // -1 in the low word: every item
  EXPECT_TRUE(selection(list).empty());
  SendMessage(list, LB_SELITEMRANGE, 1, MAKELONG(8, 10));
  EXPECT_EQ(selection(list), (std::set<int>{8, 9, 10}));
  // The first index is the larger one here. The range is taken either way round, so 9 and 10 are
  // deselected and 8 remains.
  SendMessage(list, LB_SELITEMRANGE, 0, MAKELONG(10, 9));
  EXPECT_EQ(selection(list), (std::set<int>{8}));
  EXPECT_EQ(SendMessage(list, LB_GETSEL, 8, 0), 1);
  // Twelve items have the indexes 0 to 11, so 12 is the first one out of range.
  EXPECT_EQ(SendMessage(list, LB_GETSEL, 12, 0), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_SETSEL, TRUE, 12), LB_ERR);
}

TEST_F(ListBoxTest, SelectionChangesAreDrawnWithOdaSelect) {
  HWND list = ownerList(tapeStyle, 5);
  SendMessage(list, LB_SETSEL, TRUE, 2);
  // No UpdateWindow is needed before this check: a changed selection is drawn while the message is
  // handled, and just for the item it concerns.
  ASSERT_EQ(parentLog().draws.size(), 1u);
  EXPECT_EQ(parentLog().draws[0].itemID, 2);
  EXPECT_EQ(parentLog().draws[0].action, (UINT)ODA_SELECT);
  EXPECT_TRUE(parentLog().draws[0].state & ODS_SELECTED);
  EXPECT_EQ(parentLog().draws[0].data, 102u);
  parentLog().clear();
  // Addresses all five items, but only item 2 was selected, so it is the one that is drawn again.
  SendMessage(list, LB_SETSEL, FALSE, -1);
  ASSERT_EQ(parentLog().draws.size(), 1u);
  EXPECT_FALSE(parentLog().draws[0].state & ODS_SELECTED);
}

TEST_F(ListBoxTest, DeleteItemGoesToTheParentForEveryRemovedItem) {
  HWND list = ownerList(tapeStyle, 4);
  EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 1, 0), 3);
  EXPECT_EQ(parentLog().deletes, (std::vector<std::pair<int, ULONG_PTR>>{{1, 101}}));
  EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 7, 0), LB_ERR);
  parentLog().clear();
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  // Item 1 is gone, so the data 102 and 103 moved up to the indexes 1 and 2. The parent is told of
  // the items in order, with their present indexes.
  EXPECT_EQ(parentLog().deletes, (std::vector<std::pair<int, ULONG_PTR>>{{0, 100}, {1, 102}, {2, 103}}));
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
  SendMessage(list, LB_ADDSTRING, 0, 200);
  parentLog().clear();
  // Destroying the list reports its remaining items too, so a parent can free what their data
  // refers to.
  DestroyWindow(list);
  EXPECT_EQ(parentLog().deletes, (std::vector<std::pair<int, ULONG_PTR>>{{0, 200}}));

  // A list that keeps strings owns its items and tells nobody.
  HWND strings = control("ListBox", "", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 8);
  SendMessage(strings, LB_ADDSTRING, 0, (LPARAM) "one");
  parentLog().clear();
  SendMessage(strings, LB_RESETCONTENT, 0, 0);
  EXPECT_TRUE(parentLog().deletes.empty());
}

TEST_F(ListBoxTest, FocusOfAnEmptyListIsDrawnAsItemMinusOne) {
  HWND list = ownerList(tapeStyle, 0);
  SetFocus(list);
  // With no item to carry the focus, the parent is asked to draw item -1, so its WM_DRAWITEM code
  // must not use the index or the data unchecked.
  ASSERT_FALSE(parentLog().draws.empty());
  EXPECT_EQ(parentLog().draws[0].itemID, -1);
  EXPECT_EQ(parentLog().draws[0].action, (UINT)ODA_FOCUS);
  EXPECT_TRUE(parentLog().draws[0].state & ODS_FOCUS);
  EXPECT_EQ(parentLog().count(LBN_SETFOCUS), 1);
  SetFocus(parent_);
  EXPECT_EQ(parentLog().count(LBN_KILLFOCUS), 1);
}

TEST_F(ListBoxTest, TypedCharactersOfAListWithoutStringsGoToTheParent) {
  HWND list = ownerList(tapeStyle, 6);
  SetFocus(list);
  // The answer -2 tells the list to do nothing more with the character; an index, like the 4
  // below, makes it select that item and put the caret there.
  parentLog().charToItem = -2;
  type("7");
  ASSERT_EQ(parentLog().keyToItem.size(), 1u);
  EXPECT_EQ(parentLog().keyToItem[0], (std::pair<UINT, int>{WM_CHARTOITEM, '7'}));
  EXPECT_TRUE(selection(list).empty());
  parentLog().charToItem = 4;
  type("x");
  EXPECT_EQ(selection(list), (std::set<int>{4}));
  EXPECT_EQ(caret(list), 4);

  // With LBS_WANTKEYBOARDINPUT the parent is asked about the key itself, in WM_VKEYTOITEM, even
  // though this list keeps strings.
  HWND wants = control("ListBox", "", LBS_WANTKEYBOARDINPUT | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED, 9, 200, 0);
  SendMessage(wants, LB_ADDSTRING, 0, (LPARAM) "a");
  SendMessage(wants, LB_ADDSTRING, 0, (LPARAM) "b");
  SetFocus(wants);
  parentLog().keyToItem.clear();
  parentLog().charToItem = -2;
  key(VK_DOWN);
  ASSERT_FALSE(parentLog().keyToItem.empty());
  EXPECT_EQ(parentLog().keyToItem[0], (std::pair<UINT, int>{WM_VKEYTOITEM, VK_DOWN}));
  EXPECT_EQ(caret(wants), 0) << "-2: the parent did all there was to do";
}

TEST_F(ListBoxTest, StringListsSortFindAndCopyText) {
  HWND list = control("ListBox", "", LBS_SORT | LBS_NOTIFY, 6, 0, 0, 120, 100);
  for (const char* name : {"pear", "Apple", "fig", "banana"})
    SendMessage(list, LB_ADDSTRING, 0, (LPARAM)name);
  const char* sorted[] = {"Apple", "banana", "fig", "pear"};
  char buffer[32];
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, i, (LPARAM)buffer), (LRESULT)strlen(sorted[i]));
    EXPECT_STREQ(buffer, sorted[i]);
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, i, 0), (LRESULT)strlen(sorted[i]));
  }
  // The list is now Apple, zzz, banana, fig, pear; the searches below count on these positions.
  EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 1, (LPARAM) "zzz"), 1)
      << "insertion keeps its place even when sorted";
  // A start of -1 searches from the first item. BAN finds banana at 2: the beginning of the text
  // is enough, and case does not matter.
  EXPECT_EQ(SendMessage(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM) "BAN"), 2);
  // The search begins after item 2, passes fig and pear, and goes on from the top, where Apple
  // matches.
  EXPECT_EQ(SendMessage(list, LB_FINDSTRING, 2, (LPARAM) "a"), 0) << "the search wraps";
  EXPECT_EQ(SendMessage(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM) "kiwi"), LB_ERR);
  SetFocus(list);
  // A list with strings handles a typed character itself and selects the next item starting with
  // it, here pear at 4.
  type("p");
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 4);
}

TEST_F(ListBoxTest, IndexesOutOfRangeAreErrors) {
  HWND list = ownerList(tapeStyle, 3);
  char buffer[16];
  RECT rect;
  // Three items have the indexes 0 to 2, so 3 and -1 are the nearest wrong ones on either side.
  // The messages must also leave the list unchanged, since the checks after the loop still count
  // on three items.
  for (UINT message : {LB_GETTEXT, LB_GETTEXTLEN, LB_GETITEMDATA, LB_SETCARETINDEX, LB_GETITEMRECT,
                       LB_DELETESTRING, LB_GETSEL, LB_SETTOPINDEX}) {
    LPARAM argument = message == LB_GETITEMRECT ? (LPARAM)&rect : (LPARAM)buffer;
    EXPECT_EQ(SendMessage(list, message, 3, argument), LB_ERR) << message;
    EXPECT_EQ(SendMessage(list, message, (WPARAM)-1, argument), LB_ERR) << message;
  }
  EXPECT_EQ(SendMessage(list, LB_GETITEMRECT, 2, (LPARAM)&rect), 1);
  // Item 2 starts below two rows of 16 pixels, with the top index at 0.
  EXPECT_EQ(rect.top, 32);
  EXPECT_EQ(rect.bottom, 48);
  EXPECT_EQ(SendMessage(list, LB_SETCARETINDEX, 2, 0), 0);
  EXPECT_EQ(caret(list), 2);
  // The new item goes in above the caret, so the item that has the caret moves from 2 to 3 and the
  // caret index with it.
  EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, 99), 0);
  EXPECT_EQ(caret(list), 3) << "the caret stays on its item";
}

}  // namespace
}  // namespace controls_test
