// The command dispatch of the main window and the setters of the display settings.
#include "calculator/engine/AddingMachineEngine.h"
#include "calculator/engine/CalculatorEngine.h"
#include "calculator/engine/RpnEngine.h"
#include "calculator/shell/CalculatorWindow.h"
#include "calculator/shell/Commands.h"
#include "calculator/shell/ShellState.h"
#include "calculator/tape/LineList.h"
#include "calculator/tape/TapeClipboard.h"
#include "framework/Help.h"

namespace {

void check(HMENU menu, UINT id, bool checked) {
  if (menu) CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// The popup of menu (at any depth) whose items include id, or 0.
HMENU popupHolding(HMENU menu, UINT id) {
  const int count = menu ? GetMenuItemCount(menu) : 0;
  for (int position = 0; position < count; ++position) {
    if (GetMenuItemID(menu, position) == id) return menu;
    if (HMENU sub = GetSubMenu(menu, position)) {
      if (HMENU found = popupHolding(sub, id)) return found;
    }
  }
  return 0;
}

bool isKnownUnit(int16_t id) {
  return id == menu_id::UNIT_DECIMAL || (id >= static_cast<int16_t>(menu_id::UNIT_SECONDS) &&
                                         id <= static_cast<int16_t>(menu_id::UNIT_YEARS));
}

}  // namespace

int16_t CalculatorWindow::command(uint16_t id, uint16_t low, uint16_t high) {
  if (id == LOCK_COMMAND) {
    shell::commandLock = static_cast<int16_t>(low);
    return 1;
  }
  if (shell::commandLock) return 1;

  switch (id) {
    case KEY_COMMAND:
      pressKey(static_cast<int16_t>(low));
      break;
    case FOCUS_COMMAND:
      SetFocus(shell::mainWindow);
      break;
    case menu_id::FILE_NEW:
    case menu_id::FILE_OPEN:
    case menu_id::FILE_CLEAR:
    case menu_id::FILE_SAVE:
    case menu_id::FILE_SAVE_AS:
      tape_.fileCommand(static_cast<int16_t>(id));
      break;
    case menu_id::FILE_PRINT:
      printTape();
      break;
    case menu_id::FILE_RESERVED:
      break;
    case menu_id::FILE_EXIT:
      handleMessage(WM_CLOSE, 0, 0);
      break;
    case menu_id::ALWAYS_ON_TOP:
      setAlwaysOnTop(alwaysOnTop_ ? 0 : 1);
      break;
    case menu_id::NEGATIVES_RED:
      setRedNegatives(shell::redNegatives ? 0 : 1);
      break;
    case menu_id::SAVE_SETTINGS:
      saveSettings();
      break;
    case menu_id::CUT:
    case menu_id::COPY:
    case menu_id::COPY_NUMBERS:
    case menu_id::COPY_ENTRY:
    case menu_id::PASTE:
    case menu_id::PASTE_NUMBERS:
    case menu_id::USE_PASTE:
      clipboardCommand(id);
      break;
    case menu_id::DELETE_LINES:
      tape_.deleteSelected();
      break;
    case menu_id::NEW_LINE:
      pressKey(10);
      break;
    case menu_id::SELECT_ALL:
      tape_.selectLines(static_cast<int16_t>(menu_id::SELECT_ALL));
      break;
    case 91:
    case 92:
    case 93:
    case 94:
    case 95:
    case 96:
      showHelpTopic(id);
      break;
    case menu_id::ABOUT:
      showAbout();
      break;
    case menu_id::TAPE:
      if (tape_.configure()) layout(SW_SHOW, 0);
      break;
    case menu_id::STATISTICS:
    case menu_id::MEMORY:
    case menu_id::FINANCE:
    case menu_id::FUNCTIONS:
    case menu_id::TRIGONOMETRY:
    case menu_id::NUMBER_PAD:
      if (Component* component = componentForMenu(id)) component->toggleVisible();
      layout(SW_SHOW, 0);
      break;
    case menu_id::UNIT_DECIMAL:
    case 2421:
    case 2422:
    case 2423:
    case 2424:
    case 2425:
      setUnits(static_cast<int16_t>(id));
      break;
    case 251:
    case 252:
    case 253:
    case 254:
    case 255:
    case 256:
      setDecimals(static_cast<int16_t>(id - 252));
      break;
    case menu_id::AUTO_INSERT:
      entryLine_.toggleAutoDecimal();
      break;
    case menu_id::SYNTAX_CALCULATOR:
    case menu_id::SYNTAX_ADDING_MACHINE:
    case menu_id::SYNTAX_RPN:
      setSyntax(static_cast<int16_t>(id));
      break;
    case menu_id::CLEAR_ENTRY:
      numberPadBar_.flashButton(12);
      pressKey(12);
      break;
    case trig_key::SIN:
    case trig_key::COS:
    case trig_key::TAN:
    case trig_key::PI:
    case trig_key::LN:
      trigBar_.flashButton(static_cast<int16_t>(id));
      pressKey(static_cast<int16_t>(id));
      break;
    case trig_key::DEGREES:
    case trig_key::RADIANS:
    case trig_key::INVERSE:
    case trig_key::HYPERBOLIC:
      trigBar_.flashButton(static_cast<int16_t>(id));
      break;
    default:
      if (high != LBN_DBLCLK) return 0;
      recallSelectedLine();
      break;
  }
  return 1;
}

void CalculatorWindow::pressKey(int16_t key) {
  if (engine_) engine_->pressKey(key);
}

void CalculatorWindow::recallSelectedLine() {
  LineList selected;
  if (tape_.selectedLines(selected) > 0 && engine_) {
    if (const TapeLine* first = selected.select(0)) engine_->recallLine(*first);
  }
}

Component* CalculatorWindow::componentForMenu(uint16_t id) {
  switch (id) {
    case menu_id::STATISTICS:
      return &statisticsBar_;
    case menu_id::MEMORY:
      return &memoryBar_;
    case menu_id::FINANCE:
      return &financeBar_;
    case menu_id::FUNCTIONS:
      return &functionsBar_;
    case menu_id::TRIGONOMETRY:
      return &trigBar_;
    case menu_id::NUMBER_PAD:
      return &numberPadBar_;
    default:
      return nullptr;
  }
}

void CalculatorWindow::clipboardCommand(uint16_t id) {
  switch (id) {
    case menu_id::CUT:
      copyToClipboard(static_cast<int16_t>(menu_id::COPY), tape_, entryLine_);
      updatePasteItems();
      tape_.deleteSelected();
      break;
    case menu_id::COPY:
    case menu_id::COPY_NUMBERS:
    case menu_id::COPY_ENTRY:
      copyToClipboard(static_cast<int16_t>(id), tape_, entryLine_);
      updatePasteItems();
      break;
    default:
      if (engine_) pasteFromClipboard(static_cast<int16_t>(id), *engine_);
      break;
  }
}

void CalculatorWindow::printTape() {
  tape_.fileCommand(static_cast<int16_t>(menu_id::FILE_PRINT));
}

void CalculatorWindow::showHelpTopic(uint16_t context) {
  showHelp(shell::mainWindow, context);
}

void CalculatorWindow::setDecimals(int16_t value) {
  if (value == 100) value = -1;
  // Hand-edited values beyond the menu's range would put the check mark on an unrelated item.
  if (value < -1) value = -1;
  if (value > 4) value = 4;
  check(shell::menuBar, static_cast<UINT>(shell::decimals + 252), false);
  check(shell::menuBar, static_cast<UINT>(value + 252), true);
  shell::decimals = value;
  tape_.refreshTexts();
  entryLine_.setValue(entryLine_.value(), 1);
}

void CalculatorWindow::setRedNegatives(int16_t flag) {
  shell::redNegatives = flag ? 1 : 0;
  tape_.refreshTexts();
  check(shell::menuBar, menu_id::NEGATIVES_RED, flag != 0);
}

void CalculatorWindow::setAlwaysOnTop(int16_t flag) {
  const DWORD version = GetVersion();
  const int major = LOBYTE(LOWORD(version));
  const int minor = HIBYTE(LOWORD(version));
  // Topmost windows came with 3.10; any later major version has them too.
  if (major > 3 || (major == 3 && minor >= 10)) {
    alwaysOnTop_ = flag ? 1 : 0;
    SetWindowPos(shell::mainWindow, alwaysOnTop_ ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE);
    check(shell::menuBar, menu_id::ALWAYS_ON_TOP, alwaysOnTop_ != 0);
    check(systemMenu_, menu_id::ALWAYS_ON_TOP, alwaysOnTop_ != 0);
  } else {
    alwaysOnTop_ = 0;
    if (shell::menuBar) EnableMenuItem(shell::menuBar, menu_id::ALWAYS_ON_TOP, MF_BYCOMMAND | MF_GRAYED);
    if (systemMenu_) EnableMenuItem(systemMenu_, menu_id::ALWAYS_ON_TOP, MF_BYCOMMAND | MF_GRAYED);
  }
}

void CalculatorWindow::setSyntax(int16_t id) {
  // An id written by hand outside the three syntaxes gives the calculator syntax, and the
  // check mark goes with it.
  if (id != static_cast<int16_t>(menu_id::SYNTAX_ADDING_MACHINE) &&
      id != static_cast<int16_t>(menu_id::SYNTAX_RPN))
    id = static_cast<int16_t>(menu_id::SYNTAX_CALCULATOR);
  check(shell::menuBar, static_cast<UINT>(shell::syntax), false);
  check(shell::menuBar, static_cast<UINT>(id), true);
  engine_.reset();
  shell::syntax = id;
  switch (id) {
    case menu_id::SYNTAX_ADDING_MACHINE:
      engine_ = std::make_unique<AddingMachineEngine>(tape_, memoryBar_, entryLine_, trigBar_);
      break;
    case menu_id::SYNTAX_RPN:
      engine_ = std::make_unique<RpnEngine>(tape_, memoryBar_, entryLine_, trigBar_);
      break;
    default:
      engine_ = std::make_unique<CalculatorEngine>(tape_, memoryBar_, entryLine_, trigBar_);
      break;
  }
  tape_.refreshTexts();
}

void CalculatorWindow::checkUnitClass(int16_t unitClassId, bool checked) {
  if (unitClassId == static_cast<int16_t>(menu_id::UNIT_DECIMAL)) {
    check(shell::menuBar, menu_id::UNIT_DECIMAL, checked);
    return;
  }
  // The time class has no command of its own: its mark is on the popup that holds the units.
  HMENU units = popupHolding(shell::menuBar, menu_id::UNIT_DECIMAL);
  HMENU time = popupHolding(shell::menuBar, menu_id::UNIT_SECONDS);
  if (!units || !time) return;
  const int count = GetMenuItemCount(units);
  for (int position = 0; position < count; ++position) {
    if (GetSubMenu(units, position) == time)
      CheckMenuItem(units, static_cast<UINT>(position),
                    MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
  }
}

void CalculatorWindow::setUnits(int16_t id) {
  // An unknown unit would bind the entry line to no format; it means the plain decimal unit.
  if (!isKnownUnit(id)) id = static_cast<int16_t>(menu_id::UNIT_DECIMAL);
  check(shell::menuBar, static_cast<UINT>(shell::currentUnit), false);
  checkUnitClass(shell::currentUnitClass, false);
  shell::currentUnit = id;
  shell::currentUnitClass = unitClass(id);
  const double x = entryLine_.valueInCurrentUnit();
  entryLine_.number().setUnit(id);
  entryLine_.setValue(x, 1);
  check(shell::menuBar, static_cast<UINT>(id), true);
  checkUnitClass(shell::currentUnitClass, true);
}
