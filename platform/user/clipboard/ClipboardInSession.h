// The session's clipboard as a program asks it: each call is a request to the session's server,
// which keeps the formats and the shared blocks of their data. A program on the desktop says
// so, and learns with the answer whether another desktop program holds the desktop's clipboard
// (whose text the program then reads itself).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "windows.h"

namespace platform {

class ClipboardInSession {
 public:
  // Null when the program is in no session.
  static ClipboardInSession* ifJoined();

  bool open(HWND window, bool desktop, bool* heldElsewhere);
  bool close(bool desktop);
  bool empty();
  // The block must be a shared one; the session's clipboard holds it from now on.
  bool set(UINT format, HGLOBAL block);
  // A shared block, mapped here when it is locked; 0 when there is no such format.
  HGLOBAL get(UINT format);
  // The formats in the order they were set.
  std::vector<UINT> formats(bool desktop, bool* heldElsewhere);
  HWND owner();

 private:
  // The answer's Result and A; nullopt when the session did not answer.
  std::optional<std::pair<int64_t, int64_t>> ask(int operation, int64_t a, int64_t b,
                                                 std::string* text = nullptr);
};

}  // namespace platform
