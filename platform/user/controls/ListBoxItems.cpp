/*
 * Adds, removes and looks up the items of a list box while keeping the caret, anchor and top index
 * pointing at the entries they pointed at before. itemMessage unpacks the message arguments and
 * passes changes to insertItem, deleteItem and resetContent, which settle those indices before
 * they ask the view to invalidate, since the view computes its rectangles from them. Whether an
 * item carries text or a bare data value depends on hasStrings(). An empty optional means the
 * message is not one of these.
 */
#include "platform/user/controls/ListBoxItems.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/user/controls/ListBoxView.h"

namespace platform::controls::listbox {

// Reads the item's data, so it has to run while the item is still in the deque. The index is not
// checked here; deleteItem checks it first and resetContent stays within the count.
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
  // The scan passes equal texts, ignoring case, so a duplicate goes after those already there: "b"
  // into "a", "B", "c" gets index 2. Without strings there is nothing to compare, and the -1 of
  // LB_ADDSTRING becomes the end.
  if (sorted && state.hasStrings()) {
    index = 0;
    while (index < state.count() && strcasecmp(state.items[index].text.c_str(), item.text.c_str()) <= 0)
      ++index;
  }
  if (index < 0 || index > state.count()) index = state.count();
  bool wasEmpty = state.count() == 0;
  state.items.insert(state.items.begin() + index, item);
  // In an empty list caret and anchor are already 0, which is right for the first item; moving
  // them up would leave them at 1, past the end.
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
  // The caret stays on its item, or steps back when the last one goes: with three items and the
  // caret on 2, deleting 2 gives 1. Emptying the list leaves 0, not -1.
  if (state.caret > index || state.caret >= state.count()) state.caret = std::max(0, state.caret - 1);
  if (state.anchor > index || state.anchor >= state.count()) state.anchor = std::max(0, state.anchor - 1);
  if (index < state.top) --state.top;
  const int maxTop = listBoxRows(window, state).maxTop;
  // Fewer items can leave the top too far down. With 10 items, 4 fitting and top 6, deleting item
  // 8 lowers maxTop to 5, so every row shifts and all of it is repainted.
  if (state.top > maxTop) {
    state.top = maxTop;
    invalidateAll(window, state);
  } else {
    invalidateFrom(window, state, index);
  }
  return state.count();
}

void resetContent(HWND window, ListBoxState& state) {
  // The parent hears of the items before clear(), because sendDeleteItem still reads their data.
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
  // Without a DC the metrics stay zero, and 16 keeps the height positive.
  state.itemHeight = metrics.tmHeight > 0 ? metrics.tmHeight : 16;
  if (!state.ownerDraw() || !state.parent) return;
  RECT client;
  GetClientRect(window, &client);
  MEASUREITEMSTRUCT item{};
  item.CtlType = ODT_LISTBOX;
  item.CtlID = (UINT)state.id;
  item.itemID = 0;
  item.itemWidth = (UINT)std::max(0, (int)(client.right - client.left));
  // The parent is offered the font's height, which stands if it leaves the field alone or sets it
  // to zero.
  item.itemHeight = (UINT)state.itemHeight;
  SendMessage(state.parent, WM_MEASUREITEM, (WPARAM)state.id, (LPARAM)&item);
  if (item.itemHeight > 0) state.itemHeight = (int)item.itemHeight;
}

std::optional<LRESULT> itemMessage(HWND window, ListBoxState& state, UINT message, WPARAM wParam,
                                   LPARAM lParam) {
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
    case LB_GETTEXT: {
      int index = indexArgument(wParam);
      if (!state.valid(index) || !lParam) return LB_ERR;
      if (!state.hasStrings()) {
        // Without strings the caller gets the raw data value, so its buffer must hold a ULONG_PTR.
        std::memcpy((void*)lParam, &state.items[index].data, sizeof(ULONG_PTR));
        return sizeof(ULONG_PTR);
      }
      const std::string& text = state.items[index].text;
      // The terminating null is copied too but not counted in the result, so the buffer needs one
      // byte more than LB_GETTEXTLEN reports.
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
        // The search begins after start, wraps, and tries start itself last: with three items,
        // start 1 looks at 2, 0, 1, and -1 looks at 0, 1, 2.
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
    default:
      return std::nullopt;
  }
}

}  // namespace platform::controls::listbox
