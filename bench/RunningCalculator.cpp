/*
 * Starts the calculator from settings written beforehand, then drives its main window by keys and
 * menu commands, emptying the message queue after each. Display, resources and shell state are
 * process-wide, so instances must not overlap.
 */
#include "bench/RunningCalculator.h"

#include "bench/BenchSupport.h"
#include "calculator/resources/CalculatorResources.h"
#include "calculator/shell/ShellState.h"
#include "framework/StartValues.h"
#include "platform/kernel/Resources.h"

namespace bench {
namespace {

constexpr HINSTANCE INSTANCE = 1;

void writeSetting(const char* key, int value) {
  WritePrivateProfileString("Sumora", key, std::to_string(value).c_str(), "sumora.ini");
}

}  // namespace

RunningCalculator::RunningCalculator(int visibleLines, int syntax, int exitStyle, bool numberPad)
    : display_(freshState()) {
  platform::clearResources();
  startFramework(INSTANCE, 0);
  resources::registerCalculatorResources();
  writeSetting("HistLines", visibleLines);
  writeSetting("Syntax", syntax);
  writeSetting("Decimals", 2);
  writeSetting("Exit Style", exitStyle);
  writeSetting("Numpad", numberPad ? 1 : 0);
  window_ = std::make_unique<CalculatorWindow>();
  started_ = window_->createMainWindow() != 0;
  // After a failed start keys_ stays 0, so callers check started() before typing.
  if (!started_) return;
  window_->layout(SW_SHOWNORMAL, 0);
  keys_ = LoadAccelerators(instanceHandle, "KEYS");
  // Start-up messages are used up here, before a benchmark begins timing.
  pumpUntilIdle(shell::mainWindow, keys_);
}

RunningCalculator::~RunningCalculator() {
  // Reset explicitly because members outlive this body, and a class cannot be unregistered while
  // its window exists.
  window_.reset();
  UnregisterClass("Sumora", INSTANCE);
  shell::resetState();
}

void RunningCalculator::type(const char* text) {
  for (const char* c = text; *c; ++c) {
    feedTyped(display_, shell::mainWindow, *c);
    pumpUntilIdle(shell::mainWindow, keys_);
  }
}

void RunningCalculator::pump() {
  pumpUntilIdle(shell::mainWindow, keys_);
}

void RunningCalculator::command(UINT id) {
  SendMessage(shell::mainWindow, WM_COMMAND, id, 0);
  pumpUntilIdle(shell::mainWindow, keys_);
}

// Asks the list box itself, so a benchmark can compare it with tapeLines().
int RunningCalculator::listItems() {
  return static_cast<int>(SendMessage(window_->tape().handle(), LB_GETCOUNT, 0, 0));
}

}  // namespace bench
