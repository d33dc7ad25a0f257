// A font family and weight made a cairo face the way cairo's own font selection makes one through
// fontconfig (the configuration's substitutions, the renderer's options, the best match), and the
// matched pattern written down as text, from which a later start makes the very same face
// without loading fontconfig's configuration.
#pragma once

#include <string>

typedef struct _cairo_font_face cairo_font_face_t;
typedef struct _cairo_font_options cairo_font_options_t;

namespace platform::gdi {

struct MatchedFont {
  cairo_font_face_t* face = nullptr;  // owned by the caller
  std::string pattern;                // empty when the match cannot be written down
  std::string file;
};

// The renderer's options for text on a screen (pixel-aligned) or on paper; the caller destroys them.
cairo_font_options_t* fontOptions(bool pixelAligned);

// The face fontconfig matches for the family at pixelSize. Never fails: without any match the
// face is cairo's own fallback, and nothing is written down.
MatchedFont matchFont(const char* family, bool bold, double pixelSize, bool pixelAligned);

// The face of a pattern matchFont wrote down, or null when it cannot be made (its file is gone).
cairo_font_face_t* faceOfPattern(const std::string& pattern);

}  // namespace platform::gdi
