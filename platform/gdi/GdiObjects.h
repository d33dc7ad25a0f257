// The table of brushes, pens and fonts that programs create and select, with the stock objects.
// A brush handle from 1 to 21 is COLOR_x + 1, the system colour x, as programs pass in
// hbrBackground. Fonts are descriptions only; their faces live in SystemFont.
#pragma once

#include "windows.h"

namespace platform::gdi {

struct BrushInfo {
  bool hollow = false;
  COLORREF colour = 0;
};

struct PenInfo {
  bool hollow = false;
  int width = 1;
  int style = PS_SOLID;
  COLORREF colour = 0;
};

struct FontInfo {
  const char* family = "Liberation Sans";
  bool bold = true;
  bool fixedPitch = false;
  int height = 16;  // cell height at 96 dpi
  int ascent = 13;
  int averageWidth = 8;  // at 96 dpi
};

// False when brush is no brush; a hollow brush is a brush that paints nothing.
bool brushInfo(HBRUSH brush, BrushInfo* info);
bool penInfo(HPEN pen, PenInfo* info);
bool fontInfo(HFONT font, FontInfo* info);
bool isFont(HGDIOBJ object);
bool isBrush(HGDIOBJ object);
bool isPen(HGDIOBJ object);

HFONT systemFont();
HBRUSH defaultBrush();
HPEN defaultPen();

}  // namespace platform::gdi
