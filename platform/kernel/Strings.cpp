// The KERNEL and USER string functions. wsprintf supports what Windows' does: %c %d %i %u %x
// %X %s and %%, with the flags '-', '0', '#', a width, a precision, and 'l' or 'h' sizes. 'l'
// means 32 bits (LONG, DWORD) as in the programs' 16-bit origin; there are no floating-point
// conversions. An unknown conversion is copied as it stands.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/CodePage.h"
#include "windows.h"

namespace {

int sign(int difference) {
  return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// A width or precision beyond the 1024 bytes of a wsprintf buffer could never show; capping
// it keeps one conversion small.
int readNumber(const char*& format) {
  int value = 0;
  for (; *format >= '0' && *format <= '9'; ++format) value = std::min(value * 10 + (*format - '0'), 1024);
  return value;
}

std::string formatWindows(const char* format, va_list arguments) {
  std::string out;
  while (*format) {
    if (*format != '%') {
      out += *format++;
      continue;
    }
    const char* start = format++;
    // This conversion's flags, width and precision as printf takes them.
    std::string printfForm = "%";
    while (*format == '-' || *format == '0' || *format == '#') printfForm += *format++;
    if (*format >= '0' && *format <= '9') printfForm += std::to_string(readNumber(format));
    if (*format == '.') {
      ++format;
      printfForm += "." + std::to_string(readNumber(format));
    }
    char size = 0;
    if (*format == 'l' || *format == 'h') size = *format++;
    char conversion = *format;
    if (!conversion) {
      out += start;
      break;
    }
    ++format;
    char piece[2100];
    switch (conversion) {
      case 'd':
      case 'i': {
        int value = va_arg(arguments, int);
        if (size == 'h') value = static_cast<short>(value);
        snprintf(piece, sizeof piece, (printfForm + "d").c_str(), value);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        unsigned value = va_arg(arguments, unsigned);
        if (size == 'h') value = static_cast<unsigned short>(value);
        snprintf(piece, sizeof piece, (printfForm + conversion).c_str(), value);
        break;
      }
      case 'c':
        snprintf(piece, sizeof piece, (printfForm + "c").c_str(), va_arg(arguments, int));
        break;
      case 's': {
        const char* text = va_arg(arguments, const char*);
        snprintf(piece, sizeof piece, (printfForm + "s").c_str(), text ? text : "(null)");
        break;
      }
      case '%':
        snprintf(piece, sizeof piece, "%%");
        break;
      default:
        piece[0] = conversion;
        piece[1] = 0;
        break;
    }
    out += piece;
  }
  return out;
}

int copyFormatted(LPSTR buffer, int size, const std::string& text) {
  if (!buffer || size <= 0) return 0;
  size_t copied = std::min(text.size(), static_cast<size_t>(size - 1));
  memcpy(buffer, text.data(), copied);
  buffer[copied] = 0;
  return static_cast<int>(copied);
}

}  // namespace

int lstrcmp(LPCSTR a, LPCSTR b) {
  return sign(strcmp(a ? a : "", b ? b : ""));
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
  const auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (;; ++x, ++y) {
    int difference = platform::foldCase(*x) - platform::foldCase(*y);
    if (difference != 0 || !*x) return sign(difference);
  }
}

LPSTR lstrcpy(LPSTR destination, LPCSTR source) {
  if (!destination) return nullptr;
  memmove(destination, source ? source : "", strlen(source ? source : "") + 1);
  return destination;
}

LPSTR lstrcat(LPSTR destination, LPCSTR source) {
  if (!destination) return nullptr;
  lstrcpy(destination + strlen(destination), source);
  return destination;
}

int lstrlen(LPCSTR text) {
  return text ? static_cast<int>(strlen(text)) : 0;
}

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
  if (!format) return 0;
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatWindows(format, arguments);
  va_end(arguments);
  return copyFormatted(buffer, 1024, text);
}

int wsnprintf(LPSTR buffer, int size, LPCSTR format, ...) {
  if (!format) return 0;
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatWindows(format, arguments);
  va_end(arguments);
  return copyFormatted(buffer, size, text);
}
