// What a list box keeps: its items with their selection, the top item, the caret and the anchor
// of an extended selection, and the geometry of its items and scroll bar. Shared by the list
// box's message handling and its painting; internal to the controls.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/user/controls/ControlPainter.h"
#include "windows.h"

namespace platform::controls {

struct ListItem {
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

enum class SelectionMode { Single, Multiple, Extended };

enum ScrollPart { NoPart = 0, UpArrow = 1, DownArrow = 2, PageUp = 3, PageDown = 4, Thumb = 5 };

struct ListBoxState {
  // A deque: a list that keeps its last lines (a tape) drops the first item as often as it adds.
  std::deque<ListItem> items;
  DWORD style = 0;
  HWND parent = 0;
  int id = 0;
  int itemHeight = 16;
  int top = 0;
  int caret = 0;
  int anchor = 0;
  bool focused = false;
  bool redraw = true;
  bool tracking = false;        // the mouse button went down on an item
  int scrollPart = NoPart;      // the part of the scroll bar held down
  int thumbGrab = 0;            // where in the thumb it was grabbed
  int thumbTop = -1;            // the thumb's top while it is dragged
  int trackTop = 0;             // the top item shown while the thumb is dragged
  bool scrollBarShown = false;  // as the items were last laid out
  // The whole list box waits for its next paint: further changes need not invalidate anything
  // (a long paste adds, drops and scrolls a line at a time before anything is painted).
  bool wholeInvalid = false;

  bool ownerDraw() const { return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
  bool hasStrings() const { return !ownerDraw() || (style & LBS_HASSTRINGS); }
  SelectionMode mode() const {
    if (style & LBS_EXTENDEDSEL) return SelectionMode::Extended;
    if (style & LBS_MULTIPLESEL) return SelectionMode::Multiple;
    return SelectionMode::Single;
  }
  int count() const { return (int)items.size(); }
  bool valid(int index) const { return index >= 0 && index < count(); }
};

// Index arguments are 16-bit in the messages' Windows 3.x form: 0xFFFF in the low word is -1.
inline int indexArgument(LPARAM value) {
  return (short)LOWORD(value);
}
inline int indexArgument(WPARAM value) {
  return (short)LOWORD(value);
}

// Where things are in the client area of a list box.
struct ListBoxGeometry {
  RECT items{};        // the part that shows items
  RECT bar{};          // the scroll bar (empty without WS_VSCROLL)
  int wholeItems = 1;  // items that fit completely
  int maxTop = 0;
  ScrollBarLook scroll;
};

ListBoxGeometry listBoxGeometry(HWND window, const ListBoxState& state);
// Only the rows of the geometry (wholeItems, maxTop), for changes that need no more.
struct ListBoxRows {
  int wholeItems = 1;
  int maxTop = 0;
};
ListBoxRows listBoxRows(HWND window, const ListBoxState& state);
int scrollPartAt(const ListBoxGeometry& geometry, POINT point);
// The top item for a thumb whose top edge is at y.
int topForThumb(const ListBoxGeometry& geometry, int thumbTop);
RECT itemRect(const ListBoxGeometry& geometry, const ListBoxState& state, int index);

void paintListBox(HWND window, ListBoxState& state);
// Draws one item at once (owner-drawn: WM_DRAWITEM with this action), when it is visible and
// redrawing is on.
void drawListItem(HWND window, ListBoxState& state, int index, UINT action);
// The focus of an empty owner-drawn list: WM_DRAWITEM with itemID -1 and ODA_FOCUS.
void drawEmptyFocus(HWND window, ListBoxState& state);
void paintScrollBarNow(HWND window, ListBoxState& state);

}  // namespace platform::controls
