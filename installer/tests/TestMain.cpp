#include <gtest/gtest.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  // Run directly as well as under CTest: never on a real desktop.
  setenv("SUMORA_DISPLAY", "headless", 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
