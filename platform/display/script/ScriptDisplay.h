// The headless display driven by a script: one command a line, carried out whenever the
// program waits for input, so any program runs under it unchanged as on a desktop. It types,
// presses keys, chooses menu items through the real menu loop, clicks controls, answers
// message boxes, advances the clock, fills the clipboard, and prints dumps and screenshots.
//
// The language (blank lines and lines starting with '#' are skipped; a bad line is reported on
// stderr as FILE:LINE: reason and the script goes on):
//   type TEXT        the rest of the line, key by key (Shift where a US keyboard needs it), of
//                    any length; each key is read when the program next asks for input with its
//                    queue empty, so it goes to the window that has the focus then (a box the
//                    key before opened gets the keys after it, as from a person typing ahead)
//   key NAME         Enter, Esc, Tab, Backspace, Delete, Insert, Up, Down, Left, Right, Home,
//                    End, PageUp, PageDown, Space, F1..F12, Alt, a letter or digit; with
//                    Shift+, Ctrl+, Alt+ in front, combinable ("Ctrl+Shift+F5", "Alt+s")
//   menu A/B/C       the item named by its texts without '&', blanks and shortcut, chosen with
//                    the keyboard through the menu loop; a missing or grayed item is reported
//   command ID       WM_COMMAND ID to the active window
//   click TEXT|#ID   a press and release at the centre of a control of the active window, or,
//                    when it has none, of another enabled window of this program (the press
//                    activates that window, as a person's click does)
//   select I J ...   exactly these items of the active window's list box selected, by clicks
//                    (Ctrl+clicks in an extended-selection list), scrolling them into view
//   dblclick I       a double click on item I of that list box
//   resize W H       the active window's outer size, as a frame drag within its limits
//   answer ID        OK, Cancel, Yes, No, Abort, Retry or Ignore for the next message box;
//   answer hold      keeps the next box open (see below)
//   wait MS          advances the clock; due timers run
//   clipboard TEXT   CF_TEXT on the clipboard; \t \r \n \\ stand for tab, return, line feed
//                    and backslash
//   dump             one line of JSON on standard output (platform/user/WindowDump.h);
//                    its message boxes and beeps are those since the previous dump
//   screenshot FILE  a PNG of the screen with every visible window, open menus and boxes
//                    included
// The script ends the program when it runs out (GetMessage then returns FALSE). The program's
// exit status is its own, except that a run in which a line was refused (not understood, or
// naming what is not there) exits with status 2 where the program gave 0.
//
// Separate commands are separate clicks: a `click`, `select` or `dblclick` that would come within
// the double-click time (500 ms) of the script's previous click first advances the clock to just
// beyond it, as the hand of a person takes that long to click again. Timers that come due in that
// time run, as in a `wait`. Only `dblclick` makes a double click.
//
// Message boxes are shown for real and answered as the script prepared (`answer ID`, else the
// default button) as soon as the program waits. `answer hold` keeps the next box open, so that
// a following `screenshot` or `dump` catches it; a later `answer ID`, or a key (`key`, `type`)
// or `click` that the box itself handles, ends it.
//
// One script drives a whole session. The programs that the scripted program starts (WinExec)
// join its session and run on a script display of their own that takes its lines from this one
// (SUMORA_DISPLAY=script with no file, set by WinExec). Then:
//   - `type`, `key`, `menu`, `command`, `click`, `select`, `dblclick` and `resize` go to the
//     session's active window, whichever program shows it: a line for another program's window
//     is carried out by that program's display, and the script goes on once that program waits
//     for input with nothing left to do (its queue empty, the keys read, a box it opened shown
//     and answered or held). What the line could not do there is reported here, FILE:LINE.
//   - `answer` answers the next message box of whichever program opens it; a box held open in
//     another program is ended by the `answer ID` that follows, as here.
//   - the clock is the session's: `wait MS` moves it on for every program, their due timers run
//     and GetCurrentTime agrees in all of them; the script goes on once every program is idle
//     again.
//   - `dump` first waits until every other program of the session is idle, as after `wait`,
//     then lists every program's windows, each with its program's name. A script that needs
//     the session to settle without a dump writes `wait 0`.
//   - `screenshot` and `clipboard` are this program's own: a screenshot shows only its windows.
#pragma once

#include <deque>
#include <fstream>
#include <functional>
#include <istream>
#include <memory>
#include <set>
#include <string>

#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/display/script/ScriptParser.h"

namespace platform {

class ScriptDisplay : public HeadlessDisplay {
 public:
  // Reads commands from input (which it keeps using; for a file it owns the stream).
  ScriptDisplay(std::unique_ptr<std::istream> input, std::string name);
  // A display of a program started into a scripted session: its lines come from the script's.
  ScriptDisplay();

  const char* name() const override { return "script"; }
  bool pumpEvents(DisplayEvents& events, int timeoutMs) override;
  bool answerMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style, int* answer) override;
  int exitStatus(int programStatus) const override;
  bool takeScriptLine(const std::string& line) override;
  std::string takeScriptReports() override;
  bool scriptLinesPending() const override;
  bool answerForeignMessageBox(UINT style, int* answer, bool* hold) override;

  // Carries out one parsed command now (the input it feeds is delivered at the next pump).
  // Returns false when the command could not be done (the reason is on stderr).
  bool execute(const script::ScriptCommand& command);

 private:
  HWND target() const;
  bool typeText(const std::string& text);
  bool feedTypedKey();
  void pressKey(HWND window, const script::KeyName& key);
  void separateFromLastClick();
  bool chooseMenu(const std::string& path);
  bool click(const script::ScriptCommand& command);
  bool selectItems(const std::vector<int>& indexes);
  void selectStep(HWND list, const std::set<int>& wanted, bool control, bool multiple, int budget);
  bool doubleClickItem(int index);
  bool putOnClipboard(const std::string& text);
  void report(const std::string& what) const;
  bool readCommand(script::ScriptCommand* command);
  bool runInOtherProgram(const script::ScriptCommand& command);
  void settleSession() const;

  std::unique_ptr<std::istream> input_;  // null: the lines come from the session's script
  std::string name_;
  int lineNumber_ = 0;
  std::string line_;  // the line being carried out, as written
  // Lines of the session's script for this program's windows, and what they could not do.
  std::deque<std::string> sessionLines_;
  std::string sessionReports_;
  bool ended_ = false;
  mutable bool refused_ = false;  // a line was reported
  // Input that needs the program to have acted on the input before (a list scrolled, a popup
  // shown): one step a pump.
  std::deque<std::function<void()>> steps_;
  // The keys of a `type` line not yet read, one fed a pump; a key without keyboard key
  // (virtualKey 0) is a character alone.
  std::deque<script::KeyName> typed_;
  // When the script last clicked, so that the next command's click is no double click.
  bool clicked_ = false;
  DWORD lastClickAt_ = 0;
  // Message boxes.
  std::deque<int> answers_;
  bool holdNext_ = false;
  bool holding_ = false;
  bool boxPending_ = false;
  int boxAnswer_ = 0;
  bool holdingForeign_ = false;  // another program keeps a box open as this script asked
};

// SUMORA_DISPLAY=script:FILE; FILE "-" reads standard input. Null with a reason when the
// script cannot be read.
std::unique_ptr<Display> createScriptDisplay(const std::string& file, std::string* error);

}  // namespace platform
