/*
 * Drives the menu loop with posted messages, key strokes and mouse input, then checks the commands
 * and other messages the window received. Input is queued first and platform::runPendingMessages
 * then runs it, the loop included, so a test sees the result after the menu has closed. To act
 * while a menu is open, MenuLoopWhileOpen arms a timer on a helper window whose procedure runs the
 * test's work from inside the loop.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/user/MenuBar.h"
#include "platform/user/WindowSystem.h"
#include "platform/user/menus/MenuLoop.h"
#include "platform/user/menus/MenuPainter.h"
#include "platform/user/menus/tests/MenuTestSupport.h"

namespace {

using menutest::MenuFixture;
using menutest::received;

// Posted input, as the demonstration posts it: an access letter or a key.
struct Posted {
  // True is posted as WM_CHAR, false as WM_KEYDOWN.
  bool character;
  WPARAM code;
};
Posted ch(char c) {
  // Through unsigned char, so that a negative char does not turn into a huge WPARAM.
  return {true, static_cast<WPARAM>(static_cast<unsigned char>(c))};
}
Posted key(UINT vk) {
  return {false, vk};
}

// Added to the ids of system menu commands in the expected lists, which keeps them apart from the
// window's own ids such as 11 or 365.
constexpr int kSystem = 0x10000;

struct LoopCase {
  const char* what;
  // 0 opens no popup and highlights the first bar item; a blank opens the system menu.
  char opener;  // SC_KEYMENU's letter
  std::vector<Posted> input;
  std::vector<int> commands;
};

TEST_F(MenuFixture, PostedLettersAndArrowsDriveTheLoop) {
  // The popup of f holds 11, 12, a separator and 19 and opens with 11 highlighted, so two Downs go
  // from index 0 to 1 to 3 and Enter sends 19. In the popup of e, 31 is grayed, 33 follows and
  // index 2 opens a submenu: after s and Left the highlight is still on index 2, and Up moves it
  // to 33.
  const LoopCase cases[] = {
      {"letter then letter", 'f', {ch('n')}, {11}},
      {"letters are not case sensitive", 'F', {ch('X')}, {19}},
      {"down skips the separator", 'f', {key(VK_DOWN), key(VK_DOWN), key(VK_RETURN)}, {19}},
      {"up from the first wraps to the last", 'f', {key(VK_UP), key(VK_RETURN)}, {19}},
      {"a grayed item is highlighted but not chosen", 'e', {ch('t')}, {}},
      {"Enter on a grayed item does nothing", 'e', {key(VK_RETURN)}, {}},
      {"a popup in a popup", 'e', {ch('s'), ch('l')}, {365}},
      {"up wraps in the submenu", 'e', {ch('s'), key(VK_UP), key(VK_RETURN)}, {365}},
      {"left closes the submenu only", 'e', {ch('s'), key(VK_LEFT), key(VK_UP), key(VK_RETURN)}, {33}},
      {"no letter highlights the first bar item", 0, {key(VK_RETURN), key(VK_RETURN)}, {11}},
      {"right moves across the bar", 0, {key(VK_RIGHT), key(VK_RIGHT), key(VK_DOWN), key(VK_RETURN)}, {99}},
      {"right in an open popup opens the next one", 'f', {key(VK_RIGHT), key(VK_DOWN), key(VK_RETURN)}, {33}},
      {"right past the end wraps to the system menu", 'h', {key(VK_RIGHT), ch('c')}, {kSystem + SC_CLOSE}},
      {"left of the first item is the system menu",
       0,
       {key(VK_LEFT), key(VK_DOWN), ch('n')},
       {kSystem + SC_MINIMIZE}},
      {"a blank opens the system menu", ' ', {ch('x')}, {kSystem + SC_MAXIMIZE}},
      {"Esc closes one level, then the bar", 'f', {key(VK_ESCAPE), ch('e'), ch('p')}, {33}},
      {"two Escs end the loop", 'f', {key(VK_ESCAPE), key(VK_ESCAPE), ch('n')}, {}},
      {"a letter of no item beeps and ends", 'q', {ch('f'), ch('n')}, {}},
      {"F10 ends the loop", 'f', {key(VK_F10), ch('n')}, {}},
      {"as the demonstration opens a menu", 0, {ch('e'), ch('s'), key(VK_UP), key(VK_RETURN)}, {365}},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.what);
    received().clear();
    PostMessage(window_, WM_SYSCOMMAND, SC_KEYMENU, static_cast<unsigned char>(c.opener));
    // Everything is queued before the loop runs; the loop takes these messages from the queue
    // after SC_KEYMENU has opened it.
    for (const Posted& p : c.input) PostMessage(window_, p.character ? WM_CHAR : WM_KEYDOWN, p.code, 0);
    platform::runPendingMessages();
    EXPECT_EQ(commands(), c.commands);
    // Chosen or abandoned, a menu must leave nothing open, or the next case would start inside the
    // old one.
    EXPECT_FALSE(platform::menus::menuLoopActive());
    EXPECT_TRUE(platform::menus::openPopups().empty());
  }
}

TEST_F(MenuFixture, TheProgramHearsOfTheMenuBeforeItShows) {
  PostMessage(window_, WM_SYSCOMMAND, SC_KEYMENU, 'e');
  PostMessage(window_, WM_CHAR, 's', 0);
  PostMessage(window_, WM_CHAR, 'u', 0);
  platform::runPendingMessages();
  HMENU bar = GetMenu(window_);
  HMENU edit = GetSubMenu(bar, 1);
  std::vector<std::string> seen;
  // Turns the messages into readable names in order of arrival; others, such as WM_MENUSELECT, are
  // passed over.
  for (const auto& r : received()) {
    if (r.message == WM_INITMENU) seen.push_back(r.wParam == bar ? "init bar" : "init other");
    if (r.message == WM_INITMENUPOPUP)
      seen.push_back(r.wParam == edit                  ? "popup edit"
                     : r.wParam == GetSubMenu(edit, 2) ? "popup special"
                                                       : "popup ?");
    if (r.message == WM_COMMAND) seen.push_back("command " + std::to_string(LOWORD(r.wParam)));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"init bar", "popup edit", "popup special", "command 364"}));
  // The command arrives after the loop with lParam 0, as a menu's command does.
  EXPECT_EQ(received().back().lParam, 0);
}

TEST_F(MenuFixture, AltAndF10OpenTheBarFromTheKeyboard) {
  struct Case {
    const char* what;
    std::function<void(platform::HeadlessDisplay&, HWND)> open;
  };
  const Case cases[] = {
      {"Alt pressed and released",
       [](platform::HeadlessDisplay& d, HWND w) {
         d.feedKey(w, true, VK_MENU, true);
         d.feedKey(w, false, VK_MENU, false);
         d.feedKeystroke(w, 'F', 'f');
       }},
      {"F10",
       [](platform::HeadlessDisplay& d, HWND w) {
         d.feedKey(w, true, VK_F10, false);
         d.feedKey(w, false, VK_F10, false);
         d.feedKeystroke(w, 'F', 'f');
       }},
      {"Alt with the letter",
       [](platform::HeadlessDisplay& d, HWND w) {
         // Here Alt is still down when F arrives and comes up with the popup already asked for;
         // its release must not close the menu.
         d.feedKey(w, true, VK_MENU, true);
         d.feedKeystroke(w, 'F', 'f', true);
         d.feedKey(w, false, VK_MENU, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    received().clear();
    c.open(*display_, window_);
    display_->feedKeystroke(window_, 'O', 'o');
    platform::runPendingMessages();
    EXPECT_EQ(commands(), std::vector<int>{12});
  }
}

TEST_F(MenuFixture, TheKeysThatDriveTheMenuTypeNothingIntoTheWindow) {
  struct Stroke {
    UINT virtualKey;
    BYTE character;
  };
  struct Case {
    const char* what;
    std::vector<Stroke> keys;
    std::vector<int> commands;
  };
  // After Alt the bar is highlighted: Down opens the first popup, and Enter takes its first item,
  // 11. One Esc closes the popup and the second leaves the bar.
  const Case cases[] = {
      {"chosen with Enter", {{VK_DOWN, 0}, {VK_RETURN, '\r'}}, {11}},
      {"left with Esc", {{VK_DOWN, 0}, {VK_ESCAPE, 27}, {VK_ESCAPE, 27}}, {}},
      {"chosen by its letter", {{'F', 'f'}, {'X', 'x'}}, {19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    received().clear();
    display_->feedKey(window_, true, VK_MENU, true);
    display_->feedKey(window_, false, VK_MENU, false);
    // The strokes carry their characters, so one not consumed by the loop would reach the window
    // as WM_CHAR.
    for (const Stroke& s : c.keys) display_->feedKeystroke(window_, s.virtualKey, s.character);
    platform::runPendingMessages();
    EXPECT_EQ(commands(), c.commands);
    for (const auto& r : received())
      EXPECT_NE(r.message, static_cast<UINT>(WM_CHAR)) << "character " << r.wParam;
  }
}

TEST_F(MenuFixture, TheSystemMenuIsGrayedForTheWindowsStateWhenItOpens) {
  struct Case {
    int show;
    std::vector<UINT> enabled;
    std::vector<UINT> grayed;
  };
  // The order matters: the second case restores the window that the first minimized.
  const Case cases[] = {
      {SW_MINIMIZE, {SC_RESTORE, SC_MOVE, SC_MAXIMIZE, SC_CLOSE}, {SC_SIZE, SC_MINIMIZE}},
      {SW_RESTORE, {SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE}, {SC_RESTORE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    ShowWindow(window_, c.show);
    // Minimizing can hand the activation to another window.
    SetActiveWindow(window_);
    platform::runPendingMessages();
    PostMessage(window_, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    platform::runPendingMessages();
    HMENU system = GetSystemMenu(window_, FALSE);
    for (UINT id : c.enabled)
      EXPECT_FALSE(GetMenuState(system, id, MF_BYCOMMAND) & MF_GRAYED) << std::hex << id;
    for (UINT id : c.grayed)
      EXPECT_TRUE(GetMenuState(system, id, MF_BYCOMMAND) & MF_GRAYED) << std::hex << id;
  }
}

// Work done while the loop waits: a timer of a helper window runs it inside the loop.
std::function<void()>& duringLoop() {
  // Lives outside the fixture because helperProcedure is a plain function with no access to the
  // test.
  static std::function<void()> work;
  return work;
}

LRESULT helperProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    // Killed before the work runs: the work may set timer 1 again, and killing it afterwards would
    // stop that new one.
    KillTimer(window, wParam);
    if (duringLoop()) duringLoop()();
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class MenuLoopWhileOpen : public MenuFixture {
 public:
  void SetUp() override {
    MenuFixture::SetUp();
    WNDCLASS helperClass{};
    helperClass.lpfnWndProc = helperProcedure;
    helperClass.lpszClassName = "MenuTestHelper";
    RegisterClass(&helperClass);
    helper_ = CreateWindow("MenuTestHelper", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
    // Creating the helper can move the activation and queue messages; both are dealt with here, so
    // that a test starts with window_ active and an empty record.
    SetActiveWindow(window_);
    platform::runPendingMessages();
    received().clear();
  }
  void TearDown() override {
    // The work captures locals of the test by reference and would outlive them in the static
    // function.
    duringLoop() = nullptr;
    MenuFixture::TearDown();
  }

  // The centre of a bar item in window coordinates.
  POINT barItemCentre(int index) {
    RECT bar = platform::menuBarRect(window_);
    platform::menus::BarLayout layout =
        platform::menus::layoutBar(*platform::menus::findMenu(GetMenu(window_)), bar.right - bar.left, 0);
    // layoutBar counts from the bar's top left, so the bar's place in the window is added: with
    // bar.left 4, an item from 0 to 40 has its centre at 24.
    RECT item = layout.items[static_cast<size_t>(index)];
    return POINT{bar.left + (item.left + item.right) / 2, bar.top + (item.top + item.bottom) / 2};
  }

  // The centre of an item of the innermost open popup, in that popup's coordinates.
  static POINT popupItemCentre(const platform::menus::OpenPopup& open, int index) {
    platform::menus::PopupLayout layout =
        platform::menus::layoutPopup(*platform::menus::findMenu(open.menu), 0);
    RECT item = layout.items[static_cast<size_t>(index)];
    return POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  }

  void whileOpen(std::function<void()> work) {
    duringLoop() = std::move(work);
    // Must be armed before the opening input is run, as the timer fires while the loop waits.
    SetTimer(helper_, 1, 50, nullptr);
  }

  HWND helper_ = 0;
};

TEST_F(MenuLoopWhileOpen, AClickOnTheBarOpensAndAClickOnAnItemChooses) {
  size_t popupsSeen = 0;
  whileOpen([&]() {
    auto popups = platform::menus::openPopups();
    popupsSeen = popups.size();
    // Without a popup the test fails on the count below instead of calling back() on an empty
    // vector.
    if (popups.empty()) return;
    display_->feedClick(popups.back().window, popupItemCentre(popups.back(), 1));
  });
  display_->feedClick(window_, barItemCentre(0));
  platform::runPendingMessages();
  EXPECT_EQ(popupsSeen, 1u);
  EXPECT_EQ(commands(), std::vector<int>{12});
}

TEST_F(MenuLoopWhileOpen, APressDraggedOntoAnItemChoosesItOnRelease) {
  whileOpen([&]() {
    auto popups = platform::menus::openPopups();
    if (popups.empty()) return;
    // Index 3, as the separator at 2 counts as an item.
    POINT exit = popupItemCentre(popups.back(), 3);
    // MK_LBUTTON marks the button as still held; the release comes without it.
    display_->feedMouse(popups.back().window, WM_MOUSEMOVE, exit, MK_LBUTTON);
    display_->feedMouse(popups.back().window, WM_LBUTTONUP, exit, 0);
  });
  display_->feedMouse(window_, WM_LBUTTONDOWN, barItemCentre(0), MK_LBUTTON);
  platform::runPendingMessages();
  EXPECT_EQ(commands(), std::vector<int>{19});
}

TEST_F(MenuLoopWhileOpen, ThePointerRestingOnASubmenuItemKeepsItsSubmenu) {
  // Moves queued together are merged into one, so each comes at its own tick.
  int step = 0;
  whileOpen([&]() {
    auto popups = platform::menus::openPopups();
    if (popups.empty()) return;
    POINT special = popupItemCentre(popups.front(), 2);
    special.x += step;
    display_->feedMouse(popups.front().window, WM_MOUSEMOVE, special, 0);
    // Ticks 1 and 2 arm the timer again and the third clicks outside to end the loop. whileOpen
    // would replace the function that is running, so SetTimer is called directly.
    if (++step < 3)
      SetTimer(helper_, 1, 50, nullptr);
    else
      display_->feedClick(window_, POINT{200, 200});
  });
  display_->feedClick(window_, barItemCentre(1));
  platform::runPendingMessages();
  EXPECT_EQ(step, 3);
  HMENU special = GetSubMenu(GetSubMenu(GetMenu(window_), 1), 2);
  int openings = 0;
  for (const auto& r : received())
    if (r.message == WM_INITMENUPOPUP && r.wParam == special) ++openings;
  EXPECT_EQ(openings, 1) << "opened once, not again at every move";
}

TEST_F(MenuLoopWhileOpen, AClickOutsideOrAnotherActiveWindowClosesTheMenu) {
  struct Case {
    const char* what;
    std::function<void(MenuLoopWhileOpen&)> close;
  };
  const Case cases[] = {
      {"click outside",
       [](MenuLoopWhileOpen& t) {
         t.display_->feedClick(t.window_, POINT{200, 200});
       }},
      {"another window activated", [](MenuLoopWhileOpen& t) { SetActiveWindow(t.helper_); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    received().clear();
    // One of the closings activates the helper, so window_ is made active for the case.
    SetActiveWindow(window_);
    HWND popup = 0;
    whileOpen([&]() {
      auto popups = platform::menus::openPopups();
      // Remembered from inside the loop, since the popup is gone when IsWindow is asked below.
      if (!popups.empty()) popup = popups.back().window;
      c.close(*this);
    });
    PostMessage(window_, WM_SYSCOMMAND, SC_KEYMENU, 'f');
    platform::runPendingMessages();
    EXPECT_NE(popup, 0u) << "the popup was open";
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_FALSE(platform::menus::menuLoopActive());
    EXPECT_EQ(commands(), std::vector<int>{});
  }
}

}  // namespace
