// The clipboard of this process: formats and the global memory that holds their data, which the
// clipboard owns from SetClipboardData until it is emptied. It lives in the process for now; a
// session server can later share it between programs. With a desktop clipboard attached (the X
// display's), its text and "Rich Text Format" are offered to the desktop's other programs when
// it closes after a change, and while another program of the desktop holds the clipboard, that
// program's text is what CF_TEXT reads.
//
// Supports: open/close by one window at a time, empty, set/get by format, registered formats
// (ids from 0xC000, names without regard to case), enumeration in the order formats were set,
// the owner. Does not support: delayed rendering (a null data handle), synthesized formats
// (CF_OEMTEXT from CF_TEXT and the like), clipboard viewers; of another desktop program's
// clipboard only its text is seen (not in EnumClipboardFormats).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/DesktopClipboard.h"
#include "windows.h"

namespace platform {

class Clipboard {
 public:
  static Clipboard& instance();

  bool open(HWND window);
  bool close();
  bool empty();
  HANDLE setData(UINT format, HANDLE memory);
  // Both may ask the desktop, when another of its programs holds the clipboard.
  HANDLE data(UINT format);
  bool available(UINT format);
  UINT registerFormat(LPCSTR name);
  // 0 when format is not registered here (the predefined formats have no names).
  int formatName(UINT format, LPSTR buffer, int size) const;
  UINT nextFormat(UINT format) const;
  int formatCount() const { return static_cast<int>(entries_.size()); }
  HWND owner() const { return owner_; }
  bool isOpen() const { return isOpen_; }

  // Called after every change of the contents (a closing after changes), so a display can offer
  // the new contents to other programs.
  void setChangeListener(std::function<void()> listener) { changeListener_ = std::move(listener); }

  // Frees every block and forgets the registered formats (tests start from a clean state).
  void clear();

  // Offers this clipboard to the desktop and reads the desktop's through it; null detaches.
  void attachDesktop(DesktopClipboard* desktop);

 private:
  struct Entry {
    UINT format;
    HANDLE memory;
  };
  void freeEntries();
  // Forgets what another program of the desktop has made stale, when one holds the clipboard now.
  void followDesktop();
  void publishToDesktop();
  HANDLE fetchDesktopText();
  std::string entryText(UINT format) const;
  bool hasEntry(UINT format) const;

  bool isOpen_ = false;
  bool changed_ = false;
  HWND openedBy_ = 0;
  HWND owner_ = 0;
  std::vector<Entry> entries_;
  std::vector<std::pair<UINT, std::string>> registered_;
  std::function<void()> changeListener_;
  DesktopClipboard* desktop_ = nullptr;
  bool heldElsewhere_ = false;  // as seen when the clipboard was opened
  bool entriesFromDesktop_ = false;
};

}  // namespace platform
