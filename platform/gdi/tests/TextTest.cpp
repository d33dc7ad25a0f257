// Text on device contexts: the system font's measures, placement by alignment, DrawText's
// formats, and the runs a recording DC keeps.
#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "testing/FreshDisplay.h"
#include "windows.h"

namespace platform::gdi {
namespace {

// Checks text measures and placement through the runs that a recording DC keeps, with their text,
// bounds, alignment and colour, and not through pixels. Each test gets a new display and DC. Most
// expected positions come from the measured width and the 16-pixel cell height, so no glyph width
// is written down. Runs pile up on the DC, so tests that loop over cases clear them before each
// drawing.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installFreshHeadlessDisplay();
    dc_ = createRecordingDC(400, 200);
  }
  void TearDown() override { DeleteDC(dc_); }
  HDC dc_ = 0;
};

TEST_F(TextTest, TheSystemFontIsEightBySixteenAtNormalDensity) {
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(dc_, &tm));
  EXPECT_EQ(tm.tmAveCharWidth, 8);
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_GE(tm.tmWeight, 700) << "bold, as the Windows 3.1 system font";
  // The letters really average the width: a line of the alphabet is 52 characters of about 8.
  SIZE alphabet;
  ASSERT_TRUE(GetTextExtentPoint(dc_, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 52, &alphabet));
  // Half a pixel of slack for each letter: 416 give or take 26.
  EXPECT_NEAR(alphabet.cx, 52 * 8, 26);
  EXPECT_EQ(alphabet.cy, 16);
}

TEST_F(TextTest, ExtentsAddUpAndTheWin3FormPacksWidthAndHeight) {
  SIZE whole, left, right;
  GetTextExtentPoint(dc_, "1234.56", 7, &whole);
  GetTextExtentPoint(dc_, "1234", 4, &left);
  GetTextExtentPoint(dc_, ".56", 3, &right);
  // The sum is exact only if each advance is a whole pixel and no pair is kerned across the cut.
  EXPECT_EQ(whole.cx, left.cx + right.cx) << "whole-pixel advances";
  DWORD packed = GetTextExtent(dc_, "1234.56", 7);
  EXPECT_EQ(LOWORD(packed), whole.cx);
  EXPECT_EQ(HIWORD(packed), 16);
  SIZE empty;
  EXPECT_TRUE(GetTextExtentPoint(dc_, "", 0, &empty));
  EXPECT_EQ(empty.cx, 0);
}

TEST_F(TextTest, ADenseScreenScalesTheFont) {
  // Replaces the fixture's display. 144 is one and a half times 96, so 8 by 16 becomes 12 by 24.
  installFreshHeadlessDisplay(144);
  HDC dc = GetDC(0);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_EQ(tm.tmAveCharWidth, 12);
  EXPECT_EQ(tm.tmHeight, 24);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
  ReleaseDC(0, dc);
}

TEST_F(TextTest, AlignmentPlacesTheCellAndRecordsTheRun) {
  SIZE size;
  GetTextExtentPoint(dc_, "42", 2, &size);
  struct Case {
    UINT align;
    RECT expected;
  };
  // The reference point is 200,50 and the cell is 16 high, so TA_BOTTOM starts it at 34, and the
  // baseline case at 37 means an ascent of 13. For centring, half the width is cut to a whole
  // pixel before it's subtracted: a width of 15 would run from 193 to 208.
  const Case cases[] = {
      {TA_LEFT | TA_TOP, {200, 50, 200 + size.cx, 66}},
      {TA_RIGHT | TA_TOP, {200 - size.cx, 50, 200, 66}},
      {TA_CENTER | TA_TOP, {200 - size.cx / 2, 50, 200 - size.cx / 2 + size.cx, 66}},
      {TA_LEFT | TA_BOTTOM, {200, 34, 200 + size.cx, 50}},
      {TA_LEFT | TA_BASELINE, {200, 37, 200 + size.cx, 53}},
  };
  for (const Case& c : cases) {
    clearRecordedRuns(dc_);
    SetTextAlign(dc_, c.align);
    SetTextColor(dc_, RGB(128, 0, 0));
    ASSERT_TRUE(TextOut(dc_, 200, 50, "42", 2));
    auto runs = recordedRuns(dc_);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "42");
    EXPECT_EQ(runs[0].align, c.align);
    EXPECT_EQ(runs[0].colour, RGB(128, 0, 0));
    EXPECT_TRUE(EqualRect(&runs[0].bounds, &c.expected))
        << "align " << c.align << " got " << runs[0].bounds.left << "," << runs[0].bounds.top;
  }
}

