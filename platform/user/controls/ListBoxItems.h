// The items of a list box: added in order or sorted, inserted, deleted (an owner-drawn list
// without strings tells its parent with WM_DELETEITEM), emptied and measured, with the LB_
// messages that read and change them. Not what is shown of them (ListBoxView.h).
#pragma once

#include <optional>

#include "platform/user/controls/ListBoxState.h"

namespace platform::controls::listbox {

// WM_DELETEITEM for the item, when the parent keeps the data of an owner-drawn list.
void sendDeleteItem(ListBoxState& state, HWND window, int index);
// The item at index (-1 or past the end: at the end; sorted: in its place); its index.
LRESULT insertItem(HWND window, ListBoxState& state, int index, LPARAM value, bool sorted);
// The count left, or LB_ERR for no such item.
LRESULT deleteItem(HWND window, ListBoxState& state, int index);
void resetContent(HWND window, ListBoxState& state);
// The item height from the font, or from the parent's WM_MEASUREITEM for an owner-drawn list.
void measure(HWND window, ListBoxState& state);

// LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT, LB_GETTEXT,
// LB_GETTEXTLEN, LB_FINDSTRING, LB_GETITEMDATA and LB_SETITEMDATA; nothing for another message.
std::optional<LRESULT> itemMessage(HWND window, ListBoxState& state, UINT message, WPARAM wParam,
                                   LPARAM lParam);

}  // namespace platform::controls::listbox
