/*
 * Converts text between the code page and the encodings used on the selection, adjusting line ends
 * on the way. Outgoing text has CR LF reduced to LF first; incoming text is brought to the code
 * page and gets its CR LF ends last. Latin-1 input goes through UTF-8, so both incoming encodings
 * share one path.
 */
#include "platform/display/x11/selection/SelectionText.h"

#include "platform/kernel/CodePage.h"

namespace platform::x11 {
namespace {

std::string withLinuxLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only the CR of a CR LF pair goes: "a\r\nb" becomes "a\nb", while a lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// Every line end (LF, CR LF or a lone CR) becomes CR LF; zero bytes would end the text early.
std::string withClipboardLineEnds(std::string_view text) {
  while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // Skips the LF of the pair, which would otherwise add a second line end.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c == '\0' ? '?' : c;
    }
  }
  return out;
}

std::string latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      // Latin-1 values equal their Unicode code points, so two bytes suffice: 0xE9 becomes 0xC3
      // 0xA9.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

}  // namespace

std::string clipboardTextToUtf8(std::string_view ansi) {
  return ansiToUtf8(withLinuxLineEnds(ansi));
}

std::string clipboardTextToLatin1(std::string_view ansi) {
  std::string out = withLinuxLineEnds(ansi);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte < 0xA0) c = '?';
  }
  return out;
}

std::string utf8ToClipboardText(std::string_view utf8) {
  return withClipboardLineEnds(utf8ToAnsi(utf8));
}

std::string latin1ToClipboardText(std::string_view latin1) {
  return utf8ToClipboardText(latin1ToUtf8(latin1));
}

}  // namespace platform::x11
