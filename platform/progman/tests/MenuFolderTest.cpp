// The menu folder the program manager keeps: the files a group and its items make, whose
// Exec lines start the programs in the root and session they were installed in, what names
// that look like paths become, and the removal of a group.
#include "platform/progman/MenuFolder.h"

#include "MenuHome.h"

namespace {

using platform::MenuFolder;
using platform::MenuLocations;
using platform::testing::MenuHome;
using platform::testing::readLinuxFile;

// The apostrophe and the space make the name need escaping in file names. Its id is the lower-case
// name with such bytes as an underscore and two hex digits: ' is 27 and a space is 20, hence
// maevo_27s_20applications.
constexpr char kGroup[] = "Maevo's Applications";

class MenuFolderTest : public MenuHome {
 protected:
  void SetUp() override {
    MenuHome::SetUp();
    // The folder can be made only after MenuHome::SetUp, which sets the variables that the
    // locations are taken from. That is why the member is an optional and not built with the
    // fixture.
    folder.emplace(*MenuLocations::fromEnvironment());
  }

  std::optional<MenuFolder> folder;

  // Lists what lies below a folder of the test's home, folders included, as paths relative to
  // base. The result is sorted because directory iteration has no fixed order. A folder that does
  // not exist sets the error code and gives an empty list.
  std::vector<std::string> filesUnder(const std::string& top) const {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base + "/" + top, error))
      files.push_back(entry.path().string().substr(base.size() + 1));
    // Sorting lets the tests compare whole lists: install_20show comes before maevo_27s_20show,
    // whichever was added first.
    std::sort(files.begin(), files.end());
    return files;
  }
};

TEST_F(MenuFolderTest, AGroupWithItemsIsADirectoryEntryAMergedMenuAndOneDesktopEntryEach) {
  ASSERT_TRUE(folder->createGroup(kGroup));
  ASSERT_TRUE(folder->addItem(kGroup, "C:\\TOOLS\\Show.exe", "Maevo's Show"));
  // The same program in another spelling: lower case and forward slashes must lead to the same
  // file as the line before.
  ASSERT_TRUE(folder->addItem(kGroup, "c:/tools/show.exe", "Install Show"));

  const std::string id = "sumora-progman-maevo_27s_20applications";
  // Exact equality over the whole data folder also catches stray files, such as temporary ones
  // left behind by writing.
  EXPECT_EQ(filesUnder("data"),
            (std::vector<std::string>{
                "data/applications",
                "data/applications/sumora-progman",
                "data/applications/sumora-progman/maevo_27s_20applications",
                "data/applications/sumora-progman/maevo_27s_20applications/install_20show.desktop",
                "data/applications/sumora-progman/maevo_27s_20applications/maevo_27s_20show.desktop",
                "data/desktop-directories",
                "data/desktop-directories/" + id + ".directory",
            }));
  // The outer menu bears the name Applications so that merging joins it with the desktop's own
  // menu of that name. Each Filename is a desktop-file id, in which the folders below applications
  // are joined with hyphens: sumora-progman/maevo_27s_20applications/install_20show.desktop
  // becomes sumora-progman-maevo_27s_20applications-install_20show.desktop.
  EXPECT_EQ(readLinuxFile(base + "/config/menus/applications-merged/" + id + ".menu"),
            "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
            "<Menu>\n"
            "  <Name>Applications</Name>\n"
            "  <Menu>\n"
            "    <Name>" +
                id +
                "</Name>\n"
                "    <Directory>" +
                id +
                ".directory</Directory>\n"
                "    <Include>\n"
                "      <Filename>" +
                id +
                "-install_20show.desktop</Filename>\n"
                "      <Filename>" +
                id +
                "-maevo_27s_20show.desktop</Filename>\n"
                "    </Include>\n"
                "  </Menu>\n"
                "</Menu>\n");
  EXPECT_EQ(readLinuxFile(folder->directoryFileOf(kGroup)),
            "[Desktop Entry]\nVersion=1.4\nType=Directory\nName=Maevo's Applications\nIcon=folder\n");
  // The item was added as C:\TOOLS\Show.exe, but Linux file names depend on case, so the entry
  // must hold the spelling on disk, Tools/show.exe.
  const std::string program = root + "/drive_c/Tools/show.exe";
  // Exec is escaped twice: quoting an argument puts a backslash before $, `, " and \, and the
  // desktop entry's string rule then doubles each backslash. So $HOME is written \\$HOME, and the
  // one backslash of a\b becomes four. A percent sign is doubled because Exec uses it for field
  // codes. TryExec is a plain string and not a command line, so there a\b is written a\\b and 100%
  // stays as it is.
  EXPECT_EQ(readLinuxFile(folder->itemFileOf(kGroup, "Maevo's Show")),
            "[Desktop Entry]\nVersion=1.4\nType=Application\nName=Maevo's Show\n"
            "Exec=env \"SUMORA_ROOT=" +
                base +
                "/my root \\\\$HOME \\\\`x\\\\` \\\\\"q\\\\\" 100%% a\\\\\\\\b\" "
                "SUMORA_SESSION=menu-test \"" +
                base +
                "/my root \\\\$HOME \\\\`x\\\\` \\\\\"q\\\\\" 100%% a\\\\\\\\b"
                "/drive_c/Tools/show.exe\"\n"
                "TryExec=" +
                base +
                "/my root $HOME `x` \"q\" 100% a\\\\b/drive_c/Tools/show.exe\n"
                "Icon=application-x-executable\nTerminal=false\n");
  for (const std::string& file : {folder->directoryFileOf(kGroup), folder->itemFileOf(kGroup, "Maevo's Show"),
                                  folder->itemFileOf(kGroup, "Install Show")})
    EXPECT_EQ(validationOf(file), "") << file;
  // Started as the desktop's menu starts it, the program finds its root and its session.
  EXPECT_EQ(launchAndRead(folder->itemFileOf(kGroup, "Maevo's Show"), root + "/ran.txt"),
            "root=" + root + "\nsession=menu-test\n");
}

