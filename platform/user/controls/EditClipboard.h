// The edit control's exchange with the clipboard, as plain CF_TEXT.
#pragma once

#include <string>

#include "windows.h"

namespace platform::controls {

void putClipboardText(HWND owner, const std::string& text);
// False when the clipboard holds no text or cannot be opened.
bool getClipboardText(HWND owner, std::string* text);

}  // namespace platform::controls
