// The drawing of a list box: its items (by the owner for owner-drawn lists, with WM_DRAWITEM),
// the caret's focus rectangle and the scroll bar that WS_VSCROLL asks for.
#include <algorithm>

#include "platform/user/controls/ControlSupport.h"
#include "platform/user/controls/ListBoxState.h"

namespace platform::controls {

namespace {

// At least one item counts as fitting, however low the window, so paging and maxTop stay usable. A
// height of 100 with items of 16 holds 6, and 20 items then give a maxTop of 14.
ListBoxRows rowsIn(const RECT& client, const ListBoxState& state) {
  ListBoxRows rows;
  rows.wholeItems = std::max(1, static_cast<int>(client.bottom - client.top) / std::max(1, state.itemHeight));
  rows.maxTop = std::max(0, state.count() - rows.wholeItems);
  return rows;
}

}  // namespace

// Shares rowsIn with listBoxGeometry, so the limit that setTop clamps to is the same one the
// scroll bar is laid out with.
ListBoxRows listBoxRows(HWND window, const ListBoxState& state) {
  RECT client;
  GetClientRect(window, &client);
  return rowsIn(client, state);
}

// The rows depend on the height alone, so they can be worked out before the bar takes its width
// from the right of the items.
ListBoxGeometry listBoxGeometry(HWND window, const ListBoxState& state) {
  ListBoxGeometry geometry;
  RECT client;
  GetClientRect(window, &client);
  geometry.items = client;
  const ListBoxRows rows = rowsIn(client, state);
  geometry.wholeItems = rows.wholeItems;
  geometry.maxTop = rows.maxTop;
  // The bar shows only while there is something to scroll, unless the style keeps it.
  bool barWanted = geometry.maxTop > 0 || (state.style & LBS_DISABLENOSCROLL);
  if ((state.style & WS_VSCROLL) && barWanted) {
    int width = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), client.right - client.left);
    geometry.bar = RECT{client.right - width, client.top, client.right, client.bottom};
    geometry.items.right = geometry.bar.left;
  }

  ScrollBarLook& look = geometry.scroll;
  look.bar = geometry.bar;
  if (!IsRectEmpty(&geometry.bar)) {
    int width = geometry.bar.right - geometry.bar.left;
    int barHeight = geometry.bar.bottom - geometry.bar.top;
    // On a low bar the arrows share the height instead of overlapping: 16 wide and 20 high gives
    // two arrows of 10, no track and therefore no thumb.
    int arrow = std::min(width, barHeight / 2);
    look.upArrow = RECT{geometry.bar.left, geometry.bar.top, geometry.bar.right, geometry.bar.top + arrow};
    look.downArrow =
        RECT{geometry.bar.left, geometry.bar.bottom - arrow, geometry.bar.right, geometry.bar.bottom};
    int track = look.downArrow.top - look.upArrow.bottom;
    int thumb = std::min(arrow, track);
    look.enabled = IsWindowEnabled(window) != FALSE;
    // Otherwise the thumb stays an empty rectangle, which scrollPartAt takes as a track that does
    // not react.
    if (geometry.maxTop > 0 && thumb > 0 && look.enabled) {
      int top = state.top;
      // During a drag the thumb follows the pointer instead of jumping from item to item.
      // Otherwise its place is in proportion to the top: with a track of 100, a thumb of 16 and
      // top 5 of maxTop 10, the offset is 84 * 5 / 10 = 42.
      int offset = state.thumbTop >= 0 ? state.thumbTop : (track - thumb) * top / geometry.maxTop;
      offset = std::clamp(offset, 0, track - thumb);
      look.thumb = RECT{geometry.bar.left, look.upArrow.bottom + offset, geometry.bar.right,
                        look.upArrow.bottom + offset + thumb};
    }
    // A held thumb is passed on as NoPart, so a drag does not show a pressed part.
    look.pressedPart = state.scrollPart == Thumb ? NoPart : state.scrollPart;
  }
  return geometry;
}

// The arrows are tested first, so a point that gets past them lies in the track and its y alone
// tells whether it is above, below or on the thumb.
int scrollPartAt(const ListBoxGeometry& geometry, POINT point) {
  const ScrollBarLook& look = geometry.scroll;
  if (!PtInRect(&geometry.bar, point)) return NoPart;
  if (PtInRect(&look.upArrow, point)) return UpArrow;
  if (PtInRect(&look.downArrow, point)) return DownArrow;
  if (IsRectEmpty(&look.thumb)) return NoPart;
  if (point.y < look.thumb.top) return PageUp;
  if (point.y >= look.thumb.bottom) return PageDown;
  return Thumb;
}

