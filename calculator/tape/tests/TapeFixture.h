// A tape inside a real main window on the headless display, with a fresh root, the tape's menu
// items and its dialog templates: the tests see the list box, the menu and the message boxes as
// the user would.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calculator/engine/EngineState.h"
#include "calculator/shell/Commands.h"
#include "calculator/shell/ShellState.h"
#include "calculator/tape/Tape.h"
#include "calculator/tape/TapeState.h"
#include "calculator/tape/TapeTemplates.h"
#include "framework/StartValues.h"
#include "platform/gdi/DeviceContext.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"
#include "windows.h"

namespace tapetest {

// What one line looks like as drawn: the value text, the operator column and whether it is red.
struct DrawnLine {
  std::string text;
  std::string column;
  bool red = false;
  bool operator==(const DrawnLine&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const DrawnLine& line) {
  return out << '"' << line.text << "\" \"" << line.column << '"' << (line.red ? " red" : "");
}

// The host window forwards the list box's owner-draw messages to the tape under test and keeps
// the internal commands it receives.
inline Tape* hostedTape = nullptr;
inline std::vector<WPARAM> hostCommands;

inline LRESULT hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
      if (hostedTape) hostedTape->ownerDraw(message, lParam);
      return 1;
    case WM_COMMAND:
      hostCommands.push_back(wParam);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

class TapeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    display = &platform::installFreshHeadlessDisplay();
    shell::resetState();
    tape::resetState();
    engine::resetState();
    startFramework(1, 0);
    static const RESOURCETABLE table = {tapeDialogs, tapeDialogCount, nullptr, 0, nullptr, 0, nullptr, 0};
    RegisterResources(&table);

    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = hostProcedure;
    windowClass.hInstance = instanceHandle;
    windowClass.lpszClassName = "TapeTestHost";
    RegisterClass(&windowClass);
    menu = CreateMenu();
    HMENU edit = CreatePopupMenu();
    for (UINT id : {menu_id::CUT, menu_id::COPY, menu_id::DELETE_LINES, menu_id::COPY_NUMBERS})
      AppendMenu(edit, MF_STRING | MF_GRAYED, id, "item");
    HMENU components = CreatePopupMenu();
    AppendMenu(components, MF_STRING, menu_id::TAPE, "&Tape...");
    AppendMenu(menu, MF_POPUP, static_cast<UINT_PTR>(edit), "&Edit");
    AppendMenu(menu, MF_POPUP, static_cast<UINT_PTR>(components), "&Configure");
    shell::mainWindow =
        CreateWindow("TapeTestHost", "Maevo's Sumora", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 15, 15, 400,
                     400, 0, menu, instanceHandle, nullptr);
    ASSERT_NE(shell::mainWindow, 0u);
    shell::menuBar = GetMenu(shell::mainWindow);
    ShowWindow(shell::mainWindow, SW_SHOW);

    tape = std::make_unique<Tape>();
    hostedTape = tape.get();
    hostCommands.clear();
  }

  void TearDown() override {
    if (tape) tape->destroy();
    hostedTape = nullptr;
    tape.reset();
    if (shell::mainWindow) DestroyWindow(shell::mainWindow);
    shell::resetState();
  }

  // Shows the tape as the layout does: visible, with its list box at the top.
  void showTape(int16_t visibleLines = 5) {
    tape->setVisibleLines(visibleLines);
    tape->setVisible(true);
    ASSERT_NE(tape->create(static_cast<int16_t>(dialogY(4))), 0u);
  }

  void add(double value, int16_t key, char symbol = 0, char prefix = ' ') {
    tape->addLine(std::make_unique<TapeLine>(value, key, symbol, prefix));
  }

  static DrawnLine draw(TapeLine& line, bool erase = false) {
    HDC dc = platform::gdi::createRecordingDC(300, 40);
    const COLORREF normal = GetTextColor(dc);
    RECT rect{0, 0, 200, 16};
    Tape::drawLine(line, dc, rect, 24, erase);
    DrawnLine drawn;
    for (const platform::gdi::TextRun& run : platform::gdi::recordedRuns(dc)) {
      if (run.text.empty()) continue;
      if ((run.align & TA_CENTER) == TA_CENTER) {
        drawn.column = run.text;
      } else {
        drawn.text = run.text;
        drawn.red = run.colour == RGB(255, 0, 0);
      }
    }
    EXPECT_EQ(GetTextColor(dc), normal) << "drawLine leaves the text colour as it found it";
    platform::gdi::destroyDeviceContext(dc);
    return drawn;
  }

  HWND list() const { return tape->handle(); }
  LRESULT listCount() const { return SendMessage(list(), LB_GETCOUNT, 0, 0); }

