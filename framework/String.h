// An owned, zero-terminated character string in the programs' code page, with the size rules
// the framework's callers rely on (a capacity, or the text's length + 1). Not a general string
// class: no search, no comparison, no growth beyond append.
#pragma once

#include "windows.h"

class String {
 public:
  String() = default;
  // A buffer for capacity characters and the terminating zero, holding the empty text.
  explicit String(WORD capacity);
  explicit String(LPCSTR text);
  String(const String& other);
  String& operator=(const String& other);
  ~String();

  // Replaces the text with a copy of text; null empties the string. Safe when text points into
  // this string's own buffer.
  void assign(LPCSTR text);
  // Appends text; null or an empty string count as the empty text.
  void append(LPCSTR text);

  // Null for an empty string.
  char* text() { return buffer_; }
  const char* text() const { return buffer_; }
  // The capacity of a string made with one, else the text's length + 1; 0 when empty.
  WORD size() const { return size_; }

 private:
  WORD size_ = 0;
  char* buffer_ = nullptr;
};
