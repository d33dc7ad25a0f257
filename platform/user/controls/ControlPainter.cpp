/*
 * Draws the controls with GDI from a rectangle and a look structure, working from back to front:
 * background, frame, 3-D edges, then the label and its focus rectangle. Rectangles leave out their
 * right and bottom edges, as GDI does, and thin lines are narrow filled rectangles. Check boxes
 * and radio buttons divide their area with markBox and labelBox, which both rely on markSize so
 * that mark and label do not overlap. Labels put the old text colour back but leave the background
 * mode transparent.
 */
#include "platform/user/controls/ControlPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gdi/DeviceContext.h"

namespace platform::controls {

namespace {

void line(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  RECT r{left, top, right, bottom};
  // Shrinking a tiny control can give an empty or inverted rectangle; such a line is simply not
  // drawn.
  if (r.right > r.left && r.bottom > r.top) fillColour(dc, r, colour);
}

// Raised or sunken edges of a 3-D face inside inner.
void bevel(HDC dc, const RECT& inner, bool pressed) {
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // A pressed face has only a one-pixel shadow along the top and left, which makes it look sunken.
  if (pressed) {
    line(dc, inner.left, inner.top, inner.right, inner.top + 1, shadow);
    line(dc, inner.left, inner.top, inner.left + 1, inner.bottom, shadow);
    return;
  }
  line(dc, inner.left, inner.top, inner.right - 1, inner.top + 1, light);
  line(dc, inner.left, inner.top, inner.left + 1, inner.bottom - 1, light);
  // The two-pixel shadow comes after the light lines and wins where they cross: on a 10 by 10 face
  // it takes rows 8 and 9 and columns 8 and 9, apart from the one light pixel set last.
  line(dc, inner.left, inner.bottom - 2, inner.right, inner.bottom, shadow);
  line(dc, inner.right - 2, inner.top, inner.right, inner.bottom, shadow);
  line(dc, inner.left + 1, inner.bottom - 2, inner.left + 2, inner.bottom - 1, light);
}

// A black border with its corner pixels left out, as the push buttons and scroll bar arrows have.
void roundedBorder(HDC dc, const RECT& area, int thickness, COLORREF frame) {
  for (int i = 0; i < thickness; ++i) {
    int left = area.left + i, top = area.top + i, right = area.right - i, bottom = area.bottom - i;
    // Only the outermost ring leaves out its corners. With thickness 2 the second ring is a full
    // rectangle, so the border stays closed.
    int cut = i == 0 ? 1 : 0;
    line(dc, left + cut, top, right - cut, top + 1, frame);
    line(dc, left + cut, bottom - 1, right - cut, bottom, frame);
    line(dc, left, top + cut, left + 1, bottom - cut, frame);
    line(dc, right - 1, top + cut, right, bottom - cut, frame);
  }
}

UINT textColourFor(bool enabled, int normal) {
  return GetSysColor(enabled ? normal : COLOR_GRAYTEXT);
}

// Draws one line of text with its access letter and returns where it went.
RECT drawLabel(HDC dc, const std::string& text, const RECT& box, UINT format, bool enabled, int colourIndex) {
  RECT measured = box;
  // DT_CALCRECT only measures and draws nothing. The placing is worked out below, because the
  // caller needs the text's own rectangle for the focus mark.
  DrawText(dc, text.c_str(), (int)text.size(), &measured, format | DT_CALCRECT | DT_SINGLELINE);
  int width = measured.right - measured.left, height = measured.bottom - measured.top;
  RECT placed = box;
  // A 40-pixel text centred in a 100-pixel box starts at 30. One of 120 pixels starts at -10 and
  // hangs over both sides, so a caller that must confine it sets a clip region first.
  if (format & DT_CENTER)
    placed.left = box.left + (box.right - box.left - width) / 2;
  else if (format & DT_RIGHT)
    placed.left = box.right - width;
  placed.right = placed.left + width;
  placed.top = box.top + (box.bottom - box.top - height) / 2;
  placed.bottom = placed.top + height;
  SetBkMode(dc, TRANSPARENT);
  COLORREF old = SetTextColor(dc, textColourFor(enabled, colourIndex));
  RECT drawn = placed;
  // The alignment is already in the rectangle, so the text is drawn from its left edge.
  DrawText(dc, text.c_str(), (int)text.size(), &drawn, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
  SetTextColor(dc, old);
  return placed;
}

void focusAround(HDC dc, RECT text, const RECT& limit) {
  InflateRect(&text, 2, 1);
  RECT clipped;
  // The mark is cut to the limit, and nothing is drawn when the text lies wholly outside it.
  // DrawFocusRect inverts pixels, so a second call at the same place would erase the mark; the
  // painters call this once, over a fresh background.
  if (!IntersectRect(&clipped, &text, &limit)) return;
  DrawFocusRect(dc, &clipped);
}

RECT markBox(const RECT& area, bool leftText) {
  int size = markSize();
  // Centres the mark vertically: a 13-pixel mark in a 20-pixel area starts 3 pixels down.
  int top = area.top + (area.bottom - area.top - size) / 2;
  int left = leftText ? area.right - size : area.left;
  return RECT{left, top, left + size, top + size};
}

RECT labelBox(const RECT& area, bool leftText) {
  int size = markSize();
  // Four pixels separate mark and label, so with a 13-pixel mark at the left the label starts at
  // 17.
  RECT box = area;
  if (leftText)
    box.right -= size + 4;
  else
    box.left += size + 4;
  return box;
}

}  // namespace

void fillColour(HDC dc, const RECT& area, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

void frameColour(HDC dc, const RECT& area, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &area, brush);
  DeleteObject(brush);
}

int markSize() {
  int baseY = HIWORD(GetDialogBaseUnits());
  // The mark grows with the height of the dialog font: 13 pixels at height 16, 16 at height 20,
  // and never below 9. An unknown height counts as 16.
  return std::max(9, 13 * (baseY > 0 ? baseY : 16) / 16);
}

void paintPushButton(HDC dc, const RECT& area, const std::string& text, const ButtonLook& look) {
  // The corner pixels show what is behind the button.
  fillColour(dc, area, GetSysColor(COLOR_WINDOW));
  // The default button's border is twice as thick, and the face shrinks by the same amount, so the
  // outer size stays the same.
  int thickness = look.isDefault ? 2 : 1;
  RECT inner = area;
  InflateRect(&inner, -thickness, -thickness);
  fillColour(dc, inner, GetSysColor(COLOR_BTNFACE));
  roundedBorder(dc, area, thickness, GetSysColor(COLOR_WINDOWFRAME));
  bevel(dc, inner, look.pressed);
  RECT textArea = inner;
  InflateRect(&textArea, -1, -1);
  // The caption moves down and right by one pixel with the sunken face.
  if (look.pressed) OffsetRect(&textArea, 1, 1);
  // A caption wider than a small button stays on its face.
  SaveDC(dc);
  // The clip leaves out the edges of the face, two pixels at the right and bottom where the shadow
  // lies. It is undone before the focus rectangle, which has its own limit.
  IntersectClipRect(dc, inner.left + 1, inner.top + 1, inner.right - 2, inner.bottom - 2);
  RECT placed = drawLabel(dc, text, textArea, DT_CENTER, look.enabled, COLOR_BTNTEXT);
  RestoreDC(dc, -1);
  if (look.focused) {
    RECT limit = inner;
    InflateRect(&limit, -1, -1);
    focusAround(dc, placed, limit);
  }
}

void paintCheckBox(HDC dc, const RECT& area, const std::string& text, const ButtonLook& look) {
  fillColour(dc, area, GetSysColor(COLOR_WINDOW));
  RECT box = markBox(area, look.leftText);
  COLORREF frame = GetSysColor(look.enabled ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT);
  frameColour(dc, box, frame);
  // A second outline inside the first makes the frame two pixels thick while the box is pressed.
  if (look.pressed) {
    RECT inner = box;
    InflateRect(&inner, -1, -1);
    frameColour(dc, inner, frame);
  }
  if (look.check) {
    COLORREF mark = look.check == 2 ? GetSysColor(COLOR_GRAYTEXT) : frame;
    int size = box.right - box.left;
    // Both diagonals of the X stay inside the frame. In a 13-pixel box i runs from 1 to 11 and the
    // two strokes meet at 6.
    for (int i = 1; i < size - 1; ++i) {
      SetPixel(dc, box.left + i, box.top + i, mark);
      SetPixel(dc, box.right - 1 - i, box.top + i, mark);
    }
  }
  RECT placed = drawLabel(dc, text, labelBox(area, look.leftText), DT_LEFT, look.enabled, COLOR_WINDOWTEXT);
  if (look.focused) focusAround(dc, placed, area);
}

void paintRadioButton(HDC dc, const RECT& area, const std::string& text, const ButtonLook& look) {
  fillColour(dc, area, GetSysColor(COLOR_WINDOW));
  RECT box = markBox(area, look.leftText);
  COLORREF frame = GetSysColor(look.enabled ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT);
  int size = box.right - box.left;
  double centre = (size - 1) / 2.0;
  double radius = size / 2.0 - 0.5;
  // For a 13-pixel circle the centre is 6 and the radius 6, so the ring takes the pixels at
  // distances from 5.1 to 6.35, and from 4.4 when pressed.
  double ring = look.pressed ? 1.6 : 0.9;
  // The dot of a 13-pixel circle reaches about 2.9 pixels from the centre. A distance is never
  // negative, so -1 draws no dot.
  double dot = look.check ? size / 4.5 : -1;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double d = std::hypot(x - centre, y - centre);
      if (d <= radius + 0.35 && d >= radius - ring)
        SetPixel(dc, box.left + x, box.top + y, frame);
      else if (d <= dot)
        SetPixel(dc, box.left + x, box.top + y, frame);
    }
  }
  RECT placed = drawLabel(dc, text, labelBox(area, look.leftText), DT_LEFT, look.enabled, COLOR_WINDOWTEXT);
  if (look.focused) focusAround(dc, placed, area);
}

