// The demonstration dialog (DEMO_DLG): each Next, and each tick of the three-second timer on the
// automatic steps, plays one step of a fixed script of 30 that explains a feature and drives the
// running calculator with the messages its keyboard and menus produce. Talks to the calculator
// through window messages only.
#pragma once

#include <cstdint>

#include "framework/Dialog.h"
#include "windows.h"

class DemoDialog : public Dialog {
 public:
  explicit DemoDialog(HWND calculatorWindow);

  LRESULT handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
  // Plays the step numbered step, then counts it.
  void nextStep();

  HWND textControl = 0;
  int16_t step = 0;
  HWND calculatorWindow;
  HWND dialogWindow = 0;

  // One thing a step does; a step is a short list of them (DemoDialog.cpp).
  struct Action;

 private:
  void perform(const Action& action);
  void wait(bool orReturn);
  void openMenu(const char* keys);
  void sendUnlocked(const Action& action);
  void selectTapeLines();
};
