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
#include <strings.h>
#include <algorithm>
#include <cstring>

#include "platform/user/controls/ControlSupport.h"
#include "platform/user/controls/ListBoxState.h"

namespace platform::controls {

namespace {

ControlTable<ListBoxState>& listBoxes() {
  static ControlTable<ListBoxState> table;
  return table;
}

constexpr UINT repeatTimer = 1;

// Index arguments are 16-bit in the messages' Windows 3.x form: 0xFFFF in the low word is -1.
int indexArgument(LPARAM value) {
  return (short)LOWORD(value);
}
int indexArgument(WPARAM value) {
  return (short)LOWORD(value);
}

// Repaints everything; the paint lays the items out again (scrollBarShown).
void invalidateAll(HWND window, ListBoxState& state) {
  if (!state.redraw || state.wholeInvalid) return;
  InvalidateRect(window, nullptr, FALSE);
  state.wholeInvalid = true;
}

// Repaints the items from index on (and the scroll bar, whose thumb follows the count). When
// the bar comes or goes, every item changes its width.
void invalidateFrom(HWND window, ListBoxState& state, int index) {
  if (!state.redraw || state.wholeInvalid) return;
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  if (!IsRectEmpty(&geometry.bar) != state.scrollBarShown) {
    invalidateAll(window, state);
    return;
  }
  RECT from = itemRect(geometry, state, std::max(index, state.top));
  from.top = std::max(from.top, geometry.items.top);
  from.bottom = geometry.items.bottom;
  if (from.top < from.bottom) InvalidateRect(window, &from, FALSE);
  if (!IsRectEmpty(&geometry.bar)) InvalidateRect(window, &geometry.bar, FALSE);
}

void notify(HWND window, ListBoxState& state, WORD code) {
  if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
    if (!(state.style & LBS_NOTIFY)) return;
  }
  if (state.parent) notifyParent(window, code);
}

void setTop(HWND window, ListBoxState& state, int top) {
  top = std::clamp(top, 0, listBoxRows(window, state).maxTop);
  if (top == state.top) return;
  state.top = top;
  invalidateAll(window, state);
}

void ensureVisible(HWND window, ListBoxState& state, int index) {
  if (!state.valid(index)) return;
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  if (index < state.top)
    setTop(window, state, index);
  else if (index >= state.top + geometry.wholeItems)
    setTop(window, state, index - geometry.wholeItems + 1);
}

// Sets each item's selection to wanted(index) and redraws the ones that changed.
template <class Wanted>
bool applySelection(HWND window, ListBoxState& state, Wanted wanted) {
  bool changed = false;
  for (int index = 0; index < state.count(); ++index) {
    bool select = wanted(index);
    if (state.items[index].selected == select) continue;
    state.items[index].selected = select;
    changed = true;
    drawListItem(window, state, index, ODA_SELECT);
  }
  return changed;
}

void moveCaret(HWND window, ListBoxState& state, int caret) {
  if (!state.valid(caret) || caret == state.caret) {
    if (state.valid(caret)) state.caret = caret;
    return;
  }
  int old = state.caret;
  state.caret = caret;
  if (state.focused) {
    drawListItem(window, state, old, ODA_FOCUS);
    drawListItem(window, state, caret, ODA_FOCUS);
  }
}

bool selectRange(HWND window, ListBoxState& state, int from, int to, bool keepOthers) {
  int low = std::min(from, to), high = std::max(from, to);
  return applySelection(window, state, [&](int index) {
    bool inside = index >= low && index <= high;
    return inside || (keepOthers && state.items[index].selected);
  });
}

// The user moved to an item (keyboard or a WM_VKEYTOITEM answer); selection follows the style.
void goToItem(HWND window, ListBoxState& state, int target, bool shift, bool control) {
  if (state.count() == 0) return;
  target = std::clamp(target, 0, state.count() - 1);
  bool changed = false;
  switch (state.mode()) {
    case SelectionMode::Single:
      changed = applySelection(window, state, [&](int index) { return index == target; });
      moveCaret(window, state, target);
      break;
    case SelectionMode::Multiple:
      moveCaret(window, state, target);
      break;
    case SelectionMode::Extended:
      if (!control) {
        if (!shift) state.anchor = target;
        changed = selectRange(window, state, state.anchor, target, false);
      }
      moveCaret(window, state, target);
      break;
  }
  ensureVisible(window, state, target);
  if (changed) notify(window, state, LBN_SELCHANGE);
}

void toggleCaret(HWND window, ListBoxState& state, bool shift, bool control) {
  if (!state.valid(state.caret)) return;
  int caret = state.caret;
  bool changed = false;
  if (state.mode() == SelectionMode::Multiple ||
      (state.mode() == SelectionMode::Extended && control && !shift)) {
    changed = applySelection(window, state, [&](int index) {
      return index == caret ? !state.items[index].selected : state.items[index].selected;
    });
    state.anchor = caret;
  } else if (state.mode() == SelectionMode::Extended) {
    if (!shift) state.anchor = caret;
    changed = selectRange(window, state, state.anchor, caret, control);
  } else {
    changed = applySelection(window, state, [&](int index) { return index == caret; });
  }
  if (changed) notify(window, state, LBN_SELCHANGE);
}

int keyTarget(HWND window, ListBoxState& state, UINT key) {
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  int page = std::max(1, geometry.wholeItems - 1);
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      return state.caret - 1;
    case VK_DOWN:
    case VK_RIGHT:
      return state.caret + 1;
    case VK_PRIOR:
      return state.caret - page;
    case VK_NEXT:
      return state.caret + page;
    case VK_HOME:
      return 0;
    case VK_END:
      return state.count() - 1;
    default:
      return -1;
  }
}

