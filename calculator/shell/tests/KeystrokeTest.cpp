/*
 * Drives a running calculator through keys, menu commands and button clicks, then checks the
 * entry, bars, tape and focus. Apart from the key translation check, the tests call start() before
 * they send input, and pump() after input that is only queued. Two window classes and a display
 * class record what passes through them before handing it on to their base, because a flash or a
 * locked command leaves nothing to see in the final state. The windows write to vectors of this
 * file, which a test clears just before the input it is about.
 */
#include "ShellFixture.h"

#include <cairo.h>

#include <memory>

#include "calculator/shell/Commands.h"

namespace {

// A main window that notes which windows took the focus from it: a flash leaves no other trace.
std::vector<HWND> focusTakers;

class FocusRecordingWindow : public CalculatorWindow {
 public:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    // WM_KILLFOCUS names in wParam the window that receives the focus, so the list tells where it
    // went and in which order.
    if (message == WM_KILLFOCUS) focusTakers.push_back(static_cast<HWND>(wParam));
    return CalculatorWindow::handleMessage(message, wParam, lParam);
  }
};

// A headless display that notes, at every present that covers it, the colour of one pixel of
// the main window: what the user saw there, picture by picture.
class PixelWatchingDisplay : public platform::HeadlessDisplay {
 public:
  void present(HWND window, cairo_surface_t* image, const RECT& dirty) override {
    // A present that does not cover the pixel is left out; the list then holds one colour per
    // picture drawn at that spot. While watchedWindow is 0 nothing is recorded.
    if (window == watchedWindow && PtInRect(&dirty, watched)) {
      // Cairo must finish pending drawing before the pixels are read directly. The stride counts
      // bytes, so the row is found through the byte pointer first and only then indexed as 32-bit
      // pixels. The mask drops the top byte and leaves the colour.
      cairo_surface_flush(image);
      const unsigned char* row =
          cairo_image_surface_get_data(image) + watched.y * cairo_image_surface_get_stride(image);
      seen.push_back(reinterpret_cast<const uint32_t*>(row)[watched.x] & 0xFFFFFF);
    }
    HeadlessDisplay::present(window, image, dirty);
  }
  HWND watchedWindow = 0;
  POINT watched{};
  std::vector<uint32_t> seen;
};

}  // namespace

// The first six rows are translated and the rest pass unchanged. Case matters: 'p' becomes '%'
// while 'P' stays 'P'.
TEST(MapKey, TranslatesTheTypedCharactersTheEngineKnowsOtherwise) {
  struct Row {
    uint16_t typed;
    uint16_t key;
  };
  const Row rows[] = {{10, 's'},  {13, '='},  {'*', 'x'}, {',', '.'}, {';', ':'}, {'p', '%'},
                      {'7', '7'}, {'x', 'x'}, {'s', 's'}, {'P', 'P'}, {27, 27},   {8, 8}};
  for (const Row& row : rows) EXPECT_EQ(CalculatorWindow::mapKey(row.typed), row.key) << row.typed;
}

TEST_F(ShellTest, TypedCharactersReachTheEngineTranslated) {
  start();
  type("6*7\r");
  EXPECT_EQ(entry(), "42");
  // The string is in two pieces because a hex escape takes in all hex digits that follow it;
  // written as one, the '1' would become part of the escape instead of a typed character.
  type(
      "\x1b"
      "1,5");
  EXPECT_EQ(entry(), "1.5");  // ',' is the point
  display->clearBeeps();
  type(";");
  EXPECT_EQ(entry(), "1.5");  // ';' is ':', which a decimal entry refuses
  EXPECT_EQ(display->beepCount(), 1);
}

