/*
 * Keeps names under 16-bit atoms and answers the Global atom calls. Calls that take a name first
 * turn a number given in place of a pointer straight into an atom; other requests go to the
 * installed service, or to the process's own table when none is installed. In the table, one mutex
 * covers the map and the next-atom cursor, while integer atoms are settled before the lock is
 * taken.
 */
#include "platform/kernel/AtomTable.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/CodePage.h"

namespace platform {
namespace {

// The value of an integer atom written "#123"; 0 when the name is no such number.
ATOM integerAtom(std::string_view name) {
  // Six characters leave at most five digits, so value cannot overflow. "#49151" gives 0xBFFF,
  // while "#49152" reaches kFirstStringAtom and gives 0.
  if (name.size() < 2 || name.size() > 6 || name[0] != '#') return 0;
  unsigned value = 0;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value < AtomTable::kFirstStringAtom ? static_cast<ATOM>(value) : 0;
}

}  // namespace

AtomTable& AtomTable::global() {
  static AtomTable table;
  return table;
}

AtomTable& AtomTable::user() {
  static AtomTable table;
  return table;
}

namespace {

// Borrowed, never deleted here: an installed service must outlive its use.
AtomService* installedGlobal = nullptr;
AtomService* installedUser = nullptr;

}  // namespace

AtomService& globalAtoms() {
  return installedGlobal ? *installedGlobal : AtomTable::global();
}

AtomService& userAtoms() {
  return installedUser ? *installedUser : AtomTable::user();
}

void installAtomServices(AtomService* global, AtomService* user) {
  installedGlobal = global;
  installedUser = user;
}

ATOM AtomTable::add(std::string_view name) {
  if (name.empty() || name.size() > 255) return 0;
  if (name[0] == '#') return integerAtom(name);
  std::lock_guard<std::mutex> guard(mutex_);
  // A name already present, in whatever case, only gains a reference; the spelling of the first
  // add stays and is what name() returns.
  for (auto& [atom, entry] : atoms_) {
    if (sameTextIgnoringCase(entry.name, name)) {
      ++entry.references;
      return atom;
    }
  }
  constexpr unsigned kCount = 0x10000u - kFirstStringAtom;
  // The cursor moves past each atom handed out, so a freed one is not reused until next_ has
  // wrapped from 0xFFFF to 0xC000. One round visits each value once, so running out of tries means
  // a full table.
  for (unsigned tried = 0; tried < kCount; ++tried) {
    ATOM atom = next_;
    next_ = next_ == 0xFFFF ? kFirstStringAtom : static_cast<ATOM>(next_ + 1);
    if (atoms_.count(atom)) continue;
    atoms_[atom] = Entry{std::string(name), 1};
    return atom;
  }
  return 0;
}

ATOM AtomTable::remove(ATOM atom) {
  if (atom != 0 && atom < kFirstStringAtom) return 0;
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = atoms_.find(atom);
  if (found == atoms_.end()) return atom;
  if (--found->second.references == 0) atoms_.erase(found);
  return 0;
}

ATOM AtomTable::find(std::string_view name) {
  if (name.empty()) return 0;
  if (name[0] == '#') return integerAtom(name);
  std::lock_guard<std::mutex> guard(mutex_);
  for (const auto& [atom, entry] : atoms_)
    if (sameTextIgnoringCase(entry.name, name)) return atom;
  return 0;
}

std::optional<std::string> AtomTable::name(ATOM atom) {
  if (atom == 0) return std::nullopt;
  if (atom < kFirstStringAtom) return "#" + std::to_string(atom);
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = atoms_.find(atom);
  if (found == atoms_.end()) return std::nullopt;
  return found->second.name;
}

void AtomTable::clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  atoms_.clear();
  next_ = kFirstStringAtom;
}

}  // namespace platform

namespace {

// A name given as MAKEINTATOM(n) carries the number in place of an address.
bool isIntegerName(LPCSTR name) {
  return IS_INTRESOURCE(name);
}

}  // namespace

ATOM GlobalAddAtom(LPCSTR name) {
  // Must come before the call, since making a string_view of such a pointer would read the number
  // as an address. NULL counts as number 0 and gives 0.
  if (isIntegerName(name)) {
    auto value = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    return value < platform::AtomTable::kFirstStringAtom ? value : 0;
  }
  return platform::globalAtoms().add(name);
}

ATOM GlobalDeleteAtom(ATOM atom) {
  return platform::globalAtoms().remove(atom);
}

ATOM GlobalFindAtom(LPCSTR name) {
  if (isIntegerName(name)) {
    auto value = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    return value < platform::AtomTable::kFirstStringAtom ? value : 0;
  }
  return platform::globalAtoms().find(name);
}

UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::optional<std::string> name = platform::globalAtoms().name(atom);
  if (!name) {
    buffer[0] = 0;
    return 0;
  }
  // One byte is kept for the terminator: with size 4, "#123" is cut to "#12" and 3 is returned.
  size_t copied = std::min(name->size(), static_cast<size_t>(size - 1));
  memcpy(buffer, name->data(), copied);
  buffer[copied] = 0;
  return static_cast<UINT>(copied);
}
