/*
 * Lays out the component bars and the About box as constant dialog templates. Each bar is an item
 * array that barTemplate wraps with the style, origin and width the bars share, while the About
 * box spells out its own frame. A click on a bar button reaches the main window as the button's
 * control id, so the ids here are key codes and changing one changes what the button does.
 * Positions and sizes are dialog units.
 */
#include "calculator/resources/CalculatorResources.h"

namespace resources {

namespace {

constexpr DWORD BUTTON = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
constexpr DWORD TRIG_BUTTON = BUTTON | WS_TABSTOP;
// WS_VISIBLE is left out because Bar::create first moves the dialog to its place and then shows
// it; with the style set, the bar could appear at the template's origin first.
constexpr DWORD BAR = WS_CHILD;

// N comes from the array itself, so the item count follows any added or removed row. The template
// keeps a pointer to the items, which must therefore have static storage.
template <size_t N>
constexpr DLGTEMPLATE barTemplate(const DLGITEMTEMPLATE (&items)[N], int height, LPCSTR caption = nullptr) {
  // Bar::create also uses a width of 108, and takes the height from the bar's constructor, so a
  // new size has to be changed there too.
  return DLGTEMPLATE{BAR, 0, 0, 108, height, caption, items, static_cast<int>(N)};
}

// Digit and operator ids are character codes: "7" is 55 and "+" is 43. Rows are 14 apart, 12 for
// the key and 2 for the gap; "0" is 42 wide to span two digit columns, 20 + 2 + 20.
const DLGITEMTEMPLATE numberPadItems[] = {
    {"Button", "7", 55, BUTTON, 0, 0, 20, 12},    {"Button", "8", 56, BUTTON, 22, 0, 20, 12},
    {"Button", "9", 57, BUTTON, 44, 0, 20, 12},   {"Button", "C", 27, BUTTON, 68, 0, 12, 12},
    {"Button", "CE", 12, BUTTON, 82, 0, 12, 12},  {"Button", "<-", 8, BUTTON, 96, 0, 12, 12},
    {"Button", "4", 52, BUTTON, 0, 14, 20, 12},   {"Button", "5", 53, BUTTON, 22, 14, 20, 12},
    {"Button", "6", 54, BUTTON, 44, 14, 20, 12},  {"Button", "+", 43, BUTTON, 68, 14, 12, 12},
    {"Button", "x", 120, BUTTON, 82, 14, 12, 12}, {"Button", "%", 37, BUTTON, 96, 14, 12, 12},
    {"Button", "1", 49, BUTTON, 0, 28, 20, 12},   {"Button", "2", 50, BUTTON, 22, 28, 20, 12},
    {"Button", "3", 51, BUTTON, 44, 28, 20, 12},  {"Button", "-", 45, BUTTON, 68, 28, 12, 12},
    {"Button", "/", 47, BUTTON, 82, 28, 12, 12},  {"Button", "+/-", 126, BUTTON, 96, 28, 12, 12},
    {"Button", "0", 48, BUTTON, 0, 42, 42, 12},   {"Button", ".", 46, BUTTON, 44, 42, 20, 12},
    {"Button", "=", 61, BUTTON, 68, 42, 26, 12},  {"Button", "S", 115, BUTTON, 96, 42, 12, 12},
};

// Upper-case codes keep these keys apart from others with the same letter: MS sends 83, the pad's
// S sends 115. The empty static 1000 sits inside the frame, which has id -1 because nothing needs
// to look it up.
const DLGITEMTEMPLATE memoryItems[] = {
    {"Button", "MS", 83, BUTTON, 0, 0, 20, 12},
    {"Button", "MR", 82, BUTTON, 22, 0, 20, 12},
    {"Button", "MC", 67, BUTTON, 44, 0, 20, 12},
    {"Button", "M+", 65, BUTTON, 66, 0, 20, 12},
    {"Static", "", 1000, WS_CHILD | WS_VISIBLE | SS_CENTER, 90, 2, 16, 8},
    {"Static", "", -1, WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 88, 0, 20, 12},
};

const DLGITEMTEMPLATE statisticsItems[] = {
    {"Button", "Ave", 97, BUTTON, 0, 0, 20, 12},    {"Button", "Cnt", 99, BUTTON, 22, 0, 20, 12},
    {"Button", "Su&m", 109, BUTTON, 44, 0, 20, 12}, {"Button", "Dev", 100, BUTTON, 66, 0, 20, 12},
    {"Button", "Use", 117, BUTTON, 88, 0, 20, 12},
};

const DLGITEMTEMPLATE functionsItems[] = {
    {"Button", "1/X", 114, BUTTON, 0, 0, 20, 12},    {"Button", "X^Y", 94, BUTTON, 22, 0, 20, 12},
    {"Button", "S&qrt", 113, BUTTON, 44, 0, 20, 12}, {"Button", "N!", 102, BUTTON, 66, 0, 20, 12},
    {"Button", "Log", 108, BUTTON, 88, 0, 20, 12},
};

const DLGITEMTEMPLATE financeItems[] = {
    {"Button", "Loan", 76, BUTTON, 0, 0, 20, 12},  {"Button", "Pmt", 80, BUTTON, 22, 0, 20, 12},
    {"Button", "Inv", 73, BUTTON, 44, 0, 20, 12},  {"Button", "Fund", 70, BUTTON, 66, 0, 20, 12},
    {"Button", "Dflt", 68, BUTTON, 88, 0, 20, 12},
};

// The shell flashes these buttons by trig_key value, so the ids must equal those constants or
// GetDlgItem finds no button.
const DLGITEMTEMPLATE trigonometryItems[] = {
    {"Button", "Deg", 1004, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, 1, 0, 23, 9},
    {"Button", "Rad", 1005, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, 28, 0, 23, 9},
    {"Button", "Inv", 1008, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 61, 0, 21, 9},
    {"Button", "H&yp", 1009, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 85, 0, 23, 9},
    {"Button", "Sin", 1001, TRIG_BUTTON, 0, 11, 20, 12},
    {"Button", "C&os", 1002, TRIG_BUTTON, 22, 11, 20, 12},
    {"Button", "Tan", 1003, TRIG_BUTTON, 44, 11, 20, 12},
    {"Button", "Pi", 1006, TRIG_BUTTON, 66, 11, 20, 12},
    {"Button", "Ln", 1007, TRIG_BUTTON, 88, 11, 20, 12},
};

// For an SS_ICON static the text is the name of an icon resource, so it must match the registered
// "APP_ICON".
const DLGITEMTEMPLATE aboutItems[] = {
    {"Static", "APP_ICON", -1, WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 16, 16},
    {"Static", "Maevo's Sumora", -1, WS_CHILD | WS_VISIBLE | SS_CENTER, 36, 8, 100, 8},
    {"Static", "Sumora Adding Machine", -1, WS_CHILD | WS_VISIBLE | SS_CENTER, 36, 20, 100, 8},
    {"Static", "Version", -1, WS_CHILD | WS_VISIBLE | SS_RIGHT, 36, 32, 48, 8},
    {"Static", "2.1", 151, WS_CHILD | WS_VISIBLE | SS_LEFT, 88, 32, 48, 8},
    {"Button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 48, 32, 14},
};

}  // namespace

// Each height is the bottom edge of the lowest row: 42 + 12 = 54 here, 11 + 12 = 23 for
// trigonometry.
const DLGTEMPLATE numberPadBar = barTemplate(numberPadItems, 54);
const DLGTEMPLATE memoryBar = barTemplate(memoryItems, 12, "Memory Bar");
const DLGTEMPLATE statisticsBar = barTemplate(statisticsItems, 12);
const DLGTEMPLATE functionsBar = barTemplate(functionsItems, 12);
const DLGTEMPLATE trigonometryBar = barTemplate(trigonometryItems, 23);
const DLGTEMPLATE financeBar = barTemplate(financeItems, 12);

const DLGTEMPLATE aboutDialog = {DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                 20,
                                 20,
                                 152,
                                 70,
                                 "About Maevo's Sumora (TM)",
                                 aboutItems,
                                 static_cast<int>(sizeof(aboutItems) / sizeof(aboutItems[0]))};

}  // namespace resources
