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

// Does nothing without a menu, so the setters can run before one exists. MF_BYCOMMAND finds the
// item in nested popups too.
void check(HMENU menu, UINT id, bool checked) {
  if (menu) CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// The popup of menu (at any depth) whose items include id, or 0.
HMENU popupHolding(HMENU menu, UINT id) {
  const int count = menu ? GetMenuItemCount(menu) : 0;
  for (int position = 0; position < count; ++position) {
    // GetMenuItemID gives -1 for an entry that opens a popup, so such entries are searched through
    // GetSubMenu instead. The result is the innermost popup: UNIT_SECONDS leads to Time,
    // DECIMAL_UNIT to Units.
    if (GetMenuItemID(menu, position) == id) return menu;
    if (HMENU sub = GetSubMenu(menu, position)) {
      if (HMENU found = popupHolding(sub, id)) return found;
    }
  }
  return 0;
}

// The range test relies on the time units having consecutive ids.
bool isKnownUnit(int16_t id) {
  return id == DECIMAL_UNIT || (id >= UNIT_SECONDS && id <= UNIT_YEARS);
}

}  // namespace

// Returns the row whose range holds id, or null when no row does. The table is static, so the
// pointer stays valid after the return.
const CalculatorWindow::CommandRow* CalculatorWindow::findCommand(uint16_t id) {
  using W = CalculatorWindow;
  // Each row gives the first and last id it serves, both included, and the code to run. A range
  // row depends on the order of the ids in Commands.h: a new id placed inside a range is caught by
  // that row. The first match wins, so overlapping rows would be decided by their order.
  static constexpr CommandRow table[] = {
      {KEY_COMMAND, KEY_COMMAND, [](W& w, uint16_t, uint16_t low) { w.pressKey(static_cast<int16_t>(low)); }},
      {FOCUS_COMMAND, FOCUS_COMMAND, [](W&, uint16_t, uint16_t) { SetFocus(shell::mainWindow); }},
      {menu_id::FILE_NEW, menu_id::FILE_SAVE_AS,
       [](W& w, uint16_t id, uint16_t) { w.tape_.fileCommand(static_cast<int16_t>(id)); }},
      {menu_id::FILE_PRINT, menu_id::FILE_PRINT, [](W& w, uint16_t, uint16_t) { w.printTape(); }},
      {menu_id::FILE_RESERVED, menu_id::FILE_RESERVED, [](W&, uint16_t, uint16_t) {}},
      {menu_id::FILE_EXIT, menu_id::FILE_EXIT,
       [](W& w, uint16_t, uint16_t) { w.handleMessage(WM_CLOSE, 0, 0); }},
      {menu_id::ALWAYS_ON_TOP, menu_id::ALWAYS_ON_TOP,
       [](W& w, uint16_t, uint16_t) { w.setAlwaysOnTop(w.alwaysOnTop_ ? 0 : 1); }},
      {menu_id::NEGATIVES_RED, menu_id::NEGATIVES_RED,
       [](W& w, uint16_t, uint16_t) { w.setRedNegatives(shell::redNegatives ? 0 : 1); }},
      {menu_id::SAVE_SETTINGS, menu_id::SAVE_SETTINGS, [](W& w, uint16_t, uint16_t) { w.saveSettings(); }},
      {menu_id::CUT, menu_id::PASTE, [](W& w, uint16_t id, uint16_t) { w.clipboardCommand(id); }},
      {menu_id::COPY_NUMBERS, menu_id::USE_PASTE,
       [](W& w, uint16_t id, uint16_t) { w.clipboardCommand(id); }},
      {menu_id::DELETE_LINES, menu_id::DELETE_LINES,
       [](W& w, uint16_t, uint16_t) { w.tape_.deleteSelected(); }},
      {menu_id::NEW_LINE, menu_id::NEW_LINE,
       [](W& w, uint16_t, uint16_t) { w.pressKey(key_code::NEW_LINE); }},
      {menu_id::SELECT_ALL, menu_id::SELECT_ALL,
       [](W& w, uint16_t, uint16_t) { w.tape_.selectLines(static_cast<int16_t>(menu_id::SELECT_ALL)); }},
      {menu_id::HELP_INDEX_CONTEXT, menu_id::HELP_KEYBOARD,
       [](W& w, uint16_t id, uint16_t) { w.showHelpTopic(id); }},
      {menu_id::ABOUT, menu_id::ABOUT, [](W& w, uint16_t, uint16_t) { w.showAbout(); }},
      {menu_id::TAPE, menu_id::TAPE,
       [](W& w, uint16_t, uint16_t) {
         if (w.tape_.configure()) w.layout(SW_SHOW, 0);
       }},
      {menu_id::STATISTICS, menu_id::NUMBER_PAD,
       [](W& w, uint16_t id, uint16_t) {
         // Every id in this row's range that has a bar needs a case in componentForMenu; for
         // others the toggle is skipped and only the layout runs.
         if (Component* component = w.componentForMenu(id)) component->toggleVisible();
         w.layout(SW_SHOW, 0);
       }},
      {DECIMAL_UNIT, DECIMAL_UNIT, [](W& w, uint16_t id, uint16_t) { w.setUnits(static_cast<int16_t>(id)); }},
      {UNIT_SECONDS, UNIT_YEARS, [](W& w, uint16_t id, uint16_t) { w.setUnits(static_cast<int16_t>(id)); }},
      {menu_id::DECIMALS_AS_NEEDED, menu_id::DECIMALS_4,
       [](W& w, uint16_t id, uint16_t) { w.setDecimals(static_cast<int16_t>(id - menu_id::DECIMALS_0)); }},
      {menu_id::AUTO_INSERT, menu_id::AUTO_INSERT,
       [](W& w, uint16_t, uint16_t) { w.entryLine_.toggleAutoDecimal(); }},
      {menu_id::SYNTAX_CALCULATOR, menu_id::SYNTAX_RPN,
       [](W& w, uint16_t id, uint16_t) { w.setSyntax(static_cast<int16_t>(id)); }},
      {menu_id::CLEAR_ENTRY, menu_id::CLEAR_ENTRY,
       [](W& w, uint16_t, uint16_t) {
         // The flash is feedback only and its result is ignored: the key is pressed even when the
         // number pad has no dialog.
         w.numberPadBar_.flashButton(key_code::CLEAR_ENTRY);
         w.pressKey(key_code::CLEAR_ENTRY);
       }},
      // The keys of the trigonometry bar typed as accelerators: the modifiers and the angle mode
      // only flash their button, which toggles them.
      {trig_key::SIN, trig_key::TAN,
       [](W& w, uint16_t id, uint16_t) {
         w.trigBar_.flashButton(static_cast<int16_t>(id));
         w.pressKey(static_cast<int16_t>(id));
       }},
      {trig_key::DEGREES, trig_key::RADIANS,
       [](W& w, uint16_t id, uint16_t) { w.trigBar_.flashButton(static_cast<int16_t>(id)); }},
      {trig_key::PI, trig_key::LN,
       [](W& w, uint16_t id, uint16_t) {
         w.trigBar_.flashButton(static_cast<int16_t>(id));
         w.pressKey(static_cast<int16_t>(id));
       }},
      {trig_key::INVERSE, trig_key::HYPERBOLIC,
       [](W& w, uint16_t id, uint16_t) { w.trigBar_.flashButton(static_cast<int16_t>(id)); }},
  };
  for (const CommandRow& row : table)
    if (id >= row.first && id <= row.last) return &row;
  return nullptr;
}

