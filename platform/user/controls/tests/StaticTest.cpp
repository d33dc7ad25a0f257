#include "platform/kernel/Resources.h"

#include "ControlTestWindow.h"

namespace controls_test {
namespace {

class StaticTest : public ControlTest {
 protected:
  void TearDown() override {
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

TEST_F(StaticTest, AFrameDoesNotHideTheTextMadeInsideItAfterIt) {
  // The entry line: a black frame, then the text within it.
  HWND frame = control("Static", "", SS_BLACKFRAME, 0, 10, 10, 216, 24);
  HWND text = control("Static", "1,234.56", SS_RIGHT, 0, 22, 14, 200, 16);
  HWND beside = control("Static", "", SS_GRAYFRAME, 0, 10, 100, 50, 20);
  EXPECT_EQ(GetWindow(frame, GW_HWNDNEXT), text);
  UpdateWindow(parent_);
  pump();
  EXPECT_EQ(GetWindow(text, GW_HWNDNEXT), beside) << "the frame went below the text it encloses";
  EXPECT_EQ(GetWindow(beside, GW_HWNDNEXT), frame);
  EXPECT_EQ(GetWindow(frame, GW_HWNDNEXT), 0u);
}

}  // namespace
}  // namespace controls_test
