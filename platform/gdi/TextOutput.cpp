// Text on a DC: TextOut, ExtTextOut, DrawText and the measures. Supports the alignments,
// background modes and DrawText formats of winconst.h; no tab stops beyond DT_EXPANDTABS (eight
// average characters), no DT_END_ELLIPSIS, no justification.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/DcState.h"

namespace platform::gdi {
namespace {

// Halves go away from zero, so 10.5 becomes 11 and -10.5 becomes -11.
int roundUnits(double value) {
  return static_cast<int>(std::lround(value));
}

// Draws text with its cell's top left at (left, top) in logical coordinates. dx, when given,
// holds the advance of each character.
void drawGlyphs(DcState& dc, double left, int top, const char* text, int length, const int* dx) {
  // Cairo places a glyph by its origin on the baseline, so the face's ascent is added to top. The
  // pen x stays a double so that fractional advances add up without rounding at each character.
  const FontFace& face = currentFace(dc);
  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(length);
  double x = left;
  for (int i = 0; i < length; ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    // Blanks and bytes without a glyph (index 0) draw nothing, yet the pen still moves past them
    // below.
    if (face.glyph[byte] != 0 && byte != ' ')
      glyphs.push_back(cairo_glyph_t{face.glyph[byte], x, double(top + face.ascent)});
    x += dx ? dx[i] : face.advance[byte];
  }
  if (glyphs.empty()) return;
  cairo_set_scaled_font(dc.cr, face.scaled);
  setSourceColour(dc.cr, dc.attributes.textColour);
  cairo_show_glyphs(dc.cr, glyphs.data(), static_cast<int>(glyphs.size()));
}

// Must choose between dx and the face's advances as drawGlyphs does, or alignment and background
// would not match the glyphs drawn.
double runWidth(const FontFace& face, const char* text, int length, const int* dx) {
  if (!dx) return textWidth(face, text, length);
  double width = 0;
  for (int i = 0; i < length; ++i) width += dx[i];
  return width;
}

// x and y are the reference point the text was aligned to, not its corner; the cell actually
// covered is in bounds.
void record(DcState& dc, const std::string& text, int x, int y, const RECT& bounds, bool opaque) {
  if (!dc.recording) return;
  const FontFace& face = currentFace(dc);
  TextRun run;
  run.text = text;
  run.x = x;
  run.y = y;
  run.align = dc.attributes.textAlign;
  run.colour = dc.attributes.textColour;
  run.background = dc.attributes.backgroundColour;
  run.opaque = opaque;
  run.font = dc.attributes.font;
  run.fontHeight = face.height;
  run.bold = face.bold;
  run.bounds = bounds;
  dc.runs.push_back(run);
}

// The shared body of TextOut and ExtTextOut: places the text by the DC's alignment.
BOOL textOut(DcState& dc, int x, int y, const char* text, int length, const int* dx) {
  if (length < 0 || (length > 0 && !text)) return FALSE;
  const FontFace& face = currentFace(dc);
  UINT align = dc.attributes.textAlign;
  bool updateCurrent = (align & TA_UPDATECP) != 0;
  // With TA_UPDATECP the caller's x and y are ignored and the DC's current position is the
  // reference point.
  if (updateCurrent) {
    x = dc.attributes.position.x;
    y = dc.attributes.position.y;
  }
  double width = runWidth(face, text, length, dx);
  int widthUnits = roundUnits(width);
  int left = x;
  // TA_CENTER (6) includes the bit of TA_RIGHT (2), so it serves as the mask for the horizontal
  // field and the cases compare whole values. With x 100 and a width of 41, centred text starts at
  // 80 and right-aligned text at 59.
  switch (align & TA_CENTER) {
    case TA_CENTER:
      left = x - widthUnits / 2;
      break;
    case TA_RIGHT:
      left = x - widthUnits;
      break;
    default:
      break;
  }
  int top = y;
  // TA_BASELINE (24) includes the bit of TA_BOTTOM (8), so it is compared in full and tested
  // first; otherwise baseline text would be placed as bottom-aligned.
  if ((align & TA_BASELINE) == TA_BASELINE) {
    top = y - face.ascent;
  } else if (align & TA_BOTTOM) {
    top = y - face.height;
  }
  RECT cell{left, top, left + widthUnits, top + face.height};
  bool opaque = dc.attributes.backgroundMode == OPAQUE;
  // The background has to be filled before the glyphs, or it would cover them.
  if (opaque) fillLogical(dc, cell, dc.attributes.backgroundColour);
  drawGlyphs(dc, left, top, text, length, dx);
  record(dc, std::string(text, length), x, y, cell, opaque);
  // Centred text matches neither branch and leaves the position alone; y does not change for any
  // alignment.
  if (updateCurrent) {
    // Right-aligned text moves the current position to its left end, as Windows does.
    if ((align & TA_CENTER) == TA_RIGHT)
      dc.attributes.position.x = left;
    else if ((align & TA_CENTER) == TA_LEFT)
      dc.attributes.position.x = left + widthUnits;
  }
  return TRUE;
}

// One line of DrawText: its text without prefixes and where the prefixed character is.
struct Line {
  std::string text;
  std::vector<int> underlined;  // indexes in text of the characters to underline
};

// Turns "Save &As" into "Save As" with index 5 underlined, and "A&&B" into "A&B" with nothing
// underlined. Without prefixes the text passes through unchanged.
Line stripPrefixes(const std::string& raw, bool prefixes) {
  Line line;
  if (!prefixes) {
    line.text = raw;
    return line;
  }
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '&' && i + 1 < raw.size()) {
      ++i;
      // The size before the append is the index the character is about to get in the stripped
      // text, which is what DrawText measures up to.
      if (raw[i] != '&') line.underlined.push_back(static_cast<int>(line.text.size()));
    } else if (raw[i] == '&') {
      continue;  // a lone '&' at the end shows nothing
    }
    line.text += raw[i];
  }
  return line;
}

