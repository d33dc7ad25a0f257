// The calculation engine's core: turns key codes into arithmetic, entry-line changes and tape
// lines. Keys that mean the same in every syntax are handled here from one table; the rest go
// to the syntax's handleKey. Draws nothing: it talks to the entry line, the tape and the bars.
#pragma once

#include <cstdint>
#include <memory>

#include "calculator/engine/EngineState.h"
#include "calculator/engine/Number.h"

// What the entry line shows, which decides what the next digit does (the engine's entryState).
enum class EntryState : int16_t {
  Typing = 0,        // the user is typing: digits append
  ValueShown = 1,    // a value was shown: the next digit starts a new entry
  PercentShown = 2,  // an adding-machine percent result is shown: the next '+' or '-' completes
                     // a percent add-on
  OperatorDone = 3,  // an operator or total was processed: the next digit starts a new entry, and
                     // the syntaxes give it further meaning
};

class Tape;
class TapeLine;
class MemoryBar;
class EntryLine;
class TrigBar;

class Engine {
 public:
  // The entry line shows 0 afterwards and the next digit starts a new entry.
  Engine(Tape& tape, MemoryBar& memory, EntryLine& entry, TrigBar& trig);
  virtual ~Engine() = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Every key code enters here. Returns 1, or 0 when an arithmetic error happened during the key.
  int16_t pressKey(int16_t key);

  // The syntax's own keys: everything outside the common key table.
  virtual void handleKey(int16_t key) = 0;
  // The arithmetic step of the syntax; the base is the common step on the accumulator.
  virtual double operate(double x, int16_t key);
  // One number found in pasted text; returns 0 to stop the paste.
  virtual int16_t pasteLine(int16_t command, double x, const char* operatorText);
  // Replays one tape line (or, without a line, the value x with key); 0 after an error.
  virtual int16_t replayLine(const TapeLine* line, double x, int16_t key);

  // Applies a function key or the syntax's operate, and reports an arithmetic error.
  double applyFunction(double x, int16_t key);
  // Shows value on the entry line (unless it shows it already) and sets entryState.
  void showResult(double value, EntryState newEntryState);
  // Loads a tape line's value into the entry line, in the line's unit where it differs.
  void recallLine(const TapeLine& line);
  void setUnitOverride(int16_t unit);
  void appendLine(std::unique_ptr<TapeLine> line);
  // Makes a tape line in the current unit; symbol 0 derives it from the key.
  void appendLine(double value, int16_t key, char symbol = 0, char prefix = ' ');
  // The key 'u': replays the selected tape lines in tape order.
  void useSelectedLines();

  // Scientific and trigonometric one-argument functions ('f' and '!', 'l', 'q', 'r', 1001-1003,
  // 1007).
  double scientificFunction(double x, int16_t key);
  // Statistics over the selected tape lines ('a', 'c', 'd', 'm').
  double tapeStatistic(int16_t key);
  // The argument collector of the multi-argument functions: returns x unchanged unless key
  // starts or completes a function ('D', 'F', 'I', 'L', 'P', '^' and their completions).
  double collectArguments(double x, int16_t key);
  // Pasted text: calls pasteLine for every number in it (blank lines included); returns the last
  // result of pasteLine, 1 when no number was found. See PasteParser for what counts as a number.
  int16_t pasteText(const char* text, int16_t command);

  // The value the entry line shows or is being typed.
  double entryValue() const;

  EntryState entryState() const { return entryState_; }
  int16_t functionState() const { return functionState_; }
  const Number& accumulator() const { return accumulator_; }

 protected:
  Tape& tape_;
  MemoryBar& memory_;
  EntryLine& entry_;
  TrigBar& trig_;
  Number accumulator_;
  EntryState entryState_ = EntryState::OperatorDone;
  int16_t unitRestorePending_ = 0;
  int16_t functionState_ = 0;

 private:
  void typeDigit(int16_t key);
  void typeSeparator(int16_t key);
  void clearKey();
  void subtotalKey();
  void functionKey(int16_t key);
  void defaultBranch(int16_t key);
  void reportMathError();

  // The error box of the current key was shown; an error is reported once per key.
  int16_t mathErrorShown_ = 0;
  // The selected lines are being replayed: a replayed line with the key 'u' (only a foreign
  // tape file holds one) must not start the replay again from inside itself, without end.
  int16_t replaying_ = 0;
};
