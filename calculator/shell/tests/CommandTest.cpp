/*
 * Sends commands to a main window living in the test process and checks what they change: check
 * marks and graying, the shared shell settings, the engine, the tape and the entry. The fixture
 * supplies the window, the display and the helpers, and start() has to come before any of them is
 * used. Commands arrive through menuCommand, as messages or by a direct call of command(), whose
 * return value can then be checked too.
 */
#include "ShellFixture.h"

#include "calculator/engine/AddingMachineEngine.h"
#include "calculator/engine/CalculatorEngine.h"
#include "calculator/engine/RpnEngine.h"
#include "calculator/shell/Commands.h"

TEST_F(ShellTest, StartStateOfTheMenusAndTheSystemMenu) {
  start();
  for (UINT id : {211u, 212u, 213u, 214u, 215u, 216u, 217u, 251u, 261u, 241u, 23u})
    EXPECT_TRUE(checked(id)) << id;
  for (UINT id : {252u, 262u, 263u, 2421u, 22u, 259u}) EXPECT_FALSE(checked(id)) << id;
  // Nothing selected and an empty clipboard: the selection and paste items are grayed.
  for (UINT id : {31u, 32u, 34u, 361u, 33u, 363u, 364u}) EXPECT_TRUE(grayed(id)) << id;
  EXPECT_FALSE(grayed(35));
  // The system menu ends with a separator and the always-on-top item.
  HMENU system = window->systemMenu();
  // Positions count from 0. The separator is looked up by position, as it has no command id of its
  // own to find it by.
  const int last = GetMenuItemCount(system) - 1;
  EXPECT_EQ(GetMenuItemID(system, last), 22u);
  EXPECT_NE(GetMenuState(system, static_cast<UINT>(last - 1), MF_BYPOSITION) & MF_SEPARATOR, 0u);
}

TEST_F(ShellTest, PasteItemsFollowTheClipboard) {
  start();
  OpenClipboard(main());
  EmptyClipboard();
  // Three bytes hold "12" and its terminator. Once SetClipboardData succeeds the clipboard owns
  // the block, so the test does not free it.
  HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 3);
  lstrcpy(static_cast<char*>(GlobalLock(text)), "12");
  GlobalUnlock(text);
  SetClipboardData(CF_TEXT, text);
  CloseClipboard();
  // The window gets a message before the items are checked: activation here, a system command in
  // the second half.
  SendMessage(main(), WM_ACTIVATE, WA_ACTIVE, 0);
  for (UINT id : {33u, 363u, 364u}) EXPECT_FALSE(grayed(id)) << id;
  OpenClipboard(main());
  EmptyClipboard();
  CloseClipboard();
  SendMessage(main(), WM_SYSCOMMAND, SC_RESTORE, 0);
  for (UINT id : {33u, 363u, 364u}) EXPECT_TRUE(grayed(id)) << id;
}

