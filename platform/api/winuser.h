// USER services: window classes, windows, messages, timers, focus, dialogs, controls, menus,
// accelerators, message boxes, the clipboard, cursors, icons and help.
#pragma once

#include "wintypes.h"

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  // Size extra bytes for this platform's types: a pointer kept through SetWindowLongPtr takes 8
  // bytes in a 64-bit build, so two of them need 16 here and sit at indexes 0 and 8.
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

// The geometry runs cy, cx, y, x, the reverse of CreateWindow's arguments, so a positional
// initializer copied from such a call would swap position and size.
struct CREATESTRUCT {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

// The POINTs named as sizes hold a width in x and a height in y. The track limits measure the
// outer window, frame included, not its client area.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};

struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
};

// itemID is -1 when an empty list box draws only its focus.
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  // Signed, unlike the ids beside it, so a handler must test for -1 before using it as an index.
  int itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};

// Travels both ways: the control's owner reads the ids and writes the item's size back. It carries
// no window handle, so a handler that needs the control finds it by CtlID.
struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  int itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};

// Sent as an item goes away, which makes it the place to release whatever itemData points to.
struct DELETEITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  int itemID;
  HWND hwndItem;
  ULONG_PTR itemData;
};

struct ACCEL {
  // Natural alignment leaves a padding byte after fVirt, so key lies at offset 2 and an entry
  // takes 6 bytes; a packed 5-byte table cannot be cast to this type.
  BYTE fVirt;
  WORD key;
  WORD cmd;
};

// Window classes.
ATOM RegisterClass(const WNDCLASS* windowClass);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass);
int GetClassName(HWND window, LPSTR buffer, int size);

// Windows. For a child window, menu is its control id.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);
BOOL IsChild(HWND parent, HWND window);
BOOL IsIconic(HWND window);
BOOL ShowWindow(HWND window, int showCommand);
BOOL UpdateWindow(HWND window);
// Adds to the area awaiting paint and draws nothing yet; a null rect means the whole client area.
// UpdateWindow forces the painting at once.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// Marks the update area as painted. A WM_PAINT handler that skips both this and ValidateRect gets
// the message again and again.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL BringWindowToTop(HWND window);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
// Grows a client rectangle into an outer one in place, so left and top move too. With a plain
// 1-pixel border, 0,0,200,100 becomes -1,-1,201,101: pass right - left = 202 as the width, not
// right.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL hasMenu);
int GetSystemMetrics(int index);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
BOOL SetWindowText(HWND window, LPCSTR text);
int GetWindowText(HWND window, LPSTR buffer, int size);
int GetWindowTextLength(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
HWND FindWindow(LPCSTR className, LPCSTR windowName);
HWND GetParent(HWND window);
HWND GetWindow(HWND window, UINT relation);
HWND GetDesktopWindow();
LONG GetWindowLong(HWND window, int index);
LONG SetWindowLong(HWND window, int index, LONG value);
WORD GetWindowWord(HWND window, int index);
// Pointer-sized forms: GWL_WNDPROC gives and takes the procedure itself (GetWindowLong gives a
// 32-bit stand-in that only SetWindowLong and CallWindowProc understand), GWL_USERDATA and the
// extra bytes hold a whole pointer.
LPARAM GetWindowLongPtr(HWND window, int index);
LPARAM SetWindowLongPtr(HWND window, int index, LPARAM value);
int GetDlgCtrlID(HWND window);

// Focus, activation, capture and the keyboard.
HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);
HWND GetFocus();
HWND SetFocus(HWND window);
HWND GetCapture();
HWND SetCapture(HWND window);
void ReleaseCapture();
// The top bit means the key is down, so test for a negative result; the lowest bit is the toggle
// state, as for Caps Lock.
short GetKeyState(int virtualKey);

// Messages.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Returns before the message is handled, so lParam must not point to the caller's locals;
// SendMessage waits for the answer and may carry them.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL GetMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
// FALSE means that no message was there, not that the program should end: unlike with GetMessage,
// the loop has to look for WM_QUIT itself.
BOOL PeekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL WaitMessage();
DWORD GetMessageTime();
BOOL InSendMessage();

// Timers.
UINT SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT id);

// Width in the low word, height in the high word. Four horizontal or eight vertical dialog units
// make one base unit: with a base of 8 by 16, 40 by 14 units give 80 by 28 pixels.
LONG GetDialogBaseUnits();
COLORREF GetSysColor(int index);
BOOL MessageBeep(UINT type);
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Dialogs.
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM init);
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure);
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM init);
// Templates that a program builds at run time (message boxes, tests).
struct DLGTEMPLATE;
HWND CreateDialogIndirect(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND parent, DLGPROC procedure);
int DialogBoxIndirect(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND parent, DLGPROC procedure);
BOOL EndDialog(HWND dialog, int result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// TRUE means the message has been dealt with; passing it on to TranslateMessage and
// DispatchMessage would handle it twice.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
HWND GetDlgItem(HWND dialog, int id);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Zero is both a valid number and the failure result; translated tells them apart. With isSigned,
// cast the result to int: "-5" comes back as 4294967291.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
void MapDialogRect(HWND dialog, RECT* rect);

// Menus.
HMENU LoadMenu(HINSTANCE instance, LPCSTR menuName);
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
HMENU GetMenu(HWND window);
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetSystemMenu(HWND window, BOOL revert);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
// With MF_POPUP, id carries the popup's menu handle instead of a command id.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
// Detaches a popup but keeps its handle alive for reuse, whereas DeleteMenu destroys the popup as
// well.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR id, LPCSTR text);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
BOOL HiliteMenuItem(HWND window, HMENU menu, UINT item, UINT flags);
void DrawMenuBar(HWND window);

// Accelerators.
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR tableName);
// Call it before TranslateMessage and DispatchMessage, and skip both when it returns nonzero, or
// the key would also reach the focus window.
int TranslateAccelerator(HWND window, HACCEL table, MSG* msg);

// Cursors and icons.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR cursorName);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
HICON LoadIcon(HINSTANCE instance, LPCSTR iconName);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// The clipboard.
BOOL OpenClipboard(HWND window);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Needs the clipboard open and emptied first. On success the memory belongs to the clipboard, so
// the caller must not free it.
HANDLE SetClipboardData(UINT format, HANDLE memory);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
UINT RegisterClipboardFormat(LPCSTR name);
// Start with 0 and pass each result back in; 0 ends the walk.
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
int GetClipboardFormatName(UINT format, LPSTR buffer, int size);
HWND GetClipboardOwner();

// Help.
BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, DWORD data);
