/*
 * Lays out the installer's five dialogs as constant data. Each item array gives the controls of
 * one dialog in tab order, and dialogTemplate joins an array to its frame, caption and item count.
 * The resulting templates are what registerInstallerResources lists by name. Control identifiers
 * are the contract with the dialog code: InstallDialog reads and sets its fields by these numbers,
 * so a number changed here must change there too.
 */
#include "installer/resources/InstallerResources.h"

namespace resources {

namespace {

constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;
constexpr DWORD TEXT = CHILD | SS_LEFT;
// WS_TABSTOP lets the Tab key reach the button; the plain texts and group boxes go without it and
// are skipped.
constexpr DWORD BUTTON = CHILD | WS_TABSTOP | BS_PUSHBUTTON;
// The button that Enter presses; a dialog should have no more than one.
constexpr DWORD DEFAULT_BUTTON = CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr DWORD GROUP_BOX = CHILD | BS_GROUPBOX;
// Scrolling lets a path be longer than the box is wide. Letters are capitalised as they are typed,
// which matters because InstallDialog compares the From and To texts with lstrcmp, where case
// counts.
constexpr DWORD DIRECTORY_EDIT = CHILD | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL | ES_UPPERCASE;
// Checking one button clears the others of its group. There is no tab stop here because only the
// first button of a group adds one, together with WS_GROUP.
constexpr DWORD RADIO = CHILD | BS_AUTORADIOBUTTON;
constexpr DWORD DIALOG = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// Taking the array by reference lets the compiler count the items, so the count cannot drift from
// the list: demoItems gives 3, monitorItems 1. The template refers to the array instead of holding
// its items, so the array must live as long as the template does.
template <size_t N>
constexpr DLGTEMPLATE dialogTemplate(DWORD style, int x, int y, int cx, int cy, LPCSTR caption,
                                     const DLGITEMTEMPLATE (&items)[N]) {
  return DLGTEMPLATE{style, x, y, cx, cy, caption, items, static_cast<int>(N)};
}

// An identifier of -1 marks a control that no code addresses. For the SS_ICON item the text is no
// caption but the name of the icon resource to draw.
const DLGITEMTEMPLATE mainItems[] = {
    {"Static", "", -1, CHILD | SS_GRAYFRAME, 5, 5, 206, 86},
    {"Static", "SUMORA", 104, CHILD | SS_ICON, 11, 12, 16, 16},
    {"Static",
     "Maevo's Sumora (TM) is a powerful calculator that you can customize to suit your particular needs "
     "(e.g., screen layout, loan payment calculation, printed tapes, input syntax, etc.).",
     -1, TEXT, 36, 8, 166, 32},
    {"Button", "&Install", 102, DEFAULT_BUTTON, 36, 99, 36, 12},
    {"Static", "Configures the program and copies it to your hard disk.", -1, TEXT, 80, 98, 108, 17},
    {"Button", "&Demo", 105, BUTTON, 36, 121, 36, 12},
    {"Static", "Shows Sumora capabilities (you must first install the program).", -1, TEXT, 80, 120, 108, 17},
    {"Button", "&Un-Install", 103, BUTTON, 36, 143, 36, 12},
    {"Static", "Deletes the program from your hard disk.", -1, TEXT, 80, 142, 108, 18},
    {"Button", "E&xit", IDCANCEL, BUTTON, 36, 165, 36, 12},
    {"Static", "Ends this installation program.", -1, TEXT, 80, 167, 108, 8},
};

// The radio buttons form one group (arrows move among them), closed by the check box after them.
const DLGITEMTEMPLATE installItems[] = {
    {"Button", "Copy Files", 104, GROUP_BOX, 6, 23, 128, 44},
    {"Static", "From:", -1, TEXT, 23, 36, 24, 8},
    {"Edit", "A:\\", 1002, DIRECTORY_EDIT, 50, 34, 80, 12},
    {"Static", "To:", -1, TEXT, 23, 50, 24, 8},
    {"Edit", "C:\\Sumora", 1003, DIRECTORY_EDIT, 50, 48, 80, 12},
    {"Button", "Initial Syntax", 104, GROUP_BOX, 6, 71, 128, 54},
    {"Button", "Calculator (Infix Notation)", 261, RADIO | WS_GROUP | WS_TABSTOP, 22, 82, 100, 12},
    {"Button", "Sumora (Adding Machine)", 262, RADIO, 22, 96, 100, 12},
    {"Button", "Scientific (RPN)", 263, RADIO, 22, 110, 100, 12},
    {"Button", "Automatically start with Windows?", 1007, CHILD | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 10,
     131, 120, 12},
    {"Button", "&OK", IDOK, DEFAULT_BUTTON, 6, 150, 28, 12},
    {"Button", "&Cancel", IDCANCEL, BUTTON, 46, 150, 28, 12},
    {"Button", "&Help", 106, BUTTON, 106, 150, 28, 12},
};

const DLGITEMTEMPLATE helpItems[] = {
    {"Button", "Copy Files", -1, GROUP_BOX, 6, 5, 180, 78},
    {"Static",
     "This program will create a new directory for Maevo's Sumora and copy all program files there.", -1,
     TEXT, 21, 20, 156, 18},
    {"Static", "If you do not want it to move the files, make the 'To' directory match the 'From' directory.",
     -1, TEXT, 21, 40, 152, 18},
    {"Static", "Note that you cannot manually move the files yourself without editing your win.ini file.", -1,
     TEXT, 21, 59, 150, 18},
    {"Button", "Initial Syntax", -1, GROUP_BOX, 6, 86, 180, 46},
    {"Static",
     "Maevo's Sumora can emulate different calculators.  You can change this setting whenever you like "
     "from the main program.",
     -1, TEXT, 21, 101, 163, 25},
    {"Button", "Automatically Start With Windows?", -1, GROUP_BOX, 6, 135, 180, 46},
    {"Static",
     "This program can change your win.ini file so that Maevo's Sumora automatically launches as a "
     "minimized icon when you start Windows.",
     -1, TEXT, 21, 150, 163, 25},
    {"Button", "&OK", IDOK, DEFAULT_BUTTON, 83, 185, 24, 14},
};

// InstallDialog::showStatus replaces this text through identifier 101. Identifiers need to be
// unique only within one dialog, so the demonstration's Next button can use 101 as well.
const DLGITEMTEMPLATE monitorItems[] = {
    {"Static", "Copying Files.", 101, CHILD | SS_CENTER, 4, 9, 102, 8},
};

const DLGITEMTEMPLATE demoItems[] = {
    {"Static",
     "Browse through available capabilities using the <Next> button below.  Halt the demo at any time by "
     "pressing the <Stop Demo> button.",
     102, TEXT, 8, 7, 125, 35},
    {"Button", "&Next", 101, DEFAULT_BUTTON, 19, 47, 28, 12},
    {"Button", "&Stop Demo", IDCANCEL, BUTTON, 78, 47, 44, 12},
};

}  // namespace

// A const object is normally private to its source file; the extern declarations in the included
// header are what make these templates visible to the resource table.
const DLGTEMPLATE mainDialog =
    dialogTemplate(DIALOG | WS_VISIBLE, 16, 18, 216, 189, "Maevo's Sumora Installation", mainItems);
// The directories in the template are only fallbacks: initControls overwrites From with the
// installer's own directory and To with the path recorded by an earlier installation, when it
// finds them.
const DLGTEMPLATE installDialog =
    dialogTemplate(DIALOG | WS_VISIBLE, 20, 16, 140, 166, "Install Maevo's Sumora", installItems);
const DLGTEMPLATE helpDialog =
    dialogTemplate(DIALOG, 19, 22, 191, 202, "Maevo's Sumora Installation Help", helpItems);
const DLGTEMPLATE demoDialog =
    dialogTemplate(DIALOG | WS_VISIBLE, 2, 16, 142, 62, "Maevo's Sumora Demonstration", demoItems);
// The status window has no system menu: it cannot be closed while the files are copied.
const DLGTEMPLATE monitorDialog = dialogTemplate(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME, 18, 18,
                                                 111, 26, "STATUS", monitorItems);

}  // namespace resources
