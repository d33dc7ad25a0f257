#include "calculator/resources/CalculatorResources.h"

namespace resources {

namespace {
constexpr UINT POPUP = MF_POPUP;
constexpr UINT END = MF_END;
constexpr UINT SEPARATOR = MF_SEPARATOR;
constexpr UINT GRAYED = MF_GRAYED;
}  // namespace

// An item with MF_POPUP is followed by its items; MF_END closes each level. The Units popup
// is this program's own: it makes the units commands reachable and gives the time unit class
// an item of its own ("&Time") to carry the class check mark.
const MENUITEMTEMPLATE mainMenu[] = {
    {POPUP, 0, "&File"},
    {0, 11, "&New"},
    {0, 12, "&Open..."},
    {0, 13, "&Clear"},
    {0, 14, "&Save"},
    {0, 15, "Save &As..."},
    {SEPARATOR, 0, nullptr},
    {0, 16, "&Print"},
    {SEPARATOR, 0, nullptr},
    {END, 19, "E&xit"},

    {POPUP, 0, "&Edit"},
    {GRAYED, 31, "Cu&t\tShift+Del"},
    {GRAYED, 32, "&Copy\tCtrl+Ins"},
    {0, 33, "&Paste\tShift+Ins"},
    {GRAYED, 34, "&Delete\tCtrl+Del"},
    {SEPARATOR, 0, nullptr},
    {0, 35, "&New Line\tIns"},
    {POPUP, 0, "&Special"},
    {0, 364, "&Use Paste\tCtrl+U"},
    {SEPARATOR, 0, nullptr},
    {GRAYED, 361, "&Copy Only Numbers"},
    {0, 363, "&Paste Only Numbers"},
    {SEPARATOR, 0, nullptr},
    {0, 362, "C&opy Entry\tAlt+Ins"},
    {END, 365, "C&lear Entry\tDel"},
    {SEPARATOR, 0, nullptr},
    {END, 39, "Select &All"},

    {POPUP, 0, "&Configure"},
    {POPUP, 0, "&Components"},
    {0, 211, "&Tape..."},
    {0, 213, "&Memory"},
    {0, 212, "&Statistics"},
    {0, 215, "&Functions"},
    {0, 216, "T&rigonometry"},
    {0, 214, "F&inance"},
    {END, 217, "&Number Pad"},
    {POPUP, 0, "&Decimals"},
    {POPUP, 0, "&Number"},
    {0, 251, "As &Needed"},
    {0, 252, "        &0"},
    {0, 253, "        &1"},
    {0, 254, "        &2"},
    {0, 255, "        &3"},
    {END, 256, "        &4"},
    {END, 259, "&Auto Insert"},
    {POPUP, 0, "S&yntax"},
    {0, 261, "&Calculator"},
    {0, 262, "&Sumora"},
    {END, 263, "&RPN"},
    {POPUP, 0, "&Units"},
    {0, 241, "&Decimal"},
    {POPUP | END, 0, "&Time"},
    {0, 2421, "&Seconds"},
    {0, 2422, "&Minutes"},
    {0, 2423, "&Hours"},
    {0, 2424, "&Days"},
    {END, 2425, "&Years"},
    {SEPARATOR, 0, nullptr},
    {0, 23, "&Negatives Red"},
    {0, 22, "Always On &Top"},
    {SEPARATOR, 0, nullptr},
    {END, 29, "&Save Settings"},

    {POPUP | MF_HELP | END, 0, "&Help"},
    {0, 92, "&Getting Started..."},
    {0, 93, "&Benefits..."},
    {0, 94, "&Procedures..."},
    {0, 95, "&Menu Commands..."},
    {0, 96, "&Keyboard..."},
    {SEPARATOR, 0, nullptr},
    {END, 99, "&About..."},
};
const int mainMenuCount = sizeof(mainMenu) / sizeof(mainMenu[0]);

}  // namespace resources
