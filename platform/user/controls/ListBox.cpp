// The "ListBox" class. Supports of its Windows counterpart:
//   LBS_NOTIFY, LBS_SORT (string lists), LBS_HASSTRINGS, LBS_OWNERDRAWFIXED (WM_MEASUREITEM at
//   creation, WM_DRAWITEM with ODA_DRAWENTIRE/ODA_SELECT/ODA_FOCUS, WM_DELETEITEM for lists
//   without strings), LBS_MULTIPLESEL, LBS_EXTENDEDSEL (wins when both are given), single
//   selection otherwise, LBS_NOINTEGRALHEIGHT (otherwise only whole items are drawn),
//   LBS_WANTKEYBOARDINPUT (WM_VKEYTOITEM, WM_CHARTOITEM), LBS_NOREDRAW, WS_VSCROLL (a scroll bar
//   drawn inside the client area, shown while the items do not fit unless LBS_DISABLENOSCROLL
//   keeps it, WM_VSCROLL with the SB_ codes), WM_SETREDRAW,
//   WM_MOUSEWHEEL, LBN_SELCHANGE, LBN_DBLCLK, LBN_SETFOCUS, LBN_KILLFOCUS, and every LB_ message
//   of winconst.h. LB_GETSELITEMS fills an array of int. Item data is pointer-sized; an
//   owner-drawn list without strings keeps the LB_ADDSTRING value as the item's data.
// Not supported: LBS_OWNERDRAWVARIABLE heights (treated as fixed), LBS_MULTICOLUMN, tab stops,
//   WM_COMPAREITEM (owner-drawn lists without strings keep the order of insertion).
// The parts: the items (ListBoxItems), the selection (ListBoxSelection), what is shown and the
// scroll bar (ListBoxView), the user's keys and mouse (ListBoxInput), the look (ListBoxPaint).
#include <optional>

#include "platform/user/controls/ControlSupport.h"
#include "platform/user/controls/ListBoxInput.h"
#include "platform/user/controls/ListBoxItems.h"
#include "platform/user/controls/ListBoxSelection.h"
#include "platform/user/controls/ListBoxState.h"
#include "platform/user/controls/ListBoxView.h"

namespace platform::controls {

using namespace listbox;

namespace {

ControlTable<ListBoxState>& listBoxes() {
  static ControlTable<ListBoxState> table;
  return table;
}

// Each LB_ message belongs to one part.
LRESULT listMessage(HWND window, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  using Part = std::optional<LRESULT> (*)(HWND, ListBoxState&, UINT, WPARAM, LPARAM);
  for (Part part : {itemMessage, selectionMessage, viewMessage})
    if (std::optional<LRESULT> answer = part(window, state, message, wParam, lParam)) return *answer;
  return DefWindowProc(window, message, wParam, lParam);
}

POINT pointOf(LPARAM lParam) {
  return POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)};
}

}  // namespace

LRESULT listBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    ListBoxState& state = listBoxes().create(window);
    if (lParam) {
      const CREATESTRUCT* create = (const CREATESTRUCT*)lParam;
      state.style = (DWORD)create->style;
      state.parent = create->hwndParent;
      state.id = (int)(WORD)create->hMenu;
    }
    state.redraw = !(state.style & LBS_NOREDRAW);
    return DefWindowProc(window, message, wParam, lParam);
  }
  ListBoxState* found = listBoxes().find(window);
  if (!found) return DefWindowProc(window, message, wParam, lParam);
  ListBoxState& state = *found;
  if (message >= LB_ADDSTRING && message <= LB_GETITEMHEIGHT)
    return listMessage(window, state, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      state.style = windowStyle(window);
      if (!state.parent) state.parent = GetParent(window);
      state.id = (int)(WORD)GetDlgCtrlID(window);
      measure(window, state);
      return 0;
    case WM_DESTROY:
      for (int index = 0; index < state.count(); ++index) sendDeleteItem(state, window, index);
      state.items.clear();
      return 0;
    case WM_NCDESTROY:
      listBoxes().erase(window);
      return DefWindowProc(window, message, wParam, lParam);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paintListBox(window, state);
      return 0;
    case WM_SIZE:
      setTop(window, state, state.top);
      InvalidateRect(window, nullptr, FALSE);
      state.wholeInvalid = true;
      return 0;
    case WM_ENABLE:
      InvalidateRect(window, nullptr, FALSE);
      state.wholeInvalid = true;
      return 0;
    case WM_SETREDRAW:
      state.redraw = wParam != 0;
      if (state.redraw && !state.wholeInvalid) {
        InvalidateRect(window, nullptr, TRUE);
        state.wholeInvalid = true;
      }
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      focusChanged(window, state, message == WM_SETFOCUS);
      return 0;
    case WM_KEYDOWN:
      keyDown(window, state, (UINT)wParam);
      return 0;
    case WM_CHAR:
      charTyped(window, state, (char)wParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != window) SetFocus(window);
      // The focus change may have destroyed the list.
      if (!listBoxes().find(window)) return 0;
      buttonDown(window, state, pointOf(lParam), (UINT)wParam, message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      mouseMoved(window, state, pointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      buttonUp(window, state);
      return 0;
    case WM_CANCELMODE:
      cancelMode(window, state);
      return 0;
    case WM_TIMER:
      if (wParam == repeatTimer) repeatScrollPart(window, state);
      return 0;
    case WM_VSCROLL:
      scrollCommand(window, state, (int)LOWORD(wParam), (int)(short)LOWORD(lParam));
      return 0;
    case WM_MOUSEWHEEL:
      wheelTurned(window, state, (short)HIWORD(wParam));
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace platform::controls
