// File, Print in the running main window: the PDF printer's file read back with pdftotext holds
// the title and the tape's lines in order, with new pages where the layout puts them.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shell/Commands.h"
#include "calculator/shell/tests/ShellFixture.h"
#include "calculator/tape/TapeLine.h"
#include "framework/Printer.h"

namespace {

// One printed page: its lines as pdftotext lays them out, blanks squeezed and trimmed.
using Page = std::vector<std::string>;

class TapePrintTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    setenv("LC_PAPER", "de_DE.UTF-8", 1);
    start();
    window->setDecimals(2);
  }

  void add(double value, int16_t key) { window->tape().addLine(std::make_unique<TapeLine>(value, key)); }

  std::vector<Page> printedPages() {
    const std::string path = root + "/drive_c/WINDOWS/PRINT.PDF";
    std::string command = "pdftotext -layout '" + path + "' - 2>/dev/null";
    std::vector<Page> pages(1);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char buffer[1024];
    while (fgets(buffer, sizeof buffer, pipe)) {
      std::string raw = buffer;
      for (char& c : raw) {
        if (c != '\f') continue;
        c = ' ';
        pages.emplace_back();
      }
      std::istringstream words(raw);
      std::string word;
      std::string line;
      while (words >> word) line += (line.empty() ? "" : " ") + word;
      if (!line.empty()) pages.back().push_back(line);
    }
    pclose(pipe);
    if (!pages.empty() && pages.back().empty()) pages.pop_back();  // after the last page's form feed
    return pages;
  }
};

TEST_F(TapePrintTest, TitleAndLinesInOrderUnderTheFilesName) {
  add(12, '+');
  add(-3.5, '-');
  add(0, 10);  // a blank line takes its space and prints nothing
  add(8.5, 'T');
  window->tape().file().setName("C:\\TAPES\\MONDAY.SR");
  menuCommand(menu_id::FILE_PRINT);
  EXPECT_EQ(printedPages(), (std::vector<Page>{{"MONDAY.SR", "12.00 +", "-3.50 -", "8.50 T"}}));
  EXPECT_TRUE(display->messageBoxes().empty());
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(TapePrintTest, AnUnnamedEmptyTapePrintsTheTitleAlone) {
  window->tape().file().setName(nullptr);
  menuCommand(menu_id::FILE_PRINT);
  EXPECT_EQ(printedPages(), (std::vector<Page>{{"Maevo's Sumora Tape"}}));
}

TEST_F(TapePrintTest, ANewPageStartsWhenTheNextLineWouldPassTheLimit) {
  // The layout of the Part's rules on this printer: lines from three line heights below the
  // title's top until the position passes VERTRES - lineHeight - marginY.
  HDC dc = printerDC();
  ASSERT_NE(dc, 0u);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
  const int marginY = GetDeviceCaps(dc, LOGPIXELSY) / 2;
  const int limit = GetDeviceCaps(dc, VERTRES) - lineHeight - marginY;
  DeleteDC(dc);
  int firstPage = 1;  // the first line always goes on the first page
  for (int y = marginY + 3 * lineHeight; y <= limit; y += lineHeight) ++firstPage;
  int laterPage = 1;
  for (int y = marginY; y <= limit; y += lineHeight) ++laterPage;

  const int total = firstPage + laterPage + 3;
  for (int i = 1; i <= total; ++i) add(i, '+');
  window->tape().file().setName("C:\\LONG.SR");
  menuCommand(menu_id::FILE_PRINT);

  const std::vector<Page> pages = printedPages();
  ASSERT_EQ(pages.size(), 3u);
  ASSERT_EQ(pages[0].size(), static_cast<size_t>(firstPage + 1));
  EXPECT_EQ(pages[0].front(), "LONG.SR");
  EXPECT_EQ(pages[0].back(), std::to_string(firstPage) + ".00 +");
  ASSERT_EQ(pages[1].size(), static_cast<size_t>(laterPage));
  EXPECT_EQ(pages[1].front(), std::to_string(firstPage + 1) + ".00 +");
  EXPECT_EQ(pages[2], (Page{std::to_string(total - 2) + ".00 +", std::to_string(total - 1) + ".00 +",
                            std::to_string(total) + ".00 +"}));
}

TEST_F(TapePrintTest, NoPrinterIsTold) {
  for (const char* line : {"", "Laser,HPPCL,LPT1:"}) {
    WriteProfileString("windows", "device", line);
    const size_t before = display->messageBoxes().size();
    menuCommand(menu_id::FILE_PRINT);
    ASSERT_EQ(display->messageBoxes().size(), before + 1) << line;
    const auto& box = display->messageBoxes().back();
    EXPECT_EQ(box.text, "Could not connect to printer!");
    EXPECT_EQ(box.owner, main());
    EXPECT_EQ(box.style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  }
}

}  // namespace
