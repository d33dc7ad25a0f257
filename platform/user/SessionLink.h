// The core's side of the session: joins it, tells it this program's top-level windows, its
// activation and focus, carries calls and messages to other programs' windows and serves theirs,
// and puts the kernel's handles, atoms and shared memory blocks into the session. Without a
// session everything here answers as for a program alone on its desktop.
//
// Carried across programs: sent and posted messages with integer parameters, and of those that
// point, WM_SETTEXT, WM_GETTEXT and LB_GETTEXT (the text travels); other messages whose
// parameters point are refused (0). SetWindowPos, ShowWindow, EnableWindow, SetActiveWindow and
// SetFocus on another program's window are done by that program, so its own limits
// (WM_GETMINMAXINFO) and messages apply.
//
// On off-screen displays the session has one clock: a program whose clock moved on tells the
// others. The script display of the program that reads a session's script reaches the other
// programs through displayServices(): lines for their windows, their message boxes' answers,
// and a wait until every one of them is idle (see programIsIdle).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <array>

#include "platform/user/WindowDirectory.h"
#include "windows.h"

namespace platform {

struct Window;
struct WindowClass;
namespace session {
enum class WindowOperation : uint16_t;
class SessionClient;
}  // namespace session

namespace sessionlink {

// Joins the session the environment names (SUMORA_SESSION; on a desktop display "default" when
// unset). instance and previousInstance come from the session then. False with a reason when the
// session cannot be had; the program then runs alone.
bool joinAtStart(const std::string& program, bool desktopDisplay, HINSTANCE* instance,
                 HINSTANCE* previousInstance, std::string* why);
bool inSession();
// The connection to the session, for the parts of the platform that keep state there (the
// clipboard); null without a session.
session::SessionClient* sessionClient();
// WinExec's started programs join this program's session (a private one is made when it has
// none) and, on an off-screen display, its display.
void installStartHook();
// The program has read its queue for the first time (WinExec's caller goes on then).
void noteFirstRead();

// The program's side of the one wait: the session connection's descriptor (-1 without one) and
// what to do when it is readable. False when the session was lost for good.
int descriptor();
bool serviceIncoming();
bool hasBufferedInput();
// A program started into another's off-screen display has no input of its own: it waits for
// the session, and ends when the program whose display it shares has gone. -1 otherwise.
int displayOwnerDescriptor();
// A platform service (SUMORA_SERVICE_NAME set when it joined) has no input but its session: it
// waits for the session and ends with it.
bool joinedAsService();

// This program's top-level windows as the session is to know them.
void topLevelChanged(const Window& window);
void topLevelDestroyed(HWND window);
void focusChanged(HWND active, HWND focus);
// The session's active and focus windows, when another program has them (0 otherwise).
HWND foreignActive();
HWND foreignFocus();

// Other programs' windows.
const ForeignWindow* foreignTopLevel(HWND window);
std::vector<const ForeignWindow*> foreignTopLevels();
// True when the handle is a window of another program of the session (asking it when it is no
// top-level window the session announced).
bool isForeignWindow(HWND window);
bool foreignRect(HWND window, RECT* rect);
bool foreignClassName(HWND window, std::string* name);
bool foreignText(HWND window, std::string* text);
HWND foreignParent(HWND window);
bool foreignVisible(HWND window);
bool foreignEnabled(HWND window);

// A call that another program carries out on its window; false (and *result 0) when it has gone.
bool callForeign(HWND window, session::WindowOperation operation, const std::array<int64_t, 6>& arguments,
                 int64_t* result);
LRESULT sendForeign(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool postForeign(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Every other program's top-level windows.
void sendToEveryOtherProgram(UINT message, WPARAM wParam, LPARAM lParam);
void postToEveryOtherProgram(UINT message, WPARAM wParam, LPARAM lParam);
// True while this program answers a message another program sent.
bool answeringForeignSend();

// The program waits for input with nothing left to do: calls that wait for that (Idle,
// ScriptLine, Dump) are answered now, unless its display still has lines of the session's
// script to carry out; a clock that moved on is told to the session.
void programIsIdle();
// The clock moved on (a program that polls): the session is told.
void shareClock();

// The class name as the earlier instance of this program registered it, registered here too (it
// skipped RegisterClass, as hPrevInstance lets it); null when there is none.
std::shared_ptr<WindowClass> classOfEarlierInstance(const std::string& name, HINSTANCE instance);

// What the session's other programs show, for the dump: each answers, once it is idle, what its
// window list provider gives (its windows with "program", its message boxes and beeps), the
// program that started first first.
std::vector<std::string> dumpOtherPrograms();
// This program's name in dumps (its executable's file name).
std::string programName();
// What a program answers when another one's dump asks for what it shows.
using WindowListProvider = std::string (*)(const std::string& program);
void setWindowListProvider(WindowListProvider provider);

}  // namespace sessionlink
}  // namespace platform
