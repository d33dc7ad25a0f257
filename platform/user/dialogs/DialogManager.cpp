// Creating dialogs from templates, the modal loop, EndDialog and the default dialog procedure.
#include <algorithm>
#include <string>

#include "platform/kernel/Resources.h"
#include "platform/user/controls/ControlClasses.h"
#include "platform/user/dialogs/DialogClass.h"
#include "platform/user/dialogs/DialogState.h"

namespace platform::dialogs {

// The table is built on first use. A dialog has an entry from createDialog until WM_NCDESTROY
// erases it, so a null find() means the window is no dialog or is already gone.
platform::controls::ControlTable<DialogState>& dialogStates() {
  static platform::controls::ControlTable<DialogState> table;
  return table;
}

bool isDialog(HWND window) {
  return window && dialogStates().find(window) != nullptr;
}

namespace {

using platform::controls::windowStyle;

// Climbs out of nested child windows to the first one without WS_CHILD. A child with no parent is
// returned itself, and null stays null.
HWND topLevelOf(HWND window) {
  while (window && (windowStyle(window) & WS_CHILD)) {
    HWND parent = GetParent(window);
    if (!parent) break;
    window = parent;
  }
  return window;
}

// Gives a push button the default look or takes it away; false when control is no push button.
bool styleAsDefault(HWND control, bool shouldBe) {
  LRESULT code = control ? SendMessage(control, WM_GETDLGCODE, 0, 0) : 0;
  if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) return false;
  // BM_SETSTYLE is sent only when the look really changes, which spares the button a needless
  // redraw.
  if (((code & DLGC_DEFPUSHBUTTON) != 0) != shouldBe)
    SendMessage(control, BM_SETSTYLE, shouldBe ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  return true;
}

// The control that shows the thick default border: the focused push button, else the default.
// The first time every push button is set (a template may give several the default style);
// after that the look moves from the one the dialog remembers to the wanted one, which keeps a
// move of the focus from asking every control of a large dialog.
void showDefault(HWND dialog, HWND focusedButton) {
  DialogState* state = dialogStates().find(dialog);
  if (!state) return;
  // With no focused push button the border falls to the button of defaultId; with no such id,
  // wanted is 0 and no button gets it.
  HWND wanted = focusedButton ? focusedButton : (state->defaultId ? GetDlgItem(dialog, state->defaultId) : 0);
  if (!state->defaultLookKnown) {
    state->defaultLook = 0;
    for (HWND control : dialogControls(dialog))
      if (styleAsDefault(control, control == wanted) && control == wanted) state->defaultLook = control;
    state->defaultLookKnown = true;
    return;
  }
  // The remembered button may have been destroyed or moved to another parent since, so it is
  // checked before it is sent anything.
  if (state->defaultLook != wanted && IsWindow(state->defaultLook) && IsChild(dialog, state->defaultLook))
    styleAsDefault(state->defaultLook, false);
  state->defaultLook = styleAsDefault(wanted, true) ? wanted : 0;
}

// When no control is a tab stop, the first visible, enabled control that does not call itself
// static is taken.
HWND firstFocus(HWND dialog) {
  HWND first = GetNextDlgTabItem(dialog, 0, FALSE);
  if (first) return first;
  for (HWND control : dialogControls(dialog))
    if (IsWindowVisible(control) && IsWindowEnabled(control) &&
        !(SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_STATIC))
      return control;
  return 0;
}

// Focus already inside the dialog is left alone. Otherwise it returns to the control that had it
// last, or to the first suitable one if that control is gone.
void restoreFocus(HWND dialog, DialogState& state) {
  HWND focus = GetFocus();
  if (focus && IsChild(dialog, focus)) return;
  HWND target = state.lastFocus;
  if (!target || !IsWindow(target) || !IsChild(dialog, target)) target = firstFocus(dialog);
  if (target) setDialogFocus(dialog, target, false);
}

}  // namespace

// Gives the controls in template order, then the children that the template did not make, in
// sibling order. Template controls that were destroyed or given another parent are left out.
std::vector<HWND> dialogControls(HWND dialog) {
  std::vector<HWND> controls;
  DialogState* state = dialogStates().find(dialog);
  if (state) {
    for (HWND control : state->order)
      if (IsWindow(control) && GetParent(control) == dialog) controls.push_back(control);
  }
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (!state || std::find(state->order.begin(), state->order.end(), child) == state->order.end())
      controls.push_back(child);
  return controls;
}

void setDialogFocus(HWND dialog, HWND control, bool selectText) {
  if (!control) return;
  LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
  // A selection from 0 to -1 covers the whole text, so typing replaces it.
  if (selectText && (code & DLGC_HASSETSEL)) SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, -1));
  SetFocus(control);
  // A push button takes the default border along with the focus; any other control sends it back
  // to the dialog's default button.
  if (isDialog(dialog))
    showDefault(dialog, (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? control : 0);
}

