// Font faces as drawn: a described font (GdiObjects) at one resolution becomes a cairo face whose
// size is chosen so the average character width and the cell height are those of the described
// font (the system font: 8 by 16 pixels at 96 dpi). Characters are code-page bytes.
#pragma once

#include "platform/gdi/GdiObjects.h"
#include "windows.h"

typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace platform::gdi {

struct FontFace {
  cairo_scaled_font_t* scaled = nullptr;
  unsigned long glyph[256] = {};
  double advance[256] = {};  // device units; whole numbers on pixel-aligned devices
  int height = 16;           // cell height
  int ascent = 13;           // baseline from the cell's top
  int averageWidth = 8;
  int maxWidth = 8;
  bool bold = true;
};

// The face of font at dotsPerInch (never null: an unknown font gives the system font).
const FontFace& faceFor(HFONT font, int dotsPerInch, bool pixelAligned);
double textWidth(const FontFace& face, const char* text, int length);
void textMetrics(const FontFace& face, const FontInfo& info, TEXTMETRIC* metrics);

}  // namespace platform::gdi
