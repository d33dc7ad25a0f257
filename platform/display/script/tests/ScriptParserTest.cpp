/*
 * Checks the script parser through its two entry points, parseKeyName for key names and
 * parseScriptLine for whole lines. Tables pair each input with the fields expected back, and loops
 * feed the rows through with a fresh result object each time, so no row depends on another.
 * Refused inputs have lists of their own, and a refused line must also give a reason.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/script/ScriptParser.h"

namespace {

using platform::script::CommandKind;
using platform::script::ScriptCommand;

struct KeyCase {
  const char* name;
  UINT virtualKey;
  // 0 where the key types nothing, as for Delete or F1.
  int character;
  bool shift, control, alt;
};

TEST(ScriptParser, KeyNamesWithTheirModifiersAndWhatTheyType) {
  // Control changes the character: 'U' is 0x55 and Ctrl+U must give 0x15, its low five bits, while
  // Ctrl+Enter gives a line feed instead of a return. Alt leaves the character alone, and "Alt" by
  // itself is a key, so its alt flag stays false.
  const KeyCase cases[] = {
      {"Enter", VK_RETURN, '\r', false, false, false},
      {"Esc", VK_ESCAPE, 27, false, false, false},
      {"Tab", VK_TAB, '\t', false, false, false},
      {"Backspace", VK_BACK, 8, false, false, false},
      {"Delete", VK_DELETE, 0, false, false, false},
      {"Shift+Insert", VK_INSERT, 0, true, false, false},
      {"PageDown", VK_NEXT, 0, false, false, false},
      {"Space", VK_SPACE, ' ', false, false, false},
      {"F1", VK_F1, 0, false, false, false},
      {"Ctrl+Shift+F12", VK_F12, 0, true, true, false},
      {"a", 'A', 'a', false, false, false},
      {"Shift+a", 'A', 'A', true, false, false},
      {"Ctrl+U", 'U', 0x15, false, true, false},
      {"Alt+s", 'S', 's', false, false, true},
      {"7", '7', '7', false, false, false},
      {"Ctrl+Enter", VK_RETURN, '\n', false, true, false},
      {"Alt", VK_MENU, 0, false, false, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::script::KeyName key;
    ASSERT_TRUE(platform::script::parseKeyName(c.name, &key));
    EXPECT_EQ(key.virtualKey, c.virtualKey);
    EXPECT_EQ(key.character, c.character);
    EXPECT_EQ(key.shift, c.shift);
    EXPECT_EQ(key.control, c.control);
    EXPECT_EQ(key.alt, c.alt);
  }
  // F0 and F13 lie just outside F1 to F12, "Ctrl+" has a modifier but no key, and "Enterprise"
  // shows that beginning with a known name is not enough.
  for (const char* bad : {"F13", "F0", "Hyper+a", "Ctrl+", "", "Enterprise", "ab"}) {
    platform::script::KeyName key;
    EXPECT_FALSE(platform::script::parseKeyName(bad, &key)) << bad;
  }
}

struct LineCase {
  const char* line;
  CommandKind kind;
  std::string text;
  std::vector<int> numbers;
  // Set by "command", "click #" and "answer"; "command 217" gives its number here and in numbers,
  // "click #12" only here.
  int id;
};

TEST(ScriptParser, LinesBecomeCommands) {
  // Only one blank after the word "type" is dropped, so further and trailing blanks are text. The
  // UTF-8 pair C3 A9 becomes the single byte E9, and an unknown escape such as \x keeps its
  // backslash.
  const LineCase cases[] = {
      {"", CommandKind::None, "", {}, 0},
      {"   # a comment", CommandKind::None, "", {}, 0},
      {"type 12+3=", CommandKind::Type, "12+3=", {}, 0},
      {"type  two  blanks ", CommandKind::Type, " two  blanks ", {}, 0},
      {"type caf\xC3\xA9", CommandKind::Type, "caf\xE9", {}, 0},
      {"menu Configure/Decimals/Number/2", CommandKind::Menu, "Configure/Decimals/Number/2", {}, 0},
      {"command 217", CommandKind::Command, "", {217}, 217},
      {"click Greet", CommandKind::Click, "Greet", {}, 0},
      {"click #12", CommandKind::Click, "", {}, 12},
      {"select 8 9 10", CommandKind::Select, "", {8, 9, 10}, 0},
      {"select", CommandKind::Select, "", {}, 0},
      {"dblclick 4", CommandKind::DoubleClick, "", {4}, 0},
      {"resize 0 0", CommandKind::Resize, "", {0, 0}, 0},
      {"answer yes", CommandKind::Answer, "", {}, IDYES},
      {"answer Cancel", CommandKind::Answer, "", {}, IDCANCEL},
      {"wait 3000", CommandKind::Wait, "", {3000}, 0},
      {"clipboard 1\\t2\\r\\n3\\\\4\\x", CommandKind::Clipboard, "1\t2\r\n3\\4\\x", {}, 0},
      {"dump", CommandKind::Dump, "", {}, 0},
      {"screenshot out/menu.png", CommandKind::Screenshot, "out/menu.png", {}, 0},
      {"type with a return\r", CommandKind::Type, "with a return", {}, 0},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptCommand command;
    std::string error;
    ASSERT_TRUE(platform::script::parseScriptLine(c.line, &command, &error)) << error;
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.text, c.text);
    EXPECT_EQ(command.numbers, c.numbers);
    EXPECT_EQ(command.id, c.id);
  }
  // LineCase has no column for these flags, so they are checked here, with a null error pointer.
  ScriptCommand hold;
  ASSERT_TRUE(platform::script::parseScriptLine("answer hold", &hold, nullptr));
  EXPECT_TRUE(hold.hold);
  ScriptCommand byId;
  ASSERT_TRUE(platform::script::parseScriptLine("click #12", &byId, nullptr));
  EXPECT_TRUE(byId.clickById);
}

TEST(ScriptParser, MalformedLinesAreRefusedWithAReason) {
  // 70000 does not fit in 16 bits. A bare "dblclick" is refused although a bare "select" is valid.
  const char* const bad[] = {
      "bogus",      "key",         "key F13",      "menu",      "command",    "command 70000",
      "command x",  "click",       "click #x",     "select -1", "select 1 x", "dblclick",
      "resize 300", "resize -1 5", "answer maybe", "wait",      "wait -5",    "screenshot",
  };
  for (const char* line : bad) {
    ScriptCommand command;
    // Declared inside the loop, so an earlier line's reason cannot satisfy the check below.
    std::string error;
    EXPECT_FALSE(platform::script::parseScriptLine(line, &command, &error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

}  // namespace
