// The settings file "sumora.ini" as the main window writes it, and the international
// separators it takes from win.ini.
#include "calculator/shell/CalculatorWindow.h"
#include "calculator/shell/ShellState.h"

namespace {

constexpr LPCSTR SETTINGS_FILE = "sumora.ini";
constexpr LPCSTR SECTION = "Sumora";

void writeSetting(LPCSTR key, int value) {
  char text[16];
  wsprintf(text, "%d", value);
  // Write failures are not reported: the settings stay in memory and the next save tries again.
  WritePrivateProfileString(SECTION, key, text, SETTINGS_FILE);
}

}  // namespace

void CalculatorWindow::saveSettings() {
  RECT frame{};
  GetWindowRect(shell::mainWindow, &frame);
  writeSetting("Left", frame.left);
  writeSetting("Top", frame.top);
  writeSetting("OnTop", alwaysOnTop_);
  writeSetting("Syntax", shell::syntax);
  writeSetting("RedNegs", shell::redNegatives);
  writeSetting("Decimals", shell::decimals);
  writeSetting("Units", shell::currentUnit);
  tape_.writeSettings();
  statisticsBar_.writeVisible();
  memoryBar_.writeVisible();
  entryLine_.writeAutoDec();
  financeBar_.writeVisible();
  functionsBar_.writeVisible();
  trigBar_.writeVisible();
  numberPadBar_.writeVisible();
}

void CalculatorWindow::refreshInternational(int16_t refresh) {
  char buffer[80];
  GetProfileString("Intl", "sThousand", ",", buffer, sizeof buffer);
  shell::thousandsSeparator = buffer[0];
  GetProfileString("Intl", "sDecimal", ".", buffer, sizeof buffer);
  shell::decimalCharacter = buffer[0];
  if (!refresh) return;
  tape_.refreshTexts();
  entryLine_.setValue(entryLine_.value(), 1);
  numberPadBar_.setDecimalCaption();
}
