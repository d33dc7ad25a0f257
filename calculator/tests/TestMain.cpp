#include <gtest/gtest.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The runs start the calculator this build made, unless the caller names another.
  setenv("SUMORA_TEST_PROGRAM", SUMORA_PROGRAM, 0);
  return RUN_ALL_TESTS();
}