TEST_F(ShellTest, EnterFlashesTheEqualsButtonAndGivesTheFocusBack) {
  start<FocusRecordingWindow>();
  HWND pad = window->numberPadBar().dialog();
  type("2+3");
  focusTakers.clear();
  type("\r");
  // Exactly one entry: the main window lost the focus once, to the button whose control id is the
  // code of '='. The checks below show that the focus came back and the button was released.
  EXPECT_EQ(focusTakers, std::vector<HWND>{GetDlgItem(pad, '=')});
  EXPECT_EQ(GetFocus(), main());
  EXPECT_EQ(entry(), "5");
  EXPECT_EQ(SendMessage(GetDlgItem(pad, '='), BM_GETSTATE, 0, 0) & BST_PUSHED, 0);

  // With the pad hidden the key still counts, and nothing takes the focus.
  menuCommand(217);
  focusTakers.clear();
  type("7");
  EXPECT_TRUE(focusTakers.empty());
  EXPECT_EQ(entry(), "7");
}

TEST_F(ShellTest, TheCommandLockSilencesKeysMenusAndExit) {
  start();
  type("12");
  // The low word of lParam sets the lock, 1 for on and 0 for off.
  SendMessage(main(), WM_COMMAND, LOCK_COMMAND, MAKELPARAM(1, 0));
  type("3");
  menuCommand(213);
  menuCommand(262);
  menuCommand(19);
  // Pressing a bar button arrives as KEY_COMMAND with the key code in lParam, a path besides
  // typing that the lock must stop as well. The checks after it show that 213 did not hide the
  // memory bar, 262 did not replace 261, and 19 did not close the window.
  SendMessage(main(), WM_COMMAND, KEY_COMMAND, MAKELPARAM('9', 0));
  EXPECT_EQ(entry(), "12");
  EXPECT_TRUE(checked(213));
  EXPECT_TRUE(checked(261));
  EXPECT_TRUE(IsWindow(main()));

  SendMessage(main(), WM_COMMAND, LOCK_COMMAND, MAKELPARAM(0, 0));
  type("3");
  EXPECT_EQ(entry(), "123");
}

TEST_F(ShellTest, BarButtonsSendTheirKeyCodes) {
  start();
  type("5");
  click(GetDlgItem(window->numberPadBar().dialog(), 126));  // "+/-"
  EXPECT_EQ(entry(), "-5");
  // The click must leave the focus with the main window, or the characters typed next would go to
  // the button.
  EXPECT_EQ(GetFocus(), main());
  click(GetDlgItem(window->numberPadBar().dialog(), 'x'));
  type("2=");
  EXPECT_EQ(entry(), "-10");
}

TEST_F(ShellTest, DeleteClearsTheEntryEvenWithTheNumberPadHidden) {
  start();
  menuCommand(217);
  type("1+77");
  display->feedKeystroke(main(), VK_DELETE, 0);
  pump();
  EXPECT_EQ(entry(), "0");
  // Delete took away 77 but not the pending "1+", so 3 completes the sum to 4.
  type("3=");
  EXPECT_EQ(entry(), "4");
}

TEST_F(ShellTest, TrigStateKeysWorkWithTheBarHiddenAndShowOnItsReturn) {
  start();
  menuCommand(216);
  ASSERT_EQ(window->trigBar().dialog(), 0u);
  // The last argument holds Alt down. The bar has no dialog now, so angle mode and inverse are
  // kept in the bar object, and the dialog made later must set its buttons from them.
  display->feedKeystroke(main(), 'R', 'r', true);
  pump();
  EXPECT_EQ(window->trigBar().angleMode, 1005);
  display->feedKeystroke(main(), 'D', 'd', true);
  display->feedKeystroke(main(), 'I', 'i', true);
  pump();
  EXPECT_EQ(window->trigBar().angleMode, 1004);
  EXPECT_EQ(window->trigBar().inverse, 1);

  menuCommand(216);
  HWND bar = window->trigBar().dialog();
  ASSERT_NE(bar, 0u);
  EXPECT_EQ(IsDlgButtonChecked(bar, 1004), 1u);
  EXPECT_EQ(IsDlgButtonChecked(bar, 1008), 1u);
  EXPECT_EQ(IsDlgButtonChecked(bar, 1009), 0u);
}

