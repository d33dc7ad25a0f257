// The program group of a real installation: INSTALL.EXE and the session's program manager as
// processes of their own, the group's desktop entries checked by desktop-file-validate and
// started as a desktop's menu starts them, and the group removed again by the un-installation.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "installer/tests/InstallerRun.h"

extern char** environ;

namespace installertest {
namespace {

using blackbox::Box;

const std::string kGroupId = "sumora-progman-maevo_27s_20applications";
const Box installedQuestion{"Program installed.  Would you like to see a demonstration?", "Sumora", 0x44};

std::string readLinuxFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs a program (no shell) with the given environment, its output into a file; its exit status.
int runTo(const std::vector<std::string>& arguments, std::vector<std::string> variables,
          const std::string& output) {
  std::vector<char*> argv, envp;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t child = 0;
  int error = posix_spawnp(&child, argv[0], &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (error != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ProgramGroupTest : public InstallerRun {
 protected:
  void SetUp() override {
    InstallerRun::SetUp();
    environment.clear();  // the program manager runs with the session
    writeDistribution();  // the installed programs must run
  }

  std::string itemFile(const std::string& item) const {
    return root + "/xdg-data/applications/sumora-progman/maevo_27s_20applications/" + item + ".desktop";
  }
  std::string menuFile() const {
    return root + "/xdg-config/menus/applications-merged/" + kGroupId + ".menu";
  }
  std::string directoryFile() const {
    return root + "/xdg-data/desktop-directories/" + kGroupId + ".directory";
  }

  // Installs into C:\SUMORA; the answers: OK to creating the folder when it is new, OK to the
  // boxes the test expects besides, No to the demonstration.
  std::vector<Box> install(bool newFolder = true, int otherBoxes = 0) {
    std::string answers = newFolder ? "answer OK\n" : "";
    for (int i = 0; i < otherBoxes; ++i) answers += "answer OK\n";
    return boxesOf(runExpecting(answers + "answer No\nclick #102\nclick #1\ndump\n", 1));
  }

  // Starts a desktop entry through GLib's launcher with an environment that names neither the
  // root nor the session; the started program runs the script and its dump comes back.
  std::string launch(const std::string& desktopFile, const std::string& script) {
    const std::string scriptFile = root + "/launched-script.txt";
    std::ofstream(scriptFile) << script;
    const std::string output = root + "/launched.txt";
    std::vector<std::string> variables{"PATH=/usr/bin:/bin", "HOME=" + root + "/home",
                                       "SUMORA_DISPLAY=script:" + scriptFile, "SUMORA_NO_PROGMAN=1"};
    if (const char* runtime = getenv("XDG_RUNTIME_DIR"))
      variables.push_back(std::string("XDG_RUNTIME_DIR=") + runtime);
    if (runTo({"gio", "launch", desktopFile}, variables, output) != 0)
      return "gio launch failed: " + readLinuxFile(output);
    // The launcher does not wait for the program: its dump ends the script.
    for (int tries = 0; tries < 500 && readLinuxFile(output).find("\n{") == std::string::npos &&
                        readLinuxFile(output).rfind("{", 0) != 0;
         ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return readLinuxFile(output);
  }
};

TEST_F(ProgramGroupTest, AnInstallationPutsBothProgramsInTheMenuAndTheirEntriesStartThem) {
  // The script may read on while the conversation waits for the program manager, so the boxes
  // after it may land after the dump: what matters is that no box said the group failed.
  const std::vector<Box> boxes = install();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0].text, "Destination directory does not exist -- Create it?");
  for (const Box& box : boxes) EXPECT_EQ(box.text.find("Program Manager"), std::string::npos) << box.text;
  for (const std::string& file :
       {itemFile("maevo_27s_20sumora"), itemFile("install_20sumora"), directoryFile()}) {
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    const std::string verdict = root + "/verdict.txt";
    EXPECT_EQ(runTo({"desktop-file-validate", file}, {"PATH=/usr/bin:/bin"}, verdict), 0)
        << readLinuxFile(verdict);
    EXPECT_EQ(readLinuxFile(verdict), "");
  }
  EXPECT_NE(
      readLinuxFile(menuFile()).find("<Filename>" + kGroupId + "-maevo_27s_20sumora.desktop</Filename>"),
      std::string::npos);
  EXPECT_NE(readLinuxFile(itemFile("maevo_27s_20sumora")).find("Name=Maevo's Sumora\n"), std::string::npos);

  // The calculator started from its menu entry runs in the root it was installed in.
  const std::string calculator = launch(itemFile("maevo_27s_20sumora"), "type 2+3=\ndump\n");
  EXPECT_NE(calculator.find("\"program\":\"sumora.exe\""), std::string::npos) << calculator;
  EXPECT_NE(calculator.find("\"text\":\"5\""), std::string::npos) << calculator;
  EXPECT_NE(iniText("drive_c/WINDOWS/win.ini").find("[Sumora]\nPath=C:\\SUMORA\n"), std::string::npos);
  // And so does the installer, which finds the installation there.
  const std::string installer = launch(itemFile("install_20sumora"), "dump\n");
  EXPECT_NE(installer.find("\"caption\":\"Maevo's Sumora Installation\""), std::string::npos) << installer;
}

TEST_F(ProgramGroupTest, UninstallingWithYesRemovesTheGroupAndWithNoKeepsIt) {
  install();
  ASSERT_TRUE(std::filesystem::exists(menuFile()));
  auto boxes = boxesOf(runExpecting("answer Yes\nanswer No\nanswer OK\nanswer OK\nclick #103\ndump\n", 1));
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[2],
            (Box{"Note that the application icons will no longer function.", "Sumora", OK_INFORMATION}));
  EXPECT_TRUE(std::filesystem::exists(menuFile()));

  // The folder stays after an un-installation: no question this time.
  install(false);
  boxes = boxesOf(runExpecting("answer Yes\nanswer Yes\nanswer OK\nclick #103\ndump\n", 1));
  ASSERT_GE(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "Do you wish to remove the 'Maevo's Applications' group from Program Manager?");
  for (const Box& box : boxes)
    EXPECT_NE(box.text, "Could not remove icons from Program Manager.  You may wish to do this manually.");
  for (const std::string& file : {menuFile(), directoryFile(), itemFile("maevo_27s_20sumora")})
    EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

TEST_F(ProgramGroupTest, WithTheProgramManagerOffTheInstallationSaysSoAndSucceeds) {
  environment.push_back("SUMORA_NO_PROGMAN=1");
  EXPECT_EQ(install(true, 1),
            (std::vector<Box>{
                {"Destination directory does not exist -- Create it?", "C:\\SUMORA", OK_CANCEL_QUESTION},
                {"Could not connect to Program Manager in order to install new group.  "
                 "Run this program using the 'C:\\SUMORA\\sumora.exe' file.",
                 "Information", OK_INFORMATION},
                installedQuestion}));
  EXPECT_NE(iniText("drive_c/WINDOWS/win.ini").find("[Sumora]\nPath=C:\\SUMORA\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(menuFile()));
}

}  // namespace
}  // namespace installertest
