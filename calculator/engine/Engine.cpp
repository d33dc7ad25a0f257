/*
 * Carries out the keys that all syntaxes share and gives the syntaxes their common arithmetic,
 * display and tape steps. pressKey looks a key up in KEY_TABLE and either acts on it or passes it
 * to defaultBranch, which calls the syntax's handleKey unless a function is still collecting
 * arguments. Calculations go through applyFunction, which handles math errors in one place and
 * resets the calculation after one. entryState_ links the keys by recording whether the entry is
 * being typed or shows a result. Replayed lines come back in through pressKey.
 */
#include "calculator/engine/Engine.h"

#include <cfenv>
#include <cmath>
#include <vector>

#include "calculator/shell/Commands.h"
#include "calculator/shell/EntryLine.h"
#include "calculator/shell/MemoryBar.h"
#include "calculator/shell/ShellState.h"
#include "calculator/shell/TrigBar.h"
#include "calculator/tape/LineList.h"
#include "calculator/tape/Tape.h"
#include "calculator/tape/TapeLine.h"
#include "windows.h"

namespace {

constexpr double PI = 3.141592653589793;

// The keys that mean the same in every syntax; every other key goes to the syntax.
enum class KeyAction : int16_t {
  Backspace,
  NewLine,
  ClearEntry,
  Clear,
  Function,
  NoOperation,
  PlainDecimal,
  Separator,
  Digit,
  MemoryAdd,
  MemoryClear,
  MemoryRecall,
  MemoryStore,
  Subtotal,
  UseSelected,
  ChangeSign,
  Pi,
};

struct KeyRow {
  int16_t key;
  KeyAction action;
};

// Letter case matters: 's' is the subtotal but 'S' stores to memory, and 'c' is a function but 'C'
// clears the memory. A row added here takes its key away from every syntax's handleKey.
constexpr KeyRow KEY_TABLE[] = {
    {key_code::BACKSPACE, KeyAction::Backspace},
    {key_code::NEW_LINE, KeyAction::NewLine},
    {key_code::BLANK_LINE, KeyAction::NewLine},
    {key_code::CLEAR_ENTRY, KeyAction::ClearEntry},
    {key_code::CLEAR, KeyAction::Clear},
    {'!', KeyAction::Function},
    {'a', KeyAction::Function},
    {'c', KeyAction::Function},
    {'d', KeyAction::Function},
    {'f', KeyAction::Function},
    {'l', KeyAction::Function},
    {'m', KeyAction::Function},
    {'q', KeyAction::Function},
    {'r', KeyAction::Function},
    {trig_key::SIN, KeyAction::Function},
    {trig_key::COS, KeyAction::Function},
    {trig_key::TAN, KeyAction::Function},
    {trig_key::LN, KeyAction::Function},
    {'#', KeyAction::NoOperation},
    {key_code::PLAIN_DECIMAL, KeyAction::PlainDecimal},
    {'.', KeyAction::Separator},
    {':', KeyAction::Separator},
    {'0', KeyAction::Digit},
    {'1', KeyAction::Digit},
    {'2', KeyAction::Digit},
    {'3', KeyAction::Digit},
    {'4', KeyAction::Digit},
    {'5', KeyAction::Digit},
    {'6', KeyAction::Digit},
    {'7', KeyAction::Digit},
    {'8', KeyAction::Digit},
    {'9', KeyAction::Digit},
    {'A', KeyAction::MemoryAdd},
    {'C', KeyAction::MemoryClear},
    {'R', KeyAction::MemoryRecall},
    {'S', KeyAction::MemoryStore},
    {'s', KeyAction::Subtotal},
    {'u', KeyAction::UseSelected},
    {'~', KeyAction::ChangeSign},
    {trig_key::PI, KeyAction::Pi},
};

const KeyRow* findKey(int16_t key) {
  for (const KeyRow& row : KEY_TABLE) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

}  // namespace

Engine::Engine(Tape& tape, MemoryBar& memory, EntryLine& entry, TrigBar& trig)
    : tape_(tape), memory_(memory), entry_(entry), trig_(trig), accumulator_(0.0, shell::currentUnit, 0) {
  // Plain arithmetic must never trap: errors are read from the status flags instead.
  std::fesetenv(FE_DFL_ENV);
  engine::mathError = nullptr;
  showResult(0.0, EntryState::OperatorDone);
}

double Engine::entryValue() const {
  return entry_.value();
}

int16_t Engine::pressKey(int16_t key) {
  const KeyRow* row = findKey(key);
  if (!row) {
    defaultBranch(key);
  } else {
    switch (row->action) {
      case KeyAction::Backspace:
        entry_.backspace();
        // Typing makes the next digit extend what is left in the entry; in any other state
        // typeDigit would start a new number.
        entryState_ = EntryState::Typing;
        break;
      case KeyAction::NewLine:
        appendLine(0.0, key);
        break;
      case KeyAction::ClearEntry:
        showResult(0.0, EntryState::ValueShown);
        break;
      case KeyAction::Clear:
        clearKey();
        break;
      case KeyAction::Function:
        showResult(applyFunction(entryValue(), key), EntryState::ValueShown);
        break;
      case KeyAction::NoOperation:
        break;
      case KeyAction::PlainDecimal:
        setUnitOverride(DECIMAL_UNIT);
        break;
      case KeyAction::Separator:
        typeSeparator(key);
        break;
      case KeyAction::Digit:
        typeDigit(key);
        break;
      case KeyAction::MemoryAdd: {
        // An M+ that overflows keeps the memory as it was: an infinite memory would come back
        // as "inf" at every later MR and poison what it is used in.
        const double x = entryValue();
        if (std::isfinite(memory_.memoryValue + x)) {
          memory_.memoryAdd(x);
        } else if (!engine::mathError) {
          engine::mathError = engine::RANGE_MESSAGE;
        }
        break;
      }
      case KeyAction::MemoryClear:
        memory_.memoryClear();
        break;
      case KeyAction::MemoryRecall:
        showResult(memory_.memoryValue, EntryState::ValueShown);
        break;
      case KeyAction::MemoryStore:
        memory_.memoryStore(entryValue());
        break;
      case KeyAction::Subtotal:
        subtotalKey();
        break;
      case KeyAction::UseSelected:
        useSelectedLines();
        break;
      case KeyAction::ChangeSign:
        entry_.negate();
        entryState_ = EntryState::Typing;
        break;
      case KeyAction::Pi:
        showResult(PI, EntryState::ValueShown);
        break;
    }
  }
  // The error state is cleared here so that the next key starts clean and can show its own
  // message. The 0 returned tells the caller that this key failed.
  if (engine::mathError) {
    // A blank line marks where the error happened on the tape.
    appendLine(0.0, ' ');
    engine::mathError = nullptr;
    mathErrorShown_ = 0;
    return 0;
  }
  return 1;
}

void Engine::typeDigit(int16_t key) {
  if (entryState_ != EntryState::Typing) {
    entry_.startWithDigit(static_cast<char>(key));
    entryState_ = EntryState::Typing;
  } else {
    entry_.appendChar(static_cast<char>(key));
  }
}

void Engine::typeSeparator(int16_t key) {
  if (entryState_ != EntryState::Typing) {
    // Without this reset, a separator typed after a result would be appended to that result.
    entry_.setValue(0.0, 0);
    entryState_ = EntryState::Typing;
  }
  entry_.appendChar(static_cast<char>(key));
}

void Engine::clearKey() {
  const double v = applyFunction(0.0, key_code::CLEAR);
  showResult(v, EntryState::OperatorDone);
  trig_.clearModifiers(0);
  appendLine(0.0, key_code::CLEAR, ' ', ' ');
}

// The syntax's operate has to handle 's' itself, since Engine::operate treats it as an unknown key
// and beeps. The adding machine returns its running total, the calculator the entry unchanged.
void Engine::subtotalKey() {
  const double v = applyFunction(entryValue(), 's');
  showResult(v, EntryState::OperatorDone);
  appendLine(entryValue(), 's', 'S', ' ');
}

void Engine::defaultBranch(int16_t key) {
  if (functionState_ == 0) {
    handleKey(key);
    return;
  }
  // A refused key leaves the entry, the tape and the function state as they were.
  if ((functionState_ == 'R' || functionState_ == 'I') && key != '=' && key != '%') {
    MessageBeep(0);
    MessageBox(0, "Intermediate operations not allowed within function!", "Warning", MB_ICONEXCLAMATION);
    return;
  }
  appendLine(entryValue(), key);
  const double v = applyFunction(entryValue(), key);
  showResult(v, EntryState::ValueShown);
  if (functionState_ == 0 && key == '=') appendLine(entryValue(), 'T');
}

double Engine::applyFunction(double x, int16_t key) {
  engine::beginArithmetic();
  double result;
  switch (key) {
    case key_code::CLEAR:
      // This comes before operate because Engine::operate returns early, leaving the accumulator
      // alone, while functionState_ is not zero.
      functionState_ = 0;
      accumulator_.set(0.0);
      operate(0.0, key_code::CLEAR);
      result = 0.0;
      break;
    case 'a':
    case 'c':
    case 'd':
    case 'm':
      result = tapeStatistic(key);
      break;
    case '!':
    case 'f':
    case 'l':
    case 'q':
    case 'r':
    case trig_key::SIN:
    case trig_key::COS:
    case trig_key::TAN:
    case trig_key::LN:
      result = scientificFunction(x, key);
      break;
    default:
      result = operate(x, key);
      break;
  }
  engine::endArithmetic();
  // A value that is already infinite or not a number raises no flag when it is carried on.
  if (!engine::mathError && !std::isfinite(result)) engine::mathError = engine::RANGE_MESSAGE;
  // After an error nothing of the calculation is kept: the result becomes 0, an unfinished
  // function is dropped, and the CLEAR passed to operate lets the syntax reset its own state, such
  // as a waiting operator or the product register.
  if (engine::mathError) {
    reportMathError();
    functionState_ = 0;
    result = 0.0;
    accumulator_.set(0.0);
    operate(0.0, key_code::CLEAR);
  }
  return result;
}

void Engine::reportMathError() {
  if (mathErrorShown_) return;
  mathErrorShown_ = 1;
  MessageBeep(0);
  MessageBox(shell::mainWindow, engine::mathError, nullptr, MB_ICONEXCLAMATION);
}

double Engine::operate(double x, int16_t key) {
  const double r = collectArguments(x, key);
  if (functionState_ != 0) return r;
  switch (key) {
    case key_code::CLEAR:
      return accumulator_.set(0.0);
    case '%':
      return r / 100.0f;
    case '+':
      return accumulator_.add(r);
    case '-':
      return accumulator_.subtract(r);
    case 'x':
      return accumulator_.multiply(r);
    case '/':
      return accumulator_.divide(r);
    case '=':
      return accumulator_.set(r);
    default:
      MessageBeep(0);
      return accumulator_.value();
  }
}

void Engine::showResult(double value, EntryState newEntryState) {
  // A unit override outlasts the line it was set for, because handlers append the line first and
  // then read the entry again for the calculation. The current unit therefore returns only here,
  // when the next result is shown.
  if (unitRestorePending_) {
    entry_.number().setUnit(shell::currentUnit);
    unitRestorePending_ = 0;
  }
  // NaN compares unequal to everything, so it needs its own test to stay out of the entry. A value
  // the entry already holds is not set again, but the state below still changes.
  if (!std::isnan(value) && entry_.value() != value) entry_.setValue(value, 1);
  entryState_ = newEntryState;
}

void Engine::recallLine(const TapeLine& line) {
  const int16_t unit = line.number.unit();
  if (unitClass(unit) != entry_.number().unitClassId()) {
    // A line of the current unit class takes the user's current unit; a line of another class
    // keeps its own.
    setUnitOverride(unitClass(unit) == shell::currentUnitClass ? shell::currentUnit : unit);
  }
  entry_.setValue(line.number.valueIn(shell::currentUnit), 1);
  entryState_ = EntryState::ValueShown;
}

void Engine::setUnitOverride(int16_t unit) {
  engine::unitOverride = unit;
  entry_.number().setUnit(unit);
  // A restore still pending from an earlier line would undo this override at the next showResult.
  unitRestorePending_ = 0;
}

void Engine::appendLine(std::unique_ptr<TapeLine> line) {
  tape_.addLine(std::move(line));
  // An override covers one line: it is dropped once the tape has taken the line, and the entry's
  // unit is left for showResult to restore.
  if (engine::unitOverride != 0) {
    engine::unitOverride = 0;
    unitRestorePending_ = 1;
  }
}

void Engine::appendLine(double value, int16_t key, char symbol, char prefix) {
  appendLine(std::make_unique<TapeLine>(value, key, symbol, prefix));
}

void Engine::useSelectedLines() {
  // A replayed line can carry the 'u' key itself, and this check keeps it from starting a second
  // replay inside the first.
  if (replaying_) return;
  LineList selected;
  tape_.selectedLines(selected);
  if (selected.count() == 0) {
    MessageBox(shell::mainWindow, "No Tape Lines Selected!", "Reminder", MB_ICONINFORMATION);
    return;
  }
  // Replaying appends lines and may drop the oldest ones, which would free records the
  // selection points to: replay copies of the lines as they stood when the key was pressed.
  std::vector<TapeLine> lines;
  lines.reserve(static_cast<size_t>(selected.count()));
  for (const LineNode* node = selected.firstNode(); node; node = node->next) {
    if (node->item) lines.push_back(*node->item);
  }
  replaying_ = 1;
  // The call is virtual, so each line follows the rules of the running syntax. The return value is
  // not used: a line that fails does not stop the ones after it.
  for (const TapeLine& line : lines) replayLine(&line, 0.0, 0);
  replaying_ = 0;
}

int16_t Engine::replayLine(const TapeLine* line, double x, int16_t key) {
  if (line) key = line->key;
  switch (key) {
    case key_code::NEW_LINE:
      return pressKey(key_code::NEW_LINE);
    // Both letters must press 's', because pressing 'S' would store the entry in memory.
    case 'S':
    case 's':
      return pressKey('s');
    case 'T':
      // A total is a result, not input. Replaying 2 + and 3 = writes the total 5 again by itself,
      // so pressing a key for the recorded one would be wrong.
      return 1;
    default:
      if (line) {
        recallLine(*line);
      } else {
        showResult(x, EntryState::ValueShown);
      }
      return pressKey(key);
  }
}

int16_t Engine::pasteLine(int16_t command, double x, const char* operatorText) {
  // A pasted number beyond the double range ("1e999") reads as infinite: refused, so that the
  // paste stops with its message instead of recording "inf".
  if (!std::isfinite(x)) return 0;
  if (!operatorText || !operatorText[0]) operatorText = "=";
  const auto key = static_cast<int16_t>(static_cast<unsigned char>(operatorText[0]));
  // 33 and 363 only record the line, leaving the entry value and the accumulator alone; 364
  // replays it as a key press, so it calculates and can return 0 on a math error. Other commands
  // do nothing and report success.
  switch (command) {
    case 33:
    case 363:
      appendLine(x, key);
      return 1;
    case 364:
      return replayLine(nullptr, x, key);
    default:
      return 1;
  }
}
