// The command strings of the program manager's DDE interface ("[CreateGroup(Name)][AddItem(...)]"),
// parsed strictly into commands before any of them is carried out. Parses only: it touches no
// file and resolves no name.
//
// Supported: CreateGroup(group), AddItem(program, item), DeleteGroup(group), verbs without regard
// to case. An argument is either bare (no quote, comma, parenthesis or bracket; blanks around it
// are dropped) or enclosed in double quotes (which may then hold commas, parentheses and
// brackets; there is no escape for a quote). Not supported: the optional further arguments of
// these verbs (group files, icons, positions), other verbs, control characters anywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ProgmanVerb { CreateGroup, AddItem, DeleteGroup };

struct ProgmanCommand {
  ProgmanVerb verb;
  std::vector<std::string> arguments;  // in the code page, as sent, without quotes

  bool operator==(const ProgmanCommand&) const = default;
};

// The longest texts taken: a group or item name, a program's DOS name, a whole execute string.
inline constexpr size_t kMaxProgmanName = 64;
inline constexpr size_t kMaxProgmanPath = 259;
inline constexpr size_t kMaxProgmanText = 4096;

// Every command of the text, or nothing when any part of it is malformed, so that a command
// string is carried out whole or not at all.
std::optional<std::vector<ProgmanCommand>> parseProgmanCommands(std::string_view text);

}  // namespace platform
