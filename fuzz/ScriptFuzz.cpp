// The script display's parser on any lines: nothing it reads does harm, and a line it accepts
// carries what the display needs to carry it out (the numbers of select, dblclick, resize and
// wait; a known answer; the key of a key line; the path of menu and screenshot).
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/display/script/ScriptParser.h"

namespace {

using platform::script::CommandKind;

void checkAccepted(const platform::script::ScriptCommand& command) {
  switch (command.kind) {
    case CommandKind::Select:
      for (int index : command.numbers)
        if (index < 0) fuzz::fail("select with a negative index");
      break;
    case CommandKind::DoubleClick:
      if (command.numbers.size() != 1 || command.numbers[0] < 0) fuzz::fail("dblclick without one index");
      break;
    case CommandKind::Resize:
      if (command.numbers.size() != 2 || command.numbers[0] < 0 || command.numbers[1] < 0)
        fuzz::fail("resize without a width and a height");
      break;
    case CommandKind::Wait:
      if (command.numbers.size() != 1 || command.numbers[0] < 0) fuzz::fail("wait without a time");
      break;
    case CommandKind::Answer:
      if (!command.hold && command.id == 0) fuzz::fail("answer without a button");
      break;
    case CommandKind::Menu:
    case CommandKind::Screenshot:
      if (command.text.empty()) fuzz::fail("menu or screenshot without a name");
      break;
    case CommandKind::Key:
      if (command.key.virtualKey == 0 && command.key.character == 0) fuzz::fail("key without a key");
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string line; std::getline(lines, line);) {
    platform::script::ScriptCommand command;
    std::string error;
    if (platform::script::parseScriptLine(line, &command, &error))
      checkAccepted(command);
    else if (error.empty())
      fuzz::fail("a refused line without a reason");
    platform::script::KeyName key;
    platform::script::parseKeyName(line, &key);
    if (!line.empty()) platform::script::keyForCharacter(static_cast<BYTE>(line[0]), &key);
  }
  return 0;
}