// Called through the listener set in registerDialogClass, so the border also follows a focus
// change that did not go through setDialogFocus.
void pushButtonFocused(HWND dialog, HWND button) {
  if (isDialog(dialog)) showDefault(dialog, button);
}

// The template's rectangle on the screen (a popup, relative to its owner's client area) or in
// its parent (a child dialog), with the frame that its style asks for around the client area.
static RECT placeDialog(const DLGTEMPLATE* dialog, HWND parent) {
  RECT client = dialogRectToPixels(dialog->x, dialog->y, dialog->cx, dialog->cy);
  if (!(dialog->style & WS_CHILD) && parent) {
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    OffsetRect(&client, origin.x, origin.y);
  }
  RECT outer = client;
  AdjustWindowRect(&outer, dialog->style, FALSE);
  // The window is moved, not shrunk: an outer top of -12 shifts the whole rectangle down by 12.
  if (!(dialog->style & WS_CHILD)) {
    // A dialog whose caption would be off the screen comes down onto it.
    if (outer.top < 0) OffsetRect(&outer, 0, -outer.top);
    if (outer.left < 0) OffsetRect(&outer, -outer.left, 0);
  }
  return outer;
}

// Builds the window hidden, then its state, then the controls, and only then sends WM_INITDIALOG.
// Messages sent inside CreateWindow find no state yet, so the dialog procedure does not see them.
// A non-null run marks a modal dialog, which runModal shows itself.
static HWND createDialog(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND parent, DLGPROC procedure,
                         LPARAM init, ModalRun* run) {
  platform::controls::registerControlClasses();
  if (!dialog) return 0;
  if (!(dialog->style & WS_CHILD)) parent = topLevelOf(parent);
  RECT outer = placeDialog(dialog, parent);
  HWND window = CreateWindow(dialogClassName, dialog->caption ? dialog->caption : "",
                             dialog->style & ~WS_VISIBLE, outer.left, outer.top, outer.right - outer.left,
                             outer.bottom - outer.top, parent, 0, instance, nullptr);
  if (!window) return 0;
  DialogState& state = dialogStates().create(window);
  state.procedure = procedure;
  state.run = run;
  for (int i = 0; i < dialog->itemCount; ++i) {
    const DLGITEMTEMPLATE& item = dialog->items[i];
    RECT place = dialogRectToPixels(item.x, item.y, item.cx, item.cy);
    HWND control = CreateWindow(item.className, item.text ? item.text : "", item.style | WS_CHILD, place.left,
                                place.top, place.right - place.left, place.bottom - place.top, window,
                                (HMENU)(WORD)item.id, instance, nullptr);
    // One control that cannot be made fails the whole dialog; destroying the window also erases
    // its state through WM_NCDESTROY.
    if (!control) {
      DestroyWindow(window);
      return 0;
    }
    state.order.push_back(control);
    // The first button with the default style sets defaultId and later ones do not change it. The
    // low four style bits hold the button type.
    if (!state.defaultId && item.className && lstrcmpi(item.className, "Button") == 0 &&
        (item.style & 0x0F) == BS_DEFPUSHBUTTON)
      state.defaultId = (int)(WORD)item.id;
  }
  HWND first = GetNextDlgTabItem(window, 0, FALSE);
  LRESULT setFocus = SendMessage(window, WM_INITDIALOG, (WPARAM)first, init);
  // The procedure may have destroyed the dialog during WM_INITDIALOG, which erases its state, so
  // the entry is looked up again instead of using the reference from above.
  DialogState* live = dialogStates().find(window);
  if (!live) return 0;  // the dialog procedure destroyed its own window
  // A nonzero answer accepts the proposed control; zero means the procedure placed the focus
  // itself.
  if (setFocus && first) {
    live->lastFocus = first;
    if (SendMessage(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
      SendMessage(first, EM_SETSEL, 0, MAKELPARAM(0, -1));
  }
  if ((dialog->style & WS_VISIBLE) && !run && !live->ended) {
    ShowWindow(window, SW_SHOWNORMAL);
    // Showing the window runs the dialog procedure again, so the state is looked up once more.
    live = dialogStates().find(window);
    if (live && setFocus && first && IsWindow(first)) setDialogFocus(window, first, false);
  }
  return window;
}

// Runs a message loop until EndDialog or the end of the window. The result is -1 when there is no
// template, when creation fails, or when the loop stops without EndDialog.
static int runModal(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND parent, DLGPROC procedure,
                    LPARAM init) {
  if (!dialog) return -1;
  HWND owner = topLevelOf(parent);
  // An owner that was already disabled, as under another modal dialog, must stay disabled
  // afterwards.
  bool reenable = owner && IsWindowEnabled(owner);
  ModalRun run;
  HWND window = createDialog(instance, dialog, owner, procedure, init, &run);
  if (!window) return -1;
  // Disabling waits until the dialog exists, so a failed creation leaves the owner usable.
  if (owner) EnableWindow(owner, FALSE);
  // EndDialog called during WM_INITDIALOG skips both the showing and the loop, and its result is
  // still returned.
  if (!run.ended && !run.destroyed) {
    ShowWindow(window, SW_SHOWNORMAL);
    DialogState* state = dialogStates().find(window);
    if (state) {
      HWND focus = GetFocus();
      if (!focus || !IsChild(window, focus)) {
        if (state->lastFocus && IsWindow(state->lastFocus)) setDialogFocus(window, state->lastFocus, false);
      }
    }
  }
  MSG message;
  while (!run.ended && !run.destroyed) {
    if (!GetMessage(&message, 0, 0, 0)) {
      // WM_QUIT is meant for the program's main loop, so it is posted again after ending this one.
      PostQuitMessage((int)message.wParam);
      break;
    }
    if (!IsDialogMessage(window, &message)) {
      TranslateMessage(&message);
      DispatchMessage(&message);
    }
  }
  int result = run.ended ? run.result : -1;
  // run is a local of this function; the state must not keep pointing to it once the function
  // returns.
  if (DialogState* state = dialogStates().find(window)) state->run = nullptr;
  // The owner comes back before the dialog goes, so that activation returns to it.
  if (reenable) EnableWindow(owner, TRUE);
  if (IsWindow(window)) DestroyWindow(window);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

}  // namespace platform::dialogs

using namespace platform::dialogs;

HWND CreateDialogIndirect(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND parent, DLGPROC procedure) {
  return createDialog(instance, dialog, parent, procedure, 0, nullptr);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM init) {
  return createDialog(instance, platform::findDialogTemplate(templateName), parent, procedure, init, nullptr);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure) {
  return CreateDialogParam(instance, templateName, parent, procedure, 0);
}

int DialogBoxIndirect(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND parent, DLGPROC procedure) {
  return runModal(instance, dialog, parent, procedure, 0);
}

int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure, LPARAM init) {
  return runModal(instance, platform::findDialogTemplate(templateName), parent, procedure, init);
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure) {
  return DialogBoxParam(instance, templateName, parent, procedure, 0);
}

// Only records the result. A modal dialog's window is destroyed by runModal after its loop has
// stopped, so the caller may still use the window after this call.
BOOL EndDialog(HWND dialog, int result) {
  DialogState* state = dialogStates().find(dialog);
  if (!state) return FALSE;
  state->ended = true;
  state->result = result;
  if (state->run) {
    state->run->ended = true;
    state->run->result = result;
    // Wakes the modal loop even when nothing else is in the queue.
    PostMessage(dialog, WM_NULL, 0, 0);
  }
  return TRUE;
}

// The dialog procedure sees each message first, once the state exists, and a zero answer lets the
// default handling below run. WM_INITDIALOG is the exception: its zero is returned as it is,
// because createDialog reads it as a refusal of the proposed focus.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* state = dialogStates().find(dialog);
  if (state && state->procedure) {
    BOOL handled = state->procedure(dialog, message, wParam, lParam);
    switch (message) {
      case WM_INITDIALOG:
      case WM_CHARTOITEM:
      case WM_VKEYTOITEM:
      case WM_CTLCOLOR:
        // These answer with the procedure's value itself.
        if (handled || message == WM_INITDIALOG) return handled;
        break;
      default:
        if (handled) return handled;
        break;
    }
    // The procedure may have destroyed the dialog, which would leave the old pointer dangling.
    state = dialogStates().find(dialog);
  }
  switch (message) {
    case WM_INITDIALOG:
      return 0;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // A disabled Cancel button means the dialog cannot be cancelled now, so closing only beeps.
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      // Closing takes the same path as pressing Cancel; the window goes only if the procedure acts
      // on the command.
      SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
      return 0;
    }
    case DM_GETDEFID: {
      if (!state || !state->defaultId) return 0;
      return MAKELONG(state->defaultId, DC_HASDEFID);
    }
    case DM_SETDEFID:
      if (!state) return FALSE;
      state->defaultId = (int)(WORD)wParam;
      // Forgetting the known look makes showDefault go over every control again.
      state->defaultLookKnown = false;
      {
        HWND focus = GetFocus();
        // A focused push button other than the new default keeps the border; otherwise 0 is passed
        // and the new default gets it.
        bool focusOnPush =
            focus && IsChild(dialog, focus) &&
            (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) &&
            GetDlgCtrlID(focus) != state->defaultId;
        showDefault(dialog, focusOnPush ? focus : 0);
      }
      return TRUE;
    case WM_ACTIVATE:
      if (!state) return 0;
      // Losing activation stores the focused control, and gaining it puts the focus back there.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(dialog, focus)) state->lastFocus = focus;
      } else {
        restoreFocus(dialog, *state);
      }
      return 0;
    case WM_SETFOCUS:
      if (state) restoreFocus(dialog, *state);
      return 0;
    case WM_NEXTDLGCTL: {
      HWND target;
      // A nonzero low word of lParam makes wParam the control itself; otherwise wParam is a
      // direction, nonzero for the previous tab stop.
      if (LOWORD(lParam))
        target = (HWND)wParam;
      else
        target = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      if (target) setDialogFocus(dialog, target, true);
      return 0;
    }
    case WM_ERASEBKGND: {
      RECT area;
      GetClientRect(dialog, &area);
      FillRect((HDC)wParam, &area, platform::controls::systemBrush(COLOR_WINDOW));
      return 1;
    }
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
      // -1 tells the list box to carry out its own default action for the key.
      return -1;
    case WM_NCDESTROY:
      // Tells a running modal loop that its window went without EndDialog; without this the loop
      // would go on waiting.
      if (state && state->run) state->run->destroyed = true;
      dialogStates().erase(dialog);
      return DefWindowProc(dialog, message, wParam, lParam);
    case WM_COMMAND:
      return 0;
    default:
      return DefWindowProc(dialog, message, wParam, lParam);
  }
}
