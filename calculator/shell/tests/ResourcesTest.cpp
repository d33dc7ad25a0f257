/*
 * Registers the calculator's resources and checks the tables themselves: the menu tree, the dialog
 * templates of the bars, the accelerators and the icon. The menu is loaded and read back through
 * the menu functions, while the others are found by name and their fields read directly. Ids are
 * written out as numbers, because menu commands and key codes are sent and received by these
 * values.
 */
#include <gtest/gtest.h>

#include <string>

#include "calculator/resources/CalculatorResources.h"
#include "platform/kernel/Resources.h"
#include "windows.h"

namespace {

// The resources are cleared on both sides of a test, so registration starts from an empty store
// and nothing is left for tests that follow in the same program.
class ResourcesTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::clearResources();
    resources::registerCalculatorResources();
  }
  void TearDown() override { platform::clearResources(); }
};

// Items of a menu level as "text/id/flags" lines; popups show "popup" for the id.
std::string describe(HMENU menu) {
  std::string out;
  for (int position = 0; position < GetMenuItemCount(menu); ++position) {
    const bool popup = GetSubMenu(menu, position) != 0;
    // A popup's state carries its item count in the high byte.
    UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
    // Without this the count could pass for a flag: File has nine entries, which puts 0x900 into
    // the state, and that contains MF_SEPARATOR, 0x800. The popup would be listed as a line.
    if (popup) state &= 0xFF;
    if (state & MF_SEPARATOR) {
      out += "-\n";
      continue;
    }
    char text[64] = {};
    GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    out += text;
    // A popup has no command id to print, so the word takes its place and its items are described
    // by a call of their own.
    out += popup ? std::string("/popup") : "/" + std::to_string(GetMenuItemID(menu, position));
    if (state & MF_GRAYED) out += "/grayed";
    out += "\n";
  }
  return out;
}

}  // namespace

TEST_F(ResourcesTest, MenuLoadsWithEveryItemInItsPlace) {
  HMENU bar = LoadMenu(1, "SR_MENU");
  ASSERT_NE(bar, 0u);
  EXPECT_EQ(describe(bar), "&File/popup\n&Edit/popup\n&Configure/popup\n&Help/popup\n");
  EXPECT_EQ(describe(GetSubMenu(bar, 0)),
            "&New/11\n&Open.../12\n&Clear/13\n&Save/14\nSave &As.../15\n-\n&Print/16\n-\nE&xit/19\n");
  HMENU edit = GetSubMenu(bar, 1);
  EXPECT_EQ(describe(edit),
            "Cu&t\tShift+Del/31/grayed\n&Copy\tCtrl+Ins/32/grayed\n&Paste\tShift+Ins/33\n"
            "&Delete\tCtrl+Del/34/grayed\n-\n&New Line\tIns/35\n&Special/popup\n-\nSelect &All/39\n");
  // Positions count the separators too: Special comes after four items, a line and New Line, which
  // makes it number 6.
  EXPECT_EQ(describe(GetSubMenu(edit, 6)),
            "&Use Paste\tCtrl+U/364\n-\n&Copy Only Numbers/361/grayed\n&Paste Only Numbers/363\n-\n"
            "C&opy Entry\tAlt+Ins/362\nC&lear Entry\tDel/365\n");
  HMENU configure = GetSubMenu(bar, 2);
  EXPECT_EQ(describe(configure),
            "&Components/popup\n&Decimals/popup\nS&yntax/popup\n&Units/popup\n-\n&Negatives Red/23\n"
            "Always On &Top/22\n-\n&Save Settings/29\n");
  EXPECT_EQ(describe(GetSubMenu(configure, 0)),
            "&Tape.../211\n&Memory/213\n&Statistics/212\n&Functions/215\nT&rigonometry/216\nF&inance/214\n"
            "&Number Pad/217\n");
  HMENU decimals = GetSubMenu(configure, 1);
  EXPECT_EQ(describe(decimals), "&Number/popup\n&Auto Insert/259\n");
  EXPECT_EQ(
      describe(GetSubMenu(decimals, 0)),
      "As &Needed/251\n        &0/252\n        &1/253\n        &2/254\n        &3/255\n        &4/256\n");
  EXPECT_EQ(describe(GetSubMenu(configure, 2)), "&Calculator/261\n&Sumora/262\n&RPN/263\n");
  HMENU units = GetSubMenu(configure, 3);
  EXPECT_EQ(describe(units), "&Decimal/241\n&Time/popup\n");
  EXPECT_EQ(describe(GetSubMenu(units, 1)),
            "&Seconds/2421\n&Minutes/2422\n&Hours/2423\n&Days/2424\n&Years/2425\n");
  EXPECT_EQ(
      describe(GetSubMenu(bar, 3)),
      "&Getting Started.../92\n&Benefits.../93\n&Procedures.../94\n&Menu Commands.../95\n&Keyboard.../96\n-\n"
      "&About.../99\n");
  // Destroying the bar destroys its popups with it, so the handles from GetSubMenu are not freed
  // one by one.
  DestroyMenu(bar);
}

