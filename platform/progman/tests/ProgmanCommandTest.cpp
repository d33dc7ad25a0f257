// The command strings that the program manager takes, and the ones it refuses whole.
#include "platform/progman/ProgmanCommand.h"

#include <gtest/gtest.h>

namespace {

using platform::ProgmanCommand;
using platform::ProgmanVerb;

// One command block and the commands it must give, in order, with quotes and outer blanks removed
// from the arguments.
struct Accepted {
  std::string text;
  std::vector<ProgmanCommand> commands;
};

TEST(ProgmanCommands, WellFormedStringsGiveTheirCommands) {
  // Verbs match in any case, and blanks are allowed around brackets, parentheses and arguments,
  // while those inside a name are kept: Two  Words keeps both spaces. Quotes let commas,
  // parentheses and brackets into an argument. Shell characters are plain text here. A name of 64
  // characters is the longest taken.
  const std::vector<Accepted> cases{
      {"[CreateGroup(Maevo's Applications)]", {{ProgmanVerb::CreateGroup, {"Maevo's Applications"}}}},
      {"[AddItem(C:\\SUMORA\\sumora.exe,Maevo's Sumora)]",
       {{ProgmanVerb::AddItem, {"C:\\SUMORA\\sumora.exe", "Maevo's Sumora"}}}},
      {"[DeleteGroup(Maevo's Applications)]", {{ProgmanVerb::DeleteGroup, {"Maevo's Applications"}}}},
      {"[createGROUP(A)][additem(C:\\a.exe,B)]",
       {{ProgmanVerb::CreateGroup, {"A"}}, {ProgmanVerb::AddItem, {"C:\\a.exe", "B"}}}},
      {" [ CreateGroup ( Two  Words ) ] \t[DeleteGroup(x)] ",
       {{ProgmanVerb::CreateGroup, {"Two  Words"}}, {ProgmanVerb::DeleteGroup, {"x"}}}},
      {"[AddItem(\"C:\\My Programs\\a,b.exe\" , \"Name (with) [brackets], too\")]",
       {{ProgmanVerb::AddItem, {"C:\\My Programs\\a,b.exe", "Name (with) [brackets], too"}}}},
      {"[CreateGroup(\xC9t\xE9 $HOME `id` ; | & ../..)]",
       {{ProgmanVerb::CreateGroup, {"\xC9t\xE9 $HOME `id` ; | & ../.."}}}},
      {"[CreateGroup(" + std::string(64, 'n') + ")]", {{ProgmanVerb::CreateGroup, {std::string(64, 'n')}}}},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = platform::parseProgmanCommands(c.text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, c.commands);
  }
}

TEST(ProgmanCommands, AMalformedStringIsRefusedWhole) {
  // One character more than the 64 accepted above.
  const std::string longName(65, 'n');
  // Three characters of drive and 257 more make 260, one over the longest path.
  const std::string longPath = "C:\\" + std::string(257, 'p');
  // Near misses, each refused with no partial result. The last one shows that a good first command
  // does not save a bad second one. In the one before it, the blanks after the bracket would be
  // allowed, so its 4112 characters are what refuses it.
  const std::vector<std::string> cases{
      "",
      "   ",
      "CreateGroup(A)",
      "[CreateGroup(A)",
      "[CreateGroup(A]",
      "[CreateGroup A]",
      "[CreateGroup(A)]garbage",
      "[CreateGroup(A)][",
      "[ShowGroup(A,1)]",
      "[Reload()]",
      "[CreateGroup()]",
      "[CreateGroup(   )]",
      "[CreateGroup(\"\")]",
      "[CreateGroup(A,B)]",
      "[AddItem(C:\\a.exe)]",
      "[AddItem(C:\\a.exe,B,C)]",
      "[AddItem(,B)]",
      "[CreateGroup(\"A)]",
      "[CreateGroup(\"A\"B)]",
      "[CreateGroup(A\"B\")]",
      "[CreateGroup(A(B))]",
      "[CreateGroup([A])]",
      "[CreateGroup(A\nB)]",
      "[CreateGroup(\"A\rB\")]",
      std::string("[CreateGroup(A\0B)]", 17),
      "[CreateGroup(A\x7F)]",
      "[CreateGroup(A\x81)]",
      "[CreateGroup(" + longName + ")]",
      "[AddItem(" + longPath + ",B)]",
      "[CreateGroup(A)]" + std::string(4096, ' '),
      "[CreateGroup(A)] [DeleteGroup()]",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(platform::parseProgmanCommands(text).has_value());
  }
}

TEST(ProgmanCommands, APathMayUseAllItsCharactersAndANameOnlyItsOwn) {
  const std::string path = "C:\\" + std::string(256, 'p');
  // 3 + 256 = 259 characters, the limit itself. The check stops the test if the constant changes
  // and the path no longer sits on the edge.
  ASSERT_EQ(path.size(), platform::kMaxProgmanPath);
  auto parsed = platform::parseProgmanCommands("[AddItem(" + path + ",N)]");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ((*parsed)[0].arguments[0], path);
}

}  // namespace
