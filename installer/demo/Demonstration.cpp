// The guided demonstration: the installed calculator started on settings of the demonstration's
// own, the installer placed beside it, DEMO_DLG run, and the user's settings file put back.
#include <cstring>

#include "framework/FileObject.h"
#include "framework/SettingsAside.h"
#include "framework/StartValues.h"
#include "installer/demo/DemoDialog.h"
#include "installer/setup/SumoraInstaller.h"

namespace {

constexpr WPARAM lockCommand = 2002;
constexpr int pathSize = 150;
constexpr char settingsFile[] = "sumora.ini";

// The settings the calculator starts the demonstration with; every other one is its default.
const struct {
  LPCSTR key;
  LPCSTR value;
} demonstrationSettings[] = {
    {"Exit Style", "1"},  // the tape is ignored on closing, so closing asks nothing
    {"Trig", "0"},
    {"Left", "0"},
    {"Top", "0"},
};

}  // namespace

SettingsAside SumoraInstaller::userSettings() {
  return SettingsAside(settingsFile, "sruser.ini", "srdemo.ini");
}

void SumoraInstaller::runDemonstration() {
  if (FindWindow("Sumora", "Maevo's Sumora")) {
    MessageBox(handle, "You must first close any Sumoras you have running!", "Sumora",
               MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  SettingsAside aside = userSettings();
  // Neither the user's file nor one left aside before may be written over or deleted.
  if (!aside.moveAside()) {
    MessageBox(
        handle,
        aside.earlierMoveLeft()
            ? "Your settings file could not be put aside for the demonstration: a file 'sruser.ini' from "
              "an earlier demonstration may still be in the Windows directory."
            : "Your settings file could not be put aside for the demonstration: the Windows directory "
              "cannot be written (the disk may be full).",
        "Sumora", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  for (const auto& setting : demonstrationSettings)
    WritePrivateProfileString("Sumora", setting.key, setting.value, settingsFile);

  char directory[pathSize];
  GetProfileString(productName.text(), "Path", "", directory, pathSize);
  if (!directory[0] && GetModuleFileName(instanceHandle, directory, pathSize) > 0) {
    if (char* backslash = std::strrchr(directory, '\\')) backslash[1] = '\0';
  }
  FileObject program;
  program.setPath(directory, "sumora.exe");
  if (WinExec(program.name(), SW_SHOW) < 32) {
    MessageBox(handle, "Could not start Sumora", program.name(), MB_OK | MB_ICONEXCLAMATION);
    aside.restore();
    return;
  }
  HWND calculator = FindWindow("Sumora", "Maevo's Sumora");
  SendMessage(calculator, WM_COMMAND, lockCommand, 1);

  // Right of the calculator, whose window is its 116 units of client area and its frame.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRect(&frame, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, TRUE);
  SetWindowPos(handle, 0, dialogX(116) + (frame.right - frame.left), 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

  DemoDialog demo(calculator);
  demo.run("DEMO_DLG", handle);
  SendMessage(calculator, WM_CLOSE, 0, 0);
  aside.restore();
}
