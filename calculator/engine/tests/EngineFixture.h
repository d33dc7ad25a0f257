// An engine with the real entry line, tape and bars, none of them with windows, on a fresh
// headless display; keys are typed as strings and the results read as the user sees them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calculator/engine/CalculatorEngine.h"
#include "calculator/engine/tests/EngineTestEnvironment.h"
#include "calculator/shell/EntryLine.h"
#include "calculator/shell/MemoryBar.h"
#include "calculator/shell/TrigBar.h"
#include "calculator/tape/LineList.h"
#include "calculator/tape/Tape.h"
#include "calculator/tape/TapeLine.h"
#include "calculator/tape/TapeState.h"
#include "testing/FreshDisplay.h"

// Key codes as typed in a key string: the keys whose code is no printable character.
constexpr char CLEAR = 27;        // C
constexpr char CLEAR_ENTRY = 12;  // CE
constexpr char BACKSPACE = 8;
constexpr char PLAIN_DECIMAL = 39;

// A line as the tape draws it: the value text, then the operator column (prefix and symbol);
// a blank line is drawn empty.
inline std::string drawnLine(TapeLine& line) {
  if (line.isBlank()) return "";
  std::string column;
  if (line.prefix != ' ') column += line.prefix;
  column += line.symbol;
  return std::string(line.number.text()) + " " + column;
}

template <class SyntaxEngine>
class EngineFixture : public FreshStateTest {
 protected:
  void SetUp() override {
    FreshStateTest::SetUp();
    tape::resetState();
    display_ = &platform::installFreshHeadlessDisplay();
    shell::decimals = 2;
    entry_ = std::make_unique<EntryLine>();
    tape_ = std::make_unique<Tape>();
    memory_ = std::make_unique<MemoryBar>();
    trig_ = std::make_unique<TrigBar>();
    engine_ = std::make_unique<SyntaxEngine>(*tape_, *memory_, *entry_, *trig_);
  }

  void TearDown() override {
    engine_.reset();
    trig_.reset();
    memory_.reset();
    tape_.reset();
    entry_.reset();
    FreshStateTest::TearDown();
  }

  // Presses every key of keys in turn; returns 0 when any key reported an arithmetic error.
  int press(const std::string& keys) {
    int result = 1;
    for (char key : keys) result &= engine_->pressKey(static_cast<unsigned char>(key));
    return result;
  }

  std::string shown() { return entry_->displayText(); }

  std::vector<std::string> tapeLines() {
    std::vector<std::string> lines;
    for (const LineNode* node = tape_->lines().firstNode(); node; node = node->next) {
      lines.push_back(drawnLine(*node->item));
    }
    return lines;
  }

  int beeps() const { return display_->beepCount(); }
  const std::vector<platform::RecordedMessageBox>& boxes() const { return display_->messageBoxes(); }

  platform::HeadlessDisplay* display_ = nullptr;
  std::unique_ptr<EntryLine> entry_;
  std::unique_ptr<Tape> tape_;
  std::unique_ptr<MemoryBar> memory_;
  std::unique_ptr<TrigBar> trig_;
  std::unique_ptr<SyntaxEngine> engine_;
};