// The desktop's own menu reader (the GNOME menu library), on an applications menu that merges
// the usual folders, shows the group as a submenu with its items.
TEST_F(MenuFolderTest, TheGroupAppearsInTheApplicationsMenu) {
  ASSERT_TRUE(folder->createGroup(kGroup));
  ASSERT_TRUE(folder->addItem(kGroup, "C:\\Tools\\show.exe", "Maevo's Show"));
  ASSERT_TRUE(folder->addItem(kGroup, "C:\\Tools\\show.exe", "Install Show"));
  // A system configuration of the test's own stands in for the machine's, so that the result does
  // not depend on which desktop is installed.
  const std::string systemConfig = base + "/system-config";
  std::filesystem::create_directories(systemConfig + "/menus");
  std::ofstream(systemConfig + "/menus/applications.menu")
      << "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
         "<Menu><Name>Applications</Name><DefaultAppDirs/><DefaultDirectoryDirs/><DefaultMergeDirs/></"
         "Menu>\n";
  setenv("XDG_CONFIG_DIRS", systemConfig.c_str(), 1);
  // This folder is never made, so the programs installed on the machine add no entries to the
  // tree.
  setenv("XDG_DATA_DIRS", (base + "/no-system-data").c_str(), 1);
  // The script is looked up from the current directory, so the test must run where
  // data/menu-tree.py can be found.
  platform::testing::RunResult tree = platform::testing::runProgram(
      {"/usr/bin/python3", (std::filesystem::current_path() / "data/menu-tree.py").string()});
  // TearDown does not undo these two variables, so they are unset here, ahead of the check, and do
  // not leak into later tests.
  unsetenv("XDG_CONFIG_DIRS");
  unsetenv("XDG_DATA_DIRS");
  const std::string id = "sumora-progman-maevo_27s_20applications";
  EXPECT_EQ(tree.output,
            "menu Maevo's Applications\n"
            "  entry Install Show = " +
                id +
                "-install_20show.desktop\n"
                "  entry Maevo's Show = " +
                id + "-maevo_27s_20show.desktop\n");
}

TEST_F(MenuFolderTest, NamesThatLookLikePathsStayInsideTheFolderAndCaseNamesNoOtherGroup) {
  // Each name serves both as group and as item. Among them are parent steps, an absolute path,
  // both kinds of separator, the special names . and .., and characters that a shell would expand.
  const std::vector<std::string> names{"../../../etc", "/tmp/x", "a/b\\c", ".", "..", "~", "$HOME", "*"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(folder->createGroup(name));
    ASSERT_TRUE(folder->addItem(name, "C:\\Tools\\show.exe", name));
    EXPECT_EQ(validationOf(folder->itemFileOf(name, name)), "");
  }
  // Every name must give one folder and one desktop entry, 16 paths for the eight names. Two names
  // falling together on one id would lower the count.
  EXPECT_EQ(filesUnder("data/applications/sumora-progman").size(), 2 * names.size());
  EXPECT_EQ(filesUnder("data/desktop-directories").size(), names.size());
  EXPECT_EQ(filesUnder("config/menus/applications-merged").size(), names.size());
  // Taken literally, ../../../etc would climb from data/applications/sumora-progman to base and
  // land here.
  EXPECT_FALSE(std::filesystem::exists(base + "/etc"));
  // The slash is byte 2f and the backslash 5c, so neither separator survives in an id.
  EXPECT_EQ(MenuFolder::idOf("a/b\\c"), "a_2fb_5cc");

  ASSERT_TRUE(folder->createGroup("\xC9t\xE9"));
  // The bytes C9 and E9 are the capital and small é of the Windows character set, so finding the
  // group with both swapped shows that case is ignored beyond ASCII too.
  EXPECT_TRUE(folder->hasGroup("\xE9T\xC9"));
  // Desktop entries are UTF-8, so the single bytes C9 and E9 must be written as C3 89 and C3 A9.
  EXPECT_NE(readLinuxFile(folder->directoryFileOf("\xC9t\xE9")).find("Name=\xC3\x89t\xC3\xA9\n"),
            std::string::npos);
}

