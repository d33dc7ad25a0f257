#include "platform/gdi/SystemFont.h"

#include <cairo.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gdi/FontMatch.h"
#include "platform/gdi/FontMemory.h"
#include "platform/kernel/CodePage.h"

namespace platform::gdi {
namespace {

using FaceKey = std::tuple<std::string, bool, int, int, int, bool>;

std::map<FaceKey, std::unique_ptr<FontFace>>& faces() {
  static std::map<FaceKey, std::unique_ptr<FontFace>> all;
  return all;
}

// The matched faces of this process, one per family, weight and kind of device, each made once.
using MatchKey = std::tuple<std::string, bool, bool>;

std::map<MatchKey, MatchedFont>& matches() {
  static std::map<MatchKey, MatchedFont> all;
  return all;
}

// The face for info, matched at pixelSize the first time it is wanted.
const MatchedFont& matchedFont(const FontInfo& info, double pixelSize, bool pixelAligned) {
  MatchKey key{info.family, info.bold, pixelAligned};
  auto found = matches().find(key);
  if (found != matches().end()) return found->second;
  return matches()[key] = matchFont(info.family, info.bold, pixelSize, pixelAligned);
}

cairo_scaled_font_t* makeScaledFont(cairo_font_face_t* face, double size, bool pixelAligned) {
  cairo_matrix_t fontMatrix;
  cairo_matrix_t identity;
  cairo_matrix_init_scale(&fontMatrix, size, size);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = fontOptions(pixelAligned);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &fontMatrix, &identity, options);
  cairo_font_options_destroy(options);
  return scaled;
}

bool isLetter(int byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

void fillGlyphs(FontFace& face, bool pixelAligned, bool lettersOnly = false) {
  for (int byte = 0; byte < 256; ++byte) {
    face.glyph[byte] = 0;
    face.advance[byte] = 0;
    if (byte < 0x20) continue;  // control characters take no room and show nothing
    if (lettersOnly && !isLetter(byte)) continue;
    char ansi = static_cast<char>(byte);
    std::string utf8 = platform::ansiToUtf8(std::string_view(&ansi, 1));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(face.scaled, 0, 0, utf8.c_str(), static_cast<int>(utf8.size()),
                                         &glyphs, &count, nullptr, nullptr,
                                         nullptr) != CAIRO_STATUS_SUCCESS) {
      continue;
    }
    if (count >= 1) {
      cairo_text_extents_t extents;
      cairo_scaled_font_glyph_extents(face.scaled, glyphs, 1, &extents);
      face.glyph[byte] = glyphs[0].index;
      face.advance[byte] = pixelAligned ? std::round(extents.x_advance) : extents.x_advance;
    }
    cairo_glyph_free(glyphs);
  }
}

double averageOfLetters(const FontFace& face) {
  double sum = 0;
  int count = 0;
  for (int c = 'a'; c <= 'z'; ++c, ++count) sum += face.advance[c];
  for (int c = 'A'; c <= 'Z'; ++c, ++count) sum += face.advance[c];
  return sum / count;
}

// How far the letters of the face at a size are from averaging the target width.
double letterError(cairo_font_face_t* face, double size, bool pixelAligned, double target) {
  FontFace probe;
  probe.scaled = makeScaledFont(face, size, pixelAligned);
  fillGlyphs(probe, pixelAligned, true);
  cairo_scaled_font_destroy(probe.scaled);
  return std::fabs(averageOfLetters(probe) - target);
}

// A start reuses the size and measures an earlier one chose (FontMemory): a change to how they are
// chosen here or in fillGlyphs must raise the number in the memory file's first line.
//
// The smallest size in quarter pixels (from 1.1 to 1.9 times the target) whose letters come
// closest to averaging the target width. The letters' average grows with the size, so the size
// is computed from one measurement and the best found among its neighbours, walking on only
// while that comes closer: a handful of sizes rendered instead of all thirty-odd.
double sizeForAverageWidth(cairo_font_face_t* face, double target, bool pixelAligned) {
  std::vector<double> sizes;
  for (double size = target * 1.1; size <= target * 1.9; size += 0.25) sizes.push_back(size);
  if (sizes.empty()) return target * 1.45;
  const int steps = static_cast<int>(sizes.size()) - 1;
  std::map<int, double> errors;
  auto error = [&](int step) {
    auto known = errors.find(step);
    if (known != errors.end()) return known->second;
    return errors[step] = letterError(face, sizes[static_cast<size_t>(step)], pixelAligned, target);
  };
  // One measurement at the usual ratio of size to width gives the face's own ratio.
  const double usual = target * 1.45;
  FontFace probe;
  probe.scaled = makeScaledFont(face, usual, pixelAligned);
  fillGlyphs(probe, pixelAligned, true);
  cairo_scaled_font_destroy(probe.scaled);
  const double average = averageOfLetters(probe);
  const double estimate = average > 0 ? usual * target / average : usual;
  int step = std::clamp(static_cast<int>(std::lround((estimate - sizes[0]) / 0.25)), 0, steps);
  // Downwards while no worse (of sizes equally close the smallest wins); then upwards across
  // sizes equally close (rounded advances make steps of them) to the next that is closer.
  while (step > 0 && error(step - 1) <= error(step) + 1e-9) --step;
  for (;;) {
    int next = step + 1;
    while (next <= steps && std::fabs(error(next) - error(step)) <= 1e-9) ++next;
    if (next > steps || error(next) >= error(step)) break;
    step = next;
  }
  return sizes[static_cast<size_t>(step)];
}

// What a face is remembered under between starts: the program (a configuration may match
// differently for one program), the font as described and the device.
std::string memoryKey(const FontInfo& info, int dotsPerInch, bool pixelAligned) {
  char program[4096];
  ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  std::string exe = length > 0 ? std::string(program, static_cast<size_t>(length)) : std::string();
  exe = exe.substr(exe.rfind('/') + 1);
  std::ostringstream key;
  key << exe << '\t' << program_invocation_short_name << '\t' << info.family << '\t' << info.bold << '\t'
      << info.height << '\t' << info.averageWidth << '\t' << dotsPerInch << '\t' << pixelAligned;
  return key.str();
}

void setCellMeasures(FontFace& face, const FontInfo& info, int dotsPerInch, double target) {
  face.height = static_cast<int>(std::lround(info.height * dotsPerInch / 96.0));
  face.ascent = static_cast<int>(std::lround(info.ascent * dotsPerInch / 96.0));
  face.averageWidth = static_cast<int>(std::lround(target));
  face.bold = info.bold;
}

// The face an earlier start matched and measured, when it still holds.
std::unique_ptr<FontFace> rememberedFace(const std::string& key, const FontInfo& info, int dotsPerInch,
                                         bool pixelAligned, double target) {
  const RememberedFace* remembered = fontMemory().recall(key);
  if (!remembered) return nullptr;
  MatchKey matchKey{info.family, info.bold, pixelAligned};
  auto match = matches().find(matchKey);
  if (match == matches().end()) {
    cairo_font_face_t* made = faceOfPattern(remembered->pattern);
    if (!made) return nullptr;
    match = matches().emplace(matchKey, MatchedFont{made, remembered->pattern, remembered->file}).first;
  }
  // A face matched in this process under another pattern measures differently.
  if (match->second.pattern != remembered->pattern) return nullptr;
  auto face = std::make_unique<FontFace>();
  face->scaled = makeScaledFont(match->second.face, remembered->size, pixelAligned);
  std::copy(std::begin(remembered->glyph), std::end(remembered->glyph), std::begin(face->glyph));
  std::copy(std::begin(remembered->advance), std::end(remembered->advance), std::begin(face->advance));
  face->maxWidth = remembered->maxWidth;
  setCellMeasures(*face, info, dotsPerInch, target);
  return face;
}

std::unique_ptr<FontFace> buildFace(const FontInfo& info, int dotsPerInch, bool pixelAligned) {
  const double target = info.averageWidth * dotsPerInch / 96.0;
  const std::string key = memoryKey(info, dotsPerInch, pixelAligned);
  if (auto remembered = rememberedFace(key, info, dotsPerInch, pixelAligned, target)) return remembered;
  auto face = std::make_unique<FontFace>();
  const MatchedFont& match = matchedFont(info, target * 1.45, pixelAligned);
  const double best = sizeForAverageWidth(match.face, target, pixelAligned);
  face->scaled = makeScaledFont(match.face, best, pixelAligned);
  fillGlyphs(*face, pixelAligned);
  setCellMeasures(*face, info, dotsPerInch, target);
  double widest = 0;
  for (double advance : face->advance) widest = std::max(widest, advance);
  face->maxWidth = static_cast<int>(std::ceil(widest));
  if (!match.pattern.empty()) {
    RememberedFace remembered;
    remembered.pattern = match.pattern;
    remembered.file = match.file;
    remembered.size = best;
    remembered.maxWidth = face->maxWidth;
    std::copy(std::begin(face->glyph), std::end(face->glyph), std::begin(remembered.glyph));
    std::copy(std::begin(face->advance), std::end(face->advance), std::begin(remembered.advance));
    fontMemory().remember(key, remembered);
  }
  return face;
}

}  // namespace

