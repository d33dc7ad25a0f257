// The Edit menu's clipboard commands in the running main window: the exact texts and RTF a copy
// leaves, what a paste writes on the tape, and every message the user can meet.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "calculator/shell/Commands.h"
#include "calculator/shell/tests/ShellFixture.h"
#include "calculator/tape/TapeLine.h"

namespace {

// Commands go in through the menu, and their effects are read from the clipboard, the tape's lines
// and the recorded message boxes. The fixture starts with an empty clipboard, which some of the
// failure cases rely on.
class TapeClipboardTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    start();
    // Two decimals fix the texts the tests compare, such as "12.00"; the window must have been
    // started first.
    window->setDecimals(2);
    // A window of another program that can hold the clipboard open.
    other = CreateWindow("Static", "other", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
    if (OpenClipboard(other)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
  void TearDown() override {
    // Releases a clipboard that a test may have left open, before the window that could hold it is
    // destroyed.
    CloseClipboard();
    DestroyWindow(other);
    ShellTest::TearDown();
  }

  void add(double value, int16_t key) { window->tape().addLine(std::make_unique<TapeLine>(value, key)); }
  void selectAll() { menuCommand(menu_id::SELECT_ALL); }
  void selectOnly(int index) {
    // Index -1 clears the selection of all items at once, so that the next call leaves exactly one
    // selected.
    SendMessage(window->tape().handle(), LB_SETSEL, FALSE, -1);
    SendMessage(window->tape().handle(), LB_SETSEL, TRUE, index);
  }

  // The clipboard's data under format, or "(none)".
  static std::string clipboard(UINT format) {
    // Three outcomes stay distinct: "(none)" for a format that is absent, "(closed)" for a
    // clipboard that would not open, and an empty string for data that is present but empty.
    std::string text = "(none)";
    if (!OpenClipboard(0)) return "(closed)";
    if (HANDLE data = GetClipboardData(format)) {
      // The characters are copied into the string before the unlock, since the pointer holds only
      // while the block is locked.
      text = static_cast<const char*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  }
  // Registering the same name again returns the same format number, so this matches the format any
  // other caller registered under that name.
  static UINT rtf() { return RegisterClipboardFormat("Rich Text Format"); }

  // The size is given apart from the text so that a block can lack its terminating zero. After
  // SetClipboardData the block belongs to the system and must not be freed here.
  static void putText(const char* text, size_t size) {
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size));
    std::memcpy(GlobalLock(memory), text, size);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
  }
  static void putText(const char* text) { putText(text, std::strlen(text) + 1); }

  std::vector<std::string> tapeTexts() {
    std::vector<std::string> lines;
    for (const LineNode* node = window->tape().lines().firstNode(); node; node = node->next) {
      TapeLine& line = *node->item;
      // A line of 12 with '+' reads as "12.00 +"; a blank line reads as an empty string, without
      // the separating space.
      lines.push_back(line.isBlank() ? "" : std::string(line.number.text()) + " " + line.symbol);
    }
    return lines;
  }

  // Null as long as no message has been shown.
  const platform::RecordedMessageBox* lastBox() const {
    return display->messageBoxes().empty() ? nullptr : &display->messageBoxes().back();
  }

  HWND other = 0;
};

// The two tab stops carry the layout: a right-aligned one at 2160 twips (1.5 inches) for the
// number and a centred one at 2520 twips (1.75 inches) for the operator.
constexpr const char* HEADER = "{\\rtf1\\ansi \\tqr\\tx2160\\tqc\\tx2520 ";

TEST_F(TapeClipboardTest, CopyPutsTextAndRtfOfTheSelectedLines) {
  add(12, '+');
  add(12, 'T');
  // Several numbers each end with a line break, but a single copied number is the bare "12.00". A
  // full copy keeps its line break even for one line. In the RTF, \line stands between lines and
  // \par closes the last one.
  struct Case {
    UINT command;
    int only;  // -1: all lines
    std::string text;
    std::string rich;
  } cases[] = {
      {menu_id::COPY, -1, "12.00\t +\r\n12.00\t T\r\n",
       std::string(HEADER) + "\\tab 12.00\\tab  +\\line \\tab 12.00\\tab  T\\par }"},
      {menu_id::COPY_NUMBERS, -1, "12.00\r\n12.00\r\n",
       std::string(HEADER) + "\\tab 12.00\\line \\tab 12.00\\par }"},
      {menu_id::COPY_NUMBERS, 1, "12.00", std::string(HEADER) + "\\tab 12.00\\par }"},
      {menu_id::COPY, 0, "12.00\t +\r\n", std::string(HEADER) + "\\tab 12.00\\tab  +\\par }"},
  };
  for (const Case& c : cases) {
    if (c.only < 0) {
      selectAll();
    } else {
      selectOnly(c.only);
    }
    menuCommand(c.command);
    EXPECT_EQ(clipboard(CF_TEXT), c.text) << c.command << " " << c.only;
    EXPECT_EQ(clipboard(rtf()), c.rich) << c.command << " " << c.only;
  }
  EXPECT_FALSE(grayed(menu_id::PASTE));
  EXPECT_TRUE(display->messageBoxes().empty());
}

TEST_F(TapeClipboardTest, ABlankLineIsAnEmptyLineAndABareLine) {
  add(12, '+');
  add(0, 10);  // the new-line key: a blank line
  add(12, 'T');
  selectAll();
  menuCommand(menu_id::COPY);
  EXPECT_EQ(clipboard(CF_TEXT), "12.00\t +\r\n\r\n12.00\t T\r\n");
  // The blank line gets no \tab, so two \line marks follow each other.
  EXPECT_EQ(clipboard(rtf()),
            std::string(HEADER) + "\\tab 12.00\\tab  +\\line \\line \\tab 12.00\\tab  T\\par }");
}

TEST_F(TapeClipboardTest, CutCopiesThenDeletes) {
  add(5, '+');
  add(7, '+');
  selectOnly(0);
  menuCommand(menu_id::CUT);
  EXPECT_EQ(clipboard(CF_TEXT), "5.00\t +\r\n");
  EXPECT_EQ(tapeTexts(), (std::vector<std::string>{"7.00 +"}));
}

TEST_F(TapeClipboardTest, NothingSelectedStillEmptiesTheClipboard) {
  add(5, '+');
  menuCommand(menu_id::COPY);
  ASSERT_NE(lastBox(), nullptr);
  EXPECT_EQ(lastBox()->text, "No Tape Lines Selected!");
  EXPECT_EQ(lastBox()->caption, "Reminder");
  EXPECT_EQ(lastBox()->style & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
  // Empty data is there under both formats, rather than no data at all, which would read as
  // "(none)".
  EXPECT_EQ(clipboard(CF_TEXT), "");
  EXPECT_EQ(clipboard(rtf()), "");
}

TEST_F(TapeClipboardTest, CopyEntryIsTheEntrysTextWithoutRtf) {
  type("12.5");
  menuCommand(menu_id::COPY_ENTRY);
  // The entry goes over as typed, not with the two decimals the tape lines show.
  EXPECT_EQ(clipboard(CF_TEXT), "12.5");
  EXPECT_EQ(clipboard(rtf()), "(none)");
}

TEST_F(TapeClipboardTest, PasteWritesTheNumbersOnTheTape) {
  // The word and the dollar sign are skipped. After 6.50 the first line break ends its line and
  // the next two make the two blank lines; numbers without an operator get '='.
  putText("Invoice: $5.00 + 6.50\r\n\r\n\r\n7");
  menuCommand(menu_id::PASTE);
  EXPECT_EQ(tapeTexts(), (std::vector<std::string>{"5.00 +", "6.50 =", "", "", "7.00 ="}));
  EXPECT_TRUE(display->messageBoxes().empty());
}

TEST_F(TapeClipboardTest, ALongPasteLeavesItsNewest150LinesWithTheNewestAtTheBottom) {
  add(7, '+');
  selectOnly(0);
  std::string text;
  // Of 1000 pasted lines the newest 150 remain, so the first one kept is 1000 - 150 + 1 = 851. The
  // 'T' at 500 and the line added beforehand are both dropped.
  for (int i = 1; i <= 1000; ++i) text += std::to_string(i) + (i == 500 ? "T" : "+");
  putText(text.c_str());
  menuCommand(menu_id::PASTE);
  const std::vector<std::string> lines = tapeTexts();
  ASSERT_EQ(lines.size(), 150u);
  EXPECT_EQ(lines.front(), "851.00 +");
  EXPECT_EQ(lines.back(), "1,000.00 +");
  const HWND list = window->tape().handle();
  ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 150);
  const LineNode* node = window->tape().lines().firstNode();
  for (WPARAM i = 0; i < 150 && node; ++i, node = node->next) {
    // The list box hands back the item's stored value, a TapeLine pointer, in place of text.
    // Comparing it with the node's item proves that both hold the same lines in the same order.
    TapeLine* item = nullptr;
    SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item, node->item) << "item " << i;
  }
  const LRESULT visible = window->tape().visibleLines();
  // With the last page showing, the top item is the count less the lines that fit.
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 150 - visible);
  EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 0) << "the selected line went with the oldest";
  EXPECT_TRUE(window->tape().file().modified());
}

