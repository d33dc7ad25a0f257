#include <gtest/gtest.h>

#include <cstdint>

#include "platform/gdi/DeviceContext.h"
#include "platform/user/menus/StandardIcons.h"
#include "platform/user/menus/tests/MenuTestSupport.h"

namespace {

using menutest::MenuFixture;

TEST_F(MenuFixture, SetCursorTellsTheDisplayAndReturnsThePreviousCursor) {
  HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  HCURSOR wait = LoadCursor(0, IDC_WAIT);
  ASSERT_NE(arrow, 0u);
  ASSERT_NE(wait, 0u);
  EXPECT_NE(arrow, wait);
  EXPECT_EQ(LoadCursor(0, IDC_ARROW), arrow) << "a standard cursor is one handle";
  EXPECT_EQ(LoadCursor(0, "NO_SUCH_CURSOR"), 0u);
  HCURSOR before = SetCursor(wait);
  EXPECT_EQ(display_->cursor(), IDC_WAIT);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(SetCursor(arrow), wait);
  EXPECT_EQ(display_->cursor(), IDC_ARROW);
  EXPECT_EQ(SetCursor(window_), arrow) << "an unknown handle changes nothing";
  EXPECT_EQ(GetCursor(), arrow);
  SetCursor(before);
}

TEST_F(MenuFixture, IconsComeFromTheProgramsTableOrTheSystemAndAreDrawn) {
  // A 2x2 icon: opaque red, transparent, opaque blue, half-transparent green (premultiplied).
  static const uint32_t pixels[] = {0xFFFF0000, 0x00000000, 0xFF0000FF, 0x80008000};
  static const ICONTEMPLATE tiny = {2, 2, pixels};
  static const NAMEDICON icons[] = {{"APP_ICON", &tiny}};
  static const RESOURCETABLE table = {nullptr, 0, nullptr, 0, nullptr, 0, icons, 1};
  RegisterResources(&table);
  HICON app = LoadIcon(0, "app_icon");
  ASSERT_NE(app, 0u) << "names are found without regard to case";
  EXPECT_EQ(LoadIcon(0, "APP_ICON"), app);
  EXPECT_EQ(LoadIcon(0, "NO_SUCH_ICON"), 0u);
  for (LPCSTR standard : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
    HICON icon = LoadIcon(0, standard);
    EXPECT_NE(icon, 0u);
    const ICONTEMPLATE* drawing = platform::menus::iconTemplate(icon);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->width, 32);
    EXPECT_EQ(drawing->height, 32);
  }
  EXPECT_NE(LoadIcon(0, IDI_HAND), LoadIcon(0, IDI_QUESTION));

  HDC dc = platform::gdi::createRecordingDC(4, 4);
  EXPECT_TRUE(DrawIcon(dc, 1, 1, app));
  EXPECT_FALSE(DrawIcon(dc, 0, 0, window_));
  EXPECT_FALSE(DrawIcon(window_, 0, 0, app)) << "no DC, no drawing";
  platform::gdi::destroyDeviceContext(dc);
}

}  // namespace
