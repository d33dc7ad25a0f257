// Every label of every dialog template shows whole: each template of both programs is laid out
// by the dialog manager at three screen densities, and each one-line label's text is measured in
// the font the dialog gives it against the room its control leaves for text.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "calculator/resources/CalculatorResources.h"
#include "platform/kernel/Resources.h"
#include "platform/user/WindowSystem.h"
#include "testing/FreshDisplay.h"
#include "windows.h"

#ifdef SUMORA_HAVE_INSTALLER_TEMPLATES
#include "installer/resources/InstallerResources.h"
#endif

namespace {

// The dialog templates of one program.
struct ProgramTemplates {
  const char* program;
  const NAMEDDIALOG* dialogs;
  int count;
};

#ifdef SUMORA_HAVE_INSTALLER_TEMPLATES
const NAMEDDIALOG installerDialogs[] = {
    {"MAIN_DLG", &resources::mainDialog},
    {"INSTALL_DLG", &resources::installDialog},
    {"HELP_DLG", &resources::helpDialog},
    {"MONITOR", &resources::monitorDialog},
};
#endif

std::vector<ProgramTemplates> allPrograms() {
  std::vector<ProgramTemplates> programs = {
      {"sumora", resources::calculatorDialogs, resources::calculatorDialogCount},
  };
#ifdef SUMORA_HAVE_INSTALLER_TEMPLATES
  programs.push_back({"install", installerDialogs, static_cast<int>(std::size(installerDialogs))});
#endif
  return programs;
}

BOOL CALLBACK quietDialog(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG;
}

std::string textOf(HWND window) {
  char buffer[256] = {};
  GetWindowText(window, buffer, sizeof buffer);
  return buffer;
}

std::string classOf(HWND window) {
  char buffer[64] = {};
  GetClassName(window, buffer, sizeof buffer);
  return buffer;
}

// What a label shows: an ampersand marks the access letter and takes no room.
std::string shownText(const std::string& text, bool prefixes) {
  if (!prefixes) return text;
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// The room a control leaves for its one-line text, in pixels; -1 for controls whose text is
// not a one-line label (edits, icons, frames, statics tall enough to wrap).
int roomForText(HWND control, int lineHeight) {
  std::string kind = classOf(control);
  DWORD style = static_cast<DWORD>(GetWindowLong(control, GWL_STYLE));
  RECT client;
  GetClientRect(control, &client);
  int width = client.right - client.left;
  int height = client.bottom - client.top;
  if (kind == "Static") {
    DWORD type = style & 0x0F;
    bool text = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP ||
                type == SS_SIMPLE;
    return text && height < 2 * lineHeight ? width : -1;
  }
  if (kind == "Button") {
    DWORD type = style & 0x0F;
    // A check box or radio button keeps its mark and a gap of 4 to the left of the text.
    int mark = 13 * HIWORD(GetDialogBaseUnits()) / 16 + 4;
    switch (type) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
      case BS_3STATE:
      case BS_AUTO3STATE:
        return width - mark;
      case BS_GROUPBOX:
        // The caption interrupts the top line with a little of it on either side.
        return width - 2 * (lineHeight / 2);
      default:
        // A push button's face lies inside its border and bevel.
        return width - 5;
    }
  }
  return -1;
}

// "TEMPLATE control "text": 120 > 108 pixels" for each label that is cut.
std::vector<std::string> cutLabels(const ProgramTemplates& program, const NAMEDDIALOG& named) {
  std::vector<std::string> cut;
  HWND owner = CreateWindow("Static", "", WS_POPUP, 0, 0, 800, 600, 0, 0, 0, nullptr);
  const bool child = (named.dialog->style & WS_CHILD) != 0;
  HWND dialog = CreateDialogIndirect(0, named.dialog, owner, quietDialog);
  if (!dialog) {
    cut.push_back(std::string(program.program) + " " + named.name + ": could not be created");
    DestroyWindow(owner);
    return cut;
  }
  for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    HFONT font = static_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0));
    HDC dc = GetDC(control);
    HGDIOBJ old = font ? SelectObject(dc, font) : 0;
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    DWORD style = static_cast<DWORD>(GetWindowLong(control, GWL_STYLE));
    bool prefixes = classOf(control) != "Static" || !(style & SS_NOPREFIX);
    std::string text = shownText(textOf(control), prefixes);
    int room = roomForText(control, metrics.tmHeight);
    SIZE size{};
    GetTextExtentPoint(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (old) SelectObject(dc, old);
    ReleaseDC(control, dc);
    if (room >= 0 && !text.empty() && size.cx > room) {
      cut.push_back(std::string(program.program) + " " + named.name + " \"" + text +
                    "\": " + std::to_string(size.cx) + " > " + std::to_string(room) + " pixels");
    }
  }
  if (!child) DestroyWindow(dialog);
  DestroyWindow(owner);
  return cut;
}

class DialogLabels : public testing::TestWithParam<int> {};

TEST_P(DialogLabels, EveryOneLineLabelFitsItsControl) {
  platform::installFreshHeadlessDisplay(GetParam());
  platform::resetWindowSystem();
  std::vector<std::string> cut;
  int templates = 0;
  for (const ProgramTemplates& program : allPrograms()) {
    for (int i = 0; i < program.count; ++i, ++templates) {
      for (const std::string& label : cutLabels(program, program.dialogs[i])) cut.push_back(label);
    }
  }
  EXPECT_GE(templates, 9) << "every template of the calculator is laid out";
  std::string report;
  for (const std::string& label : cut) report += "\n  " + label;
  EXPECT_TRUE(cut.empty()) << "labels cut at " << GetParam() << " dpi:" << report;
  platform::resetWindowSystem();
}

INSTANTIATE_TEST_SUITE_P(AtEveryDensity, DialogLabels, testing::Values(96, 144, 192),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "dpi";
                         });

}  // namespace