void keyDown(HWND window, ListBoxState& state, UINT key) {
  if ((state.style & LBS_WANTKEYBOARDINPUT) && state.parent) {
    LRESULT answer = SendMessage(state.parent, WM_VKEYTOITEM, key, MAKELPARAM(window, state.caret));
    int target = (short)LOWORD(answer);
    if (target == -2) return;
    if (target >= 0) {
      goToItem(window, state, target, false, false);
      return;
    }
  }
  bool shift = shiftDown(), control = controlDown();
  if (key == VK_SPACE) {
    if (state.mode() != SelectionMode::Single) toggleCaret(window, state, shift, control);
    return;
  }
  int target = keyTarget(window, state, key);
  if (target == -1 && key != VK_UP && key != VK_LEFT && key != VK_PRIOR) return;
  goToItem(window, state, target, shift, control);
}

// A string list finds the next item that starts with the typed character.
int findByLetter(const ListBoxState& state, char letter) {
  for (int step = 1; step <= state.count(); ++step) {
    int index = (state.caret + step) % state.count();
    const std::string& text = state.items[index].text;
    if (!text.empty() && strncasecmp(text.c_str(), &letter, 1) == 0) return index;
  }
  return -1;
}

void charTyped(HWND window, ListBoxState& state, char character) {
  if (character == ' ' && state.mode() != SelectionMode::Single) return;  // the key toggled already
  bool askParent = state.parent && ((state.style & LBS_WANTKEYBOARDINPUT) || !state.hasStrings());
  if (askParent) {
    LRESULT answer =
        SendMessage(state.parent, WM_CHARTOITEM, (BYTE)character, MAKELPARAM(window, state.caret));
    int target = (short)LOWORD(answer);
    if (target == -2) return;
    if (target >= 0) {
      goToItem(window, state, target, false, false);
      return;
    }
    if (!state.hasStrings()) return;
  }
  if (state.count() == 0) return;
  int found = findByLetter(state, character);
  if (found >= 0) goToItem(window, state, found, false, false);
}

int itemAt(HWND window, ListBoxState& state, POINT point) {
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  if (point.y < geometry.items.top) return state.top - 1;
  int index = state.top + (point.y - geometry.items.top) / std::max(1, state.itemHeight);
  return index;
}

