// Reads the X CLIPBOARD selection that another client holds: which targets it offers, and its
// text (UTF-8 preferred, then STRING), in one piece or by INCR. Every wait has a limit, so a
// holder that never answers yields "no text" instead of a hang; what arrives is checked (type,
// format, size) before it is used.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/display/x11/selection/EventWait.h"
#include "platform/display/x11/selection/SelectionAtoms.h"

namespace platform::x11 {

class ClipboardReader {
 public:
  // timeoutMs: how long to wait for the holder's answer, and for each chunk of a transfer.
  ClipboardReader(::Display* x, ::Window window, const SelectionAtoms& atoms, int timeoutMs);

  // The targets the holder offers; nullopt when it did not answer in time.
  std::optional<std::vector<Atom>> targets();
  // The holder's text as clipboard text (code page, CR LF); nullopt when it has none, refuses,
  // or does not answer in time.
  std::optional<std::string> text();

  // Text larger than this is refused rather than read into memory.
  static constexpr size_t LARGEST_TEXT = 64u << 20;

 private:
  struct Reply {
    Atom type = None;
    int format = 0;
    std::string bytes;  // for format 32, the items as longs
  };
  enum class Outcome { Converted, Refused, NoAnswer };

  Outcome convert(Atom target, Reply* reply);
  bool readProperty(Reply* reply, bool* tooLarge);
  bool readIncrementally(Reply* reply, Deadline deadline);
  std::optional<std::string> textAs(Atom target, Outcome* outcome);

  ::Display* x_;
  ::Window window_;
  const SelectionAtoms& atoms_;
  int timeoutMs_;
};

}  // namespace platform::x11
