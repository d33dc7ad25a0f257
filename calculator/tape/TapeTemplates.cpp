/*
 * Describes the file name dialog and the tape configuration dialog as constant tables. Each item
 * array feeds a template, and tapeDialogs pairs the templates with the names that callers pass,
 * such as "HIST_CONFIG_DLG" in Tape::configure. Names and control numbers must stay in step with
 * the code that uses them.
 */
#include "calculator/tape/TapeTemplates.h"

namespace {

constexpr DWORD child = WS_CHILD | WS_VISIBLE;
constexpr DWORD popupDialog = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME;

// ES_AUTOHSCROLL lets a name run on past the visible width of the field, and ES_UPPERCASE turns
// typed letters into capitals.
const DLGITEMTEMPLATE fileDialogItems[] = {
    {"Static", "File Name", -1, child | SS_LEFT, 5, 7, 34, 8},
    {"Edit", "", 101, child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_UPPERCASE, 42, 5, 110, 12},
    {"Button", "&OK", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 37, 24, 28, 12},
    {"Button", "&Cancel", IDCANCEL, child | WS_TABSTOP | BS_PUSHBUTTON, 91, 24, 28, 12},
};

// TapeConfigDialog addresses 101, 103 and 105 to 107 by number; the radio buttons must keep the
// order of Tape::ExitStyle, since style 2 checks 105 + 2 = 107. The count field accepts any
// characters, which is why accept checks it.
const DLGITEMTEMPLATE tapeConfigItems[] = {
    {"Button", "Visibility", -1, child | BS_GROUPBOX, 5, 4, 89, 37},
    {"Button", "Show List?", 103, child | WS_TABSTOP | BS_AUTOCHECKBOX, 9, 15, 76, 12},
    {"Static", "# of Lines (1-25):", 102, child | SS_LEFT, 19, 30, 54, 8},
    {"Edit", "", 101, child | WS_BORDER | WS_TABSTOP | ES_RIGHT, 77, 28, 12, 11},
    {"Button", "Save Tape", 105, child | WS_TABSTOP | BS_AUTORADIOBUTTON, 19, 57, 60, 12},
    {"Button", "Ignore Tape", 106, child | WS_TABSTOP | BS_AUTORADIOBUTTON, 19, 69, 60, 12},
    {"Button", "Ask About Saving", 107, child | WS_TABSTOP | BS_AUTORADIOBUTTON, 19, 81, 68, 12},
    {"Button", "&OK", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 14, 103, 28, 12},
    {"Button", "&Cancel", IDCANCEL, child | WS_TABSTOP | BS_PUSHBUTTON, 55, 103, 28, 12},
    {"Button", "Close Behavior", -1, child | BS_GROUPBOX, 5, 47, 88, 48},
};

}  // namespace

const DLGTEMPLATE fileDialogTemplate = {popupDialog,
                                        18,
                                        18,
                                        157,
                                        40,
                                        "",
                                        fileDialogItems,
                                        static_cast<int>(sizeof fileDialogItems / sizeof fileDialogItems[0])};

const DLGTEMPLATE tapeConfigDialogTemplate = {
    popupDialog,
    36,
    24,
    98,
    119,
    "Tape Configuration",
    tapeConfigItems,
    static_cast<int>(sizeof tapeConfigItems / sizeof tapeConfigItems[0])};

const NAMEDDIALOG tapeDialogs[] = {
    {"FILE_DLG", &fileDialogTemplate},
    {"HIST_CONFIG_DLG", &tapeConfigDialogTemplate},
};
// Computed from the array, like the item counts in the templates, so an added row is counted
// without further change.
const int tapeDialogCount = static_cast<int>(sizeof tapeDialogs / sizeof tapeDialogs[0]);
