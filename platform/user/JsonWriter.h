// A small writer of one-line JSON for the window dump: objects, arrays and escaped strings.
// Strings are taken in the programs' code page and written as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class JsonWriter {
 public:
  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  void key(std::string_view name);
  void string(std::string_view codePageText);
  void utf8(std::string_view text);
  void number(long long value);
  void boolean(bool value);
  // The elements of an array that another writer wrote ("[...]"), as elements of this one.
  void elementsOf(std::string_view arrayText);

  const std::string& text() const { return out_; }

 private:
  void open(char bracket);
  void close(char bracket);
  void separate();
  void quoted(std::string_view text);

  std::string out_;
  bool first_ = true;
  bool afterKey_ = false;
};

}  // namespace platform