TEST_F(ShellTest, SettingCommandsMoveTheirCheckMarks) {
  start();
  struct Row {
    UINT command;
    std::vector<UINT> checkedAfter;
    std::vector<UINT> uncheckedAfter;
  };
  // The rows run in order on one window, each from the state the last one left. Item 23 starts out
  // checked, so its first row clears the mark and its second restores it.
  const Row rows[] = {
      {254, {254}, {251, 252, 253, 255, 256}},
      {251, {251}, {254}},
      {263, {263}, {261, 262}},
      {262, {262}, {261, 263}},
      {23, {}, {23}},
      {23, {23}, {}},
      {22, {22}, {}},
      {22, {}, {22}},
      {212, {}, {212}},
      {212, {212}, {}},
      {259, {259}, {}},
      {259, {}, {259}},
      {2423, {2423}, {241, 2421, 2422, 2424, 2425}},
      {2421, {2421}, {2423, 241}},
      {241, {241}, {2421}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    menuCommand(row.command);
    for (UINT id : row.checkedAfter) EXPECT_TRUE(checked(id)) << id;
    for (UINT id : row.uncheckedAfter) EXPECT_FALSE(checked(id)) << id;
  }
}

TEST_F(ShellTest, TheTimeClassCarriesItsOwnCheckMark) {
  start();
  // The time class is a popup and has no command id, so its mark is read by position: item 1 of
  // the popup at position 3 in the third menu.
  HMENU units = GetSubMenu(GetSubMenu(shell::menuBar, 2), 3);
  auto timeChecked = [&] { return (GetMenuState(units, 1, MF_BYPOSITION) & MF_CHECKED) != 0; };
  menuCommand(2422);
  EXPECT_TRUE(timeChecked());
  EXPECT_EQ(shell::currentUnitClass, 242);
  menuCommand(2425);
  EXPECT_TRUE(timeChecked());
  EXPECT_FALSE(checked(2422));
  menuCommand(241);
  EXPECT_FALSE(timeChecked());
  // "Auto Insert" is never taken for the time class.
  EXPECT_FALSE(checked(259));
}

TEST_F(ShellTest, AlwaysOnTopFollowsInBothMenusAndTheWindow) {
  start();
  // Switched on through the system menu and off through the menu bar; either way both menus and
  // the window must agree.
  SendMessage(main(), WM_SYSCOMMAND, 22, 0);
  EXPECT_EQ(window->alwaysOnTop(), 1);
  EXPECT_TRUE(checked(22));
  EXPECT_NE(GetMenuState(window->systemMenu(), 22, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_TRUE(display->window(main())->topmost);
  menuCommand(22);
  EXPECT_FALSE(display->window(main())->topmost);
  EXPECT_EQ(GetMenuState(window->systemMenu(), 22, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

TEST_F(ShellTest, ChoosingTheSyntaxAgainStartsAFreshEngine) {
  start();
  type("12+");
  Engine* before = window->engine();
  menuCommand(261);
  // The pointer is not compared with the old one, since a new engine may be allocated at the same
  // address. The entry proves the change: with 12+ still pending, 5= would give 17.
  EXPECT_NE(window->engine(), nullptr);
  EXPECT_EQ(entry(), "0");
  type("5=");
  EXPECT_EQ(entry(), "5");  // the pending 12+ went with the old engine
  (void)before;
}

TEST_F(ShellTest, DecimalsOfOneHundredMeanAsNeeded) {
  start();
  // Moves the mark to 254 first, so that the return to 251 can be seen.
  window->setDecimals(2);
  EXPECT_TRUE(checked(254));
  window->setDecimals(100);
  EXPECT_EQ(shell::decimals, -1);
  EXPECT_TRUE(checked(251));
  EXPECT_FALSE(checked(254));
}

TEST_F(ShellTest, UnhandledIdsGoToTheDefaultAndDoubleClicksOnAnEmptyTapeDoNothing) {
  start();
  // An id that command() does not know returns 0; the handled ones below return 1.
  EXPECT_EQ(window->command(4711, 0, 0), 0);
  EXPECT_EQ(window->command(0, 0, LBN_DBLCLK), 1);
  EXPECT_EQ(entry(), "0");
  EXPECT_EQ(window->command(17, 0, 0), 1);
}

TEST_F(ShellTest, DoubleClickedTapeLineIsRecalled) {
  start();
  type("7+8=");
  HWND list = window->tape().handle();
  // The double click carries no line number, so the selection has to mark the line first. The
  // recalled 7 then replaces the 15 in the entry.
  SendMessage(list, LB_SETSEL, TRUE, 0);  // the line "7 +"
  window->command(0, 0, LBN_DBLCLK);
  EXPECT_EQ(entry(), "7");
}

TEST_F(ShellTest, AboutBoxShowsTheVersion) {
  start();
  // The box is modal: close it from inside once its control exists.
  static std::string version;
  // The timer callback is a lambda without captures, so it reaches the text only through a static,
  // which must be emptied by hand.
  version.clear();
  SetTimer(main(), 77, 10, [](HWND, UINT, UINT, DWORD) {
    HWND box = GetActiveWindow();
    char text[32] = {};
    GetDlgItemText(box, 151, text, sizeof text);
    char caption[64] = {};
    GetWindowText(box, caption, sizeof caption);
    version = std::string(caption) + "|" + text;
    SendMessage(box, WM_COMMAND, IDOK, 0);
  });
  // Passes the 10 ms period beforehand, so the timer is already due when menuCommand opens the box
  // and waits for it to close.
  display->advanceClock(20);
  menuCommand(99);
  KillTimer(main(), 77);
  EXPECT_EQ(version, "About Maevo's Sumora (TM)|2.1");
}

TEST_F(ShellTest, EachSyntaxCommandMakesItsOwnEngine) {
  start();
  menuCommand(262);
  // dynamic_cast gives null for an engine of another class, so this checks the type and not just
  // that an engine exists.
  EXPECT_NE(dynamic_cast<AddingMachineEngine*>(window->engine()), nullptr);
  menuCommand(263);
  EXPECT_NE(dynamic_cast<RpnEngine*>(window->engine()), nullptr);
  menuCommand(261);
  EXPECT_NE(dynamic_cast<CalculatorEngine*>(window->engine()), nullptr);
  // The tape keeps its lines across the change.
  type("4+4=");
  const int16_t lines = window->tape().lines().count();
  menuCommand(262);
  EXPECT_EQ(window->tape().lines().count(), lines);
}
