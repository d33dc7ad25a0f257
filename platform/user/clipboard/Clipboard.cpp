/*
 * Serves the clipboard calls from one process-wide object with two modes, chosen by asking
 * ClipboardInSession::ifJoined at the time of a call. Alone, entries_ holds the formats and their
 * blocks: open refreshes the view of the desktop, empty and setData mark a change, and close
 * reports it to the listener, which publishes the text. In a session the formats live with the
 * server, and entries_ serves for text read from the desktop. Reading, emptying and setting data
 * need an open clipboard; asking for availability, count or owner does not.
 */
#include "platform/user/clipboard/Clipboard.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/AtomTable.h"

namespace platform {
namespace {

// The registered format whose data the desktop is offered as RTF.
constexpr const char* kRtfFormatName = "Rich Text Format";
constexpr HGLOBAL kFirstSharedBlock = 0x1000;
constexpr HGLOBAL kLastSharedBlock = 0xFFFE;

// Both the range and the flag must hold: a GMEM_DDESHARE block whose handle lies outside the range
// is still copied by setSharedData.
bool isSharedBlock(HGLOBAL memory) {
  return memory >= kFirstSharedBlock && memory <= kLastSharedBlock && (GlobalFlags(memory) & GMEM_DDESHARE);
}

// A copy of a private block in a shared one, which other programs can map; 0 when short of
// memory.
HGLOBAL sharedCopy(HGLOBAL memory) {
  const DWORD size = GlobalSize(memory);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  if (!copy) return 0;
  const void* from = GlobalLock(memory);
  void* to = GlobalLock(copy);
  if (from && to) std::memcpy(to, from, size);
  // Whichever lock succeeded is undone before the outcome is judged, so a half-failed copy leaves
  // the source unlocked and the new block freed.
  if (to) GlobalUnlock(copy);
  if (from) GlobalUnlock(memory);
  if (!from || !to) {
    GlobalFree(copy);
    return 0;
  }
  return copy;
}

}  // namespace

Clipboard& Clipboard::instance() {
  static Clipboard clipboard;
  return clipboard;
}

bool Clipboard::open(HWND window) {
  // A null window may open the clipboard; a handle that no longer names a window may not.
  if (window && !IsWindow(window)) return false;
  if (ClipboardInSession* shared = ClipboardInSession::ifJoined()) return openShared(*shared, window);
  // One opener at a time, as on Windows; the same window may open it again.
  if (isOpen_ && openedBy_ != window) return false;
  // Only a first opening looks at the desktop. Doing it again for the same window could free
  // blocks that data() has already handed out.
  if (!isOpen_) followDesktop();
  isOpen_ = true;
  openedBy_ = window;
  return true;
}

bool Clipboard::openShared(ClipboardInSession& shared, HWND window) {
  bool heldElsewhere = false;
  // A refused opening returns before any local state is touched.
  if (!shared.open(window, desktop_ != nullptr, &heldElsewhere)) return false;
  // Another desktop program's text is read afresh at each opening.
  freeEntries();
  heldElsewhere_ = heldElsewhere;
  isOpen_ = true;
  openedBy_ = window;
  return true;
}

bool Clipboard::close() {
  if (!isOpen_) return false;
  isOpen_ = false;
  openedBy_ = 0;
  if (ClipboardInSession* shared = ClipboardInSession::ifJoined()) {
    changed_ = false;
    return shared->close(desktop_ != nullptr);
  }
  if (changed_) {
    // The flag falls before the listener runs, so one round of changes is reported once.
    changed_ = false;
    if (changeListener_) changeListener_();
  }
  return true;
}

bool Clipboard::empty() {
  if (!isOpen_) return false;
  freeEntries();
  if (ClipboardInSession* shared = ClipboardInSession::ifJoined()) {
    // From here on sharedData no longer falls back to the desktop's text.
    heldElsewhere_ = false;
    return shared->empty();
  }
  owner_ = openedBy_;
  // Set even when there was nothing to free, so that closing an emptied clipboard withdraws the
  // text offered to the desktop.
  changed_ = true;
  return true;
}

HANDLE Clipboard::setData(UINT format, HANDLE memory) {
  // Data goes in only between open and close, and only as real memory: delayed rendering is not
  // offered, so a null handle would leave a format that nobody can ever produce.
  if (!isOpen_ || format == 0 || format > 0xFFFF || memory == 0) return 0;
  if (GlobalFlags(memory) == GMEM_INVALID_HANDLE) return 0;
  if (ClipboardInSession* shared = ClipboardInSession::ifJoined())
    return setSharedData(*shared, format, memory);
  for (Entry& entry : entries_) {
    if (entry.format != format) continue;
    // Setting the same block again must not free it. A replaced format keeps its place in the
    // enumeration order.
    if (entry.memory != memory) GlobalFree(entry.memory);
    entry.memory = memory;
    changed_ = true;
    return memory;
  }
  entries_.push_back({format, memory});
  changed_ = true;
  return memory;
}

// On failure the caller still owns memory, since only a copy made here is freed. On success the
// result is the block the session holds, which for a private block is a different handle from the
// one passed in.
HANDLE Clipboard::setSharedData(ClipboardInSession& shared, UINT format, HANDLE memory) {
  const bool copied = !isSharedBlock(memory);
  HGLOBAL block = copied ? sharedCopy(memory) : memory;
  if (!block) return 0;
  if (!shared.set(format, block)) {
    if (copied) GlobalFree(block);
    return 0;
  }
  // The clipboard owns what it was given: the private block has become the shared copy.
  if (copied) GlobalFree(memory);
  return block;
}

HANDLE Clipboard::data(UINT format) {
  if (!isOpen_) return 0;
  if (ClipboardInSession* shared = ClipboardInSession::ifJoined()) return sharedData(*shared, format);
  for (const Entry& entry : entries_)
    if (entry.format == format) return entry.memory;
  // The fetched text joins entries_, so a second request during the same opening finds it in the
  // loop above and gets the same handle.
  if (format == CF_TEXT && heldElsewhere_) return fetchDesktopText();
  return 0;
}

HANDLE Clipboard::sharedData(ClipboardInSession& shared, UINT format) {
  if (HGLOBAL block = shared.get(format)) return block;
  // The flag comes from the server's answer here, not from desktop_, so the pointer needs its own
  // test before fetchDesktopText uses it.
  if (format != CF_TEXT || !heldElsewhere_ || !desktop_) return 0;
  for (const Entry& entry : entries_)
    if (entry.format == format) return entry.memory;
  return fetchDesktopText();
}

bool Clipboard::available(UINT format) {
  if (ClipboardInSession* shared = ClipboardInSession::ifJoined()) return sharedAvailable(*shared, format);
  // While the clipboard is closed, each query refreshes the desktop's state and may free stale
  // entries; while it is open, the state seen at opening stands.
  if (!isOpen_) followDesktop();
  if (hasEntry(format)) return true;
  return format == CF_TEXT && heldElsewhere_ && desktop_->textAvailableElsewhere();
}

bool Clipboard::sharedAvailable(ClipboardInSession& shared, UINT format) {
  // A local flag: the query leaves heldElsewhere_ as the last opening set it.
  bool heldElsewhere = false;
  const std::vector<UINT> formats = shared.formats(desktop_ != nullptr, &heldElsewhere);
  if (std::find(formats.begin(), formats.end(), format) != formats.end()) return true;
  return format == CF_TEXT && heldElsewhere && desktop_ && desktop_->textAvailableElsewhere();
}

bool Clipboard::hasEntry(UINT format) const {
  for (const Entry& entry : entries_)
    if (entry.format == format) return true;
  return false;
}

UINT Clipboard::registerFormat(LPCSTR name) {
  // "#123" would name a predefined format, not register one.
  if (!name || !*name || name[0] == '#') return 0;
  return userAtoms().add(name);
}

int Clipboard::formatName(UINT format, LPSTR buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  // Emptied first, so an unknown format leaves an empty string rather than old contents.
  buffer[0] = 0;
  if (format < AtomTable::kFirstStringAtom || format > 0xFFFF) return 0;
  const std::optional<std::string> name = userAtoms().name(static_cast<ATOM>(format));
  if (!name) return 0;
  // One byte is kept for the terminator: "Rich Text Format" has 16 characters, so with a size of
  // 10 the length is min(16, 9) = 9 and the buffer gets "Rich Text".
  const int length = std::min(static_cast<int>(name->size()), size - 1);
  std::memcpy(buffer, name->data(), static_cast<size_t>(length));
  buffer[length] = 0;
  return length;
}

UINT Clipboard::nextFormat(UINT format) {
  if (!isOpen_) return 0;
  std::vector<UINT> formats;
  if (ClipboardInSession* shared = ClipboardInSession::ifJoined()) {
    bool heldElsewhere = false;
    formats = shared->formats(false, &heldElsewhere);
  } else {
    for (const Entry& entry : entries_) formats.push_back(entry.format);
  }
  // Zero starts the walk and zero ends it: with formats 1 and 13 set, the calls 0, 1 and 13 return
  // 1, 13 and 0. A format not in the list also gives 0.
  if (format == 0) return formats.empty() ? 0 : formats.front();
  auto found = std::find(formats.begin(), formats.end(), format);
  return found != formats.end() && found + 1 != formats.end() ? *(found + 1) : 0;
}

int Clipboard::formatCount() {
  if (ClipboardInSession* shared = ClipboardInSession::ifJoined()) {
    bool heldElsewhere = false;
    return static_cast<int>(shared->formats(false, &heldElsewhere).size());
  }
  return static_cast<int>(entries_.size());
}

HWND Clipboard::owner() {
  if (ClipboardInSession* shared = ClipboardInSession::ifJoined()) return shared->owner();
  return owner_;
}

void Clipboard::freeEntries() {
  for (const Entry& entry : entries_) GlobalFree(entry.memory);
  entries_.clear();
  // Must fall together with the entries, or the next followDesktop would take this program's own
  // new data for desktop text and free it.
  entriesFromDesktop_ = false;
}

// The pointer is kept, not owned, so the caller has to detach before destroying the object. The
// single listener slot is taken over: a listener set earlier is dropped.
void Clipboard::attachDesktop(DesktopClipboard* desktop) {
  desktop_ = desktop;
  heldElsewhere_ = false;
  setChangeListener(desktop ? std::function<void()>([this] { publishToDesktop(); }) : nullptr);
}

void Clipboard::followDesktop() {
  heldElsewhere_ = desktop_ && desktop_->heldElsewhere();
  // Another program's copy replaced ours, as its EmptyClipboard would have; a text read from the
  // desktop earlier may be out of date too.
  if (heldElsewhere_ || entriesFromDesktop_) {
    // Ownership is lost only when the entries being replaced were not themselves read from the
    // desktop.
    if (heldElsewhere_ && !entriesFromDesktop_) owner_ = 0;
    freeEntries();
  }
}

std::string Clipboard::entryText(UINT format) const {
  for (const Entry& entry : entries_) {
    if (entry.format != format) continue;
    const DWORD size = GlobalSize(entry.memory);
    const auto* bytes = static_cast<const char*>(GlobalLock(entry.memory));
    if (!bytes) return {};
    // The block may be larger than its text or lack a terminator: 10 bytes starting with "abc" and
    // a zero give 3 characters, 10 bytes without a zero give all 10.
    std::string text(bytes, strnlen(bytes, size));
    GlobalUnlock(entry.memory);
    return text;
  }
  return {};
}

void Clipboard::publishToDesktop() {
  if (!desktop_) return;
  // Plain text decides the whole offer: without CF_TEXT even existing RTF data is withdrawn.
  if (!hasEntry(CF_TEXT)) {
    desktop_->withdraw();
    return;
  }
  std::optional<std::string> rtf;
  const ATOM rtfFormat = userAtoms().find(kRtfFormatName);
  if (rtfFormat && hasEntry(rtfFormat)) rtf = entryText(rtfFormat);
  desktop_->offer(entryText(CF_TEXT), rtf);
}

// Callers make sure that desktop_ is set. The extra byte in the allocation holds the terminator,
// so "abc" takes 4 bytes.
HANDLE Clipboard::fetchDesktopText() {
  const std::optional<std::string> text = desktop_->textHeldElsewhere();
  if (!text) return 0;
  // Kept in this process: another program's text is nothing the session has to hold.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text->size() + 1));
  if (!memory) return 0;
  if (auto* bytes = static_cast<char*>(GlobalLock(memory))) {
    std::memcpy(bytes, text->c_str(), text->size() + 1);
    GlobalUnlock(memory);
  }
  entries_.push_back({CF_TEXT, memory});
  entriesFromDesktop_ = true;
  return memory;
}

// Resets this process's state only: the session's contents, the attached desktop and the listener
// stay. Clearing changed_ drops a change not yet published.
void Clipboard::clear() {
  freeEntries();
  heldElsewhere_ = false;
  isOpen_ = false;
  changed_ = false;
  openedBy_ = 0;
  owner_ = 0;
}

}  // namespace platform

using platform::Clipboard;

BOOL OpenClipboard(HWND window) {
  return Clipboard::instance().open(window);
}
BOOL CloseClipboard() {
  return Clipboard::instance().close();
}
BOOL EmptyClipboard() {
  return Clipboard::instance().empty();
}
HANDLE SetClipboardData(UINT format, HANDLE memory) {
  return Clipboard::instance().setData(format, memory);
}
// The block remains the clipboard's, so the caller must not free it.
HANDLE GetClipboardData(UINT format) {
  return Clipboard::instance().data(format);
}
BOOL IsClipboardFormatAvailable(UINT format) {
  return Clipboard::instance().available(format);
}
UINT RegisterClipboardFormat(LPCSTR name) {
  return Clipboard::instance().registerFormat(name);
}
UINT EnumClipboardFormats(UINT format) {
  return Clipboard::instance().nextFormat(format);
}
int CountClipboardFormats() {
  return Clipboard::instance().formatCount();
}
int GetClipboardFormatName(UINT format, LPSTR buffer, int size) {
  return Clipboard::instance().formatName(format, buffer, size);
}
HWND GetClipboardOwner() {
  return Clipboard::instance().owner();
}
