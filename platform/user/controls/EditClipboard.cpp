/*
 * Moves plain text between a std::string and the system clipboard as a null-terminated CF_TEXT
 * block. Both functions open the clipboard for the owner window and close it again on every path
 * after a successful open.
 */
#include "platform/user/controls/EditClipboard.h"

#include <cstring>

namespace platform::controls {

void putClipboardText(HWND owner, const std::string& text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (DWORD)text.size() + 1);
  if (memory) {
    if (char* bytes = (char*)GlobalLock(memory)) {
      std::memcpy(bytes, text.c_str(), text.size() + 1);
      GlobalUnlock(memory);
      // A successful call hands the block to the system, so it is freed here only on failure.
      if (!SetClipboardData(CF_TEXT, memory)) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

bool getClipboardText(HWND owner, std::string* text) {
  if (!text || !OpenClipboard(owner)) return false;
  bool got = false;
  HANDLE memory = GetClipboardData(CF_TEXT);
  if (memory) {
    if (const char* bytes = (const char*)GlobalLock(memory)) {
      // The block may be larger than its text, and a foreign one need not be terminated.
      DWORD size = GlobalSize(memory);
      text->assign(bytes, strnlen(bytes, size));
      GlobalUnlock(memory);
      got = true;
    }
  }
  CloseClipboard();
  return got;
}

}  // namespace platform::controls
