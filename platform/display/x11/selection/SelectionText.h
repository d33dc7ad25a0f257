// The texts of the X clipboard in the encodings its targets name, made from and turned back into
// the programs' clipboard text (code page 1252, lines ended by CR LF). A character that the
// target's encoding lacks becomes its nearest or '?', never a byte of some other character.
// Knows nothing of X itself.
#pragma once

#include <string>
#include <string_view>

namespace platform::x11 {

// For UTF8_STRING, TEXT and text/plain;charset=utf-8: UTF-8 with the Linux line end (LF).
std::string clipboardTextToUtf8(std::string_view ansi);
// For STRING: ISO 8859-1 with LF; the code page's characters of 0x80..0x9F (the euro sign, the
// typographic quotes) have no Latin-1 form.
std::string clipboardTextToLatin1(std::string_view ansi);

// Text from another program, in UTF-8 or Latin-1 with any line ends, as the clipboard's: CR LF
// line ends, and no zero byte inside (trailing ones are dropped, others become '?').
std::string utf8ToClipboardText(std::string_view utf8);
std::string latin1ToClipboardText(std::string_view latin1);

}  // namespace platform::x11