void clickItem(HWND window, ListBoxState& state, int index, UINT keys, bool doubleClick) {
  bool shift = (keys & MK_SHIFT) != 0, control = (keys & MK_CONTROL) != 0;
  bool changed = false;
  switch (state.mode()) {
    case SelectionMode::Single:
      changed = applySelection(window, state, [&](int i) { return i == index; });
      break;
    case SelectionMode::Multiple:
      if (!doubleClick)
        changed = applySelection(window, state, [&](int i) {
          return i == index ? !state.items[i].selected : state.items[i].selected;
        });
      break;
    case SelectionMode::Extended:
      if (control && !shift) {
        changed = applySelection(window, state, [&](int i) {
          return i == index ? !state.items[i].selected : state.items[i].selected;
        });
        state.anchor = index;
      } else {
        if (!shift) state.anchor = index;
        changed = selectRange(window, state, state.anchor, index, control);
      }
      break;
  }
  moveCaret(window, state, index);
  ensureVisible(window, state, index);
  if (changed) notify(window, state, LBN_SELCHANGE);
}

void dragTo(HWND window, ListBoxState& state, POINT point) {
  if (state.count() == 0) return;
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  int index = itemAt(window, state, point);
  if (point.y >= geometry.items.bottom) index = state.top + geometry.wholeItems;
  index = std::clamp(index, 0, state.count() - 1);
  if (index == state.caret) return;
  bool changed = false;
  if (state.mode() == SelectionMode::Single) {
    changed = applySelection(window, state, [&](int i) { return i == index; });
  } else if (state.mode() == SelectionMode::Extended) {
    changed = selectRange(window, state, state.anchor, index, controlDown());
  }
  moveCaret(window, state, index);
  ensureVisible(window, state, index);
  if (changed) notify(window, state, LBN_SELCHANGE);
}

void scrollCommand(HWND window, ListBoxState& state, int code, int position) {
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  int page = std::max(1, geometry.wholeItems - 1);
  switch (code) {
    case SB_LINEUP:
      setTop(window, state, state.top - 1);
      break;
    case SB_LINEDOWN:
      setTop(window, state, state.top + 1);
      break;
    case SB_PAGEUP:
      setTop(window, state, state.top - page);
      break;
    case SB_PAGEDOWN:
      setTop(window, state, state.top + page);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      setTop(window, state, position);
      break;
    case SB_TOP:
      setTop(window, state, 0);
      break;
    case SB_BOTTOM:
      setTop(window, state, geometry.maxTop);
      break;
    default:
      break;
  }
}

void sendScroll(HWND window, int code, int position) {
  SendMessage(window, WM_VSCROLL, (WPARAM)code, MAKELPARAM(position, 0));
}

void scrollPartAction(HWND window, int part) {
  switch (part) {
    case UpArrow:
      sendScroll(window, SB_LINEUP, 0);
      break;
    case DownArrow:
      sendScroll(window, SB_LINEDOWN, 0);
      break;
    case PageUp:
      sendScroll(window, SB_PAGEUP, 0);
      break;
    case PageDown:
      sendScroll(window, SB_PAGEDOWN, 0);
      break;
    default:
      break;
  }
}

void scrollBarDown(HWND window, ListBoxState& state, POINT point) {
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  int part = scrollPartAt(geometry, point);
  if (part == NoPart) return;
  state.scrollPart = part;
  SetCapture(window);
  if (part == Thumb) {
    state.thumbGrab = point.y - geometry.scroll.thumb.top;
    state.thumbTop = geometry.scroll.thumb.top - geometry.scroll.upArrow.bottom;
    state.trackTop = state.top;
  } else {
    scrollPartAction(window, part);
    SetTimer(window, repeatTimer, 400, nullptr);
  }
  paintScrollBarNow(window, state);
}

void scrollBarMove(HWND window, ListBoxState& state, POINT point) {
  if (state.scrollPart != Thumb) return;
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  int track = geometry.scroll.downArrow.top - geometry.scroll.upArrow.bottom;
  int thumb = geometry.scroll.thumb.bottom - geometry.scroll.thumb.top;
  int thumbTop = point.y - state.thumbGrab;
  state.thumbTop = std::clamp(thumbTop - geometry.scroll.upArrow.bottom, 0, std::max(0, track - thumb));
  int top = topForThumb(geometry, thumbTop);
  if (top != state.trackTop) {
    state.trackTop = top;
    sendScroll(window, SB_THUMBTRACK, top);
  }
  paintScrollBarNow(window, state);
}

