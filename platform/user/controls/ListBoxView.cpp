/*
 * Scrolls a list box and marks what has to be repainted. Scrolling ends in setTop, which holds the
 * top item within its range and repaints when it changes. A press on the scroll bar starts in
 * scrollBarDown, goes on in scrollBarMove for the thumb or repeatScrollPart for the other parts,
 * and ends in scrollBarUp. These send WM_VSCROLL to the window itself, with codes that
 * scrollCommand understands, and scrollPart, thumbGrab, thumbTop and trackTop carry the press from
 * one call to the next.
 */
#include "platform/user/controls/ListBoxView.h"

#include <algorithm>

namespace platform::controls::listbox {

// Repaints everything; the paint lays the items out again (scrollBarShown).
void invalidateAll(HWND window, ListBoxState& state) {
  // The flag stays set until paintListBox clears it, so many changes before one paint cost a
  // single InvalidateRect. With redrawing off it is not set, so a later change can still
  // invalidate.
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
  // A change above the view starts at the top item, since rows before it are not on the screen.
  RECT from = itemRect(geometry, state, std::max(index, state.top));
  from.top = std::max(from.top, geometry.items.top);
  from.bottom = geometry.items.bottom;
  if (from.top < from.bottom) InvalidateRect(window, &from, FALSE);
  if (!IsRectEmpty(&geometry.bar)) InvalidateRect(window, &geometry.bar, FALSE);
}

void setTop(HWND window, ListBoxState& state, int top) {
  // Callers may pass any number: one line up from 0 gives -1, is clamped to 0 and ends without a
  // repaint.
  top = std::clamp(top, 0, listBoxRows(window, state).maxTop);
  if (top == state.top) return;
  state.top = top;
  invalidateAll(window, state);
}

// Scrolls no further than needed: with 5 whole items and top 0, item 7 sets the top to 3 and
// becomes the last one shown.
void ensureVisible(HWND window, ListBoxState& state, int index) {
  if (!state.valid(index)) return;
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  if (index < state.top)
    setTop(window, state, index);
  else if (index >= state.top + geometry.wholeItems)
    setTop(window, state, index - geometry.wholeItems + 1);
}

void scrollCommand(HWND window, ListBoxState& state, int code, int position) {
  ListBoxGeometry geometry = listBoxGeometry(window, state);
  // A page keeps one item of the old view in sight, and still moves by one when a single item
  // fits.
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

namespace {

// Goes through the window's own message handling, so a scroll by mouse takes the same path as a
// WM_VSCROLL from elsewhere.
void sendScroll(HWND window, int code, int position) {
  SendMessage(window, WM_VSCROLL, (WPARAM)code, MAKELPARAM(position, 0));
}

}  // namespace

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
  // With the capture the moves and the release still arrive when the pointer leaves the window.
  SetCapture(window);
  if (part == Thumb) {
    // thumbGrab keeps the thumb from jumping to the pointer. With the arrow ending at 16 and the
    // thumb's top at 58, a press at 60 gives a grab of 2 and a thumbTop of 42, counted from the
    // track's start.
    state.thumbGrab = point.y - geometry.scroll.thumb.top;
    state.thumbTop = geometry.scroll.thumb.top - geometry.scroll.upArrow.bottom;
    state.trackTop = state.top;
  } else {
    // The first step happens at once; the timer waits 400 ms before repeatScrollPart adds more.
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
  // Stored from the track's start, while topForThumb takes the client coordinate and subtracts the
  // arrow itself. Continuing the example, the pointer at 68 gives 66 and stores 50.
  state.thumbTop = std::clamp(thumbTop - geometry.scroll.upArrow.bottom, 0, std::max(0, track - thumb));
  int top = topForThumb(geometry, thumbTop);
  // A move within the same item sends nothing; the thumb is still redrawn below.
  if (top != state.trackTop) {
    state.trackTop = top;
    sendScroll(window, SB_THUMBTRACK, top);
  }
  paintScrollBarNow(window, state);
}

void scrollBarUp(HWND window, ListBoxState& state) {
  int part = state.scrollPart;
  // Cleared before the messages go out, so their handlers already find the bar released.
  state.scrollPart = NoPart;
  KillTimer(window, repeatTimer);
  ReleaseCapture();
  if (part == Thumb) {
    // Back to -1, so the thumb is placed by state.top again instead of staying where the pointer
    // left it.
    state.thumbTop = -1;
    sendScroll(window, SB_THUMBPOSITION, state.trackTop);
  }
  sendScroll(window, SB_ENDSCROLL, 0);
  paintScrollBarNow(window, state);
}

void repeatScrollPart(HWND window, ListBoxState& state) {
  if (state.scrollPart == NoPart || state.scrollPart == Thumb) return;
  // Setting the same timer again replaces the first long wait with steps every 50 ms.
  SetTimer(window, repeatTimer, 50, nullptr);
  scrollPartAction(window, state.scrollPart);
  paintScrollBarNow(window, state);
}

void wheelTurned(HWND window, ListBoxState& state, int delta) {
  // A delta of 120 gives 3 lines, and a positive one scrolls up. A small turn such as -20 divides
  // to 0 and counts as one line down.
  int lines = delta / 40;
  setTop(window, state, state.top - (lines ? lines : (delta > 0 ? 1 : -1)));
}

std::optional<LRESULT> viewMessage(HWND window, ListBoxState& state, UINT message, WPARAM wParam,
                                   LPARAM lParam) {
  switch (message) {
    case LB_GETTOPINDEX:
      return state.top;
    case LB_SETTOPINDEX: {
      int index = indexArgument(wParam);
      if (!state.valid(index)) return LB_ERR;
      // setTop may stop earlier than asked: with 10 items and 4 fitting, index 9 sets the top to
      // 6, and the answer is still 0.
      setTop(window, state, index);
      return 0;
    }
    case LB_GETITEMRECT: {
      int index = indexArgument(wParam);
      // Index 0 is accepted for an empty list and gives the place where the first item would be.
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
      return std::nullopt;
  }
}

}  // namespace platform::controls::listbox