void paintGroupBox(HDC dc, const RECT& area, const std::string& text, bool enabled) {
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  int textHeight = metrics.tmHeight > 0 ? metrics.tmHeight : 16;
  RECT frame = area;
  // The top line runs through the middle of the caption: with text 16 pixels high it lies 8 pixels
  // down. The inside is not filled, so what is already drawn there stays.
  frame.top += textHeight / 2;
  frameColour(dc, frame, GetSysColor(COLOR_WINDOWFRAME));
  if (text.empty()) return;
  int indent = metrics.tmAveCharWidth > 0 ? metrics.tmAveCharWidth : 8;
  RECT label{area.left + indent, area.top, area.right - indent, area.top + textHeight};
  RECT measured = label;
  DrawText(dc, text.c_str(), (int)text.size(), &measured, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
  // Wipes the frame line behind the caption with a pixel to spare on each side, but not past the
  // label's right limit.
  RECT gap{label.left - 1, label.top,
           std::min(label.left + (int)(measured.right - measured.left) + 1, label.right), label.bottom};
  fillColour(dc, gap, GetSysColor(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  COLORREF old = SetTextColor(dc, textColourFor(enabled, COLOR_WINDOWTEXT));
  DrawText(dc, text.c_str(), (int)text.size(), &label, DT_LEFT | DT_SINGLELINE);
  SetTextColor(dc, old);
}

namespace {

void arrowButton(HDC dc, const RECT& area, bool up, bool pressed, bool enabled) {
  RECT inner = area;
  InflateRect(&inner, -1, -1);
  fillColour(dc, inner, GetSysColor(COLOR_BTNFACE));
  frameColour(dc, area, GetSysColor(COLOR_WINDOWFRAME));
  bevel(dc, inner, pressed);
  // A solid triangle, pointing up or down, in the middle of the face.
  int width = inner.right - inner.left;
  // A third of the face's width gives the number of rows, at least 2 so that a small arrow can
  // still be seen.
  int half = std::max(2, width / 3);
  int cx = inner.left + width / 2 + (pressed ? 1 : 0);
  int cy = inner.top + (inner.bottom - inner.top) / 2 + (pressed ? 1 : 0);
  COLORREF colour = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  int rows = half;
  std::vector<RECT> steps;
  steps.reserve(static_cast<size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    // Row 0 is the tip and each further row is two pixels wider. With 5 rows the widths are 1, 3,
    // 5, 7 and 9; an up arrow starts at cy - 2 and grows downwards, a down arrow starts at cy + 2
    // and grows upwards.
    int y = up ? cy - rows / 2 + row : cy + rows / 2 - row;
    steps.push_back(RECT{cx - row, y, cx + row + 1, y + 1});
  }
  platform::gdi::fillSolidRects(dc, steps, colour);
}

}  // namespace

void paintScrollBar(HDC dc, const ScrollBarLook& look) {
  fillColour(dc, look.bar, GetSysColor(COLOR_SCROLLBAR));
  // The black edge between the bar and what it scrolls.
  line(dc, look.bar.left, look.bar.top, look.bar.left + 1, look.bar.bottom, GetSysColor(COLOR_WINDOWFRAME));
  // While a page part is held, the stretch between its arrow and the thumb turns dark; it starts
  // one pixel in, beside the edge line.
  if (look.pressedPart == 3 || look.pressedPart == 4) {
    RECT page = look.bar;
    page.left += 1;
    if (look.pressedPart == 3) {
      page.top = look.upArrow.bottom;
      page.bottom = look.thumb.top;
    } else {
      page.top = look.thumb.bottom;
      page.bottom = look.downArrow.top;
    }
    if (page.bottom > page.top) fillColour(dc, page, GetSysColor(COLOR_WINDOWFRAME));
  }
  // With an empty thumb both arrows are grayed and no thumb is drawn, even when the bar is
  // enabled.
  bool scrollable = look.enabled && !IsRectEmpty(&look.thumb);
  arrowButton(dc, look.upArrow, true, look.pressedPart == 1, scrollable);
  arrowButton(dc, look.downArrow, false, look.pressedPart == 2, scrollable);
  if (scrollable) {
    RECT inner = look.thumb;
    InflateRect(&inner, -1, -1);
    fillColour(dc, inner, GetSysColor(COLOR_BTNFACE));
    frameColour(dc, look.thumb, GetSysColor(COLOR_WINDOWFRAME));
    // The thumb is drawn raised even while it is held.
    bevel(dc, inner, false);
  }
}

}  // namespace platform::controls