const FontFace& faceFor(HFONT font, int dotsPerInch, bool pixelAligned) {
  FontInfo info;
  if (!fontInfo(font, &info)) fontInfo(systemFont(), &info);
  if (dotsPerInch <= 0) dotsPerInch = 96;
  FaceKey key{info.family, info.bold, info.height, info.averageWidth, dotsPerInch, pixelAligned};
  auto& all = faces();
  auto found = all.find(key);
  if (found != all.end()) return *found->second;
  auto& slot = all[key];
  slot = buildFace(info, dotsPerInch, pixelAligned);
  return *slot;
}

double textWidth(const FontFace& face, const char* text, int length) {
  double width = 0;
  for (int i = 0; i < length; ++i) width += face.advance[static_cast<unsigned char>(text[i])];
  return width;
}

void textMetrics(const FontFace& face, const FontInfo& info, TEXTMETRIC* metrics) {
  *metrics = TEXTMETRIC{};
  metrics->tmHeight = face.height;
  metrics->tmAscent = face.ascent;
  metrics->tmDescent = face.height - face.ascent;
  metrics->tmInternalLeading = face.height / 5;
  metrics->tmExternalLeading = 0;
  metrics->tmAveCharWidth = face.averageWidth;
  metrics->tmMaxCharWidth = face.maxWidth;
  metrics->tmWeight = info.bold ? 700 : 400;
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFF;
  metrics->tmDefaultChar = 0x80;
  metrics->tmBreakChar = 0x20;
  // Low bit set means variable pitch, as Windows has it; family swiss (2 << 4).
  metrics->tmPitchAndFamily = static_cast<BYTE>((info.fixedPitch ? 0x00 : 0x01) | 0x20);
  metrics->tmCharSet = 0;  // ANSI
  metrics->tmDigitizedAspectX = 96;
  metrics->tmDigitizedAspectY = 96;
}

}  // namespace platform::gdi
