/*
 * Feeds key strokes to the headless display, runs them through a message loop that asks
 * TranslateAccelerator first, and compares the commands the test window received. The accelerator
 * tables are registered as program resources and loaded by name. The tests cover exact matching of
 * modifiers, grayed items and the highlight of the bar item while a command runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/menus/tests/MenuTestSupport.h"

namespace {

using menutest::MenuFixture;
using menutest::received;

// Delete and Insert stand here with several modifier sets, and 31 is reached by two keys, so a
// match that ignores a modifier gives a wrong command.
const ACCEL kKeys[] = {
    {FVIRTKEY | FSHIFT, VK_DELETE, 31},
    {FVIRTKEY | FCONTROL, 'X', 31},
    {FVIRTKEY | FSHIFT, VK_INSERT, 33},
    {FVIRTKEY | FCONTROL, VK_INSERT, 32},
    {FVIRTKEY, VK_INSERT, 35},
    {FVIRTKEY | FALT, VK_INSERT, 362},
    {FVIRTKEY, VK_DELETE, 365},
    {FALT, 's', 1001},
    {FVIRTKEY, VK_F1, 91},
    {0, 'u', 500},
    {FVIRTKEY | FSHIFT | FCONTROL, 'Z', 600},
    {FVIRTKEY | FALT, VK_F4, SC_CLOSE},
};
const NAMEDACCELERATORS kTables[] = {{"KEYS", kKeys, static_cast<int>(sizeof kKeys / sizeof kKeys[0])}};
const RESOURCETABLE kAccelerators = {nullptr, 0, nullptr, 0, kTables, 1, nullptr, 0};

// character is what the key types, 0 where the tests let it type nothing.
struct Stroke {
  UINT virtualKey;
  BYTE character;
  bool shift, control, alt;
};

void press(platform::HeadlessDisplay& display, HWND window, const Stroke& s) {
  // Modifiers go down before the key and come up after it in reverse order. Alt's own release is
  // fed with the flag false, as Alt is no longer held then.
  if (s.alt) display.feedKey(window, true, VK_MENU, true);
  if (s.control) display.feedKey(window, true, VK_CONTROL, s.alt);
  if (s.shift) display.feedKey(window, true, VK_SHIFT, s.alt);
  display.feedKeystroke(window, s.virtualKey, s.character, s.alt);
  if (s.shift) display.feedKey(window, false, VK_SHIFT, s.alt);
  if (s.control) display.feedKey(window, false, VK_CONTROL, s.alt);
  if (s.alt) display.feedKey(window, false, VK_MENU, false);
}

// The program's loop: accelerators first, as the calculator's loop has it.
void runLoop(HWND window, HACCEL table) {
  MSG msg;
  // PeekMessage returns when the queue is empty, so the loop ends once the fed input is used up;
  // GetMessage would wait.
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) break;
    // A translated key must not go on to TranslateMessage, which could make a character of it, or
    // to the window.
    if (TranslateAccelerator(window, table, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

TEST_F(MenuFixture, AcceleratorsMatchTheirModifiersExactly) {
  RegisterResources(&kAccelerators);
  HACCEL table = LoadAccelerators(0, "KEYS");
  ASSERT_NE(table, 0u);
  // 31 is grayed in the test menu and would send nothing, as the next test shows.
  EnableMenuItem(GetMenu(window_), 31, MF_BYCOMMAND | MF_ENABLED);
  struct Case {
    const char* what;
    Stroke stroke;
    std::vector<int> commands;
  };
  // An empty list means that no entry may match. Delete gives 31 with Shift, 365 alone and nothing
  // with Ctrl.
  const Case cases[] = {
      {"Shift+Delete", {VK_DELETE, 0, true, false, false}, {31}},
      {"Delete", {VK_DELETE, 0, false, false, false}, {365}},
      {"Ctrl+Delete has no entry", {VK_DELETE, 0, false, true, false}, {}},
      {"Ctrl+X", {'X', 0x18, false, true, false}, {31}},
      {"Ctrl+Insert", {VK_INSERT, 0, false, true, false}, {32}},
      {"Shift+Insert", {VK_INSERT, 0, true, false, false}, {33}},
      {"Insert", {VK_INSERT, 0, false, false, false}, {35}},
      {"Alt+Insert", {VK_INSERT, 0, false, false, true}, {362}},
      {"Alt+s as a typed character", {'S', 's', false, false, true}, {1001}},
      {"s without Alt", {'S', 's', false, false, false}, {}},
      {"F1", {VK_F1, 0, false, false, false}, {91}},
      {"a plain character entry", {'U', 'u', false, false, false}, {500}},
      {"Ctrl+Shift+Z", {'Z', 0x1A, true, true, false}, {600}},
      {"Ctrl+Z lacks Shift", {'Z', 0x1A, false, true, false}, {}},
      {"a system menu command", {VK_F4, 0, false, false, true}, {0x10000 + SC_CLOSE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    received().clear();
    menutest::menuOpenings() = 0;
    press(*display_, window_, c.stroke);
    runLoop(window_, table);
    EXPECT_EQ(commands(), c.commands);
    EXPECT_EQ(menutest::menuOpenings(), 0) << "releasing Alt after an accelerator leaves the menu bar alone";
    for (const auto& r : received())
      if (r.message == WM_COMMAND) {
        EXPECT_EQ(HIWORD(r.lParam), 1) << "accelerator commands have HIWORD 1";
      }
  }
}

TEST_F(MenuFixture, AnAcceleratorOfAGrayedItemIsNotSent) {
  RegisterResources(&kAccelerators);
  HACCEL table = LoadAccelerators(0, "KEYS");
  // Item 31 is grayed in the test menu; the key is swallowed, nothing is sent.
  press(*display_, window_, {VK_DELETE, 0, true, false, false});
  runLoop(window_, table);
  EXPECT_EQ(commands(), std::vector<int>{});
  EXPECT_EQ(LoadAccelerators(0, "NO_SUCH_TABLE"), 0u);
  // Handed straight to TranslateAccelerator, with a window's handle where a table's belongs.
  MSG msg{window_, WM_KEYDOWN, VK_DELETE, 0, 0, {0, 0}};
  EXPECT_EQ(TranslateAccelerator(window_, window_, &msg), 0) << "an unknown table translates nothing";
}

TEST_F(MenuFixture, TheBarItemIsInvertedWhileTheCommandRunsUnlessFNOINVERT) {
  static const ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'O', 12}, {FVIRTKEY | FCONTROL | FNOINVERT, 'N', 11}};
  static const NAMEDACCELERATORS tables[] = {{"INVERTING", keys, 2}};
  static const RESOURCETABLE resources = {nullptr, 0, nullptr, 0, tables, 1, nullptr, 0};
  RegisterResources(&resources);
  HACCEL table = LoadAccelerators(0, "INVERTING");
  struct Case {
    Stroke stroke;
    int command;
    bool inverted;
  };
  // Ctrl with a letter types its place in the alphabet: O is the fifteenth letter, hence 0x0F, and
  // N the fourteenth, hence 0x0E.
  const Case cases[] = {{{'O', 0x0F, false, true, false}, 12, true},
                        {{'N', 0x0E, false, true, false}, 11, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    received().clear();
    press(*display_, window_, c.stroke);
    runLoop(window_, table);
    EXPECT_EQ(commands(), std::vector<int>{c.command});
    EXPECT_EQ(menutest::barInvertedDuringCommand(), c.inverted);
    // Bar position 0 is the popup that holds both 11 and 12.
    EXPECT_FALSE(GetMenuState(GetMenu(window_), 0, MF_BYPOSITION) & MF_HILITE)
        << "and shown plain afterwards";
  }
}

}  // namespace
