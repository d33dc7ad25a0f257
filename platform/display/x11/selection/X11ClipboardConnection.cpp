#include "platform/display/x11/selection/X11ClipboardConnection.h"

#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/display/x11/selection/X11Clipboard.h"

namespace platform::x11 {
namespace {

// A request about a window that has just gone (an INCR requestor that quit) is no reason to end.
int ignoreProtocolError(::Display*, XErrorEvent*) {
  return 0;
}

int noteLostConnection(::Display*) {
  return 0;
}

// Returning instead of exiting, Xlib's default, leaves the connection marked broken.
void keepRunningOnLostConnection(::Display*, void* lost) {
  *static_cast<bool*>(lost) = true;
}

class X11ClipboardConnection final : public DesktopClipboardConnection {
 public:
  explicit X11ClipboardConnection(::Display* x) : x_(x) {
    XSetErrorHandler(ignoreProtocolError);
    XSetIOErrorHandler(noteLostConnection);
    XSetIOErrorExitHandler(x_, keepRunningOnLostConnection, &lost_);
    clipboard_ = std::make_unique<X11Clipboard>(x_);
  }
  ~X11ClipboardConnection() override {
    if (lost_) {
      clipboard_->abandon();
      return;
    }
    clipboard_.reset();
    XCloseDisplay(x_);
  }

  bool offer(const std::string& text, const std::optional<std::string>& rtf) override {
    return !lost_ && clipboard_->offer(text, rtf);
  }
  void withdraw() override {
    if (!lost_) clipboard_->withdraw();
  }
  bool heldElsewhere() override { return !lost_ && clipboard_->heldElsewhere(); }
  bool textAvailableElsewhere() override { return !lost_ && clipboard_->textAvailableElsewhere(); }
  std::optional<std::string> textHeldElsewhere() override {
    if (lost_) return std::nullopt;
    return clipboard_->textHeldElsewhere();
  }

  int descriptor() const override { return lost_ ? -1 : ConnectionNumber(x_); }
  bool dispatch() override {
    // What Xlib read ahead during a round trip waits in its queue, not on the socket.
    while (!lost_ && XPending(x_) > 0) {
      XEvent event;
      XNextEvent(x_, &event);
      clipboard_->handleEvent(event);
    }
    if (!lost_) XFlush(x_);
    return !lost_;
  }
  bool holds() const override { return !lost_ && clipboard_->owns(); }

 private:
  ::Display* x_;
  bool lost_ = false;
  std::unique_ptr<X11Clipboard> clipboard_;
};

}  // namespace

std::unique_ptr<DesktopClipboardConnection> openX11ClipboardConnection(std::string* why) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    *why = "no DISPLAY";
    return nullptr;
  }
  ::Display* x = XOpenDisplay(name);
  if (!x) {
    *why = std::string("cannot open the X display ") + name;
    return nullptr;
  }
  return std::make_unique<X11ClipboardConnection>(x);
}

}  // namespace platform::x11
