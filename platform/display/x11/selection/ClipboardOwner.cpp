/*
 * Serves the clipboard to other X clients while this program holds it. An offer stores the text in
 * every encoding up front and claims the selection; from then on everything is driven by the
 * events passed in, so none of the code waits for a requestor. A request is checked against the
 * time of ownership, converted into a property on the requestor's window and then answered with a
 * notification. Data too large for one property becomes a transfer that advances one chunk per
 * deletion and shares ownership of its bytes, so a later offer or a withdrawal does not disturb
 * it.
 */
#include "platform/display/x11/selection/ClipboardOwner.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "platform/display/x11/selection/SelectionText.h"

namespace platform::x11 {
namespace {

// A requestor that has read nothing for this long has gone away or given up.
constexpr auto STALLED_TRANSFER = std::chrono::seconds(30);

// What one ChangeProperty may carry: the server's request limit (in four-byte units) less the
// request's own header, with room to spare.
size_t largestChunkFor(::Display* x) {
  // A limit of 65535 units, for example, gives 65535 * 4 - 1024 = 261116 bytes.
  const long units = XMaxRequestSize(x);
  return static_cast<size_t>(std::max(4096L, units * 4 - 1024));
}

}  // namespace

// The atoms are kept by reference, so the caller's table must outlive this object.
ClipboardOwner::ClipboardOwner(::Display* x, ::Window window, const SelectionAtoms& atoms)
    : x_(x), window_(window), atoms_(atoms), largestChunk_(largestChunkFor(x)) {}

bool ClipboardOwner::offer(const std::string& text, const std::optional<std::string>& rtf, Time when) {
  offered_.utf8 = std::make_shared<const std::string>(clipboardTextToUtf8(text));
  offered_.latin1 = std::make_shared<const std::string>(clipboardTextToLatin1(text));
  offered_.rtf = rtf ? std::make_shared<const std::string>(*rtf) : nullptr;
  XSetSelectionOwner(x_, atoms_.clipboard, window_, when);
  // XSetSelectionOwner reports no result, and the server ignores a time older than the last change
  // of owner, so only asking back shows whether the claim held.
  owned_ = XGetSelectionOwner(x_, atoms_.clipboard) == window_;
  ownedSince_ = when;
  if (!owned_) offered_ = {};
  return owned_;
}

void ClipboardOwner::withdraw() {
  // The server is asked as well because a SelectionClear may still be queued: owned_ alone could
  // be out of date, and the selection may already belong to another client.
  if (owned_ && XGetSelectionOwner(x_, atoms_.clipboard) == window_) {
    XSetSelectionOwner(x_, atoms_.clipboard, None, ownedSince_);
    XFlush(x_);
  }
  owned_ = false;
  offered_ = {};
}

bool ClipboardOwner::handleEvent(const XEvent& event) {
  switch (event.type) {
    case SelectionRequest:
      if (event.xselectionrequest.owner != window_) return false;
      answer(event.xselectionrequest);
      return true;
    case SelectionClear:
      if (event.xselectionclear.window != window_) return false;
      // Another client took the clipboard; a clear from before our latest offer is stale.
      if (event.xselectionclear.selection == atoms_.clipboard &&
          (event.xselectionclear.time == CurrentTime || event.xselectionclear.time >= ownedSince_)) {
        owned_ = false;
        offered_ = {};
      }
      // Even a stale clear counts as handled, since it was addressed to this window.
      return true;
    case PropertyNotify:
      return moveTransfer(event.xproperty);
    default:
      return false;
  }
}

std::vector<Atom> ClipboardOwner::offeredTargets() const {
  std::vector<Atom> targets = {atoms_.targets, atoms_.timestamp, atoms_.utf8String,
                               atoms_.string,  atoms_.text,      atoms_.plainUtf8};
  if (offered_.rtf) targets.push_back(atoms_.rtf);
  return targets;
}

void ClipboardOwner::answer(const XSelectionRequestEvent& request) {
  dropStalledTransfers();
  // Clients from before ICCCM name no property: the target's name serves.
  const Atom property = request.property != None ? request.property : request.target;
  // The selection held since time 5000 refuses a request stamped 4000, which was meant for an
  // earlier owner, but accepts 5000 or CurrentTime.
  const bool current =
      owned_ && request.selection == atoms_.clipboard &&
      (request.time == CurrentTime || ownedSince_ == CurrentTime || request.time >= ownedSince_);
  // The property must be written before the notification goes out, because the requestor reads it
  // on that signal.
  const bool converted = current && convert(request, property);
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = x_;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  // None tells the requestor that it was refused; a reply is sent either way so that it does not
  // wait in vain.
  reply.xselection.property = converted ? property : None;
  reply.xselection.time = request.time;
  XSendEvent(x_, request.requestor, False, NoEventMask, &reply);
  XFlush(x_);
}

bool ClipboardOwner::convert(const XSelectionRequestEvent& request, Atom property) {
  const Atom target = request.target;
  if (target == atoms_.targets) {
    std::vector<Atom> targets = offeredTargets();
    XChangeProperty(x_, request.requestor, property, atoms_.atom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets.data()), static_cast<int>(targets.size()));
    return true;
  }
  if (target == atoms_.timestamp) {
    // Xlib takes format 32 data as an array of long, even where long has 64 bits, so a 32-bit
    // variable would not do here.
    const long since = static_cast<long>(ownedSince_);
    XChangeProperty(x_, request.requestor, property, atoms_.integer, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&since), 1);
    return true;
  }
  // TEXT lets the owner choose the encoding: UTF-8, as desktop toolkits answer it.
  if (target == atoms_.utf8String || target == atoms_.text)
    return putText(request, property, atoms_.utf8String, offered_.utf8);
  if (target == atoms_.plainUtf8) return putText(request, property, atoms_.plainUtf8, offered_.utf8);
  if (target == atoms_.string) return putText(request, property, atoms_.string, offered_.latin1);
  if (target == atoms_.rtf && offered_.rtf) return putText(request, property, atoms_.rtf, offered_.rtf);
  return false;
}