TEST_F(ShellTest, ClickingInvTogglesTheModifierWithoutReachingTheEngine) {
  start();
  type("25");
  click(GetDlgItem(window->trigBar().dialog(), 1008));
  EXPECT_EQ(window->trigBar().inverse, 1);
  EXPECT_EQ(IsDlgButtonChecked(window->trigBar().dialog(), 1008), 1u);
  EXPECT_EQ(entry(), "25");
  type("0");
  EXPECT_EQ(entry(), "250");  // still the same entry: nothing reached the engine
  // takeInverse hands out the modifier and clears it in one step, so it serves one function, and
  // the button loses its check mark with it.
  EXPECT_EQ(window->trigBar().takeInverse(), 1);
  EXPECT_EQ(IsDlgButtonChecked(window->trigBar().dialog(), 1008), 0u);
}

TEST_F(ShellTest, MemoryIndicatorFollowsStoreAndClearAndSurvivesHiding) {
  start();
  // The handle is read from the bar at each call, because hiding and showing the bar replaces the
  // indicator window.
  auto shown = [&] {
    char text[8] = {};
    GetWindowText(window->memoryBar().indicator, text, sizeof text);
    return std::string(text);
  };
  EXPECT_EQ(shown(), "");
  type("0S");  // MS with 0 still marks the memory
  EXPECT_EQ(shown(), "M");
  menuCommand(213);
  EXPECT_EQ(window->memoryBar().indicator, 0u);
  menuCommand(213);
  EXPECT_NE(window->memoryBar().indicator, 0u);
  EXPECT_EQ(shown(), "M");
  type("C");
  EXPECT_EQ(shown(), "");
}

TEST_F(ShellTest, TabMovesTheFocusIntoTheTapeAndTypingThereStillCounts) {
  start();
  type("4+4=");
  type("\t");
  HWND list = window->tape().handle();
  EXPECT_EQ(GetFocus(), list);
  // The character is typed while the list box has the focus; it must still reach the entry and
  // bring the focus back to the main window.
  type("9");
  EXPECT_EQ(GetFocus(), main());
  EXPECT_EQ(entry(), "9");

  // The tape hands the focus back by posting FOCUS_COMMAND.
  SetFocus(list);
  PostMessage(main(), WM_COMMAND, FOCUS_COMMAND, 0);
  pump();
  EXPECT_EQ(GetFocus(), main());
}

namespace {

std::vector<UINT> commandsSeen;

class CommandRecordingWindow : public CalculatorWindow {
 public:
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Key codes are left out so that the list holds menu and accelerator commands. Recording comes
    // before the base class, so a command that the lock then stops is still seen.
    if (message == WM_COMMAND && LOWORD(wParam) != KEY_COMMAND) commandsSeen.push_back(LOWORD(wParam));
    return CalculatorWindow::handleMessage(message, wParam, lParam);
  }
};

}  // namespace

