#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  // Started as a platform service by mistake (a program that joins a session it finds no
  // server for starts itself as the server), the tests would start themselves again and again.
  if (std::getenv("SUMORA_SERVICE")) {
    std::fprintf(stderr, "the session tests are no platform service\n");
    return 1;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