TEST_F(TextTest, UpdateCurrentPositionMovesAlongTheText) {
  // With TA_UPDATECP the coordinates passed to TextOut are ignored. The text starts at the current
  // position, which then moves on by its width.
  SetTextAlign(dc_, TA_UPDATECP);
  MoveToEx(dc_, 10, 10, nullptr);
  TextOut(dc_, 0, 0, "ab", 2);
  TextOut(dc_, 0, 0, "cd", 2);
  auto runs = recordedRuns(dc_);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].bounds.left, 10);
  EXPECT_EQ(runs[1].bounds.left, runs[0].bounds.right);
}

TEST_F(TextTest, DrawTextMeasuresBreaksAndStripsPrefixes) {
  int line = 16;
  struct Case {
    const char* text;
    UINT format;
    int width;
    int lines;
    std::vector<std::string> shown;
  };
  // A single & is dropped and && shows one, unless DT_NOPREFIX keeps the text as it is. A \r\n
  // counts as one break. The last case has 0 lines because the number depends on glyph widths, so
  // it's only checked to wrap within its width.
  const Case cases[] = {
      {"&File", DT_SINGLELINE, 200, 1, {"File"}},
      {"&File", DT_SINGLELINE | DT_NOPREFIX, 200, 1, {"&File"}},
      {"Save && Exit", DT_SINGLELINE, 200, 1, {"Save & Exit"}},
      {"one\ntwo\r\nthree", DT_LEFT, 200, 3, {"one", "two", "three"}},
      {"Do you want to save the current tape before proceeding?", DT_WORDBREAK, 150, 0, {}},
  };
  for (const Case& c : cases) {
    RECT r{0, 0, c.width, 10};
    // DT_CALCRECT only measures and sets the rectangle, which starts 10 high, less than one line,
    // so its bottom must have been written. The drawing itself follows with a second rectangle.
    int height = DrawText(dc_, c.text, -1, &r, c.format | DT_CALCRECT);
    if (c.lines) {
      EXPECT_EQ(height, c.lines * line) << c.text;
    } else {
      EXPECT_GT(height, line) << "wrapped: " << c.text;
      EXPECT_LE(r.right, c.width) << c.text;
    }
    EXPECT_EQ(r.bottom, height) << c.text;
    clearRecordedRuns(dc_);
    RECT box{0, 0, c.width, 200};
    DrawText(dc_, c.text, -1, &box, c.format);
    auto runs = recordedRuns(dc_);
    if (!c.shown.empty()) {
      std::vector<std::string> texts;
      for (auto& run : runs) texts.push_back(run.text);
      EXPECT_EQ(texts, c.shown) << c.text;
    }
  }
}

TEST_F(TextTest, DrawTextCentresAndRightAligns) {
  SIZE size;
  GetTextExtentPoint(dc_, "OK", 2, &size);
  RECT box{100, 20, 200, 60};
  DrawText(dc_, "OK", 2, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  DrawText(dc_, "OK", 2, &box, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
  auto runs = recordedRuns(dc_);
  ASSERT_EQ(runs.size(), 2u);
  // The box is 100 wide and 40 high, so half of what the text leaves over goes before it: the top
  // is 20 + 12 = 32.
  EXPECT_EQ(runs[0].bounds.left, 100 + (100 - size.cx) / 2);
  EXPECT_EQ(runs[0].bounds.top, 20 + (40 - 16) / 2);
  EXPECT_EQ(runs[1].bounds.right, 200);
  EXPECT_EQ(runs[1].bounds.bottom, 60);
}

TEST_F(TextTest, CodePageCharactersHaveGlyphsAndControlCharactersTakeNoRoom) {
  SIZE accented, plain, control;
  GetTextExtentPoint(dc_, "\xE9", 1, &accented);  // é in the programs' code page
  GetTextExtentPoint(dc_, "e", 1, &plain);
  GetTextExtentPoint(dc_, "\x01", 1, &control);
  // The byte 0xE9 has to be read in the code page, since alone it isn't valid UTF-8, and é is as
  // wide as its base letter.
  EXPECT_EQ(accented.cx, plain.cx);
  EXPECT_EQ(control.cx, 0);
}

}  // namespace
}  // namespace platform::gdi
