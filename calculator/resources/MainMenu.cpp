/*
 * Describes the whole menu bar as one flat array that is read as a tree, with flags in place of
 * nesting. Leaf items carry the command id that CalculatorWindow::findCommand looks up, and the
 * unit ids serve directly as command ids, so the two sets must not overlap. Key names after a tab
 * are label text only; the keys themselves are bound in keyAccelerators, and both places have to
 * change together.
 */
#include "calculator/engine/Number.h"
#include "calculator/resources/CalculatorResources.h"
#include "calculator/shell/Commands.h"

namespace resources {

namespace {
// Opens a level: the entries that follow belong to this popup until one with END. Popup entries
// have no command, hence id 0.
constexpr UINT POPUP = MF_POPUP;
// Marks the last entry of its level. On a popup it ends the parent's level once the popup's own
// items are done: "&Time" is the last entry of Units, so "&Years" closes Time and Units closes
// with it. A missing END would pull the following items into the wrong popup.
constexpr UINT END = MF_END;
constexpr UINT SEPARATOR = MF_SEPARATOR;
// Gives only the state at start; the item stays gray until code enables it.
constexpr UINT GRAYED = MF_GRAYED;
}  // namespace

// An item with MF_POPUP is followed by its items; MF_END closes each level. The Units popup
// is this program's own: it makes the units commands reachable and gives the time unit class
// an item of its own ("&Time") to carry the class check mark.
const MENUITEMTEMPLATE mainMenu[] = {
    {POPUP, 0, "&File"},
    {0, menu_id::FILE_NEW, "&New"},
    {0, menu_id::FILE_OPEN, "&Open..."},
    {0, menu_id::FILE_CLEAR, "&Clear"},
    {0, menu_id::FILE_SAVE, "&Save"},
    {0, menu_id::FILE_SAVE_AS, "Save &As..."},
    {SEPARATOR, 0, nullptr},
    {0, menu_id::FILE_PRINT, "&Print"},
    {SEPARATOR, 0, nullptr},
    {END, menu_id::FILE_EXIT, "E&xit"},

    {POPUP, 0, "&Edit"},
    {GRAYED, menu_id::CUT, "Cu&t\tShift+Del"},
    {GRAYED, menu_id::COPY, "&Copy\tCtrl+Ins"},
    {0, menu_id::PASTE, "&Paste\tShift+Ins"},
    {GRAYED, menu_id::DELETE_LINES, "&Delete\tCtrl+Del"},
    {SEPARATOR, 0, nullptr},
    {0, menu_id::NEW_LINE, "&New Line\tIns"},
    {POPUP, 0, "&Special"},
    {0, menu_id::USE_PASTE, "&Use Paste\tCtrl+U"},
    {SEPARATOR, 0, nullptr},
    {GRAYED, menu_id::COPY_NUMBERS, "&Copy Only Numbers"},
    {0, menu_id::PASTE_NUMBERS, "&Paste Only Numbers"},
    {SEPARATOR, 0, nullptr},
    {0, menu_id::COPY_ENTRY, "C&opy Entry\tAlt+Ins"},
    {END, menu_id::CLEAR_ENTRY, "C&lear Entry\tDel"},
    {SEPARATOR, 0, nullptr},
    {END, menu_id::SELECT_ALL, "Select &All"},

    {POPUP, 0, "&Configure"},
    {POPUP, 0, "&Components"},
    {0, menu_id::TAPE, "&Tape..."},
    {0, menu_id::MEMORY, "&Memory"},
    {0, menu_id::STATISTICS, "&Statistics"},
    {0, menu_id::FUNCTIONS, "&Functions"},
    {0, menu_id::TRIGONOMETRY, "T&rigonometry"},
    {0, menu_id::FINANCE, "F&inance"},
    {END, menu_id::NUMBER_PAD, "&Number Pad"},
    {POPUP, 0, "&Decimals"},
    {POPUP, 0, "&Number"},
    {0, menu_id::DECIMALS_AS_NEEDED, "As &Needed"},
    {0, menu_id::DECIMALS_0, "        &0"},
    {0, menu_id::DECIMALS_1, "        &1"},
    {0, menu_id::DECIMALS_2, "        &2"},
    {0, menu_id::DECIMALS_3, "        &3"},
    {END, menu_id::DECIMALS_4, "        &4"},
    {END, menu_id::AUTO_INSERT, "&Auto Insert"},
    {POPUP, 0, "S&yntax"},
    {0, menu_id::SYNTAX_CALCULATOR, "&Calculator"},
    {0, menu_id::SYNTAX_ADDING_MACHINE, "&Sumora"},
    {END, menu_id::SYNTAX_RPN, "&RPN"},
    {POPUP, 0, "&Units"},
    {0, DECIMAL_UNIT, "&Decimal"},
    {POPUP | END, 0, "&Time"},
    {0, UNIT_SECONDS, "&Seconds"},
    {0, UNIT_MINUTES, "&Minutes"},
    {0, UNIT_HOURS, "&Hours"},
    {0, UNIT_DAYS, "&Days"},
    {END, UNIT_YEARS, "&Years"},
    {SEPARATOR, 0, nullptr},
    {0, menu_id::NEGATIVES_RED, "&Negatives Red"},
    {0, menu_id::ALWAYS_ON_TOP, "Always On &Top"},
    {SEPARATOR, 0, nullptr},
    {END, menu_id::SAVE_SETTINGS, "&Save Settings"},

    {POPUP | MF_HELP | END, 0, "&Help"},
    {0, menu_id::HELP_GETTING_STARTED, "&Getting Started..."},
    {0, menu_id::HELP_BENEFITS, "&Benefits..."},
    {0, menu_id::HELP_PROCEDURES, "&Procedures..."},
    {0, menu_id::HELP_MENU_COMMANDS, "&Menu Commands..."},
    {0, menu_id::HELP_KEYBOARD, "&Keyboard..."},
    {SEPARATOR, 0, nullptr},
    {END, menu_id::ABOUT, "&About..."},
};
// Counts entries, so separators and popups are included.
const int mainMenuCount = sizeof(mainMenu) / sizeof(mainMenu[0]);

}  // namespace resources
