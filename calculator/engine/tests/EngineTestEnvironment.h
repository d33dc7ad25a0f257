// Each test starts from the start values of every process-wide setting and with a private,
// empty SUMORA_ROOT, so tests never touch the user's files and can run side by side.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "calculator/engine/EngineState.h"
#include "calculator/shell/ShellState.h"

class FreshStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "sumora-engine-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("SUMORA_ROOT", root_.c_str(), 1);
    shell::resetState();
    engine::resetState();
  }

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::string root_;
};
