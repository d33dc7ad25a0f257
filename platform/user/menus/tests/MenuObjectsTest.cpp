/*
 * Checks menu objects through the public menu calls, using the fixture window whose class menu is
 * loaded from a small template. Tests follow a popup from its handle through lookup, change,
 * removal and destruction. An item count of -1 is how they detect that a handle no longer names a
 * menu. The last two tests tie menus to the window frame: one watches the client area as the bar
 * comes and goes, the other asks the layout code for rows and edges directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/MenuBar.h"
#include "platform/user/menus/Menu.h"
#include "platform/user/menus/MenuPainter.h"
#include "platform/user/menus/tests/MenuTestSupport.h"

namespace {

using menutest::MenuFixture;

// The buffer starts zeroed, so an item whose text is never written comes back as an empty string.
// At most 63 characters fit before the terminator.
std::string menuString(HMENU menu, UINT item, UINT flags) {
  char text[64] = {0};
  GetMenuString(menu, item, text, sizeof text, flags);
  return text;
}

// Separators are shown as "-", so one comparison checks both order and kind. For a dead handle the
// count is -1, the loop never runs and the list is empty.
std::vector<std::string> texts(HMENU menu) {
  std::vector<std::string> all;
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
    all.push_back((GetMenuState(menu, i, MF_BYPOSITION) & MF_SEPARATOR) ? "-"
                                                                        : menuString(menu, i, MF_BYPOSITION));
  return all;
}

TEST_F(MenuFixture, TheClassMenuIsLoadedFromItsTemplateWithNestedPopups) {
  HMENU bar = GetMenu(window_);
  ASSERT_NE(bar, 0u);
  EXPECT_EQ(texts(bar), (std::vector<std::string>{"&File", "&Edit", "&Help"}));
  HMENU file = GetSubMenu(bar, 0);
  EXPECT_EQ(texts(file), (std::vector<std::string>{"&New", "&Open...", "-", "E&xit"}));
  EXPECT_EQ(GetMenuItemID(file, 3), 19u);
  HMENU edit = GetSubMenu(bar, 1);
  EXPECT_EQ(GetMenuItemID(edit, 2), 0xFFFFFFFFu) << "a popup item has no command id";
  // For a popup the state carries flags in the low byte and the number of child items in the high
  // byte: two items give 0x10 | 0x200 = 0x210.
  EXPECT_EQ(GetMenuState(edit, 2, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | (2 << 8)));
  EXPECT_EQ(texts(GetSubMenu(edit, 2)),
            (std::vector<std::string>{"&Use Paste\tCtrl+U", "C&lear Entry\tDel"}));
  EXPECT_TRUE(GetMenuState(edit, 31, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_EQ(GetSubMenu(bar, 3), 0u);
  EXPECT_EQ(GetMenuItemCount(0), -1);
  EXPECT_EQ(LoadMenu(0, "NO_SUCH_MENU"), 0u);
}

TEST_F(MenuFixture, CheckAndEnableReturnThePreviousStateOrMinusOne) {
  HMENU bar = GetMenu(window_);
  HMENU special = GetSubMenu(GetSubMenu(bar, 1), 2);
  // By command from the bar, the search reaches the popup inside a popup.
  EXPECT_EQ(CheckMenuItem(bar, 365, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(bar, 365, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_TRUE(GetMenuState(special, 1, MF_BYPOSITION) & MF_CHECKED);
  // Position 1 in this popup is the item with command 365, so a change made by position must show
  // up when read by command on the next line.
  EXPECT_EQ(CheckMenuItem(special, 1, MF_BYPOSITION | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_FALSE(GetMenuState(bar, 365, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(bar, 4242, MF_BYCOMMAND | MF_CHECKED), 0xFFFFFFFFu);
  EXPECT_EQ(CheckMenuItem(special, 7, MF_BYPOSITION | MF_CHECKED), 0xFFFFFFFFu);

  // MF_ENABLED is 0, so each returned value is the state left by the template or the call before,
  // not the one being set.
  EXPECT_EQ(EnableMenuItem(bar, 31, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(bar, 31, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(GetSubMenu(bar, 0), 1, MF_BYPOSITION | MF_DISABLED), MF_ENABLED);
  EXPECT_TRUE(GetMenuState(bar, 12, MF_BYCOMMAND) & MF_DISABLED);
  EXPECT_EQ(EnableMenuItem(bar, 4242, MF_BYCOMMAND | MF_GRAYED), -1);
  EXPECT_EQ(EnableMenuItem(bar, 9, MF_BYPOSITION | MF_GRAYED), -1);
}

TEST_F(MenuFixture, ItemsAreInsertedModifiedRemovedAndDeleted) {
  HMENU bar = GetMenu(window_);
  HMENU file = GetSubMenu(bar, 0);
  // The bar itself has no item 19. The search finds it inside File, and the new item goes in front
  // of it there.
  ASSERT_TRUE(InsertMenu(bar, 19, MF_BYCOMMAND | MF_STRING, 17, "&Print"));
  // Position 0xFFFFFFFF means the end of the menu, just as AppendMenu would place it.
  ASSERT_TRUE(InsertMenu(file, 0xFFFFFFFFu, MF_BYPOSITION | MF_STRING, 18, "&Last"));
  ASSERT_TRUE(AppendMenu(file, MF_SEPARATOR, 0, nullptr));
  EXPECT_EQ(texts(file),
            (std::vector<std::string>{"&New", "&Open...", "-", "&Print", "E&xit", "&Last", "-"}));
  // Modifying also replaces the id, so the item answers to 170 from here on.
  ASSERT_TRUE(ModifyMenu(bar, 17, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 170, "P&rint All"));
  EXPECT_EQ(menuString(bar, 170, MF_BYCOMMAND), "P&rint All");
  EXPECT_TRUE(GetMenuState(bar, 170, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(InsertMenu(bar, 4242, MF_BYCOMMAND, 1, "x"));
  EXPECT_FALSE(AppendMenu(bar, MF_POPUP, window_, "not a menu"));

  // The handle is taken before the removal, because afterwards no menu leads to this popup.
  HMENU special = GetSubMenu(GetSubMenu(bar, 1), 2);
  ASSERT_TRUE(RemoveMenu(GetSubMenu(bar, 1), 2, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(special), 2) << "RemoveMenu keeps the popup";
  ASSERT_TRUE(AppendMenu(file, MF_POPUP, special, "&Special"));
  // File held seven items before the popup was appended, so the popup sits at position 7.
  ASSERT_TRUE(DeleteMenu(file, 7, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(special), -1) << "DeleteMenu destroys the popup";
  EXPECT_FALSE(DeleteMenu(bar, 4242, MF_BYCOMMAND));
}

TEST_F(MenuFixture, TheSystemMenuFollowsTheStyleAndRevertRestoresIt) {
  struct Case {
    DWORD style;
    std::vector<std::string> items;
    std::vector<UINT> grayed;
  };
  // Without a sizing frame and maximize box, Size and Maximize stay listed but grayed. A popup
  // window with neither minimize nor maximize box gets the short menu.
  const Case cases[] = {
      {WS_OVERLAPPEDWINDOW,
       {"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "-", "&Close\tAlt+F4", "-",
        "S&witch To...\tCtrl+Esc"},
       {SC_RESTORE}},
      {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
       {"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "-", "&Close\tAlt+F4", "-",
        "S&witch To...\tCtrl+Esc"},
       {SC_RESTORE, SC_SIZE, SC_MAXIMIZE}},
      {WS_POPUP | WS_CAPTION | WS_SYSMENU, {"&Move", "-", "&Close\tAlt+F4"}, {}},
  };
  for (const Case& c : cases) {
    HWND window = CreateWindow("MenuTest", "system", c.style, 0, 0, 200, 100, 0, 0, 0, nullptr);
    HMENU system = GetSystemMenu(window, FALSE);
    EXPECT_EQ(texts(system), c.items) << "style " << std::hex << c.style;
    for (int i = 0; i < GetMenuItemCount(system); ++i) {
      UINT id = GetMenuItemID(system, i);
      bool wantGrayed = std::find(c.grayed.begin(), c.grayed.end(), id) != c.grayed.end();
      EXPECT_EQ((GetMenuState(system, i, MF_BYPOSITION) & MF_GRAYED) != 0, wantGrayed) << "item " << i;
    }
    EXPECT_EQ(GetSystemMenu(window, FALSE), system) << "one copy per window";
    // The extra item makes this copy differ from a fresh one, so the count after the revert proves
    // that the change is gone.
    AppendMenu(system, MF_STRING, 22, "Always On &Top");
    // Reverting returns 0 and destroys the copy; the next call with FALSE builds a new one.
    EXPECT_EQ(GetSystemMenu(window, TRUE), 0u);
    EXPECT_EQ(GetMenuItemCount(system), -1);
    EXPECT_EQ(GetMenuItemCount(GetSystemMenu(window, FALSE)), static_cast<int>(c.items.size()));
    DestroyWindow(window);
  }
}

TEST_F(MenuFixture, SetMenuChangesTheFrameAndDestroyWindowDestroysTheMenu) {
  RECT before{};
  GetClientRect(window_, &before);
  HMENU bar = GetMenu(window_);
  // Passing 0 detaches the bar without destroying it, which is why the same handle can be attached
  // again below.
  ASSERT_TRUE(SetMenu(window_, 0));
  RECT without{};
  GetClientRect(window_, &without);
  EXPECT_GT(without.bottom, before.bottom) << "the client area grows by the bar";
  ASSERT_TRUE(SetMenu(window_, bar));
  RECT again{};
  GetClientRect(window_, &again);
  EXPECT_EQ(again.bottom, before.bottom);
  DestroyWindow(window_);
  EXPECT_EQ(GetMenuItemCount(bar), -1);
  window_ = 0;
}

TEST_F(MenuFixture, TheBarPutsHelpAtTheRightEdgeAndWrapsWhenNarrow) {
  const platform::menus::Menu* bar = platform::menus::findMenu(GetMenu(window_));
  ASSERT_NE(bar, nullptr);
  platform::menus::BarLayout wide = platform::menus::layoutBar(*bar, 400, 0);
  ASSERT_EQ(wide.items.size(), 3u);
  EXPECT_EQ(wide.rows, 1);
  EXPECT_EQ(wide.items[0].left, 0);
  EXPECT_EQ(wide.items[1].left, wide.items[0].right);
  EXPECT_EQ(wide.items[2].right, 400);
  int oneRow = platform::menus::menuBarHeight(GetMenu(window_), 400);
  EXPECT_EQ(oneRow, GetSystemMetrics(SM_CYMENU));
  // No two items fit side by side: one row each.
  int narrow = 0;
  // The widest item sets the width, so each item fits alone but no pair does, giving three rows
  // for three items.
  for (const RECT& item : wide.items) narrow = std::max(narrow, static_cast<int>(item.right - item.left));
  EXPECT_EQ(platform::menus::menuBarHeight(GetMenu(window_), narrow), 3 * oneRow);
  EXPECT_EQ(platform::menus::menuBarHeight(0, 400), 0);
}

}  // namespace
