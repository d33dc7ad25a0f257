// Printer DCs as a program sees them: the PDF file read back with pdftotext, the device
// capabilities, the escapes' results and the DCs that cannot be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gdi/printer/PrintJob.h"
#include "platform/gdi/printer/tests/PrivateCupsServer.h"
#include "testing/FreshRoot.h"
#include "windows.h"

namespace fs = std::filesystem;

using printtest::pdfText;

namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CreateDC takes its page size from the locale, so a fixed LC_PAPER gives A4 wherever the
    // tests run; the capabilities test counts on its 2480 by 3508 dots.
    setenv("LC_PAPER", "de_DE.UTF-8", 1);
    // Never reach a real print server from a test.
    setenv("CUPS_SERVER", (root_ + "/no-cups-here").c_str(), 1);
    char windows[150];  // makes C:\WINDOWS, the default printer's folder
    GetWindowsDirectory(windows, sizeof windows);
  }

  std::string linuxPath(const std::string& name) { return root_ + "/drive_c/" + name; }

  // pdftotext ends each page with a form feed, so counting them counts pages, blank ones included.
  // Empty text, which pdfText also gives when the file cannot be read, counts as 0.
  static int pageCount(const std::string& text) {
    int pages = 0;
    for (char c : text) pages += c == '\f';
    return pages;
  }

  // Must stay declared before root_, whose initialiser calls fresh_.path(): members are
  // initialised in the order of their declaration.
  FreshRoot fresh_;
  std::string root_ = fresh_.path();
};

TEST_F(PrinterTest, PdfDriverWritesOnePagePerFrameOnlyAtEndDoc) {
  HDC dc = CreateDC("PDF", "PDF", "C:\\WINDOWS\\PRINT.PDF", nullptr);
  ASSERT_NE(dc, 0u);
  // Only the first 5 characters, "Tape1", become the title; the size passed in limits how much of
  // the string startDocument copies.
  EXPECT_EQ(Escape(dc, STARTDOC, 5, "Tape1 and more", nullptr), 1);
  TextOut(dc, 150, 150, "First page", 10);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);
  SetTextAlign(dc, TA_RIGHT);
  // With TA_RIGHT the x of 1000 is where the text ends, not where it starts.
  TextOut(dc, 1000, 150, "Second page 12.50", 17);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);
  const std::string path = linuxPath("WINDOWS/PRINT.PDF");
  EXPECT_FALSE(fs::exists(path)) << "the file appears only when the document ends";
  // Nothing is drawn after the second NEWFRAME, so finishing the surface adds no third page.
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  EXPECT_TRUE(DeleteDC(dc));

  const std::string text = pdfText(path);
  EXPECT_EQ(pageCount(text), 2) << text;
  const size_t first = text.find("First page");
  // The first form feed closes page one, so text placed before it is on the first page and text
  // after it on the second.
  const size_t pageBreak = text.find('\f');
  const size_t second = text.find("Second page 12.50");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, pageBreak);
  EXPECT_GT(second, pageBreak);
  // Nothing is left beside it.
  int entries = 0;
  // Files ending in .ini are not counted. PRINT.PDF alone gives 1, and a temporary file left over
  // from the atomic replacement would make it 2.
  for (const auto& entry : fs::directory_iterator(root_ + "/drive_c/WINDOWS"))
    entries += entry.path().extension() != ".ini";
  EXPECT_EQ(entries, 1);
}

// Covers both ways to give up a document: ABORTDOC followed by DeleteDC, and DeleteDC while still
// printing. Cairo's bytes collect in memory and reach the target only through endDocument, so
// neither way touches the file.
TEST_F(PrinterTest, AbandonedDocumentsLeaveTheOldFileWhole) {
  const std::string path = linuxPath("OLD.PDF");
  fs::create_directories(root_ + "/drive_c");
  std::ofstream(path) << "old";
  for (bool abort : {true, false}) {
    // The lower-case driver and file name matter: the driver is compared without regard to case,
    // and the DOS name has to lead to the existing OLD.PDF for the check below to prove anything.
    HDC dc = CreateDC("pdf", "PDF", "C:\\old.pdf", nullptr);
    ASSERT_NE(dc, 0u);
    ASSERT_EQ(Escape(dc, STARTDOC, 3, "Old", nullptr), 1);
    TextOut(dc, 100, 100, "never", 5);
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    if (abort) {
      EXPECT_EQ(Escape(dc, ABORTDOC, 0, nullptr, nullptr), 1);
    }
    DeleteDC(dc);  // without ENDDOC
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "old");
  }
}

// The folder has to exist for CreateDC, because pdfTarget refuses a missing one. Removing it after
// STARTDOC moves the failure to the write in endDocument, which answers with a negative code; the
// last check makes sure the write did not bring the folder back.
TEST_F(PrinterTest, AFileThatCannotBeWrittenFailsAtEndDoc) {
  fs::create_directories(root_ + "/drive_c/GONE");
  HDC dc = CreateDC("PDF", "PDF", "C:\\GONE\\OUT.PDF", nullptr);
  ASSERT_NE(dc, 0u);
  ASSERT_EQ(Escape(dc, STARTDOC, 3, "Out", nullptr), 1);
  fs::remove_all(root_ + "/drive_c/GONE");
  EXPECT_LT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
  DeleteDC(dc);
  EXPECT_FALSE(fs::exists(root_ + "/drive_c/GONE"));
}

