// The clipboard of this process: formats and the global memory that holds their data, which the
// clipboard owns from SetClipboardData until it is emptied. It lives in the process for now; a
// session server can later share it between programs and offer it to the X desktop through the
// change listener.
//
// Supports: open/close by one window at a time, empty, set/get by format, registered formats
// (ids from 0xC000, names without regard to case), enumeration in the order formats were set,
// the owner. Does not support: delayed rendering (a null data handle), synthesized formats
// (CF_OEMTEXT from CF_TEXT and the like), clipboard viewers.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "windows.h"

namespace platform {

class Clipboard {
 public:
  static Clipboard& instance();

  bool open(HWND window);
  bool close();
  bool empty();
  HANDLE setData(UINT format, HANDLE memory);
  HANDLE data(UINT format) const;
  bool available(UINT format) const;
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

 private:
  struct Entry {
    UINT format;
    HANDLE memory;
  };
  void freeEntries();

  bool isOpen_ = false;
  bool changed_ = false;
  HWND openedBy_ = 0;
  HWND owner_ = 0;
  std::vector<Entry> entries_;
  std::vector<std::pair<UINT, std::string>> registered_;
  std::function<void()> changeListener_;
};

}  // namespace platform
