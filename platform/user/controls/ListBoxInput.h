// What the user's keys, typed characters and mouse do to a list box's items: moving the caret,
// finding an item by its first letter, clicking and dragging a selection, with WM_VKEYTOITEM and
// WM_CHARTOITEM asking the parent first where the style says so. Not the scroll bar (ListBoxView.h).
#pragma once

#include "platform/user/controls/ListBoxState.h"

namespace platform::controls::listbox {

void keyDown(HWND window, ListBoxState& state, UINT key);
void charTyped(HWND window, ListBoxState& state, char character);
// A press (or double click) of the left button at point, on an item or the scroll bar.
void buttonDown(HWND window, ListBoxState& state, POINT point, UINT keys, bool doubleClick);
// The pointer moved to point: a thumb or a selection follows it while the button is down.
void mouseMoved(HWND window, ListBoxState& state, POINT point);
void buttonUp(HWND window, ListBoxState& state);
// WM_CANCELMODE: what the button held lets go.
void cancelMode(HWND window, ListBoxState& state);
// Draws the focus on the caret's item (or the empty list's) or takes it off, and tells the parent.
void focusChanged(HWND window, ListBoxState& state, bool focused);

}  // namespace platform::controls::listbox
