/*
 * Carries out the clipboard requests of a session's programs and mirrors the clipboard's text to
 * the desktop. A request goes through request to the private method for its operation; these share
 * the opener, the owner, the list of format and block pairs and the desktop connection. A program
 * opens, may then empty, set and get, and closes; its changes reach the desktop only at the close,
 * through publish. In the other direction, followDesktop notices that the offer was lost and drops
 * the session's entries.
 */
#include "platform/session/SessionClipboard.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform::session {
namespace {

constexpr uint32_t kTextFormat = 1;  // CF_TEXT
constexpr const char* kRtfFormatName = "Rich Text Format";
// What one clipboard text may be: the largest global block the platform hands out.
constexpr uint32_t kLargestText = 256u << 20;

SessionClipboard::Reply done(int64_t result, int64_t a = 0) {
  SessionClipboard::Reply reply;
  reply.result = result;
  reply.a = a;
  return reply;
}

// Unlike done(0), which turns down a well-formed request, this marks the request itself as broken.
// The reason must not be empty, or the reply would read as a normal one.
SessionClipboard::Reply malformed(std::string why) {
  SessionClipboard::Reply reply;
  reply.refusal = std::move(why);
  return reply;
}

}  // namespace

SessionClipboard::SessionClipboard(Host host) : host_(std::move(host)) {}

SessionClipboard::~SessionClipboard() = default;

// A range test, so the clipboard operations must stay consecutive in RequestOperation, now 10
// (ClipboardOpen) to 16 (ClipboardOwner). One added outside that run would not be recognised here.
bool SessionClipboard::isClipboardRequest(RequestOperation operation) {
  return operation >= RequestOperation::ClipboardOpen && operation <= RequestOperation::ClipboardOwner;
}

SessionClipboard::Reply SessionClipboard::request(uint32_t peer, RequestOperation operation, int64_t a,
                                                  int64_t b) {
  switch (operation) {
    case RequestOperation::ClipboardOpen:
      return open(peer, a, b != 0);
    case RequestOperation::ClipboardClose:
      // Comes before close, because publish does nothing without a desktop connection: a program
      // that first reports its desktop here can still have its text offered.
      noteDesktop(b != 0);
      return close(peer);
    case RequestOperation::ClipboardEmpty:
      return empty(peer);
    case RequestOperation::ClipboardSet:
      return set(peer, a, b);
    case RequestOperation::ClipboardGet:
      return get(peer, b);
    case RequestOperation::ClipboardFormats:
      return formats(b != 0);
    case RequestOperation::ClipboardOwner:
      return done(ownerWindow_);
    default:
      return malformed("not a clipboard request");
  }
}

SessionClipboard::Reply SessionClipboard::open(uint32_t peer, int64_t window, bool desktop) {
  if (window < 0 || window > 0xFFFFFFFFll) return malformed("a clipboard opener that is no window");
  // Comes before the refusals below, so that even a refused open connects to the desktop and
  // answers its state.
  noteDesktop(desktop);
  const auto opener = static_cast<uint32_t>(window);
  // One opener at a time in the whole session; the same window may open it again.
  if (isOpen_ && (openerPeer_ != peer || openerWindow_ != opener)) return done(0, desktopState());
  // A window of another program cannot be named as the opener (and so become the owner).
  if (opener && host_.ownerOfWindow(opener) != peer && host_.ownerOfWindow(opener) != 0)
    return done(0, desktopState());
  isOpen_ = true;
  openerPeer_ = peer;
  openerWindow_ = opener;
  return done(1, desktopState());
}

SessionClipboard::Reply SessionClipboard::close(uint32_t peer) {
  if (!openedBy(peer)) return done(0);
  isOpen_ = false;
  openerPeer_ = openerWindow_ = 0;
  // changed_ gathers what empty and set did since the opening: five sets cost one offer, and a
  // close after mere reading leaves the desktop alone.
  if (changed_) {
    changed_ = false;
    publish();
  }
  return done(1);
}

SessionClipboard::Reply SessionClipboard::empty(uint32_t peer) {
  if (!openedBy(peer)) return done(0);
  freeEntries();
  // The owner is whoever has the clipboard open now, and stays so after the close. If it was
  // opened with window 0, the owner window is 0 too.
  ownerPeer_ = peer;
  ownerWindow_ = openerWindow_;
  changed_ = true;
  return done(1);
}

SessionClipboard::Reply SessionClipboard::set(uint32_t peer, int64_t block, int64_t format) {
  if (format <= 0 || format > 0xFFFF) return malformed("clipboard data of format " + std::to_string(format));
  if (block <= 0 || block > 0xFFFF) return malformed("clipboard data in no shared block");
  if (!openedBy(peer)) return done(0);
  uint32_t size = 0;
  if (host_.sharedBlock(static_cast<uint32_t>(block), &size) < 0) return done(0);
  const auto handle = static_cast<uint32_t>(block);
  const auto id = static_cast<uint32_t>(format);
  // A block holds one format: emptying frees each block once.
  for (const Entry& entry : entries_)
    if (entry.block == handle && entry.format != id) return done(0);
  changed_ = true;
  // Setting a format again replaces its block in place. With block 7 held as format 1, setting
  // block 9 as format 1 frees 7 and keeps the entry's position; setting 7 once more frees nothing.
  for (Entry& entry : entries_) {
    if (entry.format != id) continue;
    if (entry.block != handle) host_.freeBlock(entry.block);
    entry.block = handle;
    return done(1);
  }
  // Tested after the loop, so a full clipboard still accepts a new block for a format it already
  // has.
  if (entries_.size() >= kMostFormats) return done(0);
  entries_.push_back({id, handle});
  return done(1);
}

