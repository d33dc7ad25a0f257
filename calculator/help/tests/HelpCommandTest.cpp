// The Help menu in the running main window: each command opens its topic of the help file
// beside the program, F1 the first, and the viewer closes with the calculator.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "calculator/shell/tests/ShellFixture.h"
#include "platform/help/HelpViewer.h"
#include "platform/kernel/DosPath.h"

namespace {

class HelpCommandTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // This test program plays the calculator: its help file is its own name with ".hlp".
    char program[260] = "";
    GetModuleFileName(instanceHandle, program, sizeof program);
    std::string dosName = program;
    dosName.replace(dosName.rfind('.'), std::string::npos, ".hlp");
    helpFile = platform::dosToLinuxPath(dosName);
    std::filesystem::copy_file("../sumora.hlp", helpFile, std::filesystem::copy_options::overwrite_existing);
    start();
  }
  void TearDown() override {
    ShellTest::TearDown();
    std::filesystem::remove(helpFile);
  }
  std::string shownTitle() const {
    const platform::help::Topic* topic = platform::help::shownTopic();
    return topic ? topic->title : "(none)";
  }
  std::string helpFile;
};

TEST_F(HelpCommandTest, EachCommandOpensItsTopicAndTheViewerGoesWithTheCalculator) {
  struct Case {
    UINT command;
    const char* title;
  } cases[] = {
      {92, "Getting Started"}, {93, "Benefits"}, {94, "Procedures"}, {95, "Menu Commands"}, {96, "Keyboard"}};
  for (const Case& c : cases) {
    menuCommand(c.command);
    EXPECT_EQ(shownTitle(), c.title);
  }
  SetActiveWindow(main());
  display->feedKeystroke(main(), VK_F1, 0);
  pump();
  EXPECT_EQ(shownTitle(), "Contents");
  EXPECT_TRUE(display->messageBoxes().empty());

  HWND viewer = platform::help::viewerWindow();
  ASSERT_NE(viewer, 0u);
  DestroyWindow(main());
  EXPECT_FALSE(IsWindow(viewer));
}

}  // namespace
