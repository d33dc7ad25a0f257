/*
 * Runs the tape configuration dialog on pointers to the tape's own fields. WM_INITDIALOG fills the
 * controls from them, and OK calls accept, which checks the line count before it writes anything.
 * A refused count therefore leaves all three values unchanged and the dialog open, and Cancel
 * closes it without writing.
 */
#include "calculator/tape/TapeConfigDialog.h"

#include "calculator/shell/ShellState.h"
#include "calculator/tape/Tape.h"

namespace {

constexpr int linesEdit = 101;
constexpr int showListBox = 103;
constexpr int firstExitStyleButton = 105;  // 105 + exit style: Save, Ignore, Ask
constexpr int ignoreTapeButton = 106;
constexpr int saveTapeButton = 105;
constexpr int lastExitStyleButton = 107;
constexpr int16_t fewestLines = 1;
constexpr int16_t mostLines = 25;

}  // namespace

LRESULT TapeConfigDialog::handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      handle = dialog;
      CheckRadioButton(dialog, firstExitStyleButton, lastExitStyleButton,
                       firstExitStyleButton + *exitStyleValue_);
      // Going through uint16_t avoids sign extension: -1 would show as 65535, not 4294967295.
      SetDlgItemInt(dialog, linesEdit, static_cast<UINT>(static_cast<uint16_t>(*linesValue_)), FALSE);
      // The line count field starts enabled, so for a hidden list the handler is sent the check
      // box's command, as if it had been clicked, to disable the field.
      if (*visibleValue_)
        CheckDlgButton(dialog, showListBox, 1);
      else
        SendMessage(dialog, WM_COMMAND, showListBox, 0);
      return 1;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (accept()) EndDialog(dialog, IDOK);
          return 1;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return 1;
        case showListBox:
          // An automatic check box has already toggled when its click arrives, so this reads the
          // new state.
          EnableWindow(GetDlgItem(dialog, linesEdit), IsDlgButtonChecked(dialog, showListBox) ? TRUE : FALSE);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

int16_t TapeConfigDialog::accept() {
  // Compared as a signed 16-bit number: an empty or non-numeric field gives 0, and values above
  // 32767 turn negative, so both are refused.
  const auto lines = static_cast<int16_t>(GetDlgItemInt(handle, linesEdit, nullptr, FALSE));
  if (lines > mostLines || lines < fewestLines) {
    MessageBox(handle, "Number lines must be between 1 and 25!", nullptr, MB_ICONEXCLAMATION);
    return 0;
  }
  *linesValue_ = lines;
  *visibleValue_ = IsDlgButtonChecked(handle, showListBox) ? 1 : 0;
  if (IsDlgButtonChecked(handle, ignoreTapeButton))
    *exitStyleValue_ = Tape::IgnoreTape;
  else if (IsDlgButtonChecked(handle, saveTapeButton))
    *exitStyleValue_ = Tape::SaveTape;
  else
    *exitStyleValue_ = Tape::AskAboutSaving;
  return 1;
}

int16_t Tape::configure() {
  TapeConfigDialog dialog(&visible_, &visibleLines_, &exitStyle_);
  if (dialog.run("HIST_CONFIG_DLG", shell::mainWindow) != IDOK) return 0;
  checkMenuItem(visible_ != 0);
  // A hidden list offers no selection to act on, so its menu items are updated as for none.
  if (!visible_) updateSelectionItems(false, true);
  return 1;
}