// The reverse of the offset in listBoxGeometry. thumbTop is a client coordinate here, unlike
// state.thumbTop, which counts from the start of the track.
int topForThumb(const ListBoxGeometry& geometry, int thumbTop) {
  const ScrollBarLook& look = geometry.scroll;
  int track = look.downArrow.top - look.upArrow.bottom;
  int thumb = look.thumb.bottom - look.thumb.top;
  int span = track - thumb;
  if (span <= 0 || geometry.maxTop <= 0) return 0;
  int offset = std::clamp(thumbTop - look.upArrow.bottom, 0, span);
  // Half the span is added to round to the nearest item: offset 50 in a span of 84 with maxTop 10
  // gives (500 + 42) / 84 = 6, where plain division would give 5.
  return (offset * geometry.maxTop + span / 2) / span;
}

// The rectangle is not cut to the client area: an index before the top lies above it, so callers
// test visibility or clip.
RECT itemRect(const ListBoxGeometry& geometry, const ListBoxState& state, int index) {
  int y = geometry.items.top + (index - state.top) * state.itemHeight;
  return RECT{geometry.items.left, y, geometry.items.right, y + state.itemHeight};
}

namespace {

UINT itemStateOf(HWND window, const ListBoxState& state, int index) {
  UINT itemState = 0;
  if (state.valid(index) && state.items[index].selected) itemState |= ODS_SELECTED;
  // Index -1 stands for the focus of an empty list, which has no caret item to compare with.
  if (state.focused && (index == state.caret || index == -1)) itemState |= ODS_FOCUS;
  if (!IsWindowEnabled(window)) itemState |= ODS_DISABLED;
  return itemState;
}

void ownerDrawItem(HWND window, ListBoxState& state, HDC dc, int index, UINT action, const RECT& rect) {
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_LISTBOX;
  item.CtlID = (UINT)state.id;
  item.itemID = index;
  item.itemAction = action;
  item.itemState = itemStateOf(window, state, index);
  item.hwndItem = window;
  item.hDC = dc;
  item.rcItem = rect;
  // For index -1 there is no item to read, so the owner gets zero as data.
  item.itemData = state.valid(index) ? state.items[index].data : 0;
  if (state.parent) SendMessage(state.parent, WM_DRAWITEM, (WPARAM)state.id, (LPARAM)&item);
}

void textItem(HWND window, ListBoxState& state, HDC dc, int index, const RECT& rect) {
  const ListItem& item = state.items[index];
  bool enabled = IsWindowEnabled(window) != FALSE;
  // A disabled list shows its selection without the highlight, in grey text.
  bool highlighted = item.selected && enabled;
  FillRect(dc, &rect, systemBrush(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  COLORREF old = SetTextColor(
      dc, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : (enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT)));
  RECT text = rect;
  text.left += 2;
  DrawText(dc, item.text.c_str(), (int)item.text.size(), &text,
           DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
  SetTextColor(dc, old);
  // DrawFocusRect inverts pixels, so drawing it twice would erase it. The background filled above
  // makes sure it goes onto a fresh row.
  if (state.focused && index == state.caret) DrawFocusRect(dc, &rect);
}

// Text rows are redrawn whole whatever the action. An owner-drawn row is cleared just for
// ODA_DRAWENTIRE, since for ODA_SELECT and ODA_FOCUS the owner may merely alter what is already on
// the screen.
void drawItemInto(HWND window, ListBoxState& state, HDC dc, int index, UINT action, const RECT& rect) {
  if (!state.ownerDraw()) {
    textItem(window, state, dc, index, rect);
    return;
  }
  if (action == ODA_DRAWENTIRE) FillRect(dc, &rect, systemBrush(COLOR_WINDOW));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  ownerDrawItem(window, state, dc, index, action, rect);
}

// Matches what paintListBox shows: a row that fits partly counts only with LBS_NOINTEGRALHEIGHT,
// so a direct draw does not put an item where the paint leaves a blank.
bool visible(const ListBoxGeometry& geometry, const ListBoxState& state, int index) {
  if (!state.valid(index) || index < state.top) return false;
  if (!(state.style & LBS_NOINTEGRALHEIGHT)) return index < state.top + geometry.wholeItems;
  RECT rect = itemRect(geometry, state, index);
  return rect.top < geometry.items.bottom;
}

void clipToItems(HDC dc, const ListBoxGeometry& geometry) {
  IntersectClipRect(dc, geometry.items.left, geometry.items.top, geometry.items.right, geometry.items.bottom);
}

}  // namespace

void paintListBox(HWND window, ListBoxState& state) {
  // Cleared before the drawing starts, so a change the parent makes while handling WM_DRAWITEM can
  // invalidate the list box again.
  state.wholeInvalid = false;
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  // BeginPaint and EndPaint run even with redrawing off, because they validate the window; without
  // them WM_PAINT would keep coming.
  if (!state.redraw) {
    EndPaint(window, &paint);
    return;
  }
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  // Remembered for invalidateFrom, which repaints everything once the bar would come or go
  // compared with this paint.
  state.scrollBarShown = !IsRectEmpty(&geometry.bar);
  if (!IsRectEmpty(&geometry.bar)) paintScrollBar(dc, geometry.scroll);
  // The clip to the items keeps owners and a partly fitting row off the scroll bar; RestoreDC
  // takes it away again.
  SaveDC(dc);
  clipToItems(dc, geometry);
  // Without LBS_NOINTEGRALHEIGHT only whole items show; the rest stays blank.
  int shown = (state.style & LBS_NOINTEGRALHEIGHT) ? state.count() - state.top : geometry.wholeItems;
  int last = std::min(state.count(), state.top + shown);
  int y = geometry.items.top;
  for (int index = state.top; index < last && y < geometry.items.bottom; ++index, y += state.itemHeight) {
    RECT rect = itemRect(geometry, state, index);
    RECT overlap;
    // A row outside the update region is skipped, but the loop still advances y, so the blank
    // below begins after the last row.
    if (!IntersectRect(&overlap, &rect, &paint.rcPaint)) continue;
    drawItemInto(window, state, dc, index, ODA_DRAWENTIRE, rect);
    // An owner-drawn caret item gets a second WM_DRAWITEM for the focus, after its entire draw;
    // text rows have theirs from textItem.
    if (state.ownerDraw() && state.focused && index == state.caret) {
      ownerDrawItem(window, state, dc, index, ODA_FOCUS, rect);
    }
  }
  if (y < geometry.items.bottom) {
    RECT rest{geometry.items.left, y, geometry.items.right, geometry.items.bottom};
    FillRect(dc, &rest, systemBrush(COLOR_WINDOW));
  }
  RestoreDC(dc, -1);
  EndPaint(window, &paint);
  // drawEmptyFocus takes a DC of its own, so it comes after EndPaint, when the blank background is
  // in place.
  if (state.count() == 0 && state.focused && state.ownerDraw()) drawEmptyFocus(window, state);
}

// Draws from the state as it is now, without waiting for WM_PAINT, so callers change the selection
// or caret first.
void drawListItem(HWND window, ListBoxState& state, int index, UINT action) {
  if (!state.redraw || !IsWindowVisible(window)) return;
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  if (!visible(geometry, state, index)) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  clipToItems(dc, geometry);
  drawItemInto(window, state, dc, index, action, itemRect(geometry, state, index));
  ReleaseDC(window, dc);
}

// The count is not tested here, so the caller must know that the list is empty. The focus takes
// the place where the first item would be.
void drawEmptyFocus(HWND window, ListBoxState& state) {
  if (!state.redraw || !state.ownerDraw()) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  RECT rect{geometry.items.left, geometry.items.top, geometry.items.right,
            geometry.items.top + state.itemHeight};
  ownerDrawItem(window, state, dc, -1, ODA_FOCUS, rect);
  ReleaseDC(window, dc);
}

// The geometry is worked out anew, so the bar shows the current scrollPart and thumbTop at once
// during a press or drag.
void paintScrollBarNow(HWND window, ListBoxState& state) {
  if (!state.redraw || !(state.style & WS_VSCROLL)) return;
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  HDC dc = GetDC(window);
  if (!dc) return;
  paintScrollBar(dc, geometry.scroll);
  ReleaseDC(window, dc);
}

}  // namespace platform::controls