void scrollBarUp(HWND window, ListBoxState& state) {
  int part = state.scrollPart;
  state.scrollPart = NoPart;
  KillTimer(window, repeatTimer);
  ReleaseCapture();
  if (part == Thumb) {
    state.thumbTop = -1;
    sendScroll(window, SB_THUMBPOSITION, state.trackTop);
  }
  sendScroll(window, SB_ENDSCROLL, 0);
  paintScrollBarNow(window, state);
}

void sendDeleteItem(ListBoxState& state, HWND window, int index) {
  if (!state.ownerDraw() || state.hasStrings() || !state.parent) return;
  DELETEITEMSTRUCT item{};
  item.CtlType = ODT_LISTBOX;
  item.CtlID = (UINT)state.id;
  item.itemID = index;
  item.hwndItem = window;
  item.itemData = state.items[index].data;
  SendMessage(state.parent, WM_DELETEITEM, (WPARAM)state.id, (LPARAM)&item);
}

LRESULT insertItem(HWND window, ListBoxState& state, int index, LPARAM value, bool sorted) {
  ListItem item;
  if (state.hasStrings())
    item.text = value ? (const char*)value : "";
  else
    item.data = (ULONG_PTR)value;
  if (sorted && state.hasStrings()) {
    index = 0;
    while (index < state.count() && strcasecmp(state.items[index].text.c_str(), item.text.c_str()) <= 0)
      ++index;
  }
  if (index < 0 || index > state.count()) index = state.count();
  bool wasEmpty = state.count() == 0;
  state.items.insert(state.items.begin() + index, item);
  if (!wasEmpty) {
    if (state.caret >= index) ++state.caret;
    if (state.anchor >= index) ++state.anchor;
  }
  if (index < state.top) ++state.top;  // the items on view stay where they are
  invalidateFrom(window, state, index);
  return index;
}

LRESULT deleteItem(HWND window, ListBoxState& state, int index) {
  if (!state.valid(index)) return LB_ERR;
  sendDeleteItem(state, window, index);
  state.items.erase(state.items.begin() + index);
  if (state.caret > index || state.caret >= state.count()) state.caret = std::max(0, state.caret - 1);
  if (state.anchor > index || state.anchor >= state.count()) state.anchor = std::max(0, state.anchor - 1);
  if (index < state.top) --state.top;
  const int maxTop = listBoxRows(window, state).maxTop;
  if (state.top > maxTop) {
    state.top = maxTop;
    invalidateAll(window, state);
  } else {
    invalidateFrom(window, state, index);
  }
  return state.count();
}

void resetContent(HWND window, ListBoxState& state) {
  for (int index = 0; index < state.count(); ++index) sendDeleteItem(state, window, index);
  state.items.clear();
  state.top = state.caret = state.anchor = 0;
  invalidateAll(window, state);
}

void measure(HWND window, ListBoxState& state) {
  HDC dc = GetDC(window);
  TEXTMETRIC metrics{};
  if (dc) {
    GetTextMetrics(dc, &metrics);
    ReleaseDC(window, dc);
  }
  state.itemHeight = metrics.tmHeight > 0 ? metrics.tmHeight : 16;
  if (!state.ownerDraw() || !state.parent) return;
  RECT client;
  GetClientRect(window, &client);
  MEASUREITEMSTRUCT item{};
  item.CtlType = ODT_LISTBOX;
  item.CtlID = (UINT)state.id;
  item.itemID = 0;
  item.itemWidth = (UINT)std::max(0, (int)(client.right - client.left));
  item.itemHeight = (UINT)state.itemHeight;
  SendMessage(state.parent, WM_MEASUREITEM, (WPARAM)state.id, (LPARAM)&item);
  if (item.itemHeight > 0) state.itemHeight = (int)item.itemHeight;
}

bool multiple(const ListBoxState& state) {
  return state.mode() != SelectionMode::Single;
}

