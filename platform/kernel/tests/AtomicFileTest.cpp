/*
 * Checks replaceFileAtomically from outside: the target's content, its permission bits and the
 * number of files left in the folder, after a write that succeeds and after one that is made to
 * fail. Both tests change settings of the whole process, a creation mask or a file-size limit, and
 * put them back themselves.
 */
#include "platform/kernel/AtomicFile.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kernel/tests/TempRoot.h"

namespace {

class AtomicFileTest : public TempRoot {
 protected:
  static std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static size_t filesIn(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
  }
};

TEST_F(AtomicFileTest, TheNewContentReplacesTheOldWithThePermissionsAsked) {
  const std::string path = root + "/dump.json";
  std::ofstream(path) << "old";
  // A fixed mask makes the result predictable: 0666 without the bits of 022 is 0644, while 0600
  // loses nothing to it.
  const mode_t previousMask = umask(022);
  ASSERT_TRUE(platform::replaceFileAtomically(path, "{\"windows\":[]}\n", 0600));
  EXPECT_EQ(contentOf(path), "{\"windows\":[]}\n");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_TRUE(platform::replaceFileAtomically(path, "%PDF-1.5", 0666));
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u) << "the creation mask applies";
  umask(previousMask);
  EXPECT_EQ(filesIn(root), 1u) << "no temporary file is left";
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileWholeAndNothingBehind) {
  const std::string path = root + "/print.pdf";
  std::ofstream(path) << "the old document";
  // A file-size limit stands in for a full disk, which even root cannot write past.
  struct rlimit previous {};
  getrlimit(RLIMIT_FSIZE, &previous);
  struct rlimit small = previous;
  small.rlim_cur = 4;
  // By default this signal ends the process; ignored, it lets the write past the limit fail with
  // an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const bool written = platform::replaceFileAtomically(path, "a document longer than four bytes");
  // Restored before the checks, because the limit holds for every file this process writes.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_FALSE(written);
  EXPECT_EQ(contentOf(path), "the old document");
  EXPECT_EQ(filesIn(root), 1u);
  EXPECT_FALSE(platform::replaceFileAtomically(root + "/missing-folder/x", "x"));
}

}  // namespace
