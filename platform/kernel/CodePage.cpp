/*
 * Converts text between one-byte Windows-1252 and UTF-8, and compares code-page text without
 * regard to case. Both conversions pass through a code point: one way a byte is looked up in
 * kHighControls and encoded, the other way a character is decoded and searched for in the same
 * table, then in kNearest. No state is kept between calls, and the conversions replace what they
 * cannot express instead of failing.
 */
#include "platform/kernel/CodePage.h"

#include <cstdint>

namespace platform {
namespace {

// The characters of 0x80..0x9F; the rest of the upper half equals Latin-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Characters outside the code page with a sensible stand-in inside it.
struct Nearest {
  char32_t character;
  unsigned char ansi;
};
constexpr Nearest kNearest[] = {
    {0x202F, 0xA0},  // narrow no-break space (a thousands separator in many locales)
    {0x2007, 0xA0},  // figure space
    {0x2060, 0xA0},  // word joiner
    {0x2000, ' '},  {0x2001, ' '}, {0x2002, ' '}, {0x2003, ' '},  {0x2004, ' '},  {0x2005, ' '},
    {0x2006, ' '},  {0x2008, ' '}, {0x2009, ' '}, {0x200A, ' '},  {0x2010, '-'},  {0x2011, '-'},
    {0x2012, '-'},  {0x2212, '-'}, {0x2043, '-'}, {0x2032, '\''}, {0x2035, '`'},  {0x2033, '"'},
    {0x066B, ','},   // Arabic decimal separator
    {0x066C, '\''},  // Arabic thousands separator
    {0x2024, '.'},  {0x2044, '/'}, {0x2215, '/'}, {0x2217, '*'},  {0x201B, '\''}, {0x201F, '"'},
};

// Three bytes are enough here: the caller passes only single bytes and kHighControls entries, all
// below 0x10000. The euro sign 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

unsigned char toAnsi(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == c) return static_cast<unsigned char>(0x80 + i);
  for (const Nearest& n : kNearest)
    if (n.character == c) return n.ansi;
  return '?';
}

// Decodes one character at text[i]; returns its length, or 0 when the bytes are malformed
// (overlong forms, surrogates and values above U+10FFFF count as malformed).
size_t decodeUtf8(std::string_view text, size_t i, char32_t* out) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  size_t length;
  char32_t value;
  if (lead < 0x80) {
    *out = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  // Tested before the loop so that a sequence cut off by the end of the text is never read past
  // it.
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  // Indexed by length, the smallest value that needs that many bytes. C0 AF decodes to 0x2F, which
  // is below 0x80, and is refused as overlong.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *out = value;
  return length;
}

}  // namespace

std::string ansiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char ch : ansi) {
    auto byte = static_cast<unsigned char>(ch);
    appendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte);
  }
  return out;
}

std::string utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t c;
    size_t length = decodeUtf8(utf8, i, &c);
    if (length == 0) {
      out += '?';
      // Skips only the bad byte, so a good character behind it survives: E2 41 gives "?A". It also
      // guarantees progress, since length is 0 here.
      ++i;
      continue;
    }
    out += static_cast<char>(toAnsi(c));
    i += length;
  }
  return out;
}

unsigned char foldCase(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  // These letters lie 0x20 above their capitals. 0xF7 is the division sign and must stay; 0xFF is
  // left to the switch because its capital is at 0x9F.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A:
      return 0x8A;  // s caron
    case 0x9C:
      return 0x8C;  // oe
    case 0x9E:
      return 0x8E;  // z caron
    case 0xFF:
      return 0x9F;  // y diaeresis
    default:
      return c;
  }
}

bool sameTextIgnoringCase(std::string_view a, std::string_view b) {
  // Folding maps one byte to one byte, so texts of different lengths cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (foldCase(static_cast<unsigned char>(a[i])) != foldCase(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace platform
