// The settings file "sumora.ini" as the main window writes it, and the international
// separators it takes from win.ini.
#include "calculator/shell/CalculatorWindow.h"
#include "calculator/shell/ShellState.h"

namespace {

constexpr LPCSTR SETTINGS_FILE = "sumora.ini";
constexpr LPCSTR SECTION = "Sumora";

bool writeSetting(LPCSTR key, int value) {
  char text[16];
  wsprintf(text, "%d", value);
  return WritePrivateProfileString(SECTION, key, text, SETTINGS_FILE) != 0;
}

}  // namespace

void CalculatorWindow::saveSettings() {
  RECT frame{};
  GetWindowRect(shell::mainWindow, &frame);
  bool written = writeSetting("Left", frame.left);
  written = writeSetting("Top", frame.top) && written;
  written = writeSetting("OnTop", alwaysOnTop_) && written;
  written = writeSetting("Syntax", shell::syntax) && written;
  written = writeSetting("RedNegs", shell::redNegatives) && written;
  written = writeSetting("Decimals", shell::decimals) && written;
  written = writeSetting("Units", shell::currentUnit) && written;
  tape_.writeSettings();
  statisticsBar_.writeVisible();
  memoryBar_.writeVisible();
  entryLine_.writeAutoDec();
  financeBar_.writeVisible();
  functionsBar_.writeVisible();
  trigBar_.writeVisible();
  numberPadBar_.writeVisible();
  // The settings stay in effect either way; the user must know they will not come back.
  if (!written)
    MessageBox(shell::mainWindow, "The settings could not be saved in sumora.ini.", nullptr,
               MB_ICONEXCLAMATION);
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