// Replaces each tab by as many blanks as fit before the next multiple of tabWidth. With stops
// every 64 units, x at 24 and a blank of 4 units, the next stop is 64 and ten blanks are added.
std::string expandTabs(const std::string& text, int tabWidth, const FontFace& face) {
  std::string out;
  double x = 0;
  for (char c : text) {
    if (c == '\t') {
      double next = (std::floor(x / tabWidth) + 1) * tabWidth;
      const double blank = face.advance[static_cast<unsigned char>(' ')];
      // A blank without an advance counts as one unit, since x would otherwise never reach the
      // stop and the loop would not end.
      double space = blank > 0 ? blank : 1;
      // The 0.01 absorbs the error of summed fractional advances, which could otherwise cost the
      // last blank.
      while (x + space <= next + 0.01) {
        out += ' ';
        x += space;
      }
    } else {
      out += c;
      x += face.advance[static_cast<unsigned char>(c)];
    }
  }
  return out;
}

// Prefix marks take no room on screen, so they are removed before measuring; the lines breakLines
// returns still contain them.
double measure(const FontFace& face, const std::string& text, bool prefixes) {
  Line line = stripPrefixes(text, prefixes);
  return textWidth(face, line.text.data(), static_cast<int>(line.text.size()));
}

// Breaks text into the lines DrawText shows: at line breaks unless single-line, and at blanks
// where a word would pass the width when word breaking.
std::vector<std::string> breakLines(const std::string& text, UINT format, const FontFace& face, int width) {
  std::vector<std::string> paragraphs;
  if (format & DT_SINGLELINE) {
    paragraphs.push_back(text);
  } else {
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\r' || c == '\n') {
        paragraphs.push_back(current);
        current.clear();
        // A CR LF pair is one break, so its LF is skipped.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      } else {
        current += c;
      }
    }
    // Added even when empty, so empty text still gives one line and DrawText returns one line
    // height for it.
    paragraphs.push_back(current);
  }
  bool prefixes = !(format & DT_NOPREFIX);
  // DT_SINGLELINE wins over DT_WORDBREAK.
  if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) return paragraphs;
  std::vector<std::string> lines;
  for (const std::string& paragraph : paragraphs) {
    std::string line;
    size_t i = 0;
    while (i < paragraph.size()) {
      size_t end = paragraph.find(' ', i);
      if (end == std::string::npos) end = paragraph.size();
      std::string word = paragraph.substr(i, end - i);
      std::string candidate = line.empty() ? word : line + " " + word;
      // A word that starts a line is taken whatever its width, so one wider than the rectangle
      // stays whole. At 8 units a character and a width of 50, "ab cd ef" breaks after "ab cd"
      // (40), because all of it would take 64.
      if (!line.empty() && measure(face, candidate, prefixes) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      // Steps over the blank, which is put back only when the next word joins the same line.
      i = end + 1;
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length) {
  DcState* state = findDc(dc);
  if (!state) return FALSE;
  return textOut(*state, x, y, text, length, nullptr);
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                const int* dx) {
  DcState* state = findDc(dc);
  if (!state) return FALSE;
  // The fill covers the whole rectangle whatever the DC's background mode, and happens even when
  // there is no text.
  if (rect && (options & ETO_OPAQUE)) fillLogical(*state, *rect, state->attributes.backgroundColour);
  bool clipped = rect && (options & ETO_CLIPPED);
  if (clipped) {
    // A cairo clip can only be narrowed, so the earlier one comes back only through the matching
    // restore below.
    cairo_save(state->cr);
    cairo_rectangle(state->cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_clip(state->cr);
  }
  BOOL done = text && length > 0 ? textOut(*state, x, y, text, static_cast<int>(length), dx) : TRUE;
  if (clipped) cairo_restore(state->cr);
  return done;
}

int DrawText(HDC dc, LPCSTR text, int length, RECT* rect, UINT format) {
  DcState* state = findDc(dc);
  if (!state || !text || !rect) return 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  const FontFace& face = currentFace(*state);
  std::string source(text, length);
  // Tabs are expanded before breaking, so the blanks they become are places where a line may
  // break.
  if (format & DT_EXPANDTABS) source = expandTabs(source, 8 * face.averageWidth, face);
  bool prefixes = !(format & DT_NOPREFIX);
  int width = rect->right - rect->left;
  std::vector<std::string> lines = breakLines(source, format, face, width);
  int lineHeight = face.height;
  int total = lineHeight * static_cast<int>(lines.size());

  // Only measures: nothing is drawn, and the lines were already broken to the width the rectangle
  // had on entry. The new right edge is rounded up so that the widest line fits, 40.2 units giving
  // 41.
  if (format & DT_CALCRECT) {
    double widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, measure(face, line, prefixes));
    rect->right = rect->left + static_cast<int>(std::ceil(widest));
    rect->bottom = rect->top + total;
    return total;
  }

  int top = rect->top;
  // Vertical placement applies to single-line text alone; other text starts at the rectangle's
  // top. A 16-unit line centred in a height of 30 starts 7 units down.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      top = rect->bottom - lineHeight;
  }
  bool clip = !(format & DT_NOCLIP);
  cairo_save(state->cr);
  if (clip) {
    cairo_rectangle(state->cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_clip(state->cr);
  }
  // textOut reads the alignment from the DC, so the caller's is set aside while the lines are
  // placed here. Left in force it would shift each line again, or with TA_UPDATECP ignore left and
  // top.
  UINT savedAlign = state->attributes.textAlign;
  state->attributes.textAlign = TA_LEFT | TA_TOP;
  for (const std::string& raw : lines) {
    Line line = stripPrefixes(raw, prefixes);
    int lineWidth =
        static_cast<int>(std::lround(textWidth(face, line.text.data(), static_cast<int>(line.text.size()))));
    int left = rect->left;
    if (format & DT_CENTER)
      left = rect->left + (width - lineWidth) / 2;
    else if (format & DT_RIGHT)
      left = rect->right - lineWidth;
    textOut(*state, left, top, line.text.data(), static_cast<int>(line.text.size()), nullptr);
    // The bar starts where the text before the character ends, one unit below the baseline. Its
    // thickness is a sixteenth of the cell height but at least 1: 1 for a height of 16, 2 for 40.
    for (int underline : line.underlined) {
      double from = left + textWidth(face, line.text.data(), underline);
      double advance = face.advance[static_cast<unsigned char>(line.text[underline])];
      RECT bar{static_cast<int>(std::lround(from)), top + face.ascent + 1,
               static_cast<int>(std::lround(from + advance)),
               top + face.ascent + 1 + std::max(1, face.height / 16)};
      fillLogical(*state, bar, state->attributes.textColour);
    }
    top += lineHeight;
  }
  state->attributes.textAlign = savedAlign;
  cairo_restore(state->cr);
  return total;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
  DcState* state = findDc(dc);
  if (!state || !metrics) return FALSE;
  FontInfo info;
  // An unknown font is described as the system font, the same substitute faceFor uses.
  if (!fontInfo(state->attributes.font, &info)) fontInfo(systemFont(), &info);
  textMetrics(currentFace(*state), info, metrics);
  return TRUE;
}

BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int length, SIZE* size) {
  DcState* state = findDc(dc);
  if (!state || !size || length < 0 || (length > 0 && !text)) return FALSE;
  const FontFace& face = currentFace(*state);
  // Rounded once, after summing: three advances of 5.4 give 16, where rounding each would give 15.
  size->cx = static_cast<int>(std::lround(textWidth(face, text, length)));
  size->cy = face.height;
  return TRUE;
}

// With advances of 8 and a maxExtent of 20 the extents are 8, 16 and 24, so fit is 2. partial and
// size cover the whole text, including what does not fit.
BOOL GetTextExtentExPoint(HDC dc, LPCSTR text, int length, int maxExtent, int* fit, int* partial,
                          SIZE* size) {
  DcState* state = findDc(dc);
  if (!state || !size || length < 0 || (length > 0 && !text)) return FALSE;
  const FontFace& face = currentFace(*state);
  double width = 0;
  int fitting = 0;
  for (int i = 0; i < length; ++i) {
    width += face.advance[static_cast<unsigned char>(text[i])];
    const int extent = static_cast<int>(std::lround(width));
    if (partial) partial[i] = extent;
    // fitting equals i only while all earlier characters fitted, so the count stops at the first
    // that does not.
    if (extent <= maxExtent && fitting == i) fitting = i + 1;
  }
  if (fit) *fit = fitting;
  size->cx = static_cast<int>(std::lround(width));
  size->cy = face.height;
  return TRUE;
}

// Packs the width into the low 16 bits and the height into the high 16; 0 means failure.
DWORD GetTextExtent(HDC dc, LPCSTR text, int length) {
  SIZE size{0, 0};
  if (!GetTextExtentPoint(dc, text, length, &size)) return 0;
  return static_cast<DWORD>(MAKELONG(size.cx, size.cy));
}
