// The status window is the only sign of life while the files are copied, and no message loop runs
// then: each text given to it must reach the screen before the copy goes on.
#include <cairo.h>
#include <gtest/gtest.h>

#include "framework/StartValues.h"
#include "framework/Subwindow.h"
#include "installer/resources/InstallerResources.h"
#include "testing/FreshDisplay.h"

namespace {

// Dark pixels of what the display shows of a window: the drawn letters.
int darkPixels(cairo_surface_t* image) {
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  int dark = 0;
  for (int y = 0; y < cairo_image_surface_get_height(image); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < cairo_image_surface_get_width(image); ++x) dark += (row[x] & 0xFF) < 0x40 ? 1 : 0;
  }
  return dark;
}

TEST(StatusWindowTest, ANewTextIsOnTheScreenWithoutAMessageLoop) {
  platform::HeadlessDisplay& display = platform::installFreshHeadlessDisplay();
  startFramework(1, 0);
  resources::registerInstallerResources();
  Subwindow status;
  ASSERT_NE(status.create(0, "MONITOR"), static_cast<HWND>(0));
  UpdateWindow(status.handle);
  ASSERT_NE(display.image(status.handle), nullptr);
  const int before = darkPixels(display.image(status.handle));

  SetDlgItemText(status.handle, 101, "Copying sumora.exe, a long name");
  UpdateWindow(status.handle);
  EXPECT_GT(darkPixels(display.image(status.handle)), before + 50);
}

}  // namespace