// Returns 1 when the command is used up and 0 when it is left to the default handling.
int16_t CalculatorWindow::command(uint16_t id, uint16_t low, uint16_t high) {
  // Tested before the lock itself, since otherwise a locked window could never be unlocked. A
  // nonzero low word locks, 0 unlocks.
  if (id == LOCK_COMMAND) {
    shell::commandLock = static_cast<int16_t>(low);
    return 1;
  }
  // While locked, commands are swallowed: they count as handled but run nothing.
  if (shell::commandLock) return 1;
  if (const CommandRow* row = findCommand(id)) {
    row->run(*this, id, low);
    return 1;
  }
  // A double click on a tape line recalls it; everything else belongs to DefWindowProc.
  if (high != LBN_DBLCLK) return 0;
  recallSelectedLine();
  return 1;
}

void CalculatorWindow::pressKey(int16_t key) {
  // Without an engine the key is dropped; setSyntax leaves engine_ empty for a moment while it
  // changes engines.
  if (engine_) engine_->pressKey(key);
}

// With several lines selected, just the first of them is recalled.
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
      // Cut is a copy followed by a delete, in that order, because the copy needs the selected
      // lines still on the tape. COPY is passed so that the clipboard gets the same content as
      // from the Copy command.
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
      // The paste commands land here: PASTE, PASTE_NUMBERS and USE_PASTE. They go to the engine,
      // not straight to the tape, and do nothing without one.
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
  // 100 is a second way to say "as needed" and must be mapped before the upper limit applies, or
  // it would become 4. So 100 and -5 both end as -1, 2 stays 2 and 7 becomes 4.
  if (value == 100) value = -1;
  // Hand-edited values beyond the menu's range would put the check mark on an unrelated item.
  if (value < -1) value = -1;
  if (value > 4) value = 4;
  // The item id is computed, so DECIMALS_AS_NEEDED must lie directly below DECIMALS_0 and the
  // other counts directly above it. The old mark is cleared through shell::decimals, which
  // therefore may change only afterwards.
  check(shell::menuBar, static_cast<UINT>(menu_id::DECIMALS_0 + shell::decimals), false);
  check(shell::menuBar, static_cast<UINT>(menu_id::DECIMALS_0 + value), true);
  shell::decimals = value;
  tape_.refreshTexts();
  entryLine_.setValue(entryLine_.value(), 1);
}