// Answers the block's handle, not its data; the clipboard goes on holding the block.
SessionClipboard::Reply SessionClipboard::get(uint32_t peer, int64_t format) const {
  if (format <= 0 || format > 0xFFFF) return malformed("clipboard data of format " + std::to_string(format));
  if (!openedBy(peer)) return done(0);
  for (const Entry& entry : entries_)
    if (entry.format == format) return done(entry.block);
  return done(0);
}

SessionClipboard::Reply SessionClipboard::formats(bool desktop) {
  noteDesktop(desktop);
  // desktopState may empty entries_ through followDesktop, so it has to run before the entries are
  // counted and listed.
  Reply reply = done(0, desktopState());
  reply.result = static_cast<int64_t>(entries_.size());
  for (const Entry& entry : entries_) {
    if (!reply.text.empty()) reply.text += ' ';
    reply.text += std::to_string(entry.format);
  }
  return reply;
}

void SessionClipboard::peerGone(uint32_t peer) {
  // Closing first publishes what the program changed before it went. The entries stay; only the
  // opener and owner are forgotten.
  if (openedBy(peer)) close(peer);
  if (ownerPeer_ == peer) ownerPeer_ = ownerWindow_ = 0;
}

bool SessionClipboard::holdsBlock(uint32_t block) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& entry) { return entry.block == block; });
}

void SessionClipboard::freeEntries() {
  std::vector<Entry> gone;
  // The list is empty before the first block is freed, so holdsBlock already answers false for
  // these blocks while the host frees them.
  gone.swap(entries_);
  for (const Entry& entry : gone) host_.freeBlock(entry.block);
}

void SessionClipboard::noteDesktop(bool desktop) {
  // The desktop is tried once in the life of this object, whether or not it opens; later calls
  // return here.
  if (!desktop || desktopTried_) return;
  desktopWanted_ = true;
  desktopTried_ = true;
  if (!host_.openDesktop) return;
  std::string why;
  desktop_ = host_.openDesktop(&why);
  if (!desktop_) std::fprintf(stderr, "session: the clipboard stays off the desktop: %s\n", why.c_str());
}

int64_t SessionClipboard::desktopState() {
  if (!desktop_) return 0;
  followDesktop();
  // desktop_ is tested again because followDesktop may just have dropped the connection. While the
  // session has entries of its own the answer is 0.
  return entries_.empty() && desktop_ && desktop_->heldElsewhere() ? 1 : 0;
}

// Another desktop program took the clipboard: ours is replaced, as by its EmptyClipboard.
void SessionClipboard::followDesktop() {
  if (!desktop_) return;
  // A false dispatch ends the connection for good, since noteDesktop does not try twice. The
  // session's entries are kept.
  if (!desktop_->dispatch()) {
    desktop_.reset();
    offered_ = false;
    return;
  }
  // Only a lost offer empties the clipboard. Entries without text were never offered, so they
  // survive a copy made elsewhere.
  if (offered_ && !desktop_->holds()) {
    offered_ = false;
    freeEntries();
    ownerPeer_ = ownerWindow_ = 0;
  }
}

void SessionClipboard::publish() {
  if (!desktop_) return;
  std::optional<std::string> text = blockText(kTextFormat);
  // Without plain text nothing is offered, not even rich text, and an earlier offer is withdrawn
  // so that the desktop does not keep showing old text.
  if (!text) {
    if (offered_) desktop_->withdraw();
    offered_ = false;
    return;
  }
  std::optional<std::string> rtf;
  if (uint32_t format = host_.registeredFormat(kRtfFormatName)) rtf = blockText(format);
  offered_ = desktop_->offer(*text, rtf);
}

// A block's text up to its first zero byte; its program may have written anything into it.
std::optional<std::string> SessionClipboard::blockText(uint32_t format) const {
  for (const Entry& entry : entries_) {
    if (entry.format != format) continue;
    uint32_t size = 0;
    const int descriptor = host_.sharedBlock(entry.block, &size);
    if (descriptor < 0) return std::nullopt;
    std::string bytes(std::min(size, kLargestText), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
      // pread takes its own offset, so the file position that goes with the descriptor is neither
      // used nor moved. A short read continues from got.
      const ssize_t n = pread(descriptor, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    // The length is bounded because the block need not contain a zero byte. A 16-byte block
    // starting with "Hello" and a zero gives 5 bytes.
    bytes.resize(strnlen(bytes.data(), bytes.size()));
    return bytes;
  }
  return std::nullopt;
}

int SessionClipboard::descriptor() const {
  return desktop_ ? desktop_->descriptor() : -1;
}

void SessionClipboard::serveDesktop() {
  followDesktop();
}

bool SessionClipboard::keepsServerAlive() const {
  // holds() is asked too, because offered_ is corrected only when followDesktop next runs.
  return desktop_ && offered_ && desktop_->holds();
}

}  // namespace platform::session
