/*
 * Decides which items are selected and moves the caret and the anchor, for the user's moves as
 * well as for the LB_ messages. Selection changes here go through applySelection, which redraws
 * the items whose flag flips and reports whether one did. goToItem and toggleCaret turn that
 * report into LBN_SELCHANGE, while selectionMessage changes the selection without telling the
 * parent. In an extended selection the anchor is the end that stays and the caret the end that
 * moves.
 */
#include "platform/user/controls/ListBoxSelection.h"

#include <algorithm>

#include "platform/user/controls/ControlSupport.h"
#include "platform/user/controls/ListBoxView.h"

namespace platform::controls::listbox {

void notify(HWND window, ListBoxState& state, WORD code) {
  if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
    if (!(state.style & LBS_NOTIFY)) return;
  }
  if (state.parent) notifyParent(window, code);
}

// An index that is not valid leaves the caret where it is, and the same index causes no redraw.
void moveCaret(HWND window, ListBoxState& state, int caret) {
  if (!state.valid(caret) || caret == state.caret) {
    if (state.valid(caret)) state.caret = caret;
    return;
  }
  int old = state.caret;
  // Stored before the two draws, since both compare their index with state.caret: the old item
  // then loses the focus and the new one gets it.
  state.caret = caret;
  if (state.focused) {
    drawListItem(window, state, old, ODA_FOCUS);
    drawListItem(window, state, caret, ODA_FOCUS);
  }
}

// The ends may come in either order, so an anchor at 5 and a target of 2 select items 2 to 5.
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
  // Targets beyond the ends are allowed and land on the first or last item: 12 in a list of 10
  // becomes 9.
  target = std::clamp(target, 0, state.count() - 1);
  bool changed = false;
  switch (state.mode()) {
    case SelectionMode::Single:
      changed = applySelection(window, state, [&](int index) { return index == target; });
      moveCaret(window, state, target);
      break;
    // Moving does not select in this mode; toggleCaret does that.
    case SelectionMode::Multiple:
      moveCaret(window, state, target);
      break;
    case SelectionMode::Extended:
      // With Control the caret moves alone. Without Shift the anchor comes along, so the range is
      // one item. With Shift it stays: from anchor 3, going to 6 selects 3 to 6, and then going to
      // 4 leaves 3 to 4.
      if (!control) {
        if (!shift) state.anchor = target;
        changed = selectRange(window, state, state.anchor, target, false);
      }
      moveCaret(window, state, target);
      break;
  }
  ensureVisible(window, state, target);
  // Sent last, so a parent that asks for the caret or top item in its handler gets the new ones.
  if (changed) notify(window, state, LBN_SELCHANGE);
}

void toggleCaret(HWND window, ListBoxState& state, bool shift, bool control) {
  if (!state.valid(state.caret)) return;
  int caret = state.caret;
  bool changed = false;
  if (state.mode() == SelectionMode::Multiple ||
      (state.mode() == SelectionMode::Extended && control && !shift)) {
    // The caret's item flips and the others return their own flag, so they are neither changed nor
    // redrawn.
    changed = applySelection(window, state, [&](int index) {
      return index == caret ? !state.items[index].selected : state.items[index].selected;
    });
    state.anchor = caret;
  } else if (state.mode() == SelectionMode::Extended) {
    // Without Shift the range shrinks to the caret's item; with Shift it runs from the anchor, and
    // Control added to Shift keeps what was selected outside it.
    if (!shift) state.anchor = caret;
    changed = selectRange(window, state, state.anchor, caret, control);
  } else {
    // In single mode this selects but does not take away: on an item already selected nothing
    // changes and the parent hears nothing.
    changed = applySelection(window, state, [&](int index) { return index == caret; });
  }
  if (changed) notify(window, state, LBN_SELCHANGE);
}

namespace {

// Extended mode counts as multiple too, so LB_SETCURSEL refuses it and the messages for several
// items accept it.
bool multiple(const ListBoxState& state) {
  return state.mode() != SelectionMode::Single;
}

}  // namespace

std::optional<LRESULT> selectionMessage(HWND window, ListBoxState& state, UINT message, WPARAM wParam,
                                        LPARAM lParam) {
  switch (message) {
    case LB_SETSEL: {
      if (!multiple(state)) return LB_ERR;
      int index = indexArgument(lParam);
      bool select = wParam != 0;
      // Index -1 means all items, and leaves the caret and anchor where they are.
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
      // Both ends come in one LPARAM, in either order, and are cut to the list: 8 and 2 in a list
      // of 6 become 2 to 5. In an empty list last is -1 and nothing matches.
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
      // Stops when the caller's room is used up, so the result is the number written, which can be
      // less than the number selected.
      for (int index = 0; index < state.count() && found < room; ++index)
        if (state.items[index].selected) out[found++] = index;
      return found;
    }
    case LB_SETCURSEL: {
      if (multiple(state)) return LB_ERR;
      int index = indexArgument(wParam);
      // Runs before the index is checked, so -1 clears the selection although the answer is then
      // LB_ERR.
      applySelection(window, state, [&](int i) { return i == index; });
      if (!state.valid(index)) return LB_ERR;
      moveCaret(window, state, index);
      ensureVisible(window, state, index);
      return index;
    }
    case LB_GETCURSEL:
      // With several items selectable the answer is the caret, whether or not its item is
      // selected.
      if (multiple(state)) return state.count() ? state.caret : LB_ERR;
      for (int index = 0; index < state.count(); ++index)
        if (state.items[index].selected) return index;
      return LB_ERR;
    case LB_GETCARETINDEX:
      return state.count() ? state.caret : LB_ERR;
    case LB_SETCARETINDEX: {
      int index = indexArgument(wParam);
      if (!state.valid(index)) return LB_ERR;
      // Moves the focus without touching the selection or the anchor.
      moveCaret(window, state, index);
      ensureVisible(window, state, index);
      return 0;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace platform::controls::listbox