// Every control of a bar lies inside the bar, and no two controls overlap except the memory
// indicator inside its frame: a mistyped position would show as a hidden or clipped button.
TEST_F(ResourcesTest, BarControlsFitTheirBarsWithoutOverlapping) {
  struct Row {
    const char* name;
    int height;
    int controls;
  };
  const Row rows[] = {{"NUMPAD", 54, 22}, {"MEMBAR", 12, 6},  {"STATBAR", 12, 5},
                      {"FUNCBAR", 12, 5}, {"TRIGBAR", 23, 9}, {"FINBAR", 12, 5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DLGTEMPLATE* bar = platform::findDialogTemplate(row.name);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->style, static_cast<DWORD>(WS_CHILD));
    EXPECT_EQ(bar->cx, 108);
    EXPECT_EQ(bar->cy, row.height);
    // The count is asserted, not just expected: the loops below run up to itemCount, and a missing
    // control would otherwise pass them unnoticed.
    ASSERT_EQ(bar->itemCount, row.controls);
    for (int i = 0; i < bar->itemCount; ++i) {
      const DLGITEMTEMPLATE& a = bar->items[i];
      EXPECT_GE(a.x, 0) << a.id;
      EXPECT_GE(a.y, 0) << a.id;
      // The right and bottom edges lie just outside a control, so a control may end exactly at 108
      // or at the bar's height.
      EXPECT_LE(a.x + a.cx, 108) << a.id;
      EXPECT_LE(a.y + a.cy, row.height) << a.id;
      // Starting at i + 1 compares each pair once and no control with itself.
      for (int j = i + 1; j < bar->itemCount; ++j) {
        const DLGITEMTEMPLATE& b = bar->items[j];
        // 1000 is the id of the indicator, the one control allowed to lie over another.
        if (a.id == 1000 || b.id == 1000) continue;
        // Two rectangles are apart if one ends where the other begins, or earlier, in either
        // direction. Touching is allowed: a control at x 0 with width 20 and one at x 20 do not
        // overlap.
        const bool apart = a.x + a.cx <= b.x || b.x + b.cx <= a.x || a.y + a.cy <= b.y || b.y + b.cy <= a.y;
        EXPECT_TRUE(apart) << a.id << " and " << b.id;
      }
    }
  }
}

// A button's control id is the key code it sends, so its caption must name that key.
TEST_F(ResourcesTest, BarButtonsCarryTheKeyCodesOfTheirCaptions) {
  struct Row {
    const char* bar;
    int id;
    const char* caption;
  };
  // The ids below 1000 are character codes: 61 is '=', 46 is '.', 83 is 'S' and 120 is 'x'. Those
  // of the trigonometry bar lie above 1000, outside the character codes, and are the same numbers
  // its Alt accelerators send.
  const Row rows[] = {
      {"NUMPAD", 126, "+/-"},   {"NUMPAD", 120, "x"},    {"NUMPAD", 12, "CE"},      {"NUMPAD", 27, "C"},
      {"NUMPAD", 8, "<-"},      {"NUMPAD", 115, "S"},    {"NUMPAD", 46, "."},       {"NUMPAD", 61, "="},
      {"MEMBAR", 83, "MS"},     {"MEMBAR", 82, "MR"},    {"MEMBAR", 67, "MC"},      {"MEMBAR", 65, "M+"},
      {"STATBAR", 109, "Su&m"}, {"STATBAR", 117, "Use"}, {"FUNCBAR", 94, "X^Y"},    {"FUNCBAR", 113, "S&qrt"},
      {"FINBAR", 68, "Dflt"},   {"FINBAR", 73, "Inv"},   {"TRIGBAR", 1009, "H&yp"}, {"TRIGBAR", 1007, "Ln"},
  };
  for (const Row& row : rows) {
    const DLGTEMPLATE* bar = platform::findDialogTemplate(row.bar);
    ASSERT_NE(bar, nullptr) << row.bar;
    // This text stays if no control has the id, so a failure shows a missing button apart from a
    // wrong caption.
    std::string caption = "(none)";
    for (int i = 0; i < bar->itemCount; ++i)
      if (bar->items[i].id == row.id) caption = bar->items[i].text;
    EXPECT_EQ(caption, row.caption) << row.bar << " " << row.id;
  }
}

TEST_F(ResourcesTest, EveryNamedResourceIsFound) {
  // Names are looked up while the program runs, so a misspelt one would still compile and show
  // itself only when the dialog is opened.
  for (const char* name : {"ABOUT_DLG", "FILE_DLG", "HIST_CONFIG_DLG"})
    EXPECT_NE(platform::findDialogTemplate(name), nullptr) << name;
  const NAMEDACCELERATORS* keys = platform::findAccelerators("KEYS");
  ASSERT_NE(keys, nullptr);
  // As many as the rows of the accelerator test in KeystrokeTest.cpp, which presses them one by
  // one; a new accelerator needs a row there as well.
  EXPECT_EQ(keys->entryCount, 21);
  const ICONTEMPLATE* icon = platform::findIcon("APP_ICON");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width, 32);
  EXPECT_EQ(icon->height, 32);
  // Premultiplied: no colour channel exceeds its alpha, and the drawing is neither empty nor full.
  int opaque = 0;
  for (int i = 0; i < 32 * 32; ++i) {
    const uint32_t pixel = icon->pixels[i];
    const uint32_t alpha = pixel >> 24;
    // Alpha sits in the top byte with the three colours below it. A half transparent white pixel,
    // for example, is 0x80808080 in this form; 0x80FFFFFF would fail here.
    EXPECT_LE((pixel >> 16) & 0xFF, alpha);
    EXPECT_LE((pixel >> 8) & 0xFF, alpha);
    EXPECT_LE(pixel & 0xFF, alpha);
    if (alpha == 0xFF) ++opaque;
  }
  // Of 1024 pixels more than 300 must be fully opaque but not all of them; partly transparent ones
  // are not counted.
  EXPECT_GT(opaque, 300);
  EXPECT_LT(opaque, 32 * 32);
}
