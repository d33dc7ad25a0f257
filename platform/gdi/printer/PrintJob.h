// The document behind one printer device context: where its pages go (a PDF file or a spooler
// queue), the paper it is laid out on and the state the printer escapes move it through. Not a
// drawing surface of its own: the DC draws on the PDF surface this job delivers at ENDDOC.
#pragma once

#include <string>
#include <string_view>

namespace platform::printer {

// Device units of every printer DC: a common laser printer's resolution.
constexpr int DOTS_PER_INCH = 300;

struct PaperSize {
  int width = 0;  // device units
  int height = 0;
  double widthPoints = 0;  // PDF units (1/72 inch)
  double heightPoints = 0;
};

// A4, or Letter where the user's paper locale (LC_ALL, LC_PAPER, LANG) is of a country that uses
// it. localeName overrides the environment (for tests); empty means the environment's.
PaperSize paperForLocale(std::string_view localeName = {});

// A queue name the spooler could know and a device line can hold: printable ASCII without
// blanks, quotes, '/', '\\', '#', '?' or ',' (which separates the line's fields), at most 127
// characters. Checked before the name reaches the spooler.
bool isValidQueueName(std::string_view queue);

// The win.ini device line of the desktop's default print queue ("Office,CUPS,Office"), or empty
// when the spooler names none: what a new root starts with.
std::string defaultDeviceLine();

}  // namespace platform::printer
