// Conversion between the programs' ANSI code page (Windows-1252, one byte a character) and the
// UTF-8 of Linux, used at every border where text leaves or enters the programs. Does no case
// folding of whole names; see foldCase for single characters.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Every byte has a character; the five bytes Windows-1252 leaves undefined become the C1
// controls of the same number, so that any byte string survives a round trip.
std::string ansiToUtf8(std::string_view ansi);
// A character the code page lacks becomes its nearest (a narrow no-break space a no-break
// space, a typographic minus a hyphen), else '?'. Malformed UTF-8 gives one '?' per bad byte.
std::string utf8ToAnsi(std::string_view utf8);
// The upper-case form of one code-page character, for comparisons without regard to case.
unsigned char foldCase(unsigned char character);
// True when two code-page texts are equal without regard to case.
bool sameTextIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
