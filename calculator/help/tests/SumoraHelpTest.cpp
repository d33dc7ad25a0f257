// The calculator's own help file: it parses, and every Help command finds its topic under the
// title of its menu item.
#include <gtest/gtest.h>

#include <string>

#include "platform/help/HelpFile.h"

namespace {

TEST(SumoraHelpTest, EveryHelpCommandHasItsTopic) {
  platform::help::HelpFile file;
  std::string error;
  // Tests run in this folder; the file lies one above.
  ASSERT_TRUE(platform::help::loadHelpFile("../sumora.hlp", &file, &error)) << error;
  EXPECT_EQ(file.title, "Maevo's Sumora Help");
  struct Case {
    uint32_t context;
    const char* title;
  } cases[] = {
      {91, "Contents"},   {92, "Getting Started"}, {93, "Benefits"},
      {94, "Procedures"}, {95, "Menu Commands"},   {96, "Keyboard"},
  };
  for (const Case& c : cases) {
    const platform::help::Topic* topic = file.find(c.context);
    ASSERT_NE(topic, nullptr) << c.context;
    EXPECT_EQ(topic->title, c.title);
    EXPECT_GE(topic->paragraphs.size(), 3u) << c.title;
  }
}

}  // namespace
