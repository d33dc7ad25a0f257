// Which items of a list box are selected and where its caret and anchor are, as its selection mode
// has them (single, multiple, extended), with the LB_ messages of the selection. Tells the parent
// of a change (LBN_SELCHANGE). Not the user's keys and clicks (ListBoxInput.h), which come here.
#pragma once

#include <optional>

#include "platform/user/controls/ListBoxState.h"

namespace platform::controls::listbox {

// Tells the parent (WM_COMMAND): LBN_SETFOCUS and LBN_KILLFOCUS always, LBN_SELCHANGE and
// LBN_DBLCLK only for a list with LBS_NOTIFY.
void notify(HWND window, ListBoxState& state, WORD code);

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

void moveCaret(HWND window, ListBoxState& state, int caret);
// Selects the items from one index to the other; keepOthers leaves the rest as they are.
bool selectRange(HWND window, ListBoxState& state, int from, int to, bool keepOthers);
// The user moved to an item (keyboard or a WM_VKEYTOITEM answer); selection follows the style.
void goToItem(HWND window, ListBoxState& state, int target, bool shift, bool control);
// The space bar on the caret's item.
void toggleCaret(HWND window, ListBoxState& state, bool shift, bool control);

// LB_SETSEL, LB_SELITEMRANGE, LB_GETSEL, LB_GETSELCOUNT, LB_GETSELITEMS, LB_SETCURSEL,
// LB_GETCURSEL, LB_GETCARETINDEX and LB_SETCARETINDEX; nothing for another message.
std::optional<LRESULT> selectionMessage(HWND window, ListBoxState& state, UINT message, WPARAM wParam,
                                        LPARAM lParam);

}  // namespace platform::controls::listbox
