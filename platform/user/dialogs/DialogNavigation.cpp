// The keyboard interface of dialogs: IsDialogMessage with Tab, the arrows within a group, Enter,
// Esc and access letters, and the tab and group order that it walks.
#include <cctype>
#include <string>
#include <vector>

#include "platform/user/dialogs/DialogState.h"

namespace platform::dialogs {

namespace {

using platform::controls::windowStyle;
using platform::controls::windowText;

// By the control's own style: a dialog that is not shown yet still has its order.
bool reachable(HWND control) {
  DWORD style = windowStyle(control);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// Gives the position in tab order, or -1 for a control that is not in the list. Callers use that
// -1: a forward search that starts from it looks at position 0 first.
int indexOf(const std::vector<HWND>& controls, HWND control) {
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i] == control) return (int)i;
  return -1;
}

// With a message, the control can answer for that very key, since it gets the key in wParam and
// the MSG in lParam. With null, the question is only what kind of control it is.
LRESULT dialogCode(HWND control, MSG* message) {
  return SendMessage(control, WM_GETDLGCODE, message ? message->wParam : 0, (LPARAM)message);
}

// A push button reports one of the two bits, depending on whether it has the default look at the
// moment, so both must be tested.
bool isPush(LRESULT code) {
  return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Without the cast to unsigned char, a character above 127 could reach toupper as a negative
// number, which is undefined.
char upper(char c) {
  return (char)std::toupper((unsigned char)c);
}

// The character after the single '&' of a text, or 0.
char accessLetter(const std::string& text) {
  // Stopping one short of the end means that a lone '&' in last place names no letter. A doubled
  // '&&' is skipped as a pair: "A && &B" gives 'B'.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return upper(text[i + 1]);
  }
  return 0;
}

// The control that owns an access letter, searched from the one after the focus so that a
// letter used twice moves between its owners.
HWND findAccessOwner(HWND dialog, char letter, HWND focus) {
  std::vector<HWND> controls = dialogControls(dialog);
  if (controls.empty()) return 0;
  int start = indexOf(controls, focus);
  int count = (int)controls.size();
  for (int step = 1; step <= count; ++step) {
    // Adding count keeps the index from going negative. With no focus, start is -1, so among 10
    // controls step 1 looks at 0 and step 10 at 9. With a focus, the last step comes back to the
    // focused control itself.
    HWND control = controls[(start + step + count) % count];
    if (!(windowStyle(control) & WS_VISIBLE)) continue;
    LRESULT code = dialogCode(control, nullptr);
    // Only labels and buttons show an access letter. An '&' in the text of an edit is content, not
    // a letter.
    if (!(code & (DLGC_STATIC | DLGC_BUTTON))) continue;
    if ((code & DLGC_STATIC) && (windowStyle(control) & SS_NOPREFIX)) continue;
    if (accessLetter(windowText(control)) != letter) continue;
    if (code & DLGC_STATIC) {
      // A label's letter belongs to the control after it.
      int at = indexOf(controls, control);
      // Further labels in between are passed over. The first control that is not a label settles
      // the search: if it is hidden or disabled the result is 0, and no other owner of the letter
      // is tried.
      for (int next = at + 1; next < count; ++next) {
        LRESULT nextCode = dialogCode(controls[next], nullptr);
        if (nextCode & DLGC_STATIC) continue;
        return reachable(controls[next]) ? controls[next] : 0;
      }
      return 0;
    }
    return IsWindowEnabled(control) ? control : 0;
  }
  return 0;
}

// Returns whether the letter found an owner. On false nothing was changed, and IsDialogMessage
// decides between a beep and normal delivery.
bool useAccessLetter(HWND dialog, char character, HWND focus) {
  HWND target = findAccessOwner(dialog, upper(character), focus);
  if (!target) return false;
  LRESULT code = dialogCode(target, nullptr);
  // A push button is clicked without being given the focus here. Check boxes and radio buttons
  // take the focus first and are then clicked, and other controls only get the focus, with their
  // text selected.
  if (isPush(code)) {
    SendMessage(target, BM_CLICK, 0, 0);
  } else if (code & DLGC_BUTTON) {
    setDialogFocus(dialog, target, false);
    SendMessage(target, BM_CLICK, 0, 0);
  } else {
    setDialogFocus(dialog, target, true);
  }
  return true;
}

// An id without a control still sends its WM_COMMAND, with 0 as the handle, so Esc reaches a
// dialog that has no Cancel button. Only a button that exists and is disabled stops the command,
// with a beep.
void pressButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dialog, WM_COMMAND, (WPARAM)(WORD)id, MAKELPARAM(button, BN_CLICKED));
}

// A focused push button wins over the default button. Otherwise DM_GETDEFID answers with the id in
// the low word and DC_HASDEFID in the high word; without that mark, IDOK is used.
void pressDefault(HWND dialog, HWND focus, LRESULT focusCode) {
  if (focus && isPush(focusCode)) {
    pressButton(dialog, (int)(WORD)GetDlgCtrlID(focus));
    return;
  }
  LRESULT answer = SendMessage(dialog, DM_GETDEFID, 0, 0);
  int id = HIWORD(answer) == DC_HASDEFID ? (int)LOWORD(answer) : IDOK;
  pressButton(dialog, id);
}

