/*
 * Builds JSON in one growing string and places the commas itself. Values and keys pass through
 * separate(), which decides from two flags whether a comma is due. Nesting is not checked, so
 * callers must balance brackets and follow each key with one value.
 */
#include "platform/user/JsonWriter.h"

#include <cstdio>

#include "platform/kernel/CodePage.h"

namespace platform {

void JsonWriter::separate() {
  // A value right after its key takes no comma: key a, number 1, key b gives "a":1,"b":.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_) out_ += ',';
  first_ = false;
}

void JsonWriter::open(char bracket) {
  separate();
  out_ += bracket;
  first_ = true;
}

void JsonWriter::close(char bracket) {
  out_ += bracket;
  // The closed container is itself an element of its parent, so whatever follows needs a comma;
  // this is why no stack is kept.
  first_ = false;
}

void JsonWriter::key(std::string_view name) {
  separate();
  quoted(name);
  out_ += ':';
  afterKey_ = true;
  first_ = false;
}

void JsonWriter::string(std::string_view codePageText) {
  utf8(ansiToUtf8(codePageText));
}

void JsonWriter::utf8(std::string_view text) {
  separate();
  quoted(text);
}

void JsonWriter::quoted(std::string_view text) {
  out_ += '"';
  // Unsigned, so UTF-8 bytes from 0x80 up are not taken for control characters and pass through
  // unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      case '\n':
        out_ += "\\n";
        break;
      case '\r':
        out_ += "\\r";
        break;
      case '\t':
        out_ += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out_ += escaped;
        } else {
          out_ += static_cast<char>(c);
        }
    }
  }
  out_ += '"';
}

void JsonWriter::number(long long value) {
  separate();
  out_ += std::to_string(value);
}

void JsonWriter::boolean(bool value) {
  separate();
  out_ += value ? "true" : "false";
}

void JsonWriter::elementsOf(std::string_view arrayText) {
  // Text without both brackets is ignored, and "[]" adds nothing, not even a comma.
  if (arrayText.size() < 2 || arrayText.front() != '[' || arrayText.back() != ']') return;
  std::string_view inner = arrayText.substr(1, arrayText.size() - 2);
  if (inner.empty()) return;
  separate();
  out_ += inner;
}

}  // namespace platform
