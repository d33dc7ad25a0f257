// The X display's pure conversions: keysyms to virtual keys, titles to Latin-1, icons to
// _NET_WM_ICON and screen sizes to densities.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "platform/display/x11/X11Keys.h"
#include "platform/display/x11/X11Text.h"

namespace platform::x11 {
namespace {

// Either case of a letter gives the capital's code, and left and right modifiers share one code.
// Keypad keys follow the keysym, so XK_KP_End (Num Lock off) is VK_END, not a numpad digit. A
// result of 0 means no virtual key.
TEST(X11Keys, KeysymsMapToTheVirtualKeysOfTheirKeys) {
  struct Row {
    unsigned long keysym;
    UINT virtualKey;
  } rows[] = {
      {XK_a, 'A'},
      {XK_Z, 'Z'},
      {XK_0, '0'},
      {XK_9, '9'},
      {XK_F1, VK_F1},
      {XK_F12, VK_F12},
      {XK_KP_0, VK_NUMPAD0},
      {XK_KP_9, VK_NUMPAD9},
      {XK_KP_End, VK_END},
      {XK_KP_Decimal, VK_DECIMAL},
      {XK_KP_Delete, VK_DELETE},
      {XK_KP_Enter, VK_RETURN},
      {XK_ISO_Left_Tab, VK_TAB},
      {XK_Alt_R, VK_MENU},
      {XK_Control_R, VK_CONTROL},
      {XK_Shift_R, VK_SHIFT},
      {XK_Prior, VK_PRIOR},
      {XK_Next, VK_NEXT},
      // Keys the programs have no virtual key for.
      {XK_comma, 0},
      {XK_odiaeresis, 0},
      {XK_dead_acute, 0},
      {XK_F13, 0},
      {0, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(virtualKeyForKeysym(row.keysym), row.virtualKey) << std::hex << row.keysym;
  }
}

TEST(X11Text, Latin1TitlesAndTheOnesThatAreNot) {
  EXPECT_EQ(latin1FromUtf8("Maevo's Sumora"), "Maevo's Sumora");
  // Two-byte sequences fold into one byte: C3 A9 is U+00E9, so E9. A hex escape swallows following
  // hex digits, so take care when changing the letters after one.
  EXPECT_EQ(latin1FromUtf8("\xC3\xA9t\xC3\xA9 \xC2\xA0"), "\xE9t\xE9 \xA0");
  // U+20AC lies above U+00FF, so the whole conversion yields nullopt rather than a substitute
  // character.
  EXPECT_EQ(latin1FromUtf8("\xE2\x82\xAC"), std::nullopt);
  EXPECT_EQ(latin1FromUtf8("\xC3"), std::nullopt) << "cut off";
  // 0x41 is no continuation byte (80 to BF).
  EXPECT_EQ(latin1FromUtf8("\xC3\x41"), std::nullopt) << "malformed";
}

TEST(X11Text, IconPixelsLoseTheirPremultiplication) {
  const uint32_t pixels[] = {0xFF102030, 0x80400000, 0x00000000, 0x40404040};
  std::vector<unsigned long> icon = netWmIcon(2, 2, pixels);
  // Width and height come first, then one element per ARGB pixel: 2 + 2 * 2 = 6.
  ASSERT_EQ(icon.size(), 6u);
  EXPECT_EQ(icon[0], 2u);
  EXPECT_EQ(icon[1], 2u);
  EXPECT_EQ(icon[2], 0xFF102030u);
  // Red 0x40 at alpha 0x80 is 64 * 255 / 128 = 127.5, rounded up to 0x80.
  EXPECT_EQ(icon[3], 0x80800000u);
  // Alpha 0 must not become a divisor; the pixel stays zero.
  EXPECT_EQ(icon[4], 0x00000000u);
  EXPECT_EQ(icon[5], 0x40FFFFFFu);
  EXPECT_TRUE(netWmIcon(0, 5, pixels).empty());
}

// Without a usable setting, pixels * 25.4 / millimetres goes to the nearest multiple of 24, at
// least 96: 3840 over 600 mm is 162.6, nearer 168 than 144. A usable setting skips the steps, so
// 110.4 gives 110.
TEST(X11Text, DensityRoundsToWindowsStepsUnlessTheUserSetIt) {
  struct Row {
    const char* xftDpi;
    int pixels;
    int millimetres;
    int dpi;
  } rows[] = {
      {"", 1280, 0, 96},                                   // size unknown
      {"", 1280, 338, 96},                                 // 96.2
      {"", 1920, 527, 96},                                 // 92.5: a common monitor
      {"", 1920, 476, 96},                                 // 102.4
      {"", 2560, 527, 120},                                // 123
      {"", 3840, 600, 168},                                // 162.6
      {"", 3840, 344, 288},                                // 283.5: a dense laptop panel
      {"", 1024, 2000, 96},                                // nonsense size: never below normal
      {"144", 1280, 338, 144},                             // the user's choice holds exactly
      {"110.4", 1280, 338, 110}, {"abc", 2560, 527, 120},  // unreadable: the size decides
      {"9999", 1280, 338, 96},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(dotsPerInchFrom(row.xftDpi, row.pixels, row.millimetres), row.dpi)
        << row.xftDpi << " " << row.pixels << "/" << row.millimetres;
  }
}

}  // namespace
}  // namespace platform::x11