bool ClipboardOwner::putText(const XSelectionRequestEvent& request, Atom property, Atom type,
                             const Bytes& data) {
  if (!data) return false;
  // Data of exactly largestChunk_ bytes still goes out in one piece.
  if (data->size() > largestChunk_) {
    startTransfer(request, property, type, data);
    return true;
  }
  XChangeProperty(x_, request.requestor, property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data->data()), static_cast<int>(data->size()));
  return true;
}

void ClipboardOwner::startTransfer(const XSelectionRequestEvent& request, Atom property, Atom type,
                                   const Bytes& data) {
  // The requestor's deletions of each chunk tell us to send the next.
  XSelectInput(x_, request.requestor, PropertyChangeMask);
  const long size = static_cast<long>(data->size());
  XChangeProperty(x_, request.requestor, property, atoms_.incr, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  // No data is sent yet: the property holds only the size, and its deletion by the requestor calls
  // for the first chunk.
  transfers_.push_back({request.requestor, property, type, data, 0, false, std::chrono::steady_clock::now()});
}

bool ClipboardOwner::moveTransfer(const XPropertyEvent& event) {
  if (event.state != PropertyDelete) {
    // Our own window's property changes belong to the reader and the clock, not to transfers.
    return event.window != window_ &&
           std::any_of(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
             return t.requestor == event.window && t.property == event.atom;
           });
  }
  // With chunks of 261116 bytes, a text of 600000 goes out as 261116, 261116, 77768 and 0 bytes,
  // one per deletion; the fifth deletion removes the transfer.
  auto transfer = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
    return t.requestor == event.window && t.property == event.atom;
  });
  if (transfer == transfers_.end()) return false;
  if (transfer->finished) {
    // Copied first, because the erase invalidates the iterator.
    const ::Window requestor = transfer->requestor;
    transfers_.erase(transfer);
    // The event mask covers the whole window, so it is cleared only once no other transfer to the
    // same requestor needs its deletions.
    const bool stillServed = std::any_of(transfers_.begin(), transfers_.end(),
                                         [&](const Transfer& t) { return t.requestor == requestor; });
    if (!stillServed) XSelectInput(x_, requestor, NoEventMask);
    XFlush(x_);
    return true;
  }
  const size_t chunk = std::min(largestChunk_, transfer->data->size() - transfer->sent);
  XChangeProperty(x_, transfer->requestor, transfer->property, transfer->type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(transfer->data->data() + transfer->sent),
                  static_cast<int>(chunk));
  transfer->sent += chunk;
  // The chunk of no bytes that ends the transfer is itself a chunk the requestor deletes.
  transfer->finished = chunk == 0;
  transfer->lastMove = std::chrono::steady_clock::now();
  XFlush(x_);
  return true;
}

void ClipboardOwner::dropStalledTransfers() {
  const auto now = std::chrono::steady_clock::now();
  // The age counts from the last chunk, not from the start, so a slow requestor that keeps reading
  // is kept however long the whole takes.
  std::erase_if(transfers_, [&](const Transfer& t) { return now - t.lastMove > STALLED_TRANSFER; });
}

}  // namespace platform::x11
