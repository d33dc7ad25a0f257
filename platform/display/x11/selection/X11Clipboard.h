// The desktop clipboard on an X display: the CLIPBOARD selection held through a window of its
// own that is never shown, answered by the owner and read from other clients by the reader.
// Works on any connection whose events it is handed (the X display's, or a service's own).
#pragma once

#include <X11/Xlib.h>

#include "platform/display/DesktopClipboard.h"
#include "platform/display/x11/selection/ClipboardOwner.h"
#include "platform/display/x11/selection/ClipboardReader.h"
#include "platform/display/x11/selection/SelectionAtoms.h"

namespace platform::x11 {

class X11Clipboard final : public DesktopClipboard {
 public:
  // How long another client has to answer before its clipboard counts as holding no text.
  static constexpr int ANSWER_TIMEOUT_MS = 1000;

  explicit X11Clipboard(::Display* x, int answerTimeoutMs = ANSWER_TIMEOUT_MS);
  ~X11Clipboard() override;
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  bool offer(const std::string& text, const std::optional<std::string>& rtf) override;
  void withdraw() override;
  bool heldElsewhere() override;
  bool textAvailableElsewhere() override;
  std::optional<std::string> textHeldElsewhere() override;

  // The connection's loop hands every event here first; true when it was the clipboard's.
  bool handleEvent(const XEvent& event);
  ::Window window() const { return window_; }
  bool owns() const { return owner_.owns(); }
  // The connection has broken: nothing is sent on it any more, not even at destruction.
  void abandon() { abandoned_ = true; }

 private:
  Time serverTime();

  ::Display* x_;
  ::Window window_;
  SelectionAtoms atoms_;
  ClipboardOwner owner_;
  ClipboardReader reader_;
  bool abandoned_ = false;
};

}  // namespace platform::x11
