// This program's side of the X CLIPBOARD selection while it holds it: the texts it offers, the
// requests of other clients answered target by target (TARGETS, TIMESTAMP, UTF8_STRING, STRING,
// TEXT, text/plain;charset=utf-8, and text/rtf when there is RTF), and the INCR transfers of
// texts larger than one request may carry. Never blocks: a transfer moves on as its requestor
// deletes what it read.
//
// Not supported: MULTIPLE (refused, as are all other targets), the clipboard manager's
// SAVE_TARGETS, and PRIMARY, which is left alone.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/x11/selection/SelectionAtoms.h"

namespace platform::x11 {

class ClipboardOwner {
 public:
  ClipboardOwner(::Display* x, ::Window window, const SelectionAtoms& atoms);

  // Takes the selection at the server's time when, with the clipboard's text (code page, CR LF)
  // and RTF. False when the server gave it to another client.
  bool offer(const std::string& text, const std::optional<std::string>& rtf, Time when);
  void withdraw();
  bool owns() const { return owned_; }

  // SelectionRequest and SelectionClear for the window, PropertyNotify of INCR requestors;
  // true when the event was this owner's.
  bool handleEvent(const XEvent& event);

 private:
  using Bytes = std::shared_ptr<const std::string>;
  struct Offered {
    Bytes utf8, latin1, rtf;
  };
  struct Transfer {
    ::Window requestor = 0;
    Atom property = 0;
    Atom type = 0;
    Bytes data;
    size_t sent = 0;
    bool finished = false;  // every byte is out; the empty chunk that ends it follows
    std::chrono::steady_clock::time_point lastMove;
  };

  void answer(const XSelectionRequestEvent& request);
  bool convert(const XSelectionRequestEvent& request, Atom property);
  bool putText(const XSelectionRequestEvent& request, Atom property, Atom type, const Bytes& data);
  void startTransfer(const XSelectionRequestEvent& request, Atom property, Atom type, const Bytes& data);
  bool moveTransfer(const XPropertyEvent& event);
  void dropStalledTransfers();
  std::vector<Atom> offeredTargets() const;

  ::Display* x_;
  ::Window window_;
  const SelectionAtoms& atoms_;
  size_t largestChunk_;
  bool owned_ = false;
  Time ownedSince_ = CurrentTime;
  Offered offered_;
  std::vector<Transfer> transfers_;
};

}  // namespace platform::x11
