// A fresh SUMORA_ROOT for one kernel test (testing/FreshRoot.h), with the helpers to lay out and
// read back files by their Linux paths, and the working folder put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "testing/FreshRoot.h"

class TempRoot : public testing::Test, public FreshRoot {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    startDirectory = cwd;
  }

  void TearDown() override { ASSERT_EQ(chdir(startDirectory.c_str()), 0); }

  std::string root = path();
  std::string startDirectory;
};
