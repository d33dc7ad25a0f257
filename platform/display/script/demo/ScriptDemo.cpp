// A small program for trying the script display: a window with a menu, accelerators, a button,
// an edit, a list box, a static text that tells what happened, a message box and a dialog.
// Written as a Windows 3.x program is, against the platform's public headers only.
#include <cstdio>
#include <cstring>

#include "windows.h"

namespace {

// Menu items, accelerators and the main window's controls share one number space, because
// command() switches on the id whatever sent it. kDialogEdit stands apart: it belongs to the
// dialog.
enum : UINT {
  kOpen = 101,
  kAsk = 102,
  kExit = 109,
  kChecked = 201,
  kGrayed = 202,
  kAbout = 301,
  kGreetButton = 10,
  kNameEdit = 11,
  kList = 12,
  kStatus = 13,
  kDialogEdit = 21,
};

// A flat list that describes a tree: MF_POPUP starts a submenu whose items follow it, and MF_END
// marks the last item of its level. Exit therefore closes File, and the MF_END on Help closes the
// menu bar while About closes Help.
const MENUITEMTEMPLATE kMenu[] = {
    {MF_POPUP, 0, "&File"},
    {0, kOpen, "&Open...\tCtrl+O"},
    {0, kAsk, "&Ask..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, kExit, "E&xit"},
    {MF_POPUP, 0, "&Options"},
    {0, kChecked, "&Checked"},
    {MF_GRAYED | MF_END, kGrayed, "&Grayed"},
    {MF_POPUP | MF_HELP | MF_END, 0, "&Help"},
    {MF_END, kAbout, "&About..."},
};
const NAMEDMENU kMenus[] = {{"DEMO_MENU", kMenu, static_cast<int>(sizeof kMenu / sizeof kMenu[0])}};

// Ctrl+G sends the button's id, so it greets by the same path as a click.
const ACCEL kKeys[] = {
    {FVIRTKEY | FCONTROL, 'O', kOpen},
    {FVIRTKEY | FCONTROL, 'G', kGreetButton},
};
const NAMEDACCELERATORS kTables[] = {{"DEMO_KEYS", kKeys, 2}};

// The order is the tab order, and the label stands right before the edit so that Alt+N moves the
// focus there. The count 4 in kNameDialog must follow this array.
const DLGITEMTEMPLATE kNameItems[] = {
    {"Static", "&Name:", -1, WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 10, 30, 10},
    {"Edit", "", kDialogEdit, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 40, 8, 90, 12},
    {"Button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 30, 30, 40, 14},
    {"Button", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 80, 30, 40, 14},
};
const DLGTEMPLATE kNameDialog = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 20, 20, 140, 52, "Open", kNameItems, 4};
const NAMEDDIALOG kDialogs[] = {{"NAME_DLG", &kNameDialog}};

const RESOURCETABLE kResources = {kDialogs, 1, kMenus, 1, kTables, 1, nullptr, 0};

// Set before the window is created, because WM_CREATE and the dialog use it.
HINSTANCE instanceHandle = 0;
// Carries the name from the dialog procedure to command(). Cancel leaves the former name in place,
// so command() reads it only after IDOK.
char dialogName[64] = "";

void setStatus(HWND window, const char* text) {
  SetDlgItemText(window, kStatus, text);
}

BOOL nameDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // TRUE lets the dialog manager put the focus on the first tab stop, here the edit.
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK) {
        // Copied before EndDialog, since the edit no longer exists once DialogBox returns.
        GetDlgItemText(dialog, kDialogEdit, dialogName, sizeof dialogName);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (wParam == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

void command(HWND window, UINT id, WORD notification) {
  char text[160];
  switch (id) {
    case kGreetButton: {
      char name[64] = "";
      GetDlgItemText(window, kNameEdit, name, sizeof name);
      std::snprintf(text, sizeof text, "Hello, %s", name);
      setStatus(window, text);
      break;
    }
    case kOpen:
      // Blocks until the dialog procedure calls EndDialog, and returns the value given there.
      if (DialogBox(instanceHandle, "NAME_DLG", window, nameDialogProcedure) == IDOK) {
        std::snprintf(text, sizeof text, "Opened %s", dialogName);
        setStatus(window, text);
      } else {
        setStatus(window, "Open cancelled");
      }
      break;
    case kAsk: {
      int answer = MessageBox(window, "Save the changes?", "Question", MB_YESNOCANCEL | MB_ICONQUESTION);
      const char* said = answer == IDYES      ? "Yes"
                         : answer == IDNO     ? "No"
                         : answer == IDCANCEL ? "Cancel"
                                              : "?";
      std::snprintf(text, sizeof text, "Answer: %s", said);
      setStatus(window, text);
      break;
    }
    case kChecked: {
      HMENU menu = GetMenu(window);
      // The menu itself holds the state, so it is read, flipped and written back; the status names
      // the new state, "Unchecked" when it was checked.
      bool checked = (GetMenuState(menu, kChecked, MF_BYCOMMAND) & MF_CHECKED) != 0;
      CheckMenuItem(menu, kChecked, MF_BYCOMMAND | (checked ? MF_UNCHECKED : MF_CHECKED));
      setStatus(window, checked ? "Unchecked" : "Checked");
      break;
    }
    case kAbout:
      MessageBox(window, "A program for the script display.", "About", MB_OK | MB_ICONINFORMATION);
      break;
    case kExit:
      // Leads through WM_DESTROY to PostQuitMessage, which ends the loop in WinMain.
      DestroyWindow(window);
      break;
    case kList:
      if (notification == LBN_SELCHANGE) {
        int selected = static_cast<int>(SendDlgItemMessage(window, kList, LB_GETSELCOUNT, 0, 0));
        std::snprintf(text, sizeof text, "%d selected", selected);
        setStatus(window, text);
      } else if (notification == LBN_DBLCLK) {
        // Several items may be selected here, so the caret tells which one was double-clicked.
        int caret = static_cast<int>(SendDlgItemMessage(window, kList, LB_GETCARETINDEX, 0, 0));
        char item[64] = "";
        // LB_GETTEXT takes no buffer size, so item must hold the longest entry: Elderberry needs
        // 11 bytes of the 64.
        SendDlgItemMessage(window, kList, LB_GETTEXT, static_cast<WPARAM>(caret),
                           reinterpret_cast<LPARAM>(item));
        std::snprintf(text, sizeof text, "Opened item %s", item);
        setStatus(window, text);
      }
      break;
    default:
      break;
  }
}

LRESULT mainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      CreateWindow("Button", "&Greet", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10, 10, 80, 24,
                   window, kGreetButton, instanceHandle, nullptr);
      CreateWindow("Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 100, 12, 150,
                   22, window, kNameEdit, instanceHandle, nullptr);
      HWND list = CreateWindow("ListBox", "",
                               WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_MULTIPLESEL,
                               10, 44, 240, 80, window, kList, instanceHandle, nullptr);
      static const char* const fruits[] = {"Apple", "Banana", "Cherry", "Date", "Elderberry", "Fig", "Grape"};
      for (const char* fruit : fruits) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fruit));
      CreateWindow("Static", "Ready", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 132, 240, 20, window, kStatus,
                   instanceHandle, nullptr);
      return 0;
    }
    case WM_COMMAND:
      // The 16-bit packing: the id is in wParam, and lParam holds the control's window in its low
      // word and the notification in its high word.
      command(window, LOWORD(wParam), HIWORD(lParam));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR, int showCommand) {
  instanceHandle = instance;
  // Has to come before CreateWindow, which looks up the class menu DEMO_MENU by name.
  RegisterResources(&kResources);
  // The first instance registers the class for those that follow, as 16-bit Windows programs do.
  if (!previousInstance) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = mainProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIcon(0, IDI_APPLICATION);
    windowClass.hCursor = LoadCursor(0, IDC_ARROW);
    // A system color is given plus one, so that color 0 is not taken for no brush.
    windowClass.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszMenuName = "DEMO_MENU";
    windowClass.lpszClassName = "ScriptDemo";
    if (!RegisterClass(&windowClass)) return 1;
  }
  HWND window = CreateWindow("ScriptDemo", "Script Demo", WS_OVERLAPPEDWINDOW, 40, 40, 280, 230, 0, 0,
                             instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, showCommand);
  UpdateWindow(window);
  HACCEL keys = LoadAccelerators(instance, "DEMO_KEYS");
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    // A translated key has already sent its WM_COMMAND; going on would deliver the keystroke a
    // second time.
    if (TranslateAccelerator(window, keys, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}