TEST_F(PrinterTest, EscapesOutOfOrderAreRefused) {
  HDC dc = CreateDC("PDF", "PDF", "C:\\ORDER.PDF", nullptr);
  ASSERT_NE(dc, 0u);
  // A refused escape leaves the stage as it was, so STARTDOC still succeeds after these two. Once
  // ENDDOC has run the stage is Finished, and the same DC takes no further frames.
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_ERROR);
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR);
  EXPECT_EQ(Escape(dc, STARTDOC, 1, "x", nullptr), 1);
  EXPECT_EQ(Escape(dc, STARTDOC, 1, "x", nullptr), SP_ERROR);
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_ERROR);
  // The query passes the escape's number as bytes behind a string pointer. Four bytes are read as
  // an int; an input of two or three bytes would be read as a 16-bit number.
  int asked = NEWFRAME;
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), nullptr), 1);
  asked = NEXTBAND;
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), nullptr), 0);
  // An escape the driver does not know gives 0, unlike the SP_ERROR that a known one gives at the
  // wrong stage.
  EXPECT_EQ(Escape(dc, NEXTBAND, 0, nullptr, nullptr), 0);
  DeleteDC(dc);
  // An empty document is still one (blank) page.
  EXPECT_EQ(pageCount(pdfText(linuxPath("ORDER.PDF"))), 1);
}

TEST_F(PrinterTest, CapabilitiesAreThoseOfAPageAtThreeHundredDots) {
  HDC dc = CreateDC("PDF", "PDF", "C:\\CAPS.PDF", nullptr);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  // A4 is 210 by 297 mm: 210 / 25.4 * 300 is 2480.3 and 297 / 25.4 * 300 is 3507.9, rounded to
  // 2480 and 3508.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480);  // A4 under LC_PAPER=de_DE
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3508);
  TEXTMETRIC metrics{};
  ASSERT_TRUE(GetTextMetrics(dc, &metrics));
  // The system font at printer resolution: 8 by 16 at 96 dpi, scaled.
  EXPECT_NEAR(metrics.tmAveCharWidth, 25, 2);
  // 16 * 300 / 96 is 50 dots for a line, and likewise 8 * 300 / 96 is 25 for a character's width.
  // The tolerances leave room for rounding in the font's metrics.
  EXPECT_NEAR(metrics.tmHeight + metrics.tmExternalLeading, 50, 3);
  DeleteDC(dc);
}

TEST_F(PrinterTest, PaperFollowsTheLocale) {
  using platform::printer::paperForLocale;
  // Letter is 11 inches high, 11 * 300 = 3300 dots; the other locales here, the plain "C" among
  // them, get A4's 3508. A name without an encoding, such as en_CA, has to be recognised too.
  EXPECT_EQ(paperForLocale("en_US.UTF-8").height, 3300);
  EXPECT_EQ(paperForLocale("en_CA").height, 3300);
  EXPECT_EQ(paperForLocale("de_DE.UTF-8").height, 3508);
  EXPECT_EQ(paperForLocale("en_GB.UTF-8").height, 3508);
  EXPECT_EQ(paperForLocale("C").height, 3508);
}

TEST_F(PrinterTest, DevicesThatCannotBeMadeGiveNoDC) {
  // Without this folder C:\ADIR would be an acceptable name for a new file, and its row below
  // would get a DC.
  fs::create_directories(root_ + "/drive_c/ADIR");
  struct Case {
    const char* driver;
    const char* port;
  } cases[] = {
      {"PDF", ""},  // no output file
      {"PDF", nullptr},
      {"PDF", "C:\\NO\\SUCH\\DIR\\X.PDF"},  // folder missing
      {"PDF", "C:\\ADIR"},                  // a folder, not a file
      {"PDF", "Q:\\X.PDF"},                 // a drive that is not mapped
      {"HPPCL", "LPT1:"},                   // a driver we do not have
      {nullptr, "C:\\X.PDF"},
      {"CUPS", "no_such_queue"},   // unknown queue (no server reachable here)
      {"CUPS", "bad queue/name"},  // refused before it reaches the spooler
      {"CUPS", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CreateDC(c.driver, "Printer", c.port, nullptr), 0u)
        << (c.driver ? c.driver : "(null)") << " " << (c.port ? c.port : "(null)");
  }
  // No job is ever stored under handle 0, so Escape finds none and returns 0 before it looks at
  // the escape.
  EXPECT_EQ(Escape(0, STARTDOC, 1, "x", nullptr), 0);
}

TEST_F(PrinterTest, QueueNamesAreCheckedBeforeUse) {
  using platform::printer::isValidQueueName;
  EXPECT_TRUE(isValidQueueName("Office_Laser-2"));
  EXPECT_FALSE(isValidQueueName("a b"));
  EXPECT_FALSE(isValidQueueName("../x"));
  EXPECT_FALSE(isValidQueueName("q#1"));
  // One character more than the 127 CUPS allows in a printer name.
  EXPECT_FALSE(isValidQueueName(std::string(128, 'q')));
  EXPECT_FALSE(isValidQueueName("caf\xe9"));
  EXPECT_FALSE(isValidQueueName("a,b"));  // would split the device line
}

}  // namespace
