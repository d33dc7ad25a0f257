/*
 * Draws right-aligned text inside a black frame and saves the picture, with no expectations
 * checked.
 */
#include "ControlTestWindow.h"
namespace controls_test {
TEST_F(ControlTest, TmpFrame) {
  control("Static", "", SS_BLACKFRAME, 0, 10, 10, 216, 24);
  control("Static", "1,234.56", SS_RIGHT, 0, 22, 14, 200, 16);
  UpdateWindow(parent_);
  pump();
  display_->saveScreenshot(parent_, "/tmp/frame.png");
}
}
