// A small program of this platform that the session's tests start as the other program of a
// session (and, with the platform's service flag, as the session server). Its command line
// says what it does; its window answers the messages the tests send it.
//
//   drive PROGRAM          starts PROGRAM (the calculator) with WinExec, finds its window and
//                          types "2+3=" into it by posted WM_CHAR, then reads its queue until
//                          its display's script ends
//   copy BYTES             copies BYTES 'x' and a line "42.25" as text, and "{\rtf1 42.25}" as
//                          "Rich Text Format" (registered after a format of its own), from a
//                          hidden window, and ends
//   start PROGRAM...       starts each PROGRAM in turn with WinExec (the last is active; "ticker"
//                          is this program as the ticker), then reads its queue until its
//                          display's script ends
//   twice PROGRAM          starts PROGRAM (the calculator), finds its window, types "2+3=" into
//                          it by sent WM_CHAR, starts it again (the later instance is active),
//                          then reads its queue until its display's script ends
//   ticker                 a main window "Ticker" whose caption counts its 100 ms timer's ticks
//                          and the milliseconds since it started: "ticks N after MS"
//   window CLASS CAPTION   a main window with a list box (id 7), answering:
//     WM_USER+1  wParam + lParam
//     WM_USER+2  sends WM_USER+3 to the window in wParam, answers its result + 1
//     WM_USER+4  ends the program at once, in the middle of the send
//     WM_USER+5  the focus to the list box
//     WM_USER+6  blocks for wParam milliseconds before answering 1
//     WM_USER+7  reads the atom in wParam and the shared block in HIWORD(lParam), writes
//                "NAME=TEXT" back into the block and answers a new atom "seen"
//     WM_USER+8  the id of the last menu command it carried out
//     WM_USER+9  opens the clipboard and keeps it open; WM_USER+10 closes it
//     WM_USER+11 its caption becomes the clipboard's text; 0 when there is none
//     WM_DDE_INITIATE for "PEER"/"TOPIC": answered by a sent WM_DDE_ACK
//   Its menu: "&File" with "&New" (101) and "&Open" (102); its minimum size is 200 by 150.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "windows.h"

namespace {

HWND listBox = 0;
UINT lastCommand = 0;

LRESULT exchangeThroughAtomAndBlock(WPARAM atom, LPARAM lParam) {
  char name[256] = {0};
  GlobalGetAtomName(static_cast<ATOM>(atom), name, sizeof name);
  HGLOBAL block = static_cast<HGLOBAL>(HIWORD(lParam));
  char* text = static_cast<char*>(GlobalLock(block));
  if (!text) return 0;
  std::string reply = std::string(name) + "=" + text;
  if (reply.size() + 1 > GlobalSize(block)) reply.resize(GlobalSize(block) - 1);
  std::memcpy(text, reply.c_str(), reply.size() + 1);
  GlobalUnlock(block);
  return GlobalAddAtom("seen");
}

LRESULT captionFromClipboard(HWND window) {
  if (!OpenClipboard(window)) return 0;
  const char* text = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
  if (text) SetWindowText(window, std::string(text).substr(0, 4000).c_str());
  if (text) GlobalUnlock(GetClipboardData(CF_TEXT));
  CloseClipboard();
  return text ? 1 : 0;
}

bool putText(UINT format, const std::string& text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
  char* bytes = static_cast<char*>(GlobalLock(memory));
  if (!bytes) return false;
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  return SetClipboardData(format, memory) != 0;
}

LRESULT peerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      listBox = CreateWindow("ListBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_MULTIPLESEL, 4, 4, 120,
                             80, window, static_cast<HMENU>(7), 0, nullptr);
      for (const char* line : {"one", "two", "three"})
        SendMessage(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
      return 0;
    case WM_USER + 1:
      return static_cast<LRESULT>(wParam) + lParam;
    case WM_USER + 2:
      return SendMessage(static_cast<HWND>(wParam), WM_USER + 3, 0, 0) + 1;
    case WM_USER + 4:
      _exit(3);
    case WM_USER + 5:
      SetFocus(listBox);
      return 1;
    case WM_USER + 6:
      usleep(static_cast<useconds_t>(wParam) * 1000);
      return 1;
    case WM_USER + 7:
      return exchangeThroughAtomAndBlock(wParam, lParam);
    case WM_USER + 8:
      return lastCommand;
    case WM_USER + 9:
      return OpenClipboard(window);
    case WM_USER + 10:
      return CloseClipboard();
    case WM_USER + 11:
      return captionFromClipboard(window);
    case WM_COMMAND:
      lastCommand = LOWORD(wParam);
      return 0;
    case WM_DDE_INITIATE: {
      char service[64] = {0}, topic[64] = {0};
      GlobalGetAtomName(LOWORD(lParam), service, sizeof service);
      GlobalGetAtomName(HIWORD(lParam), topic, sizeof topic);
      if (std::string(service) == "PEER" && std::string(topic) == "TOPIC")
        SendMessage(static_cast<HWND>(wParam), WM_DDE_ACK, window,
                    MAKELPARAM(GlobalAddAtom("PEER"), GlobalAddAtom("TOPIC")));
      return 0;
    }
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = POINT{200, 150};
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

std::string word(const std::string& line, size_t index) {
  size_t at = 0;
  for (size_t i = 0; i <= index; ++i) {
    while (at < line.size() && line[at] == ' ') ++at;
    size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    if (i == index) return line.substr(at, end - at);
    at = end;
  }
  return {};
}

}  // namespace

int drive(const std::string& program) {
  if (WinExec(program.c_str(), SW_SHOW) < 32) return 6;
  HWND calculator = FindWindow("Sumora", "Maevo's Sumora");
  if (!calculator) return 7;
  for (char key : std::string("2+3=")) PostMessage(calculator, WM_CHAR, static_cast<BYTE>(key), 0);
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  return 0;
}

int copy(HINSTANCE instance, size_t bytes) {
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = DefWindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "PeerCopy";
  RegisterClass(&windowClass);
  HWND window =
      CreateWindow("PeerCopy", "PeerCopy", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, instance, nullptr);
  RegisterClipboardFormat("Peer Scratch Format");
  // Having read its queue, the program lets the WinExec that started it go on.
  MSG msg;
  PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);
  if (!OpenClipboard(window)) return 8;
  EmptyClipboard();
  bool done = putText(RegisterClipboardFormat("Rich Text Format"), "{\\rtf1 42.25}") &&
              putText(CF_TEXT, std::string(bytes, 'x') + "\r\n42.25");
  CloseClipboard();
  DestroyWindow(window);
  return done ? 0 : 9;
}