LRESULT listMessage(HWND window, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_ADDSTRING:
      return insertItem(window, state, -1, lParam, (state.style & LBS_SORT) != 0);
    case LB_INSERTSTRING:
      return insertItem(window, state, indexArgument(wParam), lParam, false);
    case LB_DELETESTRING:
      return deleteItem(window, state, indexArgument(wParam));
    case LB_RESETCONTENT:
      resetContent(window, state);
      return 0;
    case LB_GETCOUNT:
      return state.count();
    case LB_GETTOPINDEX:
      return state.top;
    case LB_SETTOPINDEX: {
      int index = indexArgument(wParam);
      if (!state.valid(index)) return LB_ERR;
      setTop(window, state, index);
      return 0;
    }
    case LB_SETSEL: {
      if (!multiple(state)) return LB_ERR;
      int index = indexArgument(lParam);
      bool select = wParam != 0;
      if (index == -1) {
        applySelection(window, state, [&](int) { return select; });
        return 0;
      }
      if (!state.valid(index)) return LB_ERR;
      applySelection(window, state, [&](int i) { return i == index ? select : state.items[i].selected; });
      moveCaret(window, state, index);
      state.anchor = index;
      return 0;
    }
    case LB_SELITEMRANGE: {
      if (!multiple(state)) return LB_ERR;
      int first = (short)LOWORD(lParam), last = (short)HIWORD(lParam);
      if (first > last) std::swap(first, last);
      first = std::max(first, 0);
      last = std::min(last, state.count() - 1);
      bool select = wParam != 0;
      applySelection(window, state,
                     [&](int i) { return (i >= first && i <= last) ? select : state.items[i].selected; });
      return 0;
    }
    case LB_GETSEL: {
      int index = indexArgument(wParam);
      if (!state.valid(index)) return LB_ERR;
      return state.items[index].selected ? 1 : 0;
    }
    case LB_GETSELCOUNT:
      if (!multiple(state)) return LB_ERR;
      return std::count_if(state.items.begin(), state.items.end(),
                           [](const ListItem& item) { return item.selected; });
    case LB_GETSELITEMS: {
      if (!multiple(state)) return LB_ERR;
      int* out = (int*)lParam;
      int room = (int)wParam, found = 0;
      for (int index = 0; index < state.count() && found < room; ++index)
        if (state.items[index].selected) out[found++] = index;
      return found;
    }
    case LB_SETCURSEL: {
      if (multiple(state)) return LB_ERR;
      int index = indexArgument(wParam);
      applySelection(window, state, [&](int i) { return i == index; });
      if (!state.valid(index)) return LB_ERR;
      moveCaret(window, state, index);
      ensureVisible(window, state, index);
      return index;
    }
    case LB_GETCURSEL:
      if (multiple(state)) return state.count() ? state.caret : LB_ERR;
      for (int index = 0; index < state.count(); ++index)
        if (state.items[index].selected) return index;
      return LB_ERR;
    case LB_GETTEXT: {
      int index = indexArgument(wParam);
      if (!state.valid(index) || !lParam) return LB_ERR;
      if (!state.hasStrings()) {
        std::memcpy((void*)lParam, &state.items[index].data, sizeof(ULONG_PTR));
        return sizeof(ULONG_PTR);
      }
      const std::string& text = state.items[index].text;
      std::memcpy((void*)lParam, text.c_str(), text.size() + 1);
      return (LRESULT)text.size();
    }
    case LB_GETTEXTLEN: {
      int index = indexArgument(wParam);
      if (!state.valid(index)) return LB_ERR;
      return state.hasStrings() ? (LRESULT)state.items[index].text.size() : (LRESULT)sizeof(ULONG_PTR);
    }
    case LB_FINDSTRING: {
      if (state.count() == 0) return LB_ERR;
      int start = indexArgument(wParam);
      for (int step = 1; step <= state.count(); ++step) {
        int index = ((start < 0 ? -1 : start) + step) % state.count();
        const ListItem& item = state.items[index];
        if (state.hasStrings()) {
          const char* prefix = lParam ? (const char*)lParam : "";
          if (strncasecmp(item.text.c_str(), prefix, std::strlen(prefix)) == 0) return index;
        } else if (item.data == (ULONG_PTR)lParam) {
          return index;
        }
      }
      return LB_ERR;
    }
    case LB_GETITEMDATA: {
      int index = indexArgument(wParam);
      if (!state.valid(index)) return LB_ERR;
      return (LRESULT)state.items[index].data;
    }
    case LB_SETITEMDATA: {
      int index = indexArgument(wParam);
      if (!state.valid(index)) return LB_ERR;
      state.items[index].data = (ULONG_PTR)lParam;
      return 0;
    }
    case LB_GETCARETINDEX:
      return state.count() ? state.caret : LB_ERR;
    case LB_SETCARETINDEX: {
      int index = indexArgument(wParam);
      if (!state.valid(index)) return LB_ERR;
      moveCaret(window, state, index);
      ensureVisible(window, state, index);
      return 0;
    }
    case LB_GETITEMRECT: {
      int index = indexArgument(wParam);
      if (!lParam || (!state.valid(index) && !(index == 0 && state.count() == 0))) return LB_ERR;
      *(RECT*)lParam = itemRect(listBoxGeometry(window, state), state, index);
      return 1;
    }
    case LB_GETITEMHEIGHT:
      return state.itemHeight;
    case LB_SETITEMHEIGHT: {
      int height = (short)LOWORD(lParam);
      if (height <= 0 || height > 255) return LB_ERR;
      state.itemHeight = height;
      invalidateAll(window, state);
      return 0;
    }
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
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
      state.focused = true;
      if (state.count() == 0)
        drawEmptyFocus(window, state);
      else
        drawListItem(window, state, state.caret, ODA_FOCUS);
      notify(window, state, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state.focused = false;
      if (state.count() == 0)
        drawEmptyFocus(window, state);
      else
        drawListItem(window, state, state.caret, ODA_FOCUS);
      if (state.tracking) {
        state.tracking = false;
        ReleaseCapture();
      }
      notify(window, state, LBN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      keyDown(window, state, (UINT)wParam);
      return 0;
    case WM_CHAR:
      charTyped(window, state, (char)wParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT point = pointOf(lParam);
      if (GetFocus() != window) SetFocus(window);
      if (!listBoxes().find(window)) return 0;
      ListBoxGeometry geometry = listBoxGeometry(window, state);
      if (PtInRect(&geometry.bar, point)) {
        scrollBarDown(window, state, point);
        return 0;
      }
      int index = itemAt(window, state, point);
      if (!state.valid(index)) return 0;
      clickItem(window, state, index, (UINT)wParam, message == WM_LBUTTONDBLCLK);
      if (message == WM_LBUTTONDBLCLK) {
        notify(window, state, LBN_DBLCLK);
        return 0;
      }
      if (state.mode() != SelectionMode::Multiple) {
        state.tracking = true;
        SetCapture(window);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (state.scrollPart != NoPart)
        scrollBarMove(window, state, pointOf(lParam));
      else if (state.tracking)
        dragTo(window, state, pointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      if (state.scrollPart != NoPart) {
        scrollBarUp(window, state);
      } else if (state.tracking) {
        state.tracking = false;
        ReleaseCapture();
      }
      return 0;
    case WM_TIMER:
      if (wParam == repeatTimer && state.scrollPart != NoPart && state.scrollPart != Thumb) {
        SetTimer(window, repeatTimer, 50, nullptr);
        scrollPartAction(window, state.scrollPart);
        paintScrollBarNow(window, state);
      }
      return 0;
    case WM_CANCELMODE:
      if (state.scrollPart != NoPart) scrollBarUp(window, state);
      if (state.tracking) {
        state.tracking = false;
        ReleaseCapture();
      }
      return 0;
    case WM_VSCROLL:
      scrollCommand(window, state, (int)LOWORD(wParam), (int)(short)LOWORD(lParam));
      return 0;
    case WM_MOUSEWHEEL: {
      int delta = (short)HIWORD(wParam);
      int lines = delta / 40;  // three lines for each notch of 120
      setTop(window, state, state.top - (lines ? lines : (delta > 0 ? 1 : -1)));
      return 0;
    }
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace platform::controls
