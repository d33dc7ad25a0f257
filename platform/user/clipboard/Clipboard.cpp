#include "platform/user/clipboard/Clipboard.h"

#include <strings.h>

#include <cstring>
#include <optional>
#include <string>

namespace platform {
namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;
constexpr UINT kLastRegisteredFormat = 0xFFFF;
// The registered format whose data the desktop is offered as RTF.
constexpr const char* kRtfFormatName = "Rich Text Format";

}  // namespace

Clipboard& Clipboard::instance() {
  static Clipboard clipboard;
  return clipboard;
}

bool Clipboard::open(HWND window) {
  // One opener at a time, as on Windows; the same window may open it again.
  if (isOpen_ && openedBy_ != window) return false;
  if (window && !IsWindow(window)) return false;
  if (!isOpen_) followDesktop();
  isOpen_ = true;
  openedBy_ = window;
  return true;
}

bool Clipboard::close() {
  if (!isOpen_) return false;
  isOpen_ = false;
  openedBy_ = 0;
  if (changed_) {
    changed_ = false;
    if (changeListener_) changeListener_();
  }
  return true;
}

bool Clipboard::empty() {
  if (!isOpen_) return false;
  freeEntries();
  owner_ = openedBy_;
  changed_ = true;
  return true;
}

HANDLE Clipboard::setData(UINT format, HANDLE memory) {
  // Data goes in only between open and close, and only as real memory: delayed rendering is not
  // offered, so a null handle would leave a format that nobody can ever produce.
  if (!isOpen_ || format == 0 || memory == 0) return 0;
  if (GlobalFlags(memory) == GMEM_INVALID_HANDLE) return 0;
  for (Entry& entry : entries_) {
    if (entry.format != format) continue;
    if (entry.memory != memory) GlobalFree(entry.memory);
    entry.memory = memory;
    changed_ = true;
    return memory;
  }
  entries_.push_back({format, memory});
  changed_ = true;
  return memory;
}

HANDLE Clipboard::data(UINT format) {
  if (!isOpen_) return 0;
  for (const Entry& entry : entries_)
    if (entry.format == format) return entry.memory;
  if (format == CF_TEXT && heldElsewhere_) return fetchDesktopText();
  return 0;
}

bool Clipboard::available(UINT format) {
  if (!isOpen_) followDesktop();
  if (hasEntry(format)) return true;
  return format == CF_TEXT && heldElsewhere_ && desktop_->textAvailableElsewhere();
}

bool Clipboard::hasEntry(UINT format) const {
  for (const Entry& entry : entries_)
    if (entry.format == format) return true;
  return false;
}

UINT Clipboard::registerFormat(LPCSTR name) {
  if (!name || !*name) return 0;
  for (const auto& [format, known] : registered_)
    if (strcasecmp(known.c_str(), name) == 0) return format;
  const UINT format = kFirstRegisteredFormat + static_cast<UINT>(registered_.size());
  if (format > kLastRegisteredFormat) return 0;
  registered_.emplace_back(format, name);
  return format;
}

int Clipboard::formatName(UINT format, LPSTR buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  for (const auto& [known, name] : registered_) {
    if (known != format) continue;
    const int length = static_cast<int>(name.size()) < size - 1 ? static_cast<int>(name.size()) : size - 1;
    std::memcpy(buffer, name.data(), static_cast<size_t>(length));
    buffer[length] = 0;
    return length;
  }
  buffer[0] = 0;
  return 0;
}

UINT Clipboard::nextFormat(UINT format) const {
  if (!isOpen_) return 0;
  if (format == 0) return entries_.empty() ? 0 : entries_.front().format;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].format == format) return i + 1 < entries_.size() ? entries_[i + 1].format : 0;
  return 0;
}

void Clipboard::freeEntries() {
  for (const Entry& entry : entries_) GlobalFree(entry.memory);
  entries_.clear();
  entriesFromDesktop_ = false;
}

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
    std::string text(bytes, strnlen(bytes, size));
    GlobalUnlock(entry.memory);
    return text;
  }
  return {};
}

void Clipboard::publishToDesktop() {
  if (!desktop_) return;
  if (!hasEntry(CF_TEXT)) {
    desktop_->withdraw();
    return;
  }
  std::optional<std::string> rtf;
  for (const auto& [format, name] : registered_)
    if (strcasecmp(name.c_str(), kRtfFormatName) == 0 && hasEntry(format)) rtf = entryText(format);
  desktop_->offer(entryText(CF_TEXT), rtf);
}

HANDLE Clipboard::fetchDesktopText() {
  const std::optional<std::string> text = desktop_->textHeldElsewhere();
  if (!text) return 0;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(text->size() + 1));
  if (!memory) return 0;
  if (auto* bytes = static_cast<char*>(GlobalLock(memory))) {
    std::memcpy(bytes, text->c_str(), text->size() + 1);
    GlobalUnlock(memory);
  }
  entries_.push_back({CF_TEXT, memory});
  entriesFromDesktop_ = true;
  return memory;
}

void Clipboard::clear() {
  freeEntries();
  heldElsewhere_ = false;
  registered_.clear();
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