int twice(const std::string& program) {
  if (WinExec(program.c_str(), SW_SHOW) < 32) return 6;
  HWND first = FindWindow("Sumora", "Maevo's Sumora");
  if (!first) return 7;
  // Sent, so that the first has computed before the second starts.
  for (char key : std::string("2+3=")) SendMessage(first, WM_CHAR, static_cast<BYTE>(key), 0);
  if (WinExec(program.c_str(), SW_SHOW) < 32) return 8;
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  return 0;
}

int start(const std::string& line) {
  char self[4096] = {0};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 6;
  for (size_t i = 1; !word(line, i).empty(); ++i) {
    std::string program = word(line, i) == "ticker" ? std::string(self) + " ticker" : word(line, i);
    if (WinExec(program.c_str(), SW_SHOW) < 32) return 6;
  }
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  return 0;
}

DWORD tickerStarted = 0;
int ticks = 0;

LRESULT tickerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    std::string caption =
        "ticks " + std::to_string(++ticks) + " after " + std::to_string(GetCurrentTime() - tickerStarted);
    SetWindowText(window, caption.c_str());
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProc(window, message, wParam, lParam);
}

int ticker(HINSTANCE instance) {
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = tickerProcedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "Ticker";
  if (!RegisterClass(&windowClass)) return 4;
  HWND window =
      CreateWindow("Ticker", "ticks 0", WS_OVERLAPPEDWINDOW, 20, 20, 200, 100, 0, 0, instance, nullptr);
  if (!window) return 5;
  ShowWindow(window, SW_SHOW);
  tickerStarted = GetCurrentTime();
  SetTimer(window, 1, 100, nullptr);
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  return 0;
}

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand) {
  std::string line = commandLine ? commandLine : "";
  if (word(line, 0) == "drive") return drive(word(line, 1));
  if (word(line, 0) == "copy") return copy(instance, std::strtoul(word(line, 1).c_str(), nullptr, 10));
  if (word(line, 0) == "start") return start(line);
  if (word(line, 0) == "twice") return twice(word(line, 1));
  if (word(line, 0) == "ticker") return ticker(instance);
  if (word(line, 0) != "window") return 2;
  std::string className = word(line, 1);
  std::string caption = word(line, 2);
  if (!previousInstance) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = peerProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(0, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = className.c_str();
    if (!RegisterClass(&windowClass)) return 4;
  }
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 101, "&New");
  AppendMenu(file, MF_STRING, 102, "&Open");
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, file, "&File");
  HWND window = CreateWindow(className.c_str(), caption.c_str(), WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, 0,
                             bar, instance, nullptr);
  if (!window) return 5;
  ShowWindow(window, showCommand);
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}
