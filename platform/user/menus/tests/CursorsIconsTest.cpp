/*
 * Checks cursors and icons from loading by name to what the display or a DC ends up holding. Icons
 * are drawn into a small recording DC and read back pixel by pixel from its Cairo image, or taken
 * from the headless display's record of a top-level window. Tests for dense screens install a
 * display of 192 dpi, where an icon is expected at twice its size.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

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
  // Kept and set again at the end, so that the cursor is left as it was found.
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

  // The icon is 2x2 and goes to (1, 1), which leaves a border of one pixel to show drawing outside
  // it.
  HDC dc = platform::gdi::createRecordingDC(4, 4);
  RECT all{0, 0, 4, 4};
  platform::gdi::fillSolid(dc, all, RGB(255, 255, 255));
  EXPECT_TRUE(DrawIcon(dc, 1, 1, app));
  // A window's handle is neither an icon nor a DC, so both calls must refuse it.
  EXPECT_FALSE(DrawIcon(dc, 0, 0, window_));
  EXPECT_FALSE(DrawIcon(window_, 0, 0, app)) << "no DC, no drawing";
  // Read back as the DC's image holds it: the icon at (1,1), its transparent pixel showing the
  // white below and its half-transparent green blended with it; nothing drawn outside.
  cairo_surface_t* image = platform::gdi::surfaceOf(dc);
  ASSERT_NE(image, nullptr);
  // Cairo may hold back drawing; the flush brings it into the image before its bytes are read.
  cairo_surface_flush(image);
  // Rows are stride bytes apart, which can be more than 4 times the width. The mask drops the top
  // byte, leaving 0xRRGGBB.
  auto pixel = [&](int x, int y) {
    uint32_t value = 0;
    std::memcpy(&value,
                cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image) + x * 4,
                sizeof value);
    return value & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(1, 1), 0xFF0000u);
  EXPECT_EQ(pixel(2, 1), 0xFFFFFFu);
  EXPECT_EQ(pixel(1, 2), 0x0000FFu);
  // Alpha 0x80 lets 127 of the white's 255 through; added to the premultiplied 00 80 00 this gives
  // 7F FF 7F.
  EXPECT_EQ(pixel(2, 2), 0x7FFF7Fu);
  EXPECT_EQ(pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(pixel(3, 3), 0xFFFFFFu);
  platform::gdi::destroyDeviceContext(dc);
}

TEST_F(MenuFixture, IconsGrowWithADenseScreen) {
  static const uint32_t pixels[] = {0xFFFF0000, 0x00000000, 0xFF0000FF, 0xFF00FF00};
  static const ICONTEMPLATE tiny = {2, 2, pixels};
  static const NAMEDICON icons[] = {{"APP_ICON", &tiny}};
  static const RESOURCETABLE table = {nullptr, 0, nullptr, 0, nullptr, 0, icons, 1};
  RegisterResources(&table);
  HICON app = LoadIcon(0, "APP_ICON");
  // The icon was loaded before this, so a handle from the earlier display must draw at the new
  // scale.
  platform::installFreshHeadlessDisplay(192);
  // Doubled, the icon covers 4x4 pixels from (1, 1), again inside a border of one pixel.
  HDC dc = platform::gdi::createRecordingDC(6, 6);
  RECT all{0, 0, 6, 6};
  platform::gdi::fillSolid(dc, all, RGB(255, 255, 255));
  EXPECT_TRUE(DrawIcon(dc, 1, 1, app));
  cairo_surface_t* image = platform::gdi::surfaceOf(dc);
  ASSERT_NE(image, nullptr);
  cairo_surface_flush(image);
  auto pixel = [&](int x, int y) {
    uint32_t value = 0;
    std::memcpy(&value,
                cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image) + x * 4,
                sizeof value);
    return value & 0xFFFFFF;
  };
  // Each pixel of the drawing covers two by two at 192 dpi, with sharp edges.
  std::string rows;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      uint32_t p = pixel(x, y);
      // The icon's pixels are fully opaque or fully transparent, so blending at an edge would give
      // a colour that is none of these and shows as a question mark.
      rows += p == 0xFF0000u ? 'r' : p == 0x0000FFu ? 'b' : p == 0x00FF00u ? 'g' : p == 0xFFFFFFu ? '.' : '?';
    }
    rows += '\n';
  }
  EXPECT_EQ(rows, "......\n.rr...\n.rr...\n.bbgg.\n.bbgg.\n......\n");
  platform::gdi::destroyDeviceContext(dc);
  // Puts back a display with the default settings for the tests that follow.
  platform::installFreshHeadlessDisplay();
}

}  // namespace

// The window manager shows the icon a window hands the display: on a dense screen it is drawn
// larger, and all of it reaches the display, not its top left quarter.
TEST_F(MenuFixture, AWindowsIconReachesTheDisplayWholeOnADenseScreen) {
  // Static, as the static square points into its data.
  static const std::vector<uint32_t> red(32 * 32, 0xFFFF0000);
  static const ICONTEMPLATE square = {32, 32, red.data()};
  static const NAMEDICON icons[] = {{"SQUARE", &square}};
  static const RESOURCETABLE table = {nullptr, 0, nullptr, 0, nullptr, 0, icons, 1};
  for (int dpi : {96, 192}) {
    SCOPED_TRACE(dpi);
    platform::HeadlessDisplay& display = platform::installFreshHeadlessDisplay(dpi);
    RegisterResources(&table);
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "IconTest";
    windowClass.hIcon = LoadIcon(0, "SQUARE");
    RegisterClass(&windowClass);
    HWND window =
        CreateWindow("IconTest", "Icon", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
    const platform::TopLevelWindow* shown = display.window(window);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->iconImage, nullptr);
    const platform::WindowIcon& icon = *shown->iconImage;
    // 32 at 96 dpi and 64 at 192 dpi.
    const int size = 32 * dpi / 96;
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.height, size);
    ASSERT_EQ(icon.pixels.size(), static_cast<size_t>(size * size));
    // The four corner pixels; for size 64 they are 0, 63, 4032 and 4095. An icon covering just the
    // top left quarter would miss the last three.
    for (int corner : {0, size - 1, size * (size - 1), size * size - 1})
      EXPECT_EQ(icon.pixels[static_cast<size_t>(corner)], 0xFFFF0000u) << "pixel " << corner;
  }
}
