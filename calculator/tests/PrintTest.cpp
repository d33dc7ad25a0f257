// File, Print through a real print server of the test's own: the job's title and its page as
// the queue's file device received it, what the user is told when the queue or the server cannot
// print, and the printer a new root starts with.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/printer/tests/PrivateCupsServer.h"
#include "testing/SumoraRun.h"
#include "windows.h"

namespace blackbox {
namespace {

using printtest::JobRecord;
using printtest::PrivateCupsServer;
using printtest::QueueSetup;
using State = QueueSetup::State;

// The job state that IPP calls completed, as CUPS reports it.
constexpr int JOB_COMPLETED = 9;
const Box cannotConnect{"Could not connect to printer!", "Error", MB_ICONEXCLAMATION};
const Box cannotFinish{"Could not finish printing!", "Error", MB_ICONEXCLAMATION};

class ProgramPrintTest : public SumoraRun {
 protected:
  // Replaces the whole win.ini, so it has to come before the run that should read it. The queue
  // goes in the third field: "tapes" gives device=Tapes,CUPS,tapes.
  void printTo(const std::string& queue) {
    writeFile("drive_c/WINDOWS/win.ini", "[windows]\r\ndevice=Tapes,CUPS," + queue + "\r\n");
  }

  // The lines of a printed PDF, blanks squeezed.
  static std::vector<std::string> printedLines(const std::string& path) {
    std::istringstream text(printtest::pdfText(path));
    std::vector<std::string> lines;
    std::string raw;
    while (std::getline(text, raw)) {
      // Reading word by word and joining with one blank evens out whatever spacing the PDF text
      // has. A line without words is dropped, so a blank tape line leaves no entry in the result.
      std::istringstream words(raw);
      std::string word, line;
      while (words >> word) line += (line.empty() ? "" : " ") + word;
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }

  std::string deviceLine() {
    const std::string winIni = readFile("drive_c/WINDOWS/win.ini");
    const size_t start = winIni.find("device=");
    if (start == std::string::npos) return "";
    // The 7 is the length of "device=". After "[windows]\r\n" the key starts at 11, and with
    // Tapes,CUPS,tapes the line ends at 34, which leaves 34 - 11 - 7 = 16 characters. Without a
    // line end the count becomes huge and substr stops at the end of the text.
    return winIni.substr(start + 7, winIni.find_first_of("\r\n", start) - start - 7);
  }
};

TEST_F(ProgramPrintTest, TheTapeArrivesInTheQueueUnderItsName) {
  PrivateCupsServer server({{"tapes"}});
  server.useInThisProcess();
  ASSERT_TRUE(server.start()) << server.log();
  printTo("tapes");

  // Unnamed, then saved as MONDAY.SR.
  std::vector<Screen> screens = runExpecting(
      "type 12.5+\ntype 3~+\nmenu Edit/New Line\ntype 8=\nmenu File/Print\ndump\n"
      "menu File/Save\ntype C:\\MONDAY\nkey Enter\nmenu File/Print\ndump\n",
      2);
  EXPECT_EQ(screens[0].boxes, std::vector<Box>{});
  EXPECT_EQ(screens[1].boxes, std::vector<Box>{});

  const std::vector<JobRecord> jobs = server.waitForFinishedJobs("tapes", 2);
  // Fatal, because jobs[0] and jobs[1] are read next.
  ASSERT_EQ(jobs.size(), 2u) << server.log();
  // The first job was printed before the tape had a file name, so it bears the general title; the
  // second bears the name typed as C:\MONDAY with its extension added.
  EXPECT_EQ(jobs[0].title, "Maevo's Sumora Tape");
  EXPECT_EQ(jobs[1].title, "MONDAY.SR");
  for (const JobRecord& job : jobs) EXPECT_EQ(job.state, JOB_COMPLETED) << server.log();
  // The device's file holds the last job: the tape as the screen shows it, blank line and all.
  EXPECT_EQ(printedLines(server.outputPath("tapes")),
            (std::vector<std::string>{"MONDAY.SR", "12.5 +", "-3 +", "8 =", "17.5 T"}));
}

TEST_F(ProgramPrintTest, WhatCannotPrintIsToldAndNothingIsPrinted) {
  struct Case {
    const char* what;
    std::string queue;
    Box box;
    // Rows that leave this out run with a started server.
    bool serverRuns = true;
  };
  const Case cases[] = {
      {"a queue the server does not know", "gone", cannotConnect},
      {"a stopped queue", "paused", cannotConnect},
      {"a queue that accepts no jobs", "closed", cannotConnect},
      {"a server that is not running", "tapes", cannotConnect, false},
      {"a document the server refuses", "tapes", cannotFinish},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    // Taken from the expected box, so just the last row gets the 1024 in place of 0. Its queue is
    // the idle one, which leaves the refused document as the only obstacle.
    const bool refusing = row.box == cannotFinish;
    PrivateCupsServer server({{"tapes"}, {"paused", State::Stopped}, {"closed", State::Rejecting}},
                             refusing ? 1024 : 0);
    server.useInThisProcess();
    if (row.serverRuns) {
      ASSERT_TRUE(server.start()) << server.log();
    }
    printTo(row.queue);
    std::vector<Screen> screens = runExpecting("type 12+\nmenu File/Print\ndump\n", 1);
    EXPECT_EQ(screens[0].boxes, std::vector<Box>{row.box});
    EXPECT_EQ(screens[0].tape, std::vector<std::string>{"12 +"});
    // Asks for no minimum of jobs, since most rows may leave none. A job that was accepted and
    // then failed is allowed, a completed one is not.
    for (const JobRecord& job : server.waitForFinishedJobs(row.queue, 0)) EXPECT_NE(job.state, JOB_COMPLETED);
    EXPECT_FALSE(std::filesystem::exists(server.outputPath(row.queue)));
  }
}

TEST_F(ProgramPrintTest, ANewRootPrintsToTheDefaultQueueOrElseToThePdfPrinter) {
  {
    // The default queue stands second here, so taking simply the first queue would fail the test.
    PrivateCupsServer server({{"office"}, {"tapes", State::Idle, true}});
    server.useInThisProcess();
    ASSERT_TRUE(server.start()) << server.log();
    runExpecting("dump\n", 1);
    EXPECT_EQ(deviceLine(), "tapes,CUPS,tapes");
  }
  // The first run left its choice in this file. Without the removal the second run would find a
  // printer already set and choose none.
  std::filesystem::remove(root + "/drive_c/WINDOWS/win.ini");
  {
    // A queue exists but none is marked as default, and that must lead to the PDF printer.
    PrivateCupsServer server({{"office"}});
    server.useInThisProcess();
    ASSERT_TRUE(server.start()) << server.log();
    runExpecting("dump\n", 1);
    EXPECT_EQ(deviceLine(), "PDF,PDF,C:\\WINDOWS\\PRINT.PDF");
  }
}

}  // namespace
}  // namespace blackbox
