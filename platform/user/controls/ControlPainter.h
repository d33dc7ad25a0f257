// The one place that knows the look of the standard controls (3-D gray push buttons with a black,
// round-cornered border, square check boxes with an X, round radio buttons, framed group boxes,
// the scroll bar). Controls compute their state and hand it here; the painter keeps no state and
// knows nothing of messages.
#pragma once

#include <string>

#include "windows.h"

namespace platform::controls {

struct ButtonLook {
  bool pressed = false;
  bool focused = false;
  bool isDefault = false;
  bool enabled = true;
  int check = 0;  // 0 unchecked, 1 checked, 2 indeterminate
  bool leftText = false;
};

// The parts of a vertical scroll bar in the coordinates of the dc; an empty thumb means the
// bar has nothing to scroll.
struct ScrollBarLook {
  RECT bar{};
  RECT upArrow{};
  RECT downArrow{};
  RECT thumb{};
  int pressedPart = 0;  // 0 none, 1 up arrow, 2 down arrow, 3 page up, 4 page down, 5 thumb
  bool enabled = true;
};

void paintPushButton(HDC dc, const RECT& area, const std::string& text, const ButtonLook& look);
void paintCheckBox(HDC dc, const RECT& area, const std::string& text, const ButtonLook& look);
void paintRadioButton(HDC dc, const RECT& area, const std::string& text, const ButtonLook& look);
void paintGroupBox(HDC dc, const RECT& area, const std::string& text, bool enabled);
void paintScrollBar(HDC dc, const ScrollBarLook& look);

// Fills a rectangle with a colour.
void fillColour(HDC dc, const RECT& area, COLORREF colour);
// A one-pixel rectangle outline.
void frameColour(HDC dc, const RECT& area, COLORREF colour);
// Pixel size of the square of a check box or the circle of a radio button.
int markSize();

}  // namespace platform::controls
