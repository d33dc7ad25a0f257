// The script display's language: one command a line, parsed into a ScriptCommand, and the
// key names of `key` into a key with its modifiers. Executes nothing (ScriptDisplay does).
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace platform::script {

enum class CommandKind {
  None,  // a blank line or a comment
  Type,
  Key,
  Menu,
  Command,
  Click,
  Select,
  DoubleClick,
  Resize,
  Answer,
  Wait,
  Clipboard,
  Dump,
  Screenshot,
};

struct KeyName {
  UINT virtualKey = 0;
  BYTE character = 0;  // what the key types with its modifiers (0: nothing)
  bool shift = false;
  bool control = false;
  bool alt = false;
};

struct ScriptCommand {
  CommandKind kind = CommandKind::None;
  std::string text;  // type: the text (code page); menu: the path; click: the text;
                     // clipboard: the unescaped text (code page); screenshot: the file
  KeyName key;       // key
  int id = 0;        // command, click #ID, answer
  bool clickById = false;
  bool hold = false;         // answer hold
  std::vector<int> numbers;  // select: indexes; dblclick: the index; resize: width, height; wait: ms
};

// False with a one-line reason for a line that is no command.
bool parseScriptLine(const std::string& line, ScriptCommand* command, std::string* error);
// "Ctrl+Shift+F5", "Alt+s", "Enter", "a"; false for an unknown name.
bool parseKeyName(const std::string& name, KeyName* key);
// The keys that type one code-page character as a keyboard would (false: no key types it; it is
// then sent as a character alone).
bool keyForCharacter(BYTE character, KeyName* key);
// "OK", "Cancel", "Yes", "No", "Abort", "Retry", "Ignore" -> IDOK..., 0 for none.
int answerId(const std::string& name);

}  // namespace platform::script
