// An atom table: names without regard to case, reference counted, as GlobalAddAtom and its kin
// hand them out for DDE. Integer atoms ("#123", MAKEINTATOM) are answered without entering the
// table. Each process has two (global atoms; user atoms for window classes and registered
// names); within a session the session's server keeps them instead (installAtomServices).
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "windows.h"

namespace platform {

// What the atom calls ask, of the process's tables or of the session's.
class AtomService {
 public:
  virtual ~AtomService() = default;
  // 0 for an empty name, a name longer than 255 characters or a full table.
  virtual ATOM add(std::string_view name) = 0;
  // 0 when the reference was dropped; the atom itself when it is unknown.
  virtual ATOM remove(ATOM atom) = 0;
  virtual ATOM find(std::string_view name) = 0;
  virtual std::optional<std::string> name(ATOM atom) = 0;
};

// The tables the atom calls use now: the process's own unless a session installed its own.
AtomService& globalAtoms();
AtomService& userAtoms();
// Null puts the process's own table back.
void installAtomServices(AtomService* global, AtomService* user);

class AtomTable : public AtomService {
 public:
  // The process's own tables.
  static AtomTable& global();
  static AtomTable& user();

  ATOM add(std::string_view name) override;
  ATOM remove(ATOM atom) override;
  ATOM find(std::string_view name) override;
  std::optional<std::string> name(ATOM atom) override;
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