void CalculatorWindow::setRedNegatives(int16_t flag) {
  // Stored before the tape refreshes its texts, so that the refresh can already see the new
  // setting.
  shell::redNegatives = flag ? 1 : 0;
  tape_.refreshTexts();
  check(shell::menuBar, menu_id::NEGATIVES_RED, flag != 0);
}

void CalculatorWindow::setAlwaysOnTop(int16_t flag) {
  const DWORD version = GetVersion();
  // The low word holds the major version in its low byte and the minor in its high byte: 3.10
  // arrives as 0x0A03, giving 3 and 10.
  const int major = LOBYTE(LOWORD(version));
  const int minor = HIBYTE(LOWORD(version));
  // Topmost windows came with 3.10; any later major version has them too.
  if (major > 3 || (major == 3 && minor >= 10)) {
    alwaysOnTop_ = flag ? 1 : 0;
    // The zero position and size are ignored because of SWP_NOSIZE and SWP_NOMOVE; only the
    // stacking order changes.
    SetWindowPos(shell::mainWindow, alwaysOnTop_ ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE);
    check(shell::menuBar, menu_id::ALWAYS_ON_TOP, alwaysOnTop_ != 0);
    check(systemMenu_, menu_id::ALWAYS_ON_TOP, alwaysOnTop_ != 0);
  } else {
    // An older system forces the setting off whatever was asked for, and grays the item in both
    // menus.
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
  // Clears the mark of the old syntax, so it has to run before shell::syntax is overwritten.
  check(shell::menuBar, static_cast<UINT>(shell::syntax), false);
  check(shell::menuBar, static_cast<UINT>(id), true);
  // The old engine is destroyed before the new one is built. Assigning alone would construct the
  // new engine while the old one still held the same tape, memory bar and entry line.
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

// Sets or clears the mark of a whole unit class. For the decimal class that is the Decimal item
// itself.
void CalculatorWindow::checkUnitClass(int16_t unitClassId, bool checked) {
  if (unitClassId == DECIMAL_UNIT) {
    check(shell::menuBar, DECIMAL_UNIT, checked);
    return;
  }
  // The time class has no command of its own: its mark is on the popup that holds the units.
  HMENU units = popupHolding(shell::menuBar, DECIMAL_UNIT);
  HMENU time = popupHolding(shell::menuBar, UNIT_SECONDS);
  if (!units || !time) return;
  const int count = GetMenuItemCount(units);
  for (int position = 0; position < count; ++position) {
    // A popup entry has no id to search for, so it is recognised by its submenu handle and marked
    // by position. In mainMenu Units holds Decimal at 0 and Time at 1, so position 1 gets the
    // mark.
    if (GetSubMenu(units, position) == time)
      CheckMenuItem(units, static_cast<UINT>(position),
                    MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
  }
}

void CalculatorWindow::setUnits(int16_t id) {
  // An unknown unit would bind the entry line to no format; it means the plain decimal unit.
  if (!isKnownUnit(id)) id = DECIMAL_UNIT;
  // Both old marks are cleared through the shell values, which must still name the old unit at
  // this point.
  check(shell::menuBar, static_cast<UINT>(shell::currentUnit), false);
  checkUnitClass(shell::currentUnitClass, false);
  shell::currentUnit = id;
  shell::currentUnitClass = unitClass(id);
  // Keep this order: x is read once shell::currentUnit names the new unit but before the number
  // itself is given it, and is then written back.
  const double x = entryLine_.valueInCurrentUnit();
  entryLine_.number().setUnit(id);
  entryLine_.setValue(x, 1);
  // A time unit ends up with two marks, on its own item and on the Time popup; for the decimal
  // unit both calls mark the same item.
  check(shell::menuBar, static_cast<UINT>(id), true);
  checkUnitClass(shell::currentUnitClass, true);
}
