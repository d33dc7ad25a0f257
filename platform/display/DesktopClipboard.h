// The clipboard of the desktop the programs run on, as the platform's clipboard sees it: where
// copied text is offered to the other programs of the desktop and where their text is read.
// Texts cross this interface in the programs' code page with CR LF line ends; the desktop's
// encodings are the implementation's business. Knows nothing of clipboard formats or memory.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {

class DesktopClipboard {
 public:
  virtual ~DesktopClipboard() = default;

  // Makes the text (and the RTF, when there is one) what the desktop's other programs paste,
  // answered for by this program from now on. False when the desktop would not have it.
  virtual bool offer(const std::string& text, const std::optional<std::string>& rtf) = 0;
  // Gives up what offer() put there, when this program still holds it.
  virtual void withdraw() = 0;

  // True while another program of the desktop holds the clipboard: what this program copied
  // earlier is then no longer the clipboard's.
  virtual bool heldElsewhere() = 0;
  // Whether the other program offers text; false too when it does not answer in time.
  virtual bool textAvailableElsewhere() = 0;
  // The other program's text; nullopt when it has none, or it does not answer in time.
  virtual std::optional<std::string> textHeldElsewhere() = 0;
};

// A desktop clipboard on a connection of its own, for a process that has no display (the
// session's server), which waits on the descriptor and hands over what arrives.
class DesktopClipboardConnection : public DesktopClipboard {
 public:
  virtual int descriptor() const = 0;
  // Answers what the desktop's other programs asked; false once the connection is lost.
  virtual bool dispatch() = 0;
  // True while what offer() put there is still the desktop's clipboard.
  virtual bool holds() const = 0;
};

// Opens one on the desktop the environment names; null with a reason when there is none.
using DesktopClipboardOpener = std::unique_ptr<DesktopClipboardConnection> (*)(std::string* why);

}  // namespace platform
