/*
 * Tests the Static control by its answers to messages and by the pixels the headless display
 * holds: icons found by resource name, the dialog code and text of the plain styles, and a text
 * drawn inside a frame. The first two tests make their controls with the fixture's control(); the
 * last builds its own white top-level window and reads it back through shown(). Every change there
 * is followed by pump() before pixels are read, because later checks compare with the first
 * picture.
 */
#include <cairo.h>

#include <algorithm>

#include "platform/kernel/Resources.h"
#include "platform/user/WindowSystem.h"

#include "ControlTestWindow.h"

namespace controls_test {
namespace {

class StaticTest : public ControlTest {
 protected:
  void TearDown() override {
    // Resources outlive a single test, so the icon table is dropped here before the fixture goes.
    platform::clearResources();
    ControlTest::TearDown();
  }
};

TEST_F(StaticTest, IconStaticsLoadTheirIconByName) {
  static const uint32_t pixels[4] = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
  static const ICONTEMPLATE icon{2, 2, pixels};
  static const NAMEDICON icons[] = {{"SUMORA", &icon}};
  static const RESOURCETABLE table{nullptr, 0, nullptr, 0, nullptr, 0, icons, 1};
  RegisterResources(&table);
  HWND withIcon = control("Static", "SUMORA", SS_ICON, 104);
  HICON loaded = (HICON)SendMessage(withIcon, STM_GETICON, 0, 0);
  EXPECT_NE(loaded, 0u);
  // STM_SETICON answers with the icon it replaces, so setting none returns the loaded one and
  // leaves the control empty.
  EXPECT_EQ((HICON)SendMessage(withIcon, STM_SETICON, 0, 0), loaded);
  EXPECT_EQ((HICON)SendMessage(withIcon, STM_GETICON, 0, 0), 0u);
  HWND missing = control("Static", "NOSUCH", SS_ICON, 105);
  EXPECT_EQ((HICON)SendMessage(missing, STM_GETICON, 0, 0), 0u);
}

TEST_F(StaticTest, TextAndFramesAreStaticForTheDialogManager) {
  for (DWORD style : {SS_LEFT, SS_CENTER, SS_RIGHT, SS_LEFTNOWORDWRAP, SS_BLACKFRAME, SS_GRAYFRAME}) {
    HWND label = control("Static", "&Name", style, -1);
    EXPECT_EQ(SendMessage(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC) << style;
    EXPECT_TRUE(SetWindowText(label, "M"));
    EXPECT_EQ(text(label), "M");
    DestroyWindow(label);
  }
}

// What the display shows of a rectangle of a window's client area, one value a pixel.
std::vector<uint32_t> shown(platform::HeadlessDisplay& display, HWND window, RECT area) {
  HWND top = platform::topLevelOf(window);
  RECT frame;
  GetWindowRect(top, &frame);
  // The image is indexed from the outer corner of the top-level window, so the client corner goes
  // to screen coordinates and the window's own corner is subtracted below.
  POINT corner{area.left, area.top};
  ClientToScreen(window, &corner);
  cairo_surface_t* image = display.image(top);
  std::vector<uint32_t> pixels;
  if (!image) return pixels;
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  // Four bytes make a pixel: a corner 4 right of and 23 below the window's corner starts at 23 *
  // stride + 16. The mask drops the alpha byte, so colours compare as plain RGB.
  for (int y = 0; y < area.bottom - area.top; ++y)
    for (int x = 0; x < area.right - area.left; ++x)
      pixels.push_back(*reinterpret_cast<const uint32_t*>(data + (corner.y - frame.top + y) * stride +
                                                          (corner.x - frame.left + x) * 4) &
                       0xFFFFFF);
  return pixels;
}

TEST_F(StaticTest, AFrameAndTheTextMadeInsideItAfterItBothShowWhicheverIsDrawnAgain) {
  // The entry line: a black frame, then the text within it, on a window that erases in white.
  WNDCLASS white{};
  white.lpfnWndProc = DefWindowProc;
  white.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  white.lpszClassName = "WhiteParent";
  RegisterClass(&white);
  HWND main = CreateWindow("WhiteParent", "Entry", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 20, 20, 300, 120,
                           0, 0, 0, nullptr);
  HWND frame =
      CreateWindow("Static", "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 10, 10, 216, 24, main, 0, 0, nullptr);
  HWND text = CreateWindow("Static", "1,234.56", WS_CHILD | WS_VISIBLE | SS_RIGHT, 22, 14, 200, 16, main, 0,
                           0, nullptr);
  UpdateWindow(main);
  pump();
  const uint32_t black = 0x000000, paper = 0xFFFFFF;
  // Exactly the text control's rectangle: 22 + 200 = 222 and 14 + 16 = 30.
  RECT textArea{22, 14, 222, 30};
  std::vector<uint32_t> first = shown(*display_, main, textArea);
  ASSERT_FALSE(first.empty());
  size_t inked = std::count(first.begin(), first.end(), black);
  EXPECT_GT(inked, 20u) << "the text shows inside the frame";
  EXPECT_EQ(shown(*display_, main, RECT{10, 10, 226, 11}), std::vector<uint32_t>(216, black)) << "top edge";
  // Columns 12 to 19 lie between the left edge at 10 and the text at 22, so only a hollow frame
  // leaves them white.
  EXPECT_EQ(shown(*display_, main, RECT{12, 20, 20, 21}), std::vector<uint32_t>(8, paper))
      << "inside the frame";

  // Drawn again alone, the frame erases its parent under it but not the text it encloses.
  InvalidateRect(frame, nullptr, TRUE);
  pump();
  EXPECT_EQ(shown(*display_, main, textArea), first);
  // New text drawn alone keeps the frame around it.
  SetWindowText(text, "7");
  pump();
  EXPECT_EQ(shown(*display_, main, RECT{10, 10, 226, 11}), std::vector<uint32_t>(216, black));
  EXPECT_EQ(shown(*display_, main, RECT{10, 33, 226, 34}), std::vector<uint32_t>(216, black))
      << "bottom edge";
  std::vector<uint32_t> seven = shown(*display_, main, textArea);
  EXPECT_GT(std::count(seven.begin(), seven.end(), black), 0);
  // One digit has less ink than eight characters; an equal or larger count would mean the old text
  // was not erased.
  EXPECT_LT(static_cast<size_t>(std::count(seven.begin(), seven.end(), black)), inked);
  DestroyWindow(main);
}

}  // namespace
}  // namespace controls_test