void moveInGroup(HWND dialog, HWND focus, bool previous) {
  HWND next = GetNextDlgGroupItem(dialog, focus, previous);
  // GetNextDlgGroupItem gives back the control it started from when the group has no other
  // reachable member, so there is nothing to move to.
  if (!next || next == focus) return;
  setDialogFocus(dialog, next, true);
  LRESULT code = dialogCode(next, nullptr);
  // The low four bits of a button's style hold its type. Only an automatic radio button is
  // clicked, so that the mark follows the arrow keys; other controls just get the focus.
  if ((code & DLGC_RADIOBUTTON) && (windowStyle(next) & 0x0F) == BS_AUTORADIOBUTTON)
    SendMessage(next, BM_CLICK, 0, 0);
}

// TranslateMessage has to come first: it is what turns a key press into the WM_CHAR that an edit
// reads.
void deliver(MSG* message) {
  TranslateMessage(message);
  DispatchMessage(message);
}

}  // namespace

}  // namespace platform::dialogs

using namespace platform::dialogs;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls = dialogControls(dialog);
  int count = (int)controls.size();
  if (count == 0) return 0;
  int start = indexOf(controls, control);
  // A control that is not listed, 0 included, starts just outside the list, so that the first step
  // lands on the first control going forward or the last going back.
  if (start < 0) start = previous ? count : -1;
  for (int step = 1; step <= count; ++step) {
    int at = previous ? start - step : start + step;
    // The remainder of a negative number is negative in C++, hence the second wrap: from 0
    // backwards among 10 controls, -1 % 10 is -1, and adding 10 gives 9.
    HWND candidate = controls[((at % count) + count) % count];
    if ((platform::controls::windowStyle(candidate) & WS_TABSTOP) && reachable(candidate)) return candidate;
  }
  return control;
}

// A group runs from a control with WS_GROUP up to the one before the next WS_GROUP, or to the ends
// of the list. The search wraps inside it: in a group of three, going back from the first gives
// offset -1, which becomes 2. An unlisted control gives 0.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls = dialogControls(dialog);
  int at = indexOf(controls, control);
  if (at < 0) return 0;
  int first = at;
  while (first > 0 && !(platform::controls::windowStyle(controls[first]) & WS_GROUP)) --first;
  int last = at;
  while (last + 1 < (int)controls.size() && !(platform::controls::windowStyle(controls[last + 1]) & WS_GROUP))
    ++last;
  int size = last - first + 1;
  for (int step = 1; step < size; ++step) {
    int offset = ((at - first) + (previous ? -step : step)) % size;
    HWND candidate = controls[first + (offset + size) % size];
    if (reachable(candidate)) return candidate;
  }
  return control;
}

// FALSE means that the message does not concern this dialog and the caller must still dispatch it.
// TRUE means that it was used or delivered here, so dispatching it again would handle it twice.
BOOL IsDialogMessage(HWND dialog, MSG* message) {
  if (!dialog || !message || !IsWindow(dialog)) return FALSE;
  if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
  UINT kind = message->message;
  if (kind != WM_KEYDOWN && kind != WM_CHAR && kind != WM_SYSCHAR) {
    deliver(message);
    return TRUE;
  }
  HWND focus = GetFocus();
  // Keys are judged by the control that has the focus. If the focus is nowhere or outside the
  // dialog, the window that the message was sent to takes its place.
  if (!focus || (focus != dialog && !IsChild(dialog, focus))) focus = message->hwnd;
  LRESULT code = focus == dialog ? 0 : dialogCode(focus, message);
  if (code & DLGC_WANTMESSAGE) {
    deliver(message);
    return TRUE;
  }
  if (kind == WM_KEYDOWN) {
    switch (message->wParam) {
      case VK_TAB:
        // Leaving the switch leads to the delivery below it, so a control that wants Tab gets the
        // key as ordinary input. The arrow keys work the same way.
        if (code & DLGC_WANTTAB) break;
        {
          HWND next = GetNextDlgTabItem(dialog, focus == dialog ? 0 : focus, platform::controls::shiftDown());
          if (next) setDialogFocus(dialog, next, true);
        }
        return TRUE;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
        if (code & DLGC_WANTARROWS) break;
        if (focus != dialog)
          moveInGroup(dialog, focus, message->wParam == VK_LEFT || message->wParam == VK_UP);
        return TRUE;
      case VK_RETURN:
        // The code passed on was asked with this Enter key, so pressDefault needs no second
        // question to tell whether the focus is on a push button.
        pressDefault(dialog, focus == dialog ? 0 : focus, code);
        return TRUE;
      case VK_ESCAPE:
        pressButton(dialog, IDCANCEL);
        return TRUE;
      default:
        break;
    }
    deliver(message);
    return TRUE;
  }
  if (kind == WM_CHAR) {
    // Space belongs to the focused button (its key press did the clicking), never a letter.
    if ((code & DLGC_WANTCHARS) || message->wParam <= ' ') {
      deliver(message);
      return TRUE;
    }
    if (!useAccessLetter(dialog, (char)message->wParam, focus == dialog ? 0 : focus)) MessageBeep(0);
    return TRUE;
  }
  // WM_SYSCHAR: Alt with a letter.
  if (useAccessLetter(dialog, (char)message->wParam, focus == dialog ? 0 : focus)) return TRUE;
  // An Alt letter that no control owns is passed on without a beep, since the window may have its
  // own use for it.
  deliver(message);
  return TRUE;
}
