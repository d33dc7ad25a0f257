/*
 * Owns a heap copy of a C string, or a null buffer when there is no text, which is distinct from
 * an empty string. Copying and assigning both go through assign.
 */
#include "framework/String.h"

#include <cstdio>
#include <cstring>

String::String(WORD capacity) : size_(capacity), buffer_(new char[static_cast<size_t>(capacity) + 1]) {
  buffer_[0] = 0;
}

String::String(LPCSTR text) {
  assign(text);
}

String::String(const String& other) {
  assign(other.buffer_);
}

String& String::operator=(const String& other) {
  assign(other.buffer_);
  return *this;
}

String::~String() {
  delete[] buffer_;
}

// Constructors call this too, so buffer_ must already be null or owned. Null text gives a null
// buffer and size 0; "ab" gives size 3, counting the terminator.
void String::assign(LPCSTR text) {
  // The copy is made before the old buffer goes, so that a string may be given its own text.
  char* copy = nullptr;
  WORD size = 0;
  if (text) {
    size_t length = strlen(text);
    copy = new char[length + 1];
    memcpy(copy, text, length + 1);
    size = static_cast<WORD>(length + 1);
  }
  delete[] buffer_;
  buffer_ = copy;
  size_ = size;
}

// Null counts as empty on both sides, so a buffer exists afterwards. Joining before the delete
// lets a string append its own text.
void String::append(LPCSTR text) {
  const char* old = buffer_ ? buffer_ : "";
  const char* added = text ? text : "";
  size_t length = strlen(old) + strlen(added);
  char* joined = new char[length + 1];
  snprintf(joined, length + 1, "%s%s", old, added);
  delete[] buffer_;
  buffer_ = joined;
  size_ = static_cast<WORD>(length + 1);
}
