// The one reader of the windows' dump (the JSON that the script display's `dump` prints and
// SUMORA_DUMP writes), so tests can say "the tape's lines are these" instead of matching bytes.
// Reads standard JSON; not meant for anything larger than a dump.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dump {

struct Json {
  enum class Kind { Null, Boolean, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> members;

  // The member of that name, or a null value.
  const Json& operator[](const std::string& name) const;
  // The item at that index, or a null value.
  const Json& operator[](size_t index) const;
  int integer() const { return static_cast<int>(number); }

  // Null (with the position of the fault in error) when text is no JSON.
  static Json parse(const std::string& text, std::string* error);
};

}  // namespace dump
