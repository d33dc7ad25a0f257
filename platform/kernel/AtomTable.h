// The global atom table of this process: names without regard to case, reference counted, as
// GlobalAddAtom and its kin hand them out for DDE. A session server can later make it shared.
// Integer atoms ("#123", MAKEINTATOM) are answered without entering the table.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "windows.h"

namespace platform {

class AtomTable {
 public:
  static AtomTable& global();

  // 0 for an empty name, a name longer than 255 characters or a full table.
  ATOM add(std::string_view name);
  // 0 when the reference was dropped; the atom itself when it is unknown.
  ATOM remove(ATOM atom);
  ATOM find(std::string_view name);
  std::optional<std::string> name(ATOM atom);
  // Forgets every atom (tests start from a clean state).
  void clear();

  static constexpr ATOM kFirstStringAtom = 0xC000;

 private:
  struct Entry {
    std::string name;
    int references = 0;
  };

  std::mutex mutex_;
  std::map<ATOM, Entry> atoms_;
  ATOM next_ = kFirstStringAtom;
};

}  // namespace platform
