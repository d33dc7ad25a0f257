// Each test starts from the start values of every process-wide setting and with a private,
// empty SUMORA_ROOT, so tests never touch the user's files and can run side by side.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "calculator/engine/EngineState.h"
#include "calculator/shell/ShellState.h"
#include "testing/FreshRoot.h"

class FreshStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::resetState();
    engine::resetState();
  }

  FreshRoot fresh_;
  std::string root_ = fresh_.path();
};
