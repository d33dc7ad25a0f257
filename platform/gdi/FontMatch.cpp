#include "platform/gdi/FontMatch.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

namespace platform::gdi {
namespace {

// What cairo's FreeType faces read of a matched pattern: a pattern written down and read back
// must agree on all of them, or it would draw differently.
bool drawsAlike(FcPattern* matched, FcPattern* readBack) {
  FcObjectSet* objects =
      FcObjectSetBuild(FC_FILE, FC_INDEX, FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE, FC_RGBA, FC_LCD_FILTER,
                       FC_AUTOHINT, FC_VERTICAL_LAYOUT, FC_EMBOLDEN, FC_EMBEDDED_BITMAP, FC_MATRIX,
                       FC_FONT_VARIATIONS, FC_FT_FACE, static_cast<char*>(nullptr));
  const bool alike = objects && FcPatternEqualSubset(matched, readBack, objects);
  if (objects) FcObjectSetDestroy(objects);
  return alike;
}

std::string writtenDown(FcPattern* matched) {
  FcChar8* text = FcNameUnparse(matched);
  if (!text) return {};
  std::string pattern(reinterpret_cast<const char*>(text));
  FcStrFree(text);
  FcPattern* readBack = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  const bool faithful = readBack && drawsAlike(matched, readBack) && pattern.find('\n') == std::string::npos;
  if (readBack) FcPatternDestroy(readBack);
  return faithful ? pattern : std::string();
}

}  // namespace

cairo_font_options_t* fontOptions(bool pixelAligned) {
  cairo_font_options_t* options = cairo_font_options_create();
  // On a screen: gray antialiasing with slight hinting, sharp stems without colour fringes or
  // distorted shapes. On paper the outlines and advances stay as the font has them.
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, pixelAligned ? CAIRO_HINT_STYLE_SLIGHT : CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, pixelAligned ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
  return options;
}

MatchedFont matchFont(const char* family, bool bold, double pixelSize, bool pixelAligned) {
  MatchedFont font;
  // The steps of cairo's toy faces, so that the face is the one they would give.
  FcPattern* wanted = FcPatternCreate();
  FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(wanted, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddInteger(wanted, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
  FcPatternAddDouble(wanted, FC_PIXEL_SIZE, pixelSize);
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  cairo_font_options_t* options = fontOptions(pixelAligned);
  cairo_ft_font_options_substitute(options, wanted);
  cairo_font_options_destroy(options);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* matched = FcFontMatch(nullptr, wanted, &result);
  FcPatternDestroy(wanted);
  FcChar8* file = nullptr;
  if (matched && FcPatternGetString(matched, FC_FILE, 0, &file) == FcResultMatch) {
    font.face = cairo_ft_font_face_create_for_pattern(matched);
    font.file = reinterpret_cast<const char*>(file);
    font.pattern = writtenDown(matched);
  }
  if (matched) FcPatternDestroy(matched);
  if (!font.face || cairo_font_face_status(font.face) != CAIRO_STATUS_SUCCESS) {
    if (font.face) cairo_font_face_destroy(font.face);
    font = MatchedFont{};
    font.face = cairo_toy_font_face_create(family, CAIRO_FONT_SLANT_NORMAL,
                                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  }
  return font;
}

cairo_font_face_t* faceOfPattern(const std::string& pattern) {
  FcPattern* readBack = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!readBack) return nullptr;
  FcChar8* file = nullptr;
  cairo_font_face_t* face = nullptr;
  // Only a pattern that names its file: anything else would make cairo match it again.
  if (FcPatternGetString(readBack, FC_FILE, 0, &file) == FcResultMatch)
    face = cairo_ft_font_face_create_for_pattern(readBack);
  FcPatternDestroy(readBack);
  if (face && cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    face = nullptr;
  }
  return face;
}

}  // namespace platform::gdi
