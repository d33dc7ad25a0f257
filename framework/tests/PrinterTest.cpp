// printerDC as the calculator uses it: the device line of win.ini decides the context.
#include "framework/Printer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/FreshRoot.h"
#include "windows.h"

namespace {

class PrinterDCTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("CUPS_SERVER", (root_ + "/no-cups-here").c_str(), 1); }
  FreshRoot fresh_;
  std::string root_ = fresh_.path();
};

TEST_F(PrinterDCTest, ANewRootPrintsToThePdfPrinter) {
  HDC dc = printerDC();
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(Escape(dc, STARTDOC, 4, "Test", nullptr), 1);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);
  EXPECT_TRUE(std::filesystem::exists(root_ + "/drive_c/WINDOWS/PRINT.PDF"));
}

TEST_F(PrinterDCTest, TheDeviceLineDecides) {
  struct Case {
    const char* line;  // null: no device key at all
    bool printer;
  } cases[] = {
      {"Paper,PDF,C:\\OUT.PDF", true},
      {"Paper,PDF,C:\\OUT.PDF,extra,fields", true},  // only three fields count
      {nullptr, false},
      {"", false},
      {"Paper,PDF", false},               // no port
      {"Paper, PDF,C:\\OUT.PDF", false},  // blanks are kept: " PDF" is no driver
      {"Laser,HPPCL,LPT1:", false},
      {"Office,CUPS,no_such_queue", false},
  };
  // A port beyond the old 150 characters still prints; one too long to read whole does not.
  std::filesystem::create_directories(root_ + "/drive_c/" + std::string(150, 'd'));
  const std::string longPort = "Paper,PDF,C:\\" + std::string(150, 'd') + "\\OUT.PDF";
  const std::string tooLong = "Paper,PDF,C:\\" + std::string(600, 'd') + ".PDF";
  EXPECT_TRUE(WriteProfileString("windows", "device", longPort.c_str()));
  HDC longDC = printerDC();
  EXPECT_NE(longDC, 0u);
  DeleteDC(longDC);
  EXPECT_TRUE(WriteProfileString("windows", "device", tooLong.c_str()));
  EXPECT_EQ(printerDC(), 0u);

  for (const Case& c : cases) {
    ASSERT_TRUE(WriteProfileString("windows", "device", c.line));
    HDC dc = printerDC();
    EXPECT_EQ(dc != 0, c.printer) << (c.line ? c.line : "(none)");
    if (dc) DeleteDC(dc);
  }
}

}  // namespace
