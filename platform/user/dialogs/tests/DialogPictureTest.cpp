// Draws a dialog with every kind of control and saves it as dialog_controls.png beside the test
// program, for a person to look at.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "DialogTestSupport.h"
#include "testing/PngPicture.h"

namespace dialogs_test {
namespace {

std::string besideTheProgram(const char* name) {
  char path[4096];
  // readlink writes no terminating zero, so the string below is built from the returned length. If
  // the link cannot be read, the bare name is returned and the picture lands in the current
  // directory.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return name;
  std::string program(path, (size_t)length);
  // Keeps the last slash. Without any slash, rfind gives npos, and adding 1 wraps to 0, which
  // leaves the name alone.
  return program.substr(0, program.rfind('/') + 1) + name;
}

// A small calculator of our own: a gray body, a dark display and a few keys.
const ICONTEMPLATE& calculatorIcon() {
  // Static because the icon only points to the pixels and is used after this function has
  // returned.
  static uint32_t pixels[32 * 32];
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      uint32_t colour = 0;
      // The steps paint over each other, so their order matters: body, outline, display, keys.
      // Pixels that no step touches stay 0.
      if (x >= 6 && x < 26 && y >= 2 && y < 30) colour = 0xFFC0C0C0;
      // The four lines run across the whole picture, so the inner test cuts them to the body: (6,
      // 2) turns black, while (6, 0) stays 0.
      if (x == 6 || x == 25 || y == 2 || y == 29)
        colour = (x >= 6 && x < 26 && y >= 2 && y < 30) ? 0xFF000000 : 0;
      if (x >= 9 && x < 23 && y >= 5 && y < 11) colour = 0xFF004000;
      // Keys are three pixels wide with a gap of one: columns 9 to 11, 13 to 15 and 17 to 19. The
      // last one is cut at the edge to 21 and 22.
      if (y >= 14 && y < 27 && x >= 9 && x < 23 && (x - 9) % 4 < 3 && (y - 14) % 4 < 3) colour = 0xFF000080;
      pixels[y * 32 + x] = colour;
    }
  }
  static const ICONTEMPLATE icon{32, 32, pixels};
  return icon;
}

// Answers for the owner-drawn list. A row is one base unit high, and save counts on the same
// height when it picks the rows to sample.
BOOL pictureProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    ((MEASUREITEMSTRUCT*)lParam)->itemHeight = HIWORD(GetDialogBaseUnits());
    return TRUE;
  }
  if (message == WM_DRAWITEM) {
    const DRAWITEMSTRUCT* item = (const DRAWITEMSTRUCT*)lParam;
    // A negative item is the call for an empty list and has no data to draw. A change of focus
    // alone needs no new drawing either, as this procedure draws no focus mark.
    if (item->itemID < 0 || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return TRUE;
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    SetBkColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    char line[32];
    // The item's number makes up the line: item data 7 gives 7 * 125 = 875 and 7 * 7 % 100 = 49,
    // so "875.49 +".
    std::snprintf(line, sizeof line, "%d.%02d +", (int)item->itemData * 125, (int)item->itemData * 7 % 100);
    RECT rect = item->rcItem;
    // With an empty text and ETO_OPAQUE this only fills the row with the background colour. The
    // number is drawn on top of it afterwards.
    ExtTextOut(item->hDC, rect.right, rect.top, ETO_OPAQUE, &rect, "", 0, nullptr);
    // From here the x given to TextOut is the right end of the text, which lines the figures up
    // four pixels from the edge.
    SetTextAlign(item->hDC, TA_RIGHT);
    TextOut(item->hDC, rect.right - 4, rect.top, line, (int)strlen(line));
    return TRUE;
  }
  return message == WM_INITDIALOG;
}

