/*
 * Checks the JSON text that dumpWindows returns for windows, owner-drawn list items, the
 * clipboard, message boxes and beeps, and the writing of that text to a file on SIGUSR1. Each test
 * builds its windows on a fresh display through the ordinary window calls, takes a dump and looks
 * for exact pieces of it. Those pieces fix the order of the fields and the absence of spaces as
 * well as the values. A dump also empties the record of boxes and beeps, so the number of dumps
 * taken matters.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "platform/display/script/ScriptDisplay.h"
#include "platform/user/WindowDump.h"
#include "platform/user/WindowSystem.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"
#include "windows.h"

namespace {

constexpr int kTape = 7;

// Draws each amount right-aligned, in red when selected, after a left-aligned symbol: the way
// the calculator's tape draws its lines.
LRESULT ownerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MEASUREITEM:
      // With items 16 high, the 48 high list of the first test has room for three at most, which
      // puts index 5 out of view.
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 16;
      return TRUE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      char amount[16];
      // itemData is the number itself, not a string: the list box is owner-drawn without
      // LBS_HASSTRINGS, so the value given to LB_ADDSTRING comes back here. Item data 11 is drawn
      // as "11.50".
      std::snprintf(amount, sizeof amount, "%d.50", static_cast<int>(draw.itemData));
      SetTextAlign(draw.hDC, TA_LEFT);
      SetTextColor(draw.hDC, RGB(0, 0, 0));
      TextOut(draw.hDC, draw.rcItem.left + 2, draw.rcItem.top, "+", 1);
      // Under TA_RIGHT the x passed to TextOut is the right end of the text, so the dump reports
      // right - 2 and not where the first digit starts.
      SetTextAlign(draw.hDC, TA_RIGHT);
      SetTextColor(draw.hDC, (draw.itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 0));
      TextOut(draw.hDC, draw.rcItem.right - 2, draw.rcItem.top, amount,
              static_cast<int>(std::strlen(amount)));
      return TRUE;
    }
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

class DumpFixture : public ::testing::Test {
 public:
  void SetUp() override {
    platform::installFreshHeadlessDisplay();
    platform::dumpWindows();  // starts the records of boxes and beeps afresh
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = ownerProcedure;
    windowClass.lpszClassName = "DumpTest";
    RegisterClass(&windowClass);
  }
  // Drops this test's windows and display, so whatever runs next in the process does not inherit
  // them.
  void TearDown() override { platform::installFreshHeadlessDisplay(); }
  static bool has(const std::string& dump, const std::string& part) {
    return dump.find(part) != std::string::npos;
  }

  // Must stay declared before root_, since members are initialised in order of declaration and
  // root_ reads its path.
  FreshRoot fresh_;
  std::string root_ = fresh_.path();
};

TEST_F(DumpFixture, OwnerDrawnItemsAreDrawnForTheDumpWithTheirRuns) {
  HWND window =
      CreateWindow("DumpTest", "Tape", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0, nullptr);
  HWND list = CreateWindow("ListBox", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_MULTIPLESEL, 0, 0,
                           120, 48, window, kTape, 0, nullptr);
  // Six items hold 10 to 15, so index 1 is the amount 11 and index 5 the amount 15.
  for (int amount = 10; amount < 16; ++amount) SendMessage(list, LB_ADDSTRING, 0, amount);
  SendMessage(list, LB_SETSEL, TRUE, 1);
  RECT client{};
  GetClientRect(list, &client);
  std::string dump = platform::dumpWindows();
  // Taken from the client area and not from the width of 120, so anything the frame takes from the
  // list is already allowed for.
  std::string right = std::to_string(client.right - 2);
  EXPECT_TRUE(has(dump,
                  "{\"index\":1,\"selected\":true,\"visible\":true,\"runs\":[{\"text\":\"+\",\"x\":2,"
                  "\"align\":\"left\",\"colour\":\"#000000\"},{\"text\":\"11.50\",\"x\":" +
                      right + ",\"align\":\"right\",\"colour\":\"#ff0000\"}]}"))
      << dump;
  EXPECT_TRUE(has(dump, "{\"index\":0,\"selected\":false,\"visible\":true,\"runs\":[{\"text\":\"+\""));
  EXPECT_TRUE(has(dump,
                  "{\"index\":5,\"selected\":false,\"visible\":false,\"runs\":[{\"text\":\"+\",\"x\":2,"
                  "\"align\":\"left\",\"colour\":\"#000000\"},{\"text\":\"15.50\""))
      << "an item scrolled out of view is drawn all the same";
}

TEST_F(DumpFixture, ChildrenShowTheirRectanglesInTheTopLevelsClientArea) {
  // A bar at (10,30) in the window's client area, holding a button at (5,6) of its own.
  HWND window =
      CreateWindow("DumpTest", "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 300, 200, 0, 0, 0, nullptr);
  HWND bar = CreateWindow("DumpTest", "", WS_CHILD | WS_VISIBLE, 10, 30, 100, 50, window, 3, 0, nullptr);
  // The expected position adds the offsets of both parents' client areas: x is 10 + 5 = 15 and y
  // is 30 + 6 = 36.
  CreateWindow("Button", "7", WS_CHILD | WS_VISIBLE, 5, 6, 40, 20, bar, 55, 0, nullptr);
  std::string dump = platform::dumpWindows();
  EXPECT_TRUE(
      has(dump, "\"id\":3,\"text\":\"\",\"style\":" + std::to_string(WS_CHILD | WS_VISIBLE) +
                    ",\"visible\":true,\"enabled\":true,\"x\":10,\"y\":30,\"width\":100,\"height\":50"))
      << dump;
  EXPECT_TRUE(has(dump, "\"id\":55,\"text\":\"7\",\"style\":" + std::to_string(WS_CHILD | WS_VISIBLE) +
                            ",\"visible\":true,\"enabled\":true,\"x\":15,\"y\":36,\"width\":40,\"height\":20,"
                            "\"checked\":0"))
      << dump;
  EXPECT_TRUE(has(dump, "\"caption\":\"Bars\",\"x\":50,\"y\":60,\"width\":300,\"height\":200"))
      << "the top-level window keeps its frame on the screen";
}

TEST_F(DumpFixture, TextIsUtf8AndEscapedAndTheClipboardIsShown) {
  // The byte E9 is an e with an acute accent in the Windows character set; in the dump it must
  // appear as the two UTF-8 bytes C3 A9.
  CreateWindow("DumpTest", "Say \"hi\"\\now \xE9", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0,
               nullptr);
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  const char text[] = "caf\xE9\t1";
  // sizeof counts the terminating zero, which CF_TEXT data needs to mark its end.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof text);
  std::memcpy(GlobalLock(memory), text, sizeof text);
  GlobalUnlock(memory);
  // From here the memory belongs to the clipboard, so the test does not free it.
  SetClipboardData(CF_TEXT, memory);
  // The number of a registered format is handed out at run time, so the check below goes by its
  // name alone.
  UINT rtf = RegisterClipboardFormat("Rich Text Format");
  const char document[] = "{\\rtf1 x}";
  HGLOBAL rich = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof document);
  std::memcpy(GlobalLock(rich), document, sizeof document);
  GlobalUnlock(rich);
  SetClipboardData(rtf, rich);
  CloseClipboard();
  std::string dump = platform::dumpWindows();
  EXPECT_TRUE(has(dump, "\"caption\":\"Say \\\"hi\\\"\\\\now \xC3\xA9\"")) << dump;
  EXPECT_TRUE(has(dump, "{\"format\":1,\"name\":\"CF_TEXT\",\"text\":\"caf\xC3\xA9\\t1\"}")) << dump;
  EXPECT_TRUE(has(dump, "\"name\":\"Rich Text Format\",\"text\":\"{\\\\rtf1 x}\"}")) << dump;
  EXPECT_EQ(dump.back(), '\n');
  // The first newline is also the last byte, so someone reading by lines gets one whole dump per
  // line.
  EXPECT_EQ(dump.find('\n'), dump.size() - 1) << "one line";
}

TEST_F(DumpFixture, BoxesAndBeepsAreReportedOnceEach) {
  MessageBeep(0);
  MessageBox(0, "Could not start Sumora", "C:\\SUMORA\\sumora.exe", MB_OK | MB_ICONEXCLAMATION);
  std::string first = platform::dumpWindows();
  // Style 48 is MB_ICONEXCLAMATION (0x30) with MB_OK, which is zero. The backslashes of the
  // caption are doubled by JSON and doubled again by the C++ literal.
  EXPECT_TRUE(
      has(first,
          "\"messageBoxes\":[{\"text\":\"Could not start Sumora\",\"caption\":\"C:\\\\SUMORA\\\\sumora.exe\","
          "\"style\":48,\"answer\":\"OK\"}],\"beeps\":1}"))
      << first;
  // The first dump took the records with it, so this one has none to report.
  std::string second = platform::dumpWindows();
  EXPECT_TRUE(has(second, "\"messageBoxes\":[],\"beeps\":0}")) << second;
}

TEST_F(DumpFixture, SigusrOneWritesTheDumpToTheNamedFile) {
  std::string path = root_ + "/dump.json";
  // Set before the window system is reset and the display installed, and removed right after: the
  // path has to be picked up in between, because the variable is gone when the signal comes.
  setenv("SUMORA_DUMP", path.c_str(), 1);
  platform::resetWindowSystem();
  // The script holds a wait and no dump command, so a dump can come only from the signal.
  platform::installDisplay(
      std::make_unique<platform::ScriptDisplay>(std::make_unique<std::istringstream>("wait 10\n"), "test"));
  unsetenv("SUMORA_DUMP");
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = ownerProcedure;
  windowClass.lpszClassName = "DumpTest";
  RegisterClass(&windowClass);  // the reset forgot it
  CreateWindow("DumpTest", "Signalled", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0, nullptr);
  platform::Display& display = platform::currentDisplay();
  display.pumpEvents(platform::windowManagerEvents(), 0);
  EXPECT_FALSE(std::ifstream(path).good()) << "nothing before the signal";
  // raise returns once the handler has run, but the file is looked for only after another pump,
  // which gives the display its chance to write it.
  raise(SIGUSR1);
  display.pumpEvents(platform::windowManagerEvents(), 0);
  std::ifstream written(path);
  std::string content((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(has(content, "\"caption\":\"Signalled\"")) << content;
}

}  // namespace
