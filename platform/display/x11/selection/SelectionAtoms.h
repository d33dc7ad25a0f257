// The atoms of the X clipboard's protocol (ICCCM selections, INCR transfers), interned in one
// round trip per connection.
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

struct SelectionAtoms {
  explicit SelectionAtoms(::Display* x);

  Atom clipboard = 0;
  Atom targets = 0;
  Atom timestamp = 0;
  Atom multiple = 0;
  Atom utf8String = 0;
  Atom string = 0;
  Atom text = 0;
  Atom plainUtf8 = 0;  // text/plain;charset=utf-8
  Atom rtf = 0;        // text/rtf
  Atom incr = 0;
  Atom atom = 0;
  Atom integer = 0;
  Atom transferProperty = 0;  // where this program receives what it asked another for
  Atom timeProperty = 0;      // touched to learn the server's time
};

}  // namespace platform::x11
