// Desktop entry values as desktop launchers unescape them, checked against the readers the
// desktop uses: desktop-file-validate accepts the file and GLib's launcher hands the program
// exactly the words it was given.
#include "platform/progman/DesktopEntry.h"

#include "MenuHome.h"

namespace {

using platform::DesktopEntry;
using platform::testing::MenuHome;

// The right-hand side is the quoting alone; setExec escapes the result once more as a string,
// which doubles its backslashes again. The pairs separate the two rules: "50%" has its percent
// sign doubled without being quoted, while "50% off" is quoted because of the blank. The last case
// holds reserved characters that need the quotes but no backslash inside them.
TEST(DesktopEntryValues, ExecArgumentsAreQuotedOnlyWhenTheyMustBe) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"plain", "plain"},
      {"SUMORA_SESSION=default", "SUMORA_SESSION=default"},
      {"/a/b c", "\"/a/b c\""},
      {"", "\"\""},
      {"a$b", "\"a\\$b\""},
      {"a`b`", "\"a\\`b\\`\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"it's", "\"it's\""},
      {"50%", "50%%"},
      {"50% off", "\"50%% off\""},
      {"a;b|c&d<e>f~g*h?i#j(k)", "\"a;b|c&d<e>f~g*h?i#j(k)\""},
  };
  for (const auto& [argument, quoted] : cases)
    EXPECT_EQ(DesktopEntry::quoteExecArgument(argument), quoted) << argument;
}

// Only the first blank becomes \s; blanks inside or at the end stay as they are, and so do bytes
// of UTF-8 letters.
TEST(DesktopEntryValues, StringsKeepBackslashesAndALeadingBlank) {
  EXPECT_EQ(DesktopEntry::escapeString("C:\\SUMORA\\sumora.exe"), "C:\\\\SUMORA\\\\sumora.exe");
  EXPECT_EQ(DesktopEntry::escapeString(" two  blanks "), "\\stwo  blanks ");
  EXPECT_EQ(DesktopEntry::escapeString("Maevo's \xC3\x89t\xC3\xA9"), "Maevo's \xC3\x89t\xC3\xA9");
}

// The explicit length of 4 keeps the zero byte in the value, which a plain literal would lose.
TEST(DesktopEntryValues, ValuesNoEscapeCouldCarryAreRefused) {
  for (const std::string& value : std::vector<std::string>{
           "line\nbreak", "tab\there", "bell\a", std::string("nul\0", 4), "\x7F", "\xC2\x85", "\xC3",
           "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
    DesktopEntry entry;
    EXPECT_FALSE(entry.setString("Name", value)) << value;
    // One bad word must refuse the whole command, although "env" before it is acceptable.
    EXPECT_FALSE(entry.setExec({"env", value})) << value;
    // Shows that a refused value leaves no key behind, not even an empty one.
    EXPECT_EQ(entry.text(), "[Desktop Entry]\n");
  }
}

class DesktopEntryFile : public MenuHome {};

TEST_F(DesktopEntryFile, TheLauncherGetsBackEveryWordAndTheValidatorAcceptsTheFile) {
  // The words after the program file each hold something a launcher could misread: a blank, a
  // variable, a field code. "key=value" comes after the program, so env must pass it on and not
  // take it for a setting.
  const std::vector<std::string> words{"env",
                                       "SUMORA_ROOT=" + root,
                                       root + "/drive_c/Tools/show.exe",
                                       "two words",
                                       "$HOME",
                                       "`id`",
                                       "\"quoted\"",
                                       "back\\slash",
                                       "100%",
                                       "%f",
                                       "it's; a|b&c>d<e~f*g?h#i(j)",
                                       "\xC3\x89t\xC3\xA9",
                                       "key=value"};
  DesktopEntry entry;
  ASSERT_TRUE(entry.setString("Type", "Application"));
  ASSERT_TRUE(entry.setString("Name", " Back\\slash and \xC3\xA9"));
  ASSERT_TRUE(entry.setExec(words));
  const std::string file = base + "/words.desktop";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // validator reads it.
  std::ofstream(file) << entry.text();

  EXPECT_EQ(validationOf(file), "");
  // The session is expected empty because the words set only SUMORA_ROOT.
  std::string expected = "root=" + root + "\nsession=\n";
  // Starts at 3 because env itself, the setting and the program's path are not arguments of the
  // program.
  for (size_t i = 3; i < words.size(); ++i) expected += "argument=" + words[i] + "\n";
  EXPECT_EQ(launchAndRead(file, root + "/ran.txt"), expected);
}

}  // namespace