class DialogPictureTest : public DialogTest {
 protected:
  // Saves the dialog's picture and samples it where a person would look: the caption, the face of
  // the disabled Help button, and the list's rows (the first unselected, the third selected).
  void save(HWND window, const char* name) {
    std::string path = besideTheProgram(name);
    // A picture left by an earlier run must not be taken for the new one if saving fails.
    std::remove(path.c_str());
    ASSERT_TRUE(display_->saveScreenshot(window, path)) << path;
    PngPicture picture(path);
    ASSERT_TRUE(picture.valid()) << path;
    RECT frame;
    GetWindowRect(window, &frame);
    // The picture covers the whole window with its frame, so the screen positions below have the
    // frame's corner subtracted.
    EXPECT_EQ(picture.width(), frame.right - frame.left);
    // The caption band between the system menu box and the right edge is the active caption's.
    const int captionY = GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    // Skips the system menu box, taken to be as wide as the caption is high.
    const int captionStart = GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) + 2;
    const int captionEnd = picture.width() - GetSystemMetrics(SM_CXDLGFRAME) - 2;
    // Doubling the count asks for more than half of the row. The title's own pixels have another
    // colour, so a full match cannot be expected.
    EXPECT_GT(picture.countInRow(captionY, captionStart, captionEnd, GetSysColor(COLOR_ACTIVECAPTION)) * 2,
              captionEnd - captionStart)
        << name << ": most of the caption";
    RECT help;
    GetWindowRect(GetDlgItem(window, 106), &help);
    // Four pixels in from the left at half height, inside the border and clear of the centred
    // text.
    EXPECT_EQ(picture.at(help.left - frame.left + 4, (help.top + help.bottom) / 2 - frame.top),
              GetSysColor(COLOR_BTNFACE))
        << name << ": the Help button's face";
    HWND list = GetDlgItem(window, 300);
    POINT listOrigin{0, 0};
    ClientToScreen(list, &listOrigin);
    const int row = HIWORD(GetDialogBaseUnits());
    auto rowColour = [&](int visibleRow) {
      // Three pixels in from the left at the middle of the row, away from the right-aligned
      // figures.
      return picture.at(listOrigin.x - frame.left + 3, listOrigin.y - frame.top + visibleRow * row + row / 2);
    };
    EXPECT_EQ(rowColour(0), GetSysColor(COLOR_WINDOW)) << name << ": an unselected line";
    EXPECT_EQ(rowColour(2), GetSysColor(COLOR_HIGHLIGHT)) << name << ": a selected line";
  }

  // Shows the dialog owned by owner and saves prefix.png and prefix_button_focus.png.
  void showEveryControl(HWND owner, const std::string& prefix) {
    static const NAMEDICON icons[] = {{"SUMORA", &calculatorIcon()}};
    static const RESOURCETABLE table{nullptr, 0, nullptr, 0, nullptr, 0, icons, 1};
    RegisterResources(&table);
    static const DLGITEMTEMPLATE items[] = {
        {"Static", "", -1, SS_GRAYFRAME | WS_VISIBLE, 5, 5, 206, 40},
        {"Static", "SUMORA", 104, SS_ICON | WS_VISIBLE, 11, 12, 16, 16},
        {"Static", "A calculator that you can arrange to suit the way you work, with a tape you can keep.",
         -1, SS_LEFT | WS_VISIBLE, 36, 8, 166, 32},
        {"Button", "Syntax", -1, BS_GROUPBOX | WS_VISIBLE, 5, 50, 100, 52},
        {"Button", "&Calculator", 261, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 10, 61, 90,
         12},
        {"Button", "&Adding Machine", 262, BS_AUTORADIOBUTTON | WS_VISIBLE, 10, 74, 90, 12},
        {"Button", "&RPN", 263, BS_AUTORADIOBUTTON | WS_VISIBLE, 10, 87, 90, 12},
        {"Button", "Start with &Windows?", 1007, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 5, 106,
         100, 12},
        {"Static", "&From:", -1, SS_LEFT | WS_VISIBLE, 5, 124, 24, 8},
        {"Edit", "A:\\", 1002, ES_UPPERCASE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 30, 122,
         75, 12},
        {"Static", "Left", -1, SS_LEFT | WS_VISIBLE, 5, 140, 32, 8},
        {"Static", "Centre", -1, SS_CENTER | WS_VISIBLE, 38, 140, 32, 8},
        {"Static", "Right", -1, SS_RIGHT | WS_VISIBLE, 71, 140, 32, 8},
        {"Static", "", -1, SS_BLACKFRAME | WS_VISIBLE, 112, 50, 99, 70},
        {"ListBox", "", 300,
         LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_MULTIPLESEL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER |
             WS_VISIBLE,
         114, 52, 95, 66},
        {"Static", "M", 1000, SS_CENTER | WS_VISIBLE, 114, 126, 16, 8},
        {"Static", "", -1, SS_BLACKFRAME | WS_VISIBLE, 112, 124, 20, 12},
        {"Button", "&OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 112, 154, 40, 14},
        {"Button", "&Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 160, 154, 40, 14},
        {"Button", "&Help", 106, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED | WS_VISIBLE, 5, 154, 40, 14},
    };
    static const DLGTEMPLATE dialog{WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                    10,
                                    10,
                                    216,
                                    174,
                                    "Controls",
                                    items,
                                    (int)(sizeof items / sizeof items[0])};
    // The owner may be 0, as in the test for the dense screen.
    HWND window = CreateDialogIndirect(0, &dialog, owner, pictureProc);
    ASSERT_NE(window, 0u);
    // save expects the caption in the active colour, so the dialog must be active before it is
    // drawn.
    SetActiveWindow(window);
    CheckRadioButton(window, 261, 263, 262);
    CheckDlgButton(window, 1007, 1);
    HWND list = GetDlgItem(window, 300);
    // The list keeps no strings, so the number passed as lParam becomes the item's data, which
    // pictureProc draws from.
    for (int i = 1; i <= 12; ++i) SendMessage(list, LB_ADDSTRING, 0, i);
    SendMessage(list, LB_SETTOPINDEX, 4, 0);
    // Items 6 and 7 are selected. With item 4 at the top they are the third and fourth visible
    // rows, which is why save finds row 0 plain and row 2 highlighted.
    SendMessage(list, LB_SELITEMRANGE, TRUE, MAKELONG(6, 7));
    SetFocus(GetDlgItem(window, 1002));
    // Puts the caret after the three characters of the path with nothing selected.
    SendDlgItemMessage(window, 1002, EM_SETSEL, 0, MAKELPARAM(3, 3));
    // Waiting messages are handled first and the painting is then forced, so that the picture
    // shows the finished state.
    pump(window);
    UpdateWindow(window);

    save(window, (prefix + ".png").c_str());
    // The same with the focus on a push button: its dotted focus rectangle, and the thick
    // default border moved to it from OK.
    SetFocus(GetDlgItem(window, IDCANCEL));
    pump(window);
    UpdateWindow(window);
    save(window, (prefix + "_button_focus.png").c_str());
    DestroyWindow(window);
  }
};

TEST_F(DialogPictureTest, EveryKindOfControlInTheLookOfItsTime) {
  showEveryControl(owner_, "dialog_controls");
}

TEST_F(DialogPictureTest, TheSameOnADenseScreen) {
  // display_ must point to the new display before the dialog is made, because save takes its
  // screenshot through it. The same checks work here because their positions come from system
  // metrics, base units and window rectangles, not from fixed pixel sizes.
  display_ = &platform::installFreshHeadlessDisplay(144);
  showEveryControl(0, "dialog_controls_dense");
}

}  // namespace
}  // namespace dialogs_test
