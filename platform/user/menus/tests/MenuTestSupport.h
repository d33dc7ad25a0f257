// A fresh headless window system with a small menu template for the menu tests, and a window
// that records the menu messages it receives.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/kernel/Resources.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"
#include "windows.h"

namespace menutest {

// File: New 11, Open... 12, separator, Exit 19. Edit: Cut 31 (grayed), Paste 33, Special
// (Use Paste 364, Clear Entry 365). Help (at the right edge): About... 99.
inline const MENUITEMTEMPLATE kMenu[] = {
    {MF_POPUP, 0, "&File"},
    {0, 11, "&New"},
    {0, 12, "&Open..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, 19, "E&xit"},
    {MF_POPUP, 0, "&Edit"},
    {MF_GRAYED, 31, "Cu&t\tShift+Del"},
    {0, 33, "&Paste\tShift+Ins"},
    {MF_POPUP | MF_END, 0, "&Special"},
    {0, 364, "&Use Paste\tCtrl+U"},
    {MF_END, 365, "C&lear Entry\tDel"},
    {MF_POPUP | MF_HELP | MF_END, 0, "&Help"},
    {MF_END, 99, "&About..."},
};
inline const NAMEDMENU kMenus[] = {{"TEST_MENU", kMenu, static_cast<int>(sizeof kMenu / sizeof kMenu[0])}};
inline const RESOURCETABLE kResources = {nullptr, 0, kMenus, 1, nullptr, 0, nullptr, 0};

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Received>& received() {
  static std::vector<Received> all;
  return all;
}

// How often the menu bar was asked to open from the keyboard.
inline int& menuOpenings() {
  static int count = 0;
  return count;
}

// Whether a bar item was shown inverted while the last WM_COMMAND ran.
inline bool& barInvertedDuringCommand() {
  static bool inverted = false;
  return inverted;
}

inline LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      barInvertedDuringCommand() = false;
      for (int i = 0; i < GetMenuItemCount(GetMenu(window)); ++i)
        if (GetMenuState(GetMenu(window), static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE)
          barInvertedDuringCommand() = true;
      [[fallthrough]];
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_CHAR:
      received().push_back({message, wParam, lParam});
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_KEYMENU) ++menuOpenings();
      // The system commands the menu chose are recorded, not carried out.
      if ((wParam & 0xFFF0) != SC_KEYMENU && (wParam & 0xFFF0) != SC_MOUSEMENU) {
        received().push_back({message, wParam & 0xFFF0, lParam});
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class MenuFixture : public ::testing::Test {
 public:
  void SetUp() override {
    display_ = &platform::installFreshHeadlessDisplay();
    platform::clearResources();
    RegisterResources(&kResources);
    received().clear();
    menuOpenings() = 0;
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = recordingProcedure;
    windowClass.lpszClassName = "MenuTest";
    windowClass.lpszMenuName = "TEST_MENU";
    RegisterClass(&windowClass);
    window_ = CreateWindow("MenuTest", "Menu test", WS_OVERLAPPEDWINDOW, 10, 10, 400, 300, 0, 0, 0, nullptr);
    ShowWindow(window_, SW_SHOW);
    SetActiveWindow(window_);
    platform::runPendingMessages();
    received().clear();
  }
  void TearDown() override { platform::installFreshHeadlessDisplay(); }

  // The commands (WM_COMMAND ids, or WM_SYSCOMMAND codes with 0x10000 added) received so far.
  static std::vector<int> commands() {
    std::vector<int> ids;
    for (const Received& r : received()) {
      if (r.message == WM_COMMAND) ids.push_back(static_cast<int>(LOWORD(r.wParam)));
      if (r.message == WM_SYSCOMMAND) ids.push_back(0x10000 + static_cast<int>(r.wParam));
    }
    return ids;
  }

  FreshRoot fresh_;
  std::string root_ = fresh_.path();
  platform::HeadlessDisplay* display_ = nullptr;
  HWND window_ = 0;
};

}  // namespace menutest
