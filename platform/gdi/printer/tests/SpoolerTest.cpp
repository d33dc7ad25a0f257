// Printer DCs of the "CUPS" driver against a real print server of the test's own: the job that
// arrives (its title, its pages read back from the queue's file device), the queues and servers
// that cannot take a job, documents the server refuses, and the default queue a new root names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/printer/PrintJob.h"
#include "platform/gdi/printer/PrintSpooler.h"
#include "platform/gdi/printer/tests/PrivateCupsServer.h"
#include "testing/FreshRoot.h"
#include "windows.h"

namespace fs = std::filesystem;
using printtest::JobRecord;
using printtest::PrivateCupsServer;
using printtest::QueueSetup;
using State = QueueSetup::State;

namespace {

constexpr int JOB_CANCELED = 7;
constexpr int JOB_COMPLETED = 9;

class SpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("LC_PAPER", "de_DE.UTF-8", 1); }

  // A server with the queues, started and used by this process.
  std::unique_ptr<PrivateCupsServer> startServer(std::vector<QueueSetup> queues, long maxRequestSize = 0) {
    auto server = std::make_unique<PrivateCupsServer>(std::move(queues), maxRequestSize);
    server->useInThisProcess();
    EXPECT_TRUE(server->start()) << server->log();
    return server;
  }

  // Draws a document of two pages on a DC of the queue; the result of ENDDOC, or 0 without a DC.
  static int printTwoPages(const char* queue, const char* title) {
    HDC dc = CreateDC("CUPS", queue, queue, nullptr);
    if (!dc) return 0;
    int ended = SP_ERROR;
    if (Escape(dc, STARTDOC, static_cast<int>(strlen(title)), title, nullptr) > 0) {
      TextOut(dc, 150, 150, "First page 12.50", 16);
      Escape(dc, NEWFRAME, 0, nullptr, nullptr);
      TextOut(dc, 150, 150, "Second page -3.25", 17);
      Escape(dc, NEWFRAME, 0, nullptr, nullptr);
      ended = Escape(dc, ENDDOC, 0, nullptr, nullptr);
    }
    DeleteDC(dc);
    return ended;
  }

  FreshRoot root_;
};

TEST_F(SpoolerTest, AJobArrivesWithItsTitleAndPages) {
  auto server = startServer({{"tapes"}});
  // The title is in the program's code page: "Café" with 0xE9.
  ASSERT_EQ(printTwoPages("tapes", "Caf\xe9.SR"), 1);

  const std::vector<JobRecord> jobs = server->waitForFinishedJobs("tapes", 1);
  ASSERT_EQ(jobs.size(), 1u) << server->log();
  EXPECT_EQ(jobs[0].title, "Café.SR");
  EXPECT_EQ(jobs[0].state, JOB_COMPLETED) << server->log();
  const std::string text = printtest::pdfText(server->outputPath("tapes"));
  const size_t first = text.find("First page 12.50");
  const size_t pageBreak = text.find('\f');
  const size_t second = text.find("Second page -3.25");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, pageBreak);
  EXPECT_GT(second, pageBreak);
}

TEST_F(SpoolerTest, QueuesThatCannotPrintNowGiveNoDC) {
  auto server = startServer({{"tapes"}, {"paused", State::Stopped}, {"closed", State::Rejecting}});
  using platform::printer::QueueState;
  using platform::printer::spoolerQueueState;
  EXPECT_EQ(spoolerQueueState("tapes"), QueueState::Ready);
  EXPECT_EQ(spoolerQueueState("paused"), QueueState::Stopped);
  EXPECT_EQ(spoolerQueueState("closed"), QueueState::Rejecting);
  EXPECT_EQ(spoolerQueueState("gone"), QueueState::Unreachable);
  for (const char* queue : {"paused", "closed", "gone"}) {
    EXPECT_EQ(CreateDC("CUPS", queue, queue, nullptr), 0u) << queue;
    EXPECT_TRUE(server->jobs(queue).empty()) << queue;
  }

  server->stop();
  EXPECT_EQ(spoolerQueueState("tapes"), QueueState::Unreachable);
  EXPECT_EQ(CreateDC("CUPS", "tapes", "tapes", nullptr), 0u);
}

TEST_F(SpoolerTest, AQueueStoppedDuringTheDocumentFailsItsEnd) {
  auto server = startServer({{"tapes"}});
  HDC dc = CreateDC("CUPS", "tapes", "tapes", nullptr);
  ASSERT_NE(dc, 0u);
  ASSERT_EQ(Escape(dc, STARTDOC, 4, "Tape", nullptr), 1);
  TextOut(dc, 150, 150, "never", 5);
  Escape(dc, NEWFRAME, 0, nullptr, nullptr);
  ASSERT_TRUE(server->pauseQueue("tapes"));
  EXPECT_LT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
  DeleteDC(dc);
  EXPECT_TRUE(server->jobs("tapes").empty());
}

TEST_F(SpoolerTest, ADocumentTheServerRefusesLeavesNoJobToPrint) {
  // Smaller than any PDF of a page: the server takes the job's creation, then refuses its document.
  auto server = startServer({{"tapes"}}, 1024);
  EXPECT_LT(printTwoPages("tapes", "Big"), 0);
  // A job the server began is cancelled, not left waiting for the rest of its document.
  for (const JobRecord& job : server->waitForFinishedJobs("tapes", 0)) EXPECT_EQ(job.state, JOB_CANCELED);
  EXPECT_FALSE(fs::exists(server->outputPath("tapes")));
}

TEST_F(SpoolerTest, TheDefaultQueueBecomesTheFirstDeviceLine) {
  {
    auto server = startServer({{"office"}, {"tapes", State::Idle, true}});
    EXPECT_EQ(platform::printer::defaultDeviceLine(), "tapes,CUPS,tapes");
  }
  {
    auto server = startServer({{"office"}});
    EXPECT_EQ(platform::printer::defaultDeviceLine(), "");
  }
  EXPECT_EQ(platform::printer::defaultDeviceLine(), "");  // no server at all
}

TEST_F(SpoolerTest, WithoutItsLibraryNoQueuePrintsAndStandardErrorSaysWhy) {
  using platform::printer::loadSpoolerLibrary;
  using platform::printer::QueueState;
  using platform::printer::spoolerQueueState;
  auto server = startServer({{"tapes", State::Idle, true}});
  const struct {
    const char* file;
    const char* told;
  } cases[] = {
      {"libsumora-absent.so.2", "libsumora-absent.so.2 could not be loaded"},
      {"libc.so.6", "libc.so.6 has no function httpConnect2"},
  };
  for (const auto& row : cases) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loadSpoolerLibrary(row.file));
    EXPECT_EQ(spoolerQueueState("tapes"), QueueState::Unreachable);
    EXPECT_EQ(CreateDC("CUPS", "tapes", "tapes", nullptr), 0u);
    EXPECT_EQ(platform::printer::defaultDeviceLine(), "");
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("printing through the print spooler is not possible: " + std::string(row.told)),
              std::string::npos)
        << told;
  }
  EXPECT_TRUE(server->jobs("tapes").empty());

  ASSERT_TRUE(loadSpoolerLibrary(platform::printer::SPOOLER_LIBRARY));
  EXPECT_EQ(spoolerQueueState("tapes"), QueueState::Ready);
  EXPECT_EQ(printTwoPages("tapes", "Back"), 1);
}

}  // namespace