TEST_F(ShellTest, AcceleratorsGiveTheirCommands) {
  start<CommandRecordingWindow>();
  commandsSeen.clear();
  // A grayed item's accelerator sends nothing, as its menu item would.
  display->feedKey(main(), true, VK_CONTROL);
  display->feedKeystroke(main(), VK_DELETE, 0);
  display->feedKey(main(), false, VK_CONTROL);
  pump();
  EXPECT_TRUE(commandsSeen.empty());

  // Nothing changes state for good: the lock keeps the commands from acting.
  SendMessage(main(), WM_COMMAND, LOCK_COMMAND, MAKELPARAM(1, 0));
  // These items must be enabled by hand, since a grayed item's accelerator sends nothing, as just
  // shown, and its row would find an empty list.
  for (UINT id : {31u, 32u, 33u, 34u, 361u, 363u, 364u})
    EnableMenuItem(shell::menuBar, id, MF_BYCOMMAND | MF_ENABLED);
  struct Row {
    UINT modifier;  // VK_SHIFT, VK_CONTROL or 0
    bool alt;
    UINT virtualKey;
    BYTE character;
    UINT command;
  };
  // With Ctrl, a letter arrives as its control character, the letter's place in the alphabet: X is
  // 24, C is 3, V is 22 and U is 21.
  const Row rows[] = {
      {VK_SHIFT, false, VK_DELETE, 0, 31},
      {VK_CONTROL, false, 'X', 24, 31},
      {VK_CONTROL, false, VK_INSERT, 0, 32},
      {VK_CONTROL, false, 'C', 3, 32},
      {VK_SHIFT, false, VK_INSERT, 0, 33},
      {VK_CONTROL, false, 'V', 22, 33},
      {VK_CONTROL, false, VK_DELETE, 0, 34},
      {0, false, VK_INSERT, 0, 35},
      {VK_CONTROL, false, 'U', 21, 364},
      {0, true, VK_INSERT, 0, 362},
      {0, false, VK_DELETE, 0, 365},
      {0, true, 'S', 's', 1001},
      {0, true, 'O', 'o', 1002},
      {0, true, 'T', 't', 1003},
      {0, true, 'D', 'd', 1004},
      {0, true, 'R', 'r', 1005},
      {0, true, 'P', 'p', 1006},
      {0, true, 'L', 'l', 1007},
      {0, true, 'I', 'i', 1008},
      {0, true, 'Y', 'y', 1009},
      {0, false, VK_F1, 0, 91},
  };
  for (const Row& row : rows) {
    commandsSeen.clear();
    // The modifier is pressed and released around the keystroke, because the accelerator is
    // matched against the keys held down. Alt goes with the keystroke itself instead. Comparing
    // the whole list also catches a command sent twice.
    if (row.modifier) display->feedKey(main(), true, row.modifier);
    display->feedKeystroke(main(), row.virtualKey, row.character, row.alt);
    if (row.modifier) display->feedKey(main(), false, row.modifier);
    pump();
    EXPECT_EQ(commandsSeen, std::vector<UINT>{row.command}) << row.virtualKey << " with " << row.modifier;
  }
}

// Drawing reaches the screen once the program waits, but a flash is seen: the pressed look
// is presented before the released one, which stays.
TEST_F(ShellTest, TheFlashShowsThePressedLookThenTheReleasedOne) {
  auto watching = std::make_unique<PixelWatchingDisplay>();
  PixelWatchingDisplay* watcher = watching.get();
  // installDisplay takes over the object, so the plain pointer is kept for reading the colours.
  // This must come before start() so that the window is presented on this display, and the
  // fixture's own pointer must follow because the input helpers use it.
  platform::installDisplay(std::move(watching));
  display = watcher;
  start();
  HWND button = GetDlgItem(window->numberPadBar().dialog(), '=');
  RECT main{}, face{};
  GetWindowRect(shell::mainWindow, &main);
  GetWindowRect(button, &face);
  // Just inside the border, where the bevel is light when released and dark when pressed.
  watcher->watchedWindow = shell::mainWindow;
  // Presented pictures are of the whole main window, so the button's screen position is made
  // relative to that window's corner, plus one pixel to step over the border.
  watcher->watched = POINT{face.left - main.left + 1, face.top - main.top + 1};
  type("2+3\r");
  ASSERT_GE(watcher->seen.size(), 2u);
  const uint32_t released = watcher->seen.back();
  EXPECT_NE(watcher->seen.front(), released) << "the pressed look was presented first";
  // The first Enter supplied the released colour for comparison. The second starts with an empty
  // list, so its first picture must differ from that colour and its last must equal it.
  watcher->seen.clear();
  type("\r");
  ASSERT_GE(watcher->seen.size(), 2u);
  EXPECT_NE(watcher->seen.front(), released);
  EXPECT_EQ(watcher->seen.back(), released) << "the released look stays";
  EXPECT_EQ(entry(), "5");
}
