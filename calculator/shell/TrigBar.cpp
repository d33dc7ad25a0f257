#include "calculator/shell/TrigBar.h"

#include "calculator/shell/Commands.h"
#include "calculator/shell/ShellState.h"

TrigBar::TrigBar() : Bar("Trig", 216, "TRIGBAR", 23) {}

int16_t TrigBar::takeInverse() {
  int16_t wasInverse = inverse;
  clearModifiers(trig_key::INVERSE);
  return wasInverse;
}

void TrigBar::clearModifiers(int16_t which) {
  if (inverse && (which == 0 || which == trig_key::INVERSE)) {
    if (dialog()) CheckDlgButton(dialog(), trig_key::INVERSE, 0);
    inverse = 0;
  }
  if (hyperbolic && (which == 0 || which == trig_key::HYPERBOLIC)) {
    if (dialog()) CheckDlgButton(dialog(), trig_key::HYPERBOLIC, 0);
    hyperbolic = 0;
  }
}

// The four state controls never reach the engine; the other buttons send their key codes.
LRESULT TrigBar::handleBarMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    const int16_t id = static_cast<int16_t>(LOWORD(wParam));
    switch (id) {
      case trig_key::DEGREES:
      case trig_key::RADIANS:
        angleMode = id;
        if (dialog()) CheckRadioButton(dialog(), trig_key::DEGREES, trig_key::RADIANS, id);
        SetFocus(shell::mainWindow);
        return 1;
      case trig_key::INVERSE:
        inverse = inverse ? 0 : 1;
        if (dialog()) CheckDlgButton(dialog(), trig_key::INVERSE, static_cast<UINT>(inverse));
        SetFocus(shell::mainWindow);
        return 1;
      case trig_key::HYPERBOLIC:
        hyperbolic = hyperbolic ? 0 : 1;
        if (dialog()) CheckDlgButton(dialog(), trig_key::HYPERBOLIC, static_cast<UINT>(hyperbolic));
        SetFocus(shell::mainWindow);
        return 1;
      default:
        break;
    }
  }
  return Bar::handleBarMessage(message, wParam, lParam);
}

// The state keys change the state even while the bar is hidden, so the accelerators work
// without the bar on the screen.
int16_t TrigBar::flashButton(int16_t code) {
  switch (code) {
    case trig_key::DEGREES:
    case trig_key::RADIANS:
    case trig_key::INVERSE:
    case trig_key::HYPERBOLIC:
      return handleBarMessage(WM_COMMAND, static_cast<WPARAM>(code), 0) == 1 ? 1 : 0;
    default:
      return Bar::flashButton(code);
  }
}

// A bar shown again shows the stored modifiers, not the template's unchecked boxes.
void TrigBar::afterCreate() {
  CheckRadioButton(dialog(), trig_key::DEGREES, trig_key::RADIANS, angleMode);
  CheckDlgButton(dialog(), trig_key::INVERSE, static_cast<UINT>(inverse));
  CheckDlgButton(dialog(), trig_key::HYPERBOLIC, static_cast<UINT>(hyperbolic));
}
