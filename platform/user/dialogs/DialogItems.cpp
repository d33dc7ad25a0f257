// The dialog item functions: finding a control by id and reading or setting its text, number
// and check. They work on any parent window, as in Windows, not only on dialogs.
#include <cctype>
#include <cstdio>
#include <string>

#include "platform/user/dialogs/DialogState.h"

using platform::controls::windowText;

HWND GetDlgItem(HWND dialog, int id) {
  if (!dialog) return 0;
  WORD wanted = (WORD)id;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if ((WORD)GetDlgCtrlID(child) == wanted) return child;
  return 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessage(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowText(control, text ? text : "") : FALSE;
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  return GetWindowText(control, buffer, size);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  if (isSigned)
    std::snprintf(text, sizeof text, "%d", (int)value);
  else
    std::snprintf(text, sizeof text, "%u", value);
  return SetDlgItemText(dialog, id, text);
}

// The programs are written for 16-bit integers: a number outside that range is not a number of
// the field, so a caller that compares it as a 16-bit value cannot be handed a wrapped one.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND control = GetDlgItem(dialog, id);
  if (!control) return 0;
  std::string text = windowText(control);
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (isSigned && at < text.size() && text[at] == '-') {
    negative = true;
    ++at;
  }
  long value = 0;
  size_t digits = 0;
  while (at < text.size() && std::isdigit((unsigned char)text[at])) {
    value = value * 10 + (text[at] - '0');
    if (value > 65536) value = 65536;
    ++at;
    ++digits;
  }
  while (at < text.size() && text[at] == ' ') ++at;
  if (digits == 0 || at != text.size()) return 0;
  if (negative) value = -value;
  if (isSigned ? (value < -32768 || value > 32767) : value > 65535) return 0;
  if (translated) *translated = TRUE;
  return (UINT)(isSigned ? (UINT)(int)value : (UINT)value);
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id)
    SendDlgItemMessage(dialog, id, BM_SETCHECK, id == checkId ? 1 : 0, 0);
  return TRUE;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessage(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control ? (UINT)SendMessage(control, BM_GETCHECK, 0, 0) : 0;
}
