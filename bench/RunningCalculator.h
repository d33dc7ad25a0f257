// The calculator as WinMain starts it, on the headless display with a fresh settings file,
// driven by keystrokes fed as a keyboard sends them and by menu commands, each followed by the
// message loop run until idle. For benchmarks: it checks nothing of what the windows show.
#pragma once

#include <memory>
#include <string>

#include "calculator/shell/CalculatorWindow.h"
#include "calculator/tape/Tape.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "windows.h"

namespace bench {

class RunningCalculator {
 public:
  // visibleLines and syntax are written to the settings file before the start, with two
  // fixed decimals, the given exit style and the number pad shown or not.
  RunningCalculator(int visibleLines, int syntax, int exitStyle = Tape::AskAboutSaving,
                    bool numberPad = true);
  ~RunningCalculator();
  RunningCalculator(const RunningCalculator&) = delete;
  RunningCalculator& operator=(const RunningCalculator&) = delete;

  bool started() const { return started_; }

  // Each character as one keystroke, the loop run to idle after each, as a user types.
  void type(const char* text);
  // The message loop run until idle.
  void pump();
  // A menu command sent as the menu sends it, the loop then run to idle.
  void command(UINT id);

  int tapeLines() { return window_->tape().lines().count(); }
  int listItems();
  CalculatorWindow& window() { return *window_; }
  platform::HeadlessDisplay& display() { return display_; }

 private:
  platform::HeadlessDisplay& display_;
  std::unique_ptr<CalculatorWindow> window_;
  HACCEL keys_ = 0;
  bool started_ = false;
};

}  // namespace bench