  // The tape as the list box shows it, item by item, oldest first.
  std::vector<DrawnLine> shown() const {
    std::vector<DrawnLine> lines;
    const LRESULT count = listCount();
    for (LRESULT i = 0; i < count; ++i) {
      TapeLine* line = nullptr;
      SendMessage(list(), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&line));
      EXPECT_NE(line, nullptr);
      if (line) lines.push_back(draw(*line));
    }
    return lines;
  }

  // The tape's own lines, drawn the same way.
  std::vector<DrawnLine> kept() const {
    std::vector<DrawnLine> lines;
    for (const LineNode* node = tape->lines().firstNode(); node; node = node->next)
      lines.push_back(draw(*node->item));
    return lines;
  }

  bool itemEnabled(UINT id) const {
    return (GetMenuState(shell::menuBar, id, MF_BYCOMMAND) & MF_GRAYED) == 0;
  }
  bool selectionItemsEnabled() const {
    const bool cut = itemEnabled(menu_id::CUT);
    EXPECT_EQ(itemEnabled(menu_id::COPY), cut);
    EXPECT_EQ(itemEnabled(menu_id::DELETE_LINES), cut);
    EXPECT_EQ(itemEnabled(menu_id::COPY_NUMBERS), cut);
    return cut;
  }
  bool tapeChecked() const {
    return (GetMenuState(shell::menuBar, menu_id::TAPE, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }

  std::string linuxPath(const std::string& underDriveC) const { return root + "/drive_c/" + underDriveC; }

  FreshRoot fresh_;
  std::string root = fresh_.path();
  platform::HeadlessDisplay* display = nullptr;
  HMENU menu = 0;
  std::unique_ptr<Tape> tape;
};

// The file-name dialogs the next operation will show, answered in order by typing (or keeping
// the proposed name) and pressing Enter or Esc, and what each dialog showed.
struct FileDialogAnswer {
  const char* typed;  // null: keep what the dialog proposes
  bool ok;
};
struct FileDialogSeen {
  std::string caption;
  std::string proposed;
};
inline std::vector<FileDialogAnswer> fileDialogAnswers;
inline std::vector<FileDialogSeen> fileDialogsSeen;
inline HWND lastAnsweredDialog = 0;
inline platform::HeadlessDisplay* answeringDisplay = nullptr;

inline void answerFileDialog(HWND, UINT, UINT id, DWORD) {
  HWND dialog = GetActiveWindow();
  if (!dialog || dialog == lastAnsweredDialog || !GetDlgItem(dialog, 101)) return;
  if (fileDialogAnswers.empty()) {
    KillTimer(0, id);
    return;
  }
  lastAnsweredDialog = dialog;
  const FileDialogAnswer answer = fileDialogAnswers.front();
  fileDialogAnswers.erase(fileDialogAnswers.begin());
  char text[256] = "";
  GetWindowText(dialog, text, sizeof text);
  FileDialogSeen seen{text, ""};
  GetDlgItemText(dialog, 101, text, sizeof text);
  seen.proposed = text;
  fileDialogsSeen.push_back(seen);
  if (answer.typed) {
    SetDlgItemText(dialog, 101, "");
    SetFocus(GetDlgItem(dialog, 101));
    for (const char* c = answer.typed; *c; ++c) answeringDisplay->feedChar(dialog, static_cast<BYTE>(*c));
  }
  if (answer.ok)
    answeringDisplay->feedKeystroke(dialog, VK_RETURN, '\r');
  else
    answeringDisplay->feedKeystroke(dialog, VK_ESCAPE, 27);
}

inline void expectFileDialogs(platform::HeadlessDisplay& display, std::vector<FileDialogAnswer> answers) {
  answeringDisplay = &display;
  fileDialogAnswers = std::move(answers);
  fileDialogsSeen.clear();
  lastAnsweredDialog = 0;
  SetTimer(0, 0, 10, answerFileDialog);
}

// Steps run one per timer tick inside the next modal dialog (keys fed in one step arrive before
// the next), for dialogs that need more than a name and Enter.
inline std::vector<std::function<void(HWND)>> dialogSteps;

inline void runDialogStep(HWND, UINT, UINT id, DWORD) {
  HWND dialog = GetActiveWindow();
  if (!dialog || !GetDlgItem(dialog, 101)) return;
  if (dialogSteps.empty()) {
    KillTimer(0, id);
    return;
  }
  auto step = dialogSteps.front();
  dialogSteps.erase(dialogSteps.begin());
  step(dialog);
}

inline void expectDialogSteps(std::vector<std::function<void(HWND)>> steps) {
  dialogSteps = std::move(steps);
  SetTimer(0, 0, 10, runDialogStep);
}

inline DrawnLine line(const char* text, const char* column, bool red = false) {
  return {text, column, red};
}
inline const DrawnLine blank{};

}  // namespace tapetest
