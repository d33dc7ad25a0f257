// The paste parser with the engines of all three syntaxes on any text: the first byte chooses the
// syntax and the paste command, the second the separators and the unit, the rest is the pasted
// text. Nothing it reads does harm, the paste answers 0 or 1, and the tape keeps to its limit.
#include <cstdint>
#include <memory>
#include <string>

#include "calculator/engine/AddingMachineEngine.h"
#include "calculator/engine/CalculatorEngine.h"
#include "calculator/engine/EngineState.h"
#include "calculator/engine/RpnEngine.h"
#include "calculator/shell/EntryLine.h"
#include "calculator/shell/MemoryBar.h"
#include "calculator/shell/ShellState.h"
#include "calculator/shell/TrigBar.h"
#include "calculator/tape/Tape.h"
#include "calculator/tape/TapeState.h"
#include "fuzz/FuzzSupport.h"
#include "platform/display/headless/HeadlessDisplay.h"

namespace {

constexpr int16_t kCommands[] = {33, 363, 364};  // paste, paste only numbers, use paste
struct Separators {
  char decimal;
  char thousands;
};
constexpr Separators kSeparators[] = {{'.', ','}, {',', '.'}, {',', ' '}, {'.', '\''}, {'\xB7', '\xA0'}};
constexpr int16_t kUnits[] = {241, 2421, 2422, 2423, 2424, 2425};

std::unique_ptr<Engine> engineFor(int16_t syntax, Tape& tape, MemoryBar& memory, EntryLine& entry,
                                  TrigBar& trig) {
  if (syntax == 262) return std::make_unique<AddingMachineEngine>(tape, memory, entry, trig);
  if (syntax == 263) return std::make_unique<RpnEngine>(tape, memory, entry, trig);
  return std::make_unique<CalculatorEngine>(tape, memory, entry, trig);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  shell::resetState();
  tape::resetState();
  engine::resetState();
  static_cast<platform::HeadlessDisplay&>(platform::currentDisplay()).clearMessageBoxes();
  const int16_t syntax = static_cast<int16_t>(261 + data[0] % 3);
  const int16_t command = kCommands[(data[0] / 3) % 3];
  const Separators separators = kSeparators[data[1] % std::size(kSeparators)];
  const int16_t unit = kUnits[(data[1] / std::size(kSeparators)) % std::size(kUnits)];
  shell::syntax = syntax;
  shell::decimalCharacter = separators.decimal;
  shell::thousandsSeparator = separators.thousands;
  shell::decimals = static_cast<int16_t>(data[0] / 9 % 6) - 1;

  EntryLine entry;
  Tape tape;
  MemoryBar memory;
  TrigBar trig;
  {
    std::unique_ptr<Engine> engine = engineFor(syntax, tape, memory, entry, trig);
    entry.number().setUnit(unit);
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const int16_t result = engine->pasteText(text.c_str(), command);
    if (result != 0 && result != 1) fuzz::fail("a paste answered neither 0 nor 1");
    if (tape.lines().count() > tape::maxLines) fuzz::fail("the tape grew past its limit");
  }
  return 0;
}
