// The clipboard: formats and the global memory that holds their data, which the clipboard owns
// from SetClipboardData until it is emptied. In a session it is the session's, kept by its
// server (ClipboardInSession): it outlives the program that filled it, one program at a time
// has it open, and the data travels in shared blocks (a private block handed to it is copied
// into one and freed). A program alone keeps it in the process. Registered formats are user
// atoms, so every program of a session has the same numbers.
//
// On the desktop: alone, the program offers its text and "Rich Text Format" to the desktop's
// other programs through the attached desktop clipboard (the X display's) when it closes after a
// change; in a session the server does that. While another program of the desktop holds the
// clipboard, that program's text is what CF_TEXT reads, read afresh at each opening.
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
#include "platform/user/clipboard/ClipboardInSession.h"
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
  UINT nextFormat(UINT format);
  int formatCount();
  HWND owner();
  bool isOpen() const { return isOpen_; }

  // Called after every change of the contents (a closing after changes), so a display can offer
  // the new contents to other programs.
  void setChangeListener(std::function<void()> listener) { changeListener_ = std::move(listener); }

  // Frees every block of this process's clipboard (tests start from a clean state).
  void clear();

  // Offers this clipboard to the desktop and reads the desktop's through it; null detaches.
  void attachDesktop(DesktopClipboard* desktop);

 private:
  struct Entry {
    UINT format;
    HANDLE memory;
  };
  void freeEntries();
  // The same calls on the session's clipboard.
  bool openShared(ClipboardInSession& shared, HWND window);
  HANDLE setSharedData(ClipboardInSession& shared, UINT format, HANDLE memory);
  HANDLE sharedData(ClipboardInSession& shared, UINT format);
  bool sharedAvailable(ClipboardInSession& shared, UINT format);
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
  std::function<void()> changeListener_;
  DesktopClipboard* desktop_ = nullptr;
  bool heldElsewhere_ = false;       // as seen when the clipboard was opened
  bool entriesFromDesktop_ = false;  // in a session: the only entries kept here
};

}  // namespace platform