TEST_F(MenuFolderTest, CreatingAGroupAgainKeepsItsItemsAndAddingAnItemAgainReplacesIt) {
  ASSERT_TRUE(folder->createGroup(kGroup));
  ASSERT_TRUE(folder->addItem(kGroup, "C:\\Tools\\show.exe", "Show"));
  // Another case gives the same id, so this meets the existing group and must leave its item in
  // place.
  ASSERT_TRUE(folder->createGroup("MAEVO'S APPLICATIONS"));
  std::filesystem::create_directories(root + "/drive_c/Other");
  // A second program with the same file name in another folder, so that the Exec line tells which
  // of the two the item holds.
  writeProgram(root + "/drive_c/Other/show.exe");
  ASSERT_TRUE(folder->addItem(kGroup, "C:\\Other\\show.exe", "SHOW"));
  EXPECT_EQ(
      filesUnder("data/applications/sumora-progman/maevo_27s_20applications"),
      std::vector<std::string>{"data/applications/sumora-progman/maevo_27s_20applications/show.desktop"});
  // Looked up in a third spelling; the file is one and the same, while its Name line keeps the
  // latest spelling given, SHOW.
  const std::string item = readLinuxFile(folder->itemFileOf(kGroup, "show"));
  EXPECT_NE(item.find("Name=SHOW\n"), std::string::npos);
  EXPECT_NE(item.find("/drive_c/Other/show.exe"), std::string::npos);
}

TEST_F(MenuFolderTest, AnItemNeedsItsGroupAndAProgramTheLauncherCanName) {
  ASSERT_TRUE(folder->createGroup(kGroup));
  // Exec starts the program through env, which takes an argument with an equals sign for a
  // variable to set. A path such as a=b/show.exe could not be named there as the program.
  std::filesystem::create_directories(root + "/drive_c/a=b");
  writeProgram(root + "/drive_c/a=b/show.exe");
  EXPECT_FALSE(folder->addItem("No Such Group", "C:\\Tools\\show.exe", "Show"));
  // The next refusals go by the path: one with no folder, one with no drive, one on a drive that
  // the root lacks, and one with an equals sign.
  EXPECT_FALSE(folder->addItem(kGroup, "show.exe", "Show"));
  EXPECT_FALSE(folder->addItem(kGroup, "\\Tools\\show.exe", "Show"));
  EXPECT_FALSE(folder->addItem(kGroup, "Q:\\show.exe", "Show"));
  EXPECT_FALSE(folder->addItem(kGroup, "C:\\a=b\\show.exe", "Show"));
  // A refused item must leave nothing behind, not even a half-made desktop entry.
  EXPECT_EQ(filesUnder("data/applications/sumora-progman/maevo_27s_20applications").size(), 0u);
  EXPECT_FALSE(folder->hasGroup("No Such Group"));
  // A program not there yet is taken: the menu hides its item until it is (TryExec).
  EXPECT_TRUE(folder->addItem(kGroup, "C:\\Later\\later.exe", "Later"));
}

TEST_F(MenuFolderTest, DeletingAGroupRemovesAllItsFilesAndNothingElse) {
  ASSERT_TRUE(folder->createGroup(kGroup));
  ASSERT_TRUE(folder->addItem(kGroup, "C:\\Tools\\show.exe", "One"));
  ASSERT_TRUE(folder->addItem(kGroup, "C:\\Tools\\show.exe", "Two"));
  ASSERT_TRUE(folder->createGroup("Other"));
  ASSERT_TRUE(folder->addItem("Other", "C:\\Tools\\show.exe", "Kept"));
  // A merged menu that belongs to somebody else lies in the same folder and must outlive the
  // removal.
  std::ofstream(base + "/config/menus/applications-merged/someone-else.menu") << "theirs";

  // Deletion finds the group whatever the case of the name.
  ASSERT_TRUE(folder->deleteGroup("maevo's applications"));
  EXPECT_FALSE(folder->hasGroup(kGroup));
  EXPECT_EQ(filesUnder("data"), (std::vector<std::string>{
                                    "data/applications",
                                    "data/applications/sumora-progman",
                                    "data/applications/sumora-progman/other",
                                    "data/applications/sumora-progman/other/kept.desktop",
                                    "data/desktop-directories",
                                    "data/desktop-directories/sumora-progman-other.directory",
                                }));
  EXPECT_EQ(filesUnder("config/menus/applications-merged"),
            (std::vector<std::string>{"config/menus/applications-merged/someone-else.menu",
                                      "config/menus/applications-merged/sumora-progman-other.menu"}));
  // Deleting a group that is gone reports failure and is not taken as done.
  EXPECT_FALSE(folder->deleteGroup(kGroup));

  // The sumora-progman folder is shared by the groups: it stayed above while Other was left, and
  // goes with the last of them.
  ASSERT_TRUE(folder->deleteGroup("Other"));
  EXPECT_FALSE(std::filesystem::exists(base + "/data/applications/sumora-progman"));
}

}  // namespace
