// A calculator main window on a fresh headless display and a fresh SUMORA_ROOT, with helpers
// to write the settings file before start and to read what the window shows.
#pragma once

#include <ftw.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <climits>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "calculator/engine/EngineState.h"
#include "calculator/resources/CalculatorResources.h"
#include "calculator/shell/CalculatorWindow.h"
#include "calculator/shell/ShellState.h"
#include "calculator/tape/TapeState.h"
#include "framework/StartValues.h"
#include "platform/display/script/ScriptParser.h"
#include "platform/kernel/Resources.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"
#include "windows.h"

class ShellTest : public testing::Test {
 protected:
  static constexpr HINSTANCE INSTANCE = 1;

  void SetUp() override {
    display = &platform::installFreshHeadlessDisplay();
    platform::clearResources();
    shell::resetState();
    engine::resetState();
    tape::resetState();
    startFramework(INSTANCE, 0);
    resources::registerCalculatorResources();
  }

  void TearDown() override {
    window.reset();
    shell::resetState();
  }

  // One key of "sumora.ini", written before the window starts.
  void setting(const char* key, const char* value) {
    WritePrivateProfileString("Sumora", key, value, "sumora.ini");
  }

  // Starts the calculator as WinMain does, up to its message loop.
  template <typename W = CalculatorWindow>
  void start() {
    window = std::make_unique<W>();
    ASSERT_NE(window->createMainWindow(), 0u);
    window->layout(SW_SHOWNORMAL, 0);
    platform::runPendingMessages();
  }

  HWND main() const { return shell::mainWindow; }

  RECT client() const {
    RECT r{};
    GetClientRect(main(), &r);
    return r;
  }

  RECT frame() const {
    RECT r{};
    GetWindowRect(main(), &r);
    return r;
  }

  // What the entry line shows.
  std::string entry() const {
    char text[400] = {};
    GetWindowText(window->entryLine().textWindow(), text, sizeof text);
    return text;
  }

  bool checked(UINT id) const { return (GetMenuState(shell::menuBar, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
  bool grayed(UINT id) const { return (GetMenuState(shell::menuBar, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

  LRESULT menuCommand(UINT id) { return SendMessage(main(), WM_COMMAND, id, 0); }

  // Characters typed on the keyboard (each with its key, as a keyboard sends them) into the
  // main window, delivered through the message loop.
  void type(const std::string& text) {
    for (char ch : text) {
      platform::script::KeyName key;
      if (platform::script::keyForCharacter(static_cast<BYTE>(ch), &key))
        display->feedKeystroke(main(), key.virtualKey, static_cast<BYTE>(ch));
      else
        display->feedChar(main(), static_cast<BYTE>(ch));
      pump();
    }
  }

  // Starts again on the same root, as a second run of the program would.
  void restart() {
    window.reset();
    UnregisterClass("Sumora", INSTANCE);
    shell::resetState();
    engine::resetState();
    tape::resetState();
    start();
  }

  // The message loop of WinMain, for whatever is pending.
  void pump() {
    HACCEL keys = LoadAccelerators(instanceHandle, "KEYS");
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        continue;
      }
      if (!TranslateAccelerator(main(), keys, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  }

  // Clicks the centre of a child window (a bar button) with the mouse.
  void click(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    RECT outer = frame();
    display->feedClick(main(),
                       POINT{(r.left + r.right) / 2 - outer.left, (r.top + r.bottom) / 2 - outer.top});
    pump();
  }

  std::string readRootFile(const std::string& relative) const {
    std::ifstream in(root + "/" + relative, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  FreshRoot fresh_;
  std::string root = fresh_.path();
  platform::HeadlessDisplay* display = nullptr;
  std::unique_ptr<CalculatorWindow> window;
  bool quit = false;
};
