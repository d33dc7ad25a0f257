/*
 * Asks the holder of the CLIPBOARD selection to convert it and collects the result from a property
 * on the reader's own window. text() asks for the targets first, then tries the encodings through
 * textAs(); both steps rest on convert(), which sends a request, waits for its answer and fetches
 * the data, in chunks when the holder replies with INCR. Requests share the one transfer property,
 * so they must run one after another. The window needs PropertyChangeMask selected, or the chunk
 * notices never arrive.
 */
#include "platform/display/x11/selection/ClipboardReader.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "platform/display/x11/selection/SelectionText.h"

namespace platform::x11 {
namespace {

// XGetWindowProperty counts in four-byte units; a megabyte at a time.
constexpr long READ_UNITS = 1 << 18;

}  // namespace

ClipboardReader::ClipboardReader(::Display* x, ::Window window, const SelectionAtoms& atoms, int timeoutMs)
    : x_(x), window_(window), atoms_(atoms), timeoutMs_(timeoutMs) {}

// An empty list means the holder refused or sent something other than a list of atoms; only
// NoAnswer gives nullopt, and text() relies on that difference.
std::optional<std::vector<Atom>> ClipboardReader::targets() {
  Reply reply;
  const Outcome outcome = convert(atoms_.targets, &reply);
  if (outcome == Outcome::NoAnswer) return std::nullopt;
  std::vector<Atom> targets;
  if (outcome == Outcome::Converted && reply.format == 32 && reply.type == atoms_.atom) {
    // Xlib hands format 32 items over as longs, whatever a long's width: where it has 8 bytes,
    // three atoms arrive as 24 bytes and count is 3.
    const size_t count = reply.bytes.size() / sizeof(long);
    const auto* items = reinterpret_cast<const long*>(reply.bytes.data());
    for (size_t i = 0; i < count; ++i) targets.push_back(static_cast<Atom>(items[i]));
  }
  return targets;
}

std::optional<std::string> ClipboardReader::text() {
  const std::optional<std::vector<Atom>> offered = targets();
  if (!offered) return std::nullopt;
  const auto offers = [&](Atom target) {
    return std::find(offered->begin(), offered->end(), target) != offered->end();
  };
  // A holder that lists no targets may still convert: the encodings are then tried in turn.
  std::vector<Atom> tried;
  for (Atom target : {atoms_.utf8String, atoms_.plainUtf8, atoms_.string})
    if (offered->empty() || offers(target)) tried.push_back(target);
  for (Atom target : tried) {
    Outcome outcome = Outcome::Refused;
    std::optional<std::string> found = textAs(target, &outcome);
    // A refusal or an unusable type moves on to the next encoding; NoAnswer ends the search, since
    // each further request could wait out the whole timeout again.
    if (found || outcome == Outcome::NoAnswer) return found;
  }
  return std::nullopt;
}

std::optional<std::string> ClipboardReader::textAs(Atom target, Outcome* outcome) {
  Reply reply;
  *outcome = convert(target, &reply);
  if (*outcome != Outcome::Converted || reply.format != 8) return std::nullopt;
  // The type says the encoding, whatever was asked for.
  if (reply.type == atoms_.utf8String || reply.type == atoms_.plainUtf8)
    return utf8ToClipboardText(reply.bytes);
  if (reply.type == atoms_.string) return latin1ToClipboardText(reply.bytes);
  return std::nullopt;
}

ClipboardReader::Outcome ClipboardReader::convert(Atom target, Reply* reply) {
  const Deadline deadline = deadlineIn(timeoutMs_);
  // A value left from an earlier transfer must not pass for this one's.
  XDeleteProperty(x_, window_, atoms_.transferProperty);
  XConvertSelection(x_, atoms_.clipboard, target, atoms_.transferProperty, window_, CurrentTime);
  XFlush(x_);
  XEvent event;
  // Comparing the target too keeps a late answer to an earlier request for another target from
  // being taken for this one.
  const auto isAnswer = [&](const XEvent& e) {
    return e.type == SelectionNotify && e.xselection.requestor == window_ &&
           e.xselection.selection == atoms_.clipboard && e.xselection.target == target;
  };
  if (!waitForEvent(x_, isAnswer, deadline, &event)) return Outcome::NoAnswer;
  if (event.xselection.property == None) return Outcome::Refused;
  bool tooLarge = false;
  if (!readProperty(reply, &tooLarge)) return tooLarge ? Outcome::Refused : Outcome::NoAnswer;
  if (reply->type != atoms_.incr) return Outcome::Converted;
  // Reading the INCR property deleted it, which asks the holder for the first chunk.
  return readIncrementally(reply, deadlineIn(timeoutMs_)) ? Outcome::Converted : Outcome::NoAnswer;
}

// Reads and deletes the transfer property; false when it is not there or would pass the limit.
bool ClipboardReader::readProperty(Reply* reply, bool* tooLarge) {
  reply->bytes.clear();
  long offset = 0;
  for (;;) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, bytesAfter = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x_, window_, atoms_.transferProperty, offset, READ_UNITS, False, AnyPropertyType,
                           &type, &format, &items, &bytesAfter, &data) != Success) {
      return false;
    }
    if (type == None) {
      if (data) XFree(data);
      return false;
    }
    const size_t itemSize = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
    // bytesAfter counts what is still on the server, so an oversized value is refused at the first
    // slice, not after 64 MiB have been gathered.
    if (reply->bytes.size() + items * itemSize + bytesAfter > LARGEST_TEXT) {
      XFree(data);
      XDeleteProperty(x_, window_, atoms_.transferProperty);
      *tooLarge = true;
      return false;
    }
    reply->bytes.append(reinterpret_cast<const char*>(data), items * itemSize);
    XFree(data);
    reply->type = type;
    reply->format = format;
    if (bytesAfter == 0) break;
    // The offset is in four-byte units: a full slice of 1048576 items in format 8 moves it by
    // 1048576 * 8 / 32 = 262144, which is READ_UNITS.
    offset += static_cast<long>(items * static_cast<unsigned long>(format) / 32);
  }
  XDeleteProperty(x_, window_, atoms_.transferProperty);
  XFlush(x_);
  return true;
}

bool ClipboardReader::readIncrementally(Reply* reply, Deadline deadline) {
  std::string whole;
  Reply chunk;
  // Only new values count: the deletions made by readProperty() raise PropertyNotify as well.
  const auto isNewChunk = [&](const XEvent& e) {
    return e.type == PropertyNotify && e.xproperty.window == window_ &&
           e.xproperty.atom == atoms_.transferProperty && e.xproperty.state == PropertyNewValue;
  };
  for (;;) {
    XEvent event;
    if (!waitForEvent(x_, isNewChunk, deadline, &event)) return false;
    bool tooLarge = false;
    if (!readProperty(&chunk, &tooLarge)) {
      if (tooLarge) return false;
      continue;  // a notice of a value already read
    }
    // A zero-length value is how the holder marks the end of an INCR transfer.
    if (chunk.bytes.empty()) break;
    // readProperty() limits a single chunk; this limits their sum.
    if (whole.size() + chunk.bytes.size() > LARGEST_TEXT) return false;
    whole += chunk.bytes;
    deadline = deadlineIn(timeoutMs_);
  }
  reply->type = chunk.type;
  reply->format = chunk.format;
  reply->bytes = std::move(whole);
  return true;
}

}  // namespace platform::x11
