/*
 * Checks how program paths are added to, removed from and looked up on the load and run lines of
 * the [windows] profile section. Each test works on its own fresh root: it sets a line through the
 * profile calls, runs one of the startup line functions and reads the line back. Most of the add
 * and remove cases are rows of one table, while the tests after it cover writes to the file, the
 * choice of key, the search and the length limit.
 */
#include "installer/setup/StartupLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/FreshRoot.h"

namespace {

class StartupLineTest : public testing::Test {
 protected:
  // A null line deletes the key, which differs from storing an empty one.
  static void setLine(const char* key, const char* line) { WriteProfileString("windows", key, line); }
  static std::string line(const char* key) {
    char buffer[512];
    // The default text tells an absent key from an empty one. Values beyond 511 characters come
    // back cut, so the long-line test reads with a larger buffer of its own.
    GetProfileString("windows", key, "<missing>", buffer, sizeof buffer);
    return buffer;
  }

  FreshRoot root_;
};

enum class Change { Add, Remove };

struct LineCase {
  const char* before;  // null: no such key
  Change change;
  const char* path;
  const char* after;  // "<missing>": nothing was written
};

// One separator goes together with a removed entry: taking the middle one out of
// "a.exe;C:\\SUMORA\\sumora.exe;b.exe" leaves "a.exe;b.exe", with no doubled semicolon. Adding a
// path that is already on the line leaves the line unchanged.
const LineCase lineCases[] = {
    {nullptr, Change::Add, "C:\\SUMORA\\sumora.exe", "C:\\SUMORA\\sumora.exe"},
    {"", Change::Add, "C:\\SUMORA\\sumora.exe", "C:\\SUMORA\\sumora.exe"},
    {"a.exe", Change::Add, "C:\\SUMORA\\sumora.exe", "a.exe,C:\\SUMORA\\sumora.exe"},
    {"a.exe,C:\\SUMORA\\sumora.exe", Change::Add, "C:\\SUMORA\\sumora.exe", "a.exe,C:\\SUMORA\\sumora.exe"},
    {"a.exe,C:\\SUMORA\\sumora.exe", Change::Remove, "C:\\SUMORA\\sumora.exe", "a.exe"},
    {"a.exe C:\\SUMORA\\sumora.exe b.exe", Change::Remove, "C:\\SUMORA\\sumora.exe", "a.exe b.exe"},
    {"C:\\SUMORA\\sumora.exe", Change::Remove, "C:\\SUMORA\\sumora.exe", ""},
    // The un-installation names the entry without its extension.
    {"a.exe;C:\\SUMORA\\sumora.exe;b.exe", Change::Remove, "C:\\SUMORA\\sumora", "a.exe;b.exe"},
    {"C:\\SUMORA\\sumora.exe,b.exe", Change::Remove, "C:\\SUMORA\\sumora", "b.exe"},
    // A blank inside the folder's name does not split the entry.
    {"C:\\MY APPS\\sumora.exe,b.exe", Change::Remove, "C:\\MY APPS\\sumora", "b.exe"},
    {nullptr, Change::Remove, "C:\\SUMORA\\sumora.exe", "<missing>"},
};

TEST_F(StartupLineTest, AddsAndRemovesEntries) {
  for (const LineCase& c : lineCases) {
    // Deletes the key left by the previous row, so that a row whose before is null really starts
    // without one.
    WriteProfileString("windows", "load", nullptr);
    if (c.before) setLine("load", c.before);
    if (c.change == Change::Add)
      addToStartupLine(c.path, 1);
    else
      removeFromStartupLine(c.path, 1);
    EXPECT_EQ(line("load"), c.after) << (c.before ? c.before : "(none)") << " / " << c.path;
  }
}

TEST_F(StartupLineTest, RemovingAPathThatIsNotThereWritesNothing) {
  setLine("load", "a.exe");
  std::filesystem::path winIni = std::filesystem::path(root_.path()) / "drive_c/WINDOWS/win.ini";
  // Taken after setLine, so only a write by the removal can change it. Comparing the text alone
  // would miss a rewrite with the same content.
  auto before = std::filesystem::last_write_time(winIni);
  removeFromStartupLine("C:\\SUMORA\\sumora.exe", 1);
  EXPECT_EQ(line("load"), "a.exe");
  EXPECT_EQ(std::filesystem::last_write_time(winIni), before);
}

// Flag 0 selects the run key and 1 the load key, and the search honours the same flag.
TEST_F(StartupLineTest, TheFlagChoosesLoadOrRun) {
  addToStartupLine("C:\\SUMORA\\sumora.exe", 0);
  EXPECT_EQ(line("run"), "C:\\SUMORA\\sumora.exe");
  EXPECT_EQ(line("load"), "<missing>");
  EXPECT_TRUE(isOnStartupLine("sumora", 0));
  EXPECT_FALSE(isOnStartupLine("sumora", 1));
}

TEST_F(StartupLineTest, FindsTextAnywhereWithCase) {
  EXPECT_FALSE(isOnStartupLine("sumora", 1));
  setLine("load", "C:\\OTHER\\sumora.exe");
  EXPECT_TRUE(isOnStartupLine("sumora", 1));
  EXPECT_FALSE(isOnStartupLine("SUMORA", 1));
  // The search compares plain text, so the same program name in another folder does not match a
  // full path.
  EXPECT_FALSE(isOnStartupLine("C:\\SUMORA\\sumora.exe", 1));
}

TEST_F(StartupLineTest, ALineTooLongToTakeThePathStaysAsItWas) {
  // 15000 characters, a separator and the 503 of the path would make 15504. The 16000-byte buffer
  // below would hold even that, so an unwanted append would show up in the comparison.
  const std::string longLine(15000, 'a');
  setLine("load", longLine.c_str());
  const std::string path = "C:\\" + std::string(500, 'p');
  EXPECT_FALSE(addToStartupLine(path.c_str(), 1));
  char buffer[16000];
  GetProfileString("windows", "load", "", buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer), longLine);
}

}  // namespace
