// The calculator's main window: owns the engine of the current syntax and every component it
// stacks (tape, bars, entry line), lays them out, turns typed characters into key codes and
// dispatches the menu commands. Does no arithmetic and draws nothing of its own.
#pragma once

#include <cstdint>
#include <memory>

#include "calculator/engine/Engine.h"
#include "calculator/shell/Bar.h"
#include "calculator/shell/EntryLine.h"
#include "calculator/shell/MemoryBar.h"
#include "calculator/shell/NumberPadBar.h"
#include "calculator/shell/TrigBar.h"
#include "calculator/tape/Tape.h"
#include "framework/Window.h"
#include "windows.h"

class CalculatorWindow : public Window {
 public:
  // Fixed frame: the user can change only the height, and there is no maximize box.
  static constexpr DWORD STYLE = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

  CalculatorWindow();
  ~CalculatorWindow();
  CalculatorWindow(const CalculatorWindow&) = delete;
  CalculatorWindow& operator=(const CalculatorWindow&) = delete;

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Registers the class "Sumora" unless a previous instance did; null when that fails.
  LPCSTR className() override;

  // Creates the window at the saved position and applies the saved settings; 0 on failure.
  HWND createMainWindow();
  // Stacks the visible components, sizes the window to them and shows it. A newClientHeight
  // of 0 leaves the tape's number of lines as it is.
  void layout(int showCommand, int16_t newClientHeight);
  // Destroys the engine, the components in reverse order of construction and the window.
  void shutdown();

  // The command dispatch: 1 when handled, 0 when the message belongs to DefWindowProc.
  int16_t command(uint16_t id, uint16_t low, uint16_t high);

  void setDecimals(int16_t value);
  void setSyntax(int16_t id);
  void setUnits(int16_t id);
  void setRedNegatives(int16_t flag);
  void setAlwaysOnTop(int16_t flag);
  // Re-reads the separators from win.ini; with refresh set, re-shows what displays them.
  void refreshInternational(int16_t refresh);
  // Command 29: writes every key of the settings file.
  void saveSettings();
  // The three paste items follow whether the clipboard holds text.
  void updatePasteItems();

  // Typed characters as the engine knows them: Enter is '=', '*' is 'x', and so on.
  static uint16_t mapKey(uint16_t character);

  Engine* engine() { return engine_.get(); }
  EntryLine& entryLine() { return entryLine_; }
  Tape& tape() { return tape_; }
  MemoryBar& memoryBar() { return memoryBar_; }
  NumberPadBar& numberPadBar() { return numberPadBar_; }
  TrigBar& trigBar() { return trigBar_; }
  Bar& financeBar() { return financeBar_; }
  Bar& functionsBar() { return functionsBar_; }
  Bar& statisticsBar() { return statisticsBar_; }
  int16_t alwaysOnTop() const { return alwaysOnTop_; }
  HMENU systemMenu() const { return systemMenu_; }
  int16_t minTrackHeight() const { return minTrackHeight_; }

 private:
  void typeCharacter(uint16_t character);
  void pressKey(int16_t key);
  void showAbout();
  void closeHelp();
  void recallSelectedLine();
  // Owners of commands that live outside the shell.
  void clipboardCommand(uint16_t id);
  void printTape();
  void showHelpTopic(uint16_t context);
  // The component toggled by a Components command, or null.
  Component* componentForMenu(uint16_t id);
  // The popup item that carries the check mark of a unit class (241: the "Decimal" item).
  void checkUnitClass(int16_t unitClassId, bool checked);

  // One row of the command table: the ids first to last, and what they do (low: the low word
  // of lParam).
  struct CommandRow {
    uint16_t first;
    uint16_t last;
    void (*run)(CalculatorWindow& window, uint16_t id, uint16_t low);
  };
  static const CommandRow* findCommand(uint16_t id);

  std::unique_ptr<Engine> engine_;
  EntryLine entryLine_;
  Bar financeBar_;
  Bar functionsBar_;
  Tape tape_;
  MemoryBar memoryBar_;
  NumberPadBar numberPadBar_;
  int16_t alwaysOnTop_ = 0;
  Bar statisticsBar_;
  HMENU systemMenu_ = 0;
  TrigBar trigBar_;
  int16_t minTrackHeight_ = 0;
  // This object made the program's main window, so its end also ends the process-wide handles.
  bool madeMainWindow_ = false;
};
