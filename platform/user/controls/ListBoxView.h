// What a list box shows: its top item, the parts that are painted again after a change, and its
// scroll bar (the SB_ commands, the arrows and page parts held down, the thumb dragged), with the
// LB_ messages of the view. Not the items (ListBoxItems.h) and not their look (ListBoxPaint.cpp).
#pragma once

#include <optional>

#include "platform/user/controls/ListBoxState.h"

namespace platform::controls::listbox {

// The timer that repeats a scroll-bar arrow or page part while it is held down.
constexpr UINT repeatTimer = 1;

// Repaints everything; the paint lays the items out again (scrollBarShown).
void invalidateAll(HWND window, ListBoxState& state);
// Repaints the items from index on (and the scroll bar, whose thumb follows the count).
void invalidateFrom(HWND window, ListBoxState& state, int index);
// Shows top as the first item, within what the items allow.
void setTop(HWND window, ListBoxState& state, int top);
// Scrolls as little as shows the item whole.
void ensureVisible(HWND window, ListBoxState& state, int index);
// WM_VSCROLL's SB_ code (and the thumb's position).
void scrollCommand(HWND window, ListBoxState& state, int code, int position);
// What a press on an arrow or page part does once (again on each repeat).
void scrollPartAction(HWND window, int part);
void scrollBarDown(HWND window, ListBoxState& state, POINT point);
void scrollBarMove(HWND window, ListBoxState& state, POINT point);
void scrollBarUp(HWND window, ListBoxState& state);
// The repeat timer: the arrow or page part still held down acts again, faster.
void repeatScrollPart(HWND window, ListBoxState& state);
// Three lines for each notch of the wheel (120), at least one.
void wheelTurned(HWND window, ListBoxState& state, int delta);

// LB_GETTOPINDEX, LB_SETTOPINDEX, LB_GETITEMRECT, LB_GETITEMHEIGHT and LB_SETITEMHEIGHT; nothing
// for another message.
std::optional<LRESULT> viewMessage(HWND window, ListBoxState& state, UINT message, WPARAM wParam,
                                   LPARAM lParam);

}  // namespace platform::controls::listbox
