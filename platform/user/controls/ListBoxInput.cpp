/*
 * Turns keys, characters and mouse events into caret moves, selection changes and notifications to
 * the parent. Keys and characters are reduced to a target index for goToItem, after the parent has
 * had its say where the style or the kind of list asks for it. A button press either starts a
 * scroll bar action or clicks an item and may begin a drag; later moves and the release are routed
 * by state.scrollPart and state.tracking.
 */
#include "platform/user/controls/ListBoxInput.h"

#include <strings.h>

#include <algorithm>

#include "platform/user/controls/ControlSupport.h"
#include "platform/user/controls/ListBoxSelection.h"
#include "platform/user/controls/ListBoxView.h"

namespace platform::controls::listbox {
namespace {

int keyTarget(HWND window, ListBoxState& state, UINT key) {
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  // Paging keeps one item of overlap: 8 whole items give a step of 7. The step is at least 1, so
  // the keys still move in a very low list.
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
      // The same value results from moving up from item 0, so keyDown has to tell the two apart by
      // key.
      return -1;
  }
}

// A string list finds the next item that starts with the typed character.
int findByLetter(const ListBoxState& state, char letter) {
  // The search starts after the caret, wraps around and tries the caret's own item last: with 5
  // items and the caret on 3 the order is 4, 0, 1, 2, 3. Typing a letter repeatedly thus steps
  // through its matches.
  for (int step = 1; step <= state.count(); ++step) {
    int index = (state.caret + step) % state.count();
    const std::string& text = state.items[index].text;
    if (!text.empty() && strncasecmp(text.c_str(), &letter, 1) == 0) return index;
  }
  return -1;
}

// The result may lie outside the list, so callers must check or clamp it. With top 10 and items 16
// high, a point 40 below the area's top gives 12, and one above the area gives 9.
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
      // The first press of a double click has already toggled the item; toggling again would undo
      // it.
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
        // Shift keeps the anchor, so successive shift clicks all span from the same item; a plain
        // click makes the clicked item the new anchor.
        if (!shift) state.anchor = index;
        changed = selectRange(window, state, state.anchor, index, control);
      }
      break;
  }
  moveCaret(window, state, index);
  ensureVisible(window, state, index);
  // The parent is told last, so that it finds the selection, caret and scroll position already
  // updated.
  if (changed) notify(window, state, LBN_SELCHANGE);
}

}  // namespace

void keyDown(HWND window, ListBoxState& state, UINT key) {
  if ((state.style & LBS_WANTKEYBOARDINPUT) && state.parent) {
    LRESULT answer = SendMessage(state.parent, WM_VKEYTOITEM, key, MAKELPARAM(window, state.caret));
    int target = (short)LOWORD(answer);
    // With -2 the parent has dealt with the key itself; an index from 0 up names the item to go
    // to, and -1 falls through to the default handling.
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
  // Here -1 means an unused key, or End in an empty list. For Up, Left and Page Up it is a real
  // target just above the first item and is passed on.
  if (target == -1 && key != VK_UP && key != VK_LEFT && key != VK_PRIOR) return;
  goToItem(window, state, target, shift, control);
}

void charTyped(HWND window, ListBoxState& state, char character) {
  if (character == ' ' && state.mode() != SelectionMode::Single) return;  // the key toggled already
  // A list without strings has no text to search, so its parent is asked even without the style.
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

namespace {

void dragTo(HWND window, ListBoxState& state, POINT point) {
  if (state.count() == 0) return;
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  int index = itemAt(window, state, point);
  // Below the area the target is the first item not wholly shown, so a drag scrolls on from there:
  // with top 10 and 8 whole items, that is 18.
  if (point.y >= geometry.items.bottom) index = state.top + geometry.wholeItems;
  index = std::clamp(index, 0, state.count() - 1);
  // Moves within the same item end here, before any selection work or notification.
  if (index == state.caret) return;
  bool changed = false;
  if (state.mode() == SelectionMode::Single) {
    changed = applySelection(window, state, [&](int i) { return i == index; });
  } else if (state.mode() == SelectionMode::Extended) {
    // The anchor stays where the press left it, so the range grows and shrinks as the pointer
    // moves.
    changed = selectRange(window, state, state.anchor, index, controlDown());
  }
  moveCaret(window, state, index);
  ensureVisible(window, state, index);
  if (changed) notify(window, state, LBN_SELCHANGE);
}

void endTracking(ListBoxState& state) {
  // Capture is released only if a drag took it.
  if (!state.tracking) return;
  state.tracking = false;
  ReleaseCapture();
}

}  // namespace

void buttonDown(HWND window, ListBoxState& state, POINT point, UINT keys, bool doubleClick) {
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  // The scroll bar is drawn inside the client area, so it must be tested before the point is read
  // as an item.
  if (PtInRect(&geometry.bar, point)) {
    scrollBarDown(window, state, point);
    return;
  }
  int index = itemAt(window, state, point);
  // A press on the blank space below the last item changes nothing.
  if (!state.valid(index)) return;
  clickItem(window, state, index, keys, doubleClick);
  if (doubleClick) {
    notify(window, state, LBN_DBLCLK);
    // Returning here keeps the second press of a double click from starting a drag.
    return;
  }
  // The selection follows the pointer while the button is down, except in a multiple list.
  if (state.mode() != SelectionMode::Multiple) {
    state.tracking = true;
    SetCapture(window);
  }
}

void mouseMoved(HWND window, ListBoxState& state, POINT point) {
  if (state.scrollPart != NoPart)
    scrollBarMove(window, state, point);
  else if (state.tracking)
    dragTo(window, state, point);
}

void buttonUp(HWND window, ListBoxState& state) {
  if (state.scrollPart != NoPart)
    scrollBarUp(window, state);
  else
    endTracking(state);
}

void cancelMode(HWND window, ListBoxState& state) {
  if (state.scrollPart != NoPart) scrollBarUp(window, state);
  endTracking(state);
}

void focusChanged(HWND window, ListBoxState& state, bool focused) {
  state.focused = focused;
  if (state.count() == 0)
    drawEmptyFocus(window, state);
  else
    drawListItem(window, state, state.caret, ODA_FOCUS);
  // Losing the focus ends a drag, so later mouse moves no longer change the selection.
  if (!focused) endTracking(state);
  notify(window, state, focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

}  // namespace platform::controls::listbox