TEST_F(TapeClipboardTest, ACopiedLinePastesBackWithItsOperator) {
  add(12, '+');
  add(3, '-');
  selectAll();
  menuCommand(menu_id::COPY);
  // Both lines are still selected here, yet the paste adds after them and does not replace them.
  menuCommand(menu_id::PASTE);
  EXPECT_EQ(tapeTexts(), (std::vector<std::string>{"12.00 +", "3.00 -", "12.00 +", "3.00 -"}));
}

TEST_F(TapeClipboardTest, UsePasteCalculates) {
  putText("12 x 3 =");
  menuCommand(menu_id::USE_PASTE);
  EXPECT_EQ(entry(), "36.00");
}

TEST_F(TapeClipboardTest, PasteReadsNoFurtherThanTheBlock) {
  // The size of 2 covers just the digits, so a reader that looks for a terminating zero would run
  // past the block.
  putText("12", 2);  // another program's text without its terminating zero
  menuCommand(menu_id::PASTE);
  EXPECT_EQ(tapeTexts(), (std::vector<std::string>{"12.00 ="}));
}

TEST_F(TapeClipboardTest, EveryClipboardFailureHasItsMessage) {
  add(5, '+');
  selectAll();
  // While another window holds the clipboard open, the command cannot open it. The last case needs
  // it free but without text, which works because the held-open copies before it put nothing
  // there.
  struct Case {
    UINT command;
    bool heldOpen;
    const char* text;
  } cases[] = {
      {menu_id::COPY, true, "Unable to open clipboard!"},
      {menu_id::COPY_ENTRY, true, "Unable to open clipboard!"},
      {menu_id::PASTE, true, "Unable to open clipboard."},
      {menu_id::USE_PASTE, false, "Unable to get applicable input."},
  };
  for (const Case& c : cases) {
    if (c.heldOpen) {
      ASSERT_TRUE(OpenClipboard(other));
    }
    const size_t before = display->messageBoxes().size();
    menuCommand(c.command);
    if (c.heldOpen) CloseClipboard();
    ASSERT_EQ(display->messageBoxes().size(), before + 1) << c.text;
    EXPECT_EQ(lastBox()->text, c.text);
    EXPECT_EQ(lastBox()->caption, "Error");  // no caption of its own
    EXPECT_EQ(lastBox()->owner, main());
    EXPECT_EQ(lastBox()->style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  }
  EXPECT_EQ(tapeTexts(), (std::vector<std::string>{"5.00 +"}));
}

TEST_F(TapeClipboardTest, ARefusedNumberIsAProblemWithData) {
  // The division by zero is what gets refused; the message has the caption "Paste", unlike the
  // clipboard failures with their "Error".
  putText("5 / 0 = 7 +");
  menuCommand(menu_id::USE_PASTE);
  ASSERT_NE(lastBox(), nullptr);
  EXPECT_EQ(lastBox()->text, "Problem with data!");
  EXPECT_EQ(lastBox()->caption, "Paste");
}

}  // namespace
