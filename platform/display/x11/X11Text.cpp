#include "platform/display/x11/X11Text.h"

#include <charconv>
#include <cmath>

namespace platform::x11 {

std::optional<std::string> latin1FromUtf8(std::string_view utf8) {
  std::string latin1;
  latin1.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      latin1 += static_cast<char>(lead);
      continue;
    }
    // Latin-1 above 0x7F is exactly the two-byte sequences led by 0xC2 and 0xC3.
    if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= utf8.size()) return std::nullopt;
    unsigned char next = static_cast<unsigned char>(utf8[i + 1]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    latin1 += static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
    ++i;
  }
  return latin1;
}

std::vector<unsigned long> netWmIcon(int width, int height, const uint32_t* premultiplied) {
  std::vector<unsigned long> data;
  if (width <= 0 || height <= 0 || !premultiplied) return data;
  data.reserve(2 + static_cast<size_t>(width) * height);
  data.push_back(static_cast<unsigned long>(width));
  data.push_back(static_cast<unsigned long>(height));
  for (int i = 0; i < width * height; ++i) {
    uint32_t pixel = premultiplied[i];
    uint32_t alpha = pixel >> 24;
    uint32_t straight = 0;
    if (alpha == 255) {
      straight = pixel;
    } else if (alpha != 0) {
      auto unpremultiply = [alpha](uint32_t channel) {
        uint32_t value = (channel * 255 + alpha / 2) / alpha;
        return value > 255 ? 255u : value;
      };
      straight = (alpha << 24) | (unpremultiply((pixel >> 16) & 0xFF) << 16) |
                 (unpremultiply((pixel >> 8) & 0xFF) << 8) | unpremultiply(pixel & 0xFF);
    }
    data.push_back(straight);
  }
  return data;
}

int dotsPerInchFrom(std::string_view xftDpi, int widthPixels, int widthMillimetres) {
  if (!xftDpi.empty()) {
    double value = 0;
    auto [end, error] = std::from_chars(xftDpi.data(), xftDpi.data() + xftDpi.size(), value);
    if (error == std::errc() && value >= 48 && value <= 480) {
      return static_cast<int>(std::lround(value));
    }
  }
  if (widthPixels <= 0 || widthMillimetres <= 0) return 96;
  double measured = widthPixels * 25.4 / widthMillimetres;
  // Screens report their size loosely (and virtual servers invent one); a steady 96 at normal
  // density matters more than the exact figure, so only a clearly denser screen scales, in the
  // steps Windows uses.
  long steps = std::lround(measured / 24.0);
  if (steps < 4) steps = 4;
  if (steps > 20) steps = 20;
  return static_cast<int>(steps * 24);
}

}  // namespace platform::x11
