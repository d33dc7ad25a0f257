/*
 * Fills the atom fields once from a table of names, so later code compares numbers instead of
 * asking the server.
 */
#include "platform/display/x11/selection/SelectionAtoms.h"

#include <X11/Xatom.h>

namespace platform::x11 {

SelectionAtoms::SelectionAtoms(::Display* x) {
  const char* names[] = {"CLIPBOARD",
                         "TARGETS",
                         "TIMESTAMP",
                         "MULTIPLE",
                         "UTF8_STRING",
                         "TEXT",
                         "text/plain;charset=utf-8",
                         "text/rtf",
                         "INCR",
                         "SUMORA_CLIPBOARD_TRANSFER",
                         "SUMORA_CLIPBOARD_TIME"};
  // Paired with names by position: the static_assert catches a difference in length but not in
  // order, so a new atom goes at the same place in both.
  Atom* slots[] = {&clipboard, &targets, &timestamp, &multiple,         &utf8String,  &text,
                   &plainUtf8, &rtf,     &incr,      &transferProperty, &timeProperty};
  constexpr int count = sizeof names / sizeof names[0];
  static_assert(count == sizeof slots / sizeof slots[0]);
  Atom interned[count] = {};
  XInternAtoms(x, const_cast<char**>(names), count, False, interned);
  for (int i = 0; i < count; ++i) *slots[i] = interned[i];
  // These three are predefined by the protocol and need no request.
  string = XA_STRING;
  atom = XA_ATOM;
  integer = XA_INTEGER;
}

}  // namespace platform::x11
