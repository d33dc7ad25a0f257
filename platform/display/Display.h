// Where top-level windows appear. The window manager core draws every top-level window into a
// cairo image and tells the display about it; the display shows it (x11), keeps it off-screen
// (headless) or also drives input from a script (script), and feeds input back through
// DisplayEvents. Knows nothing of window classes, controls or menus.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DesktopClipboard.h"
#include "windows.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// A window's icon as the display shows it beside the title: premultiplied ARGB32, row by row.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

enum class TopLevelKind {
  Normal,  // an overlapped window with a caption, managed by the desktop
  Dialog,  // a popup with a caption (dialogs, message boxes), transient for its owner
  Popup,   // an unmanaged popup (menus): no frame, no focus of its own
};

// What the display needs to know of one top-level window.
struct TopLevelWindow {
  HWND handle = 0;
  HWND owner = 0;
  TopLevelKind kind = TopLevelKind::Normal;
  std::string title;      // UTF-8
  std::string className;  // for WM_CLASS and the like
  RECT frame{};           // outer rectangle, screen coordinates (what GetWindowRect gives)
  RECT surface{};         // the part the platform draws, in coordinates relative to frame's top left
  bool visible = false;
  bool topmost = false;
  bool resizable = false;
  bool minimizeBox = false;  // the caption's buttons and menu, as the style gives them
  bool maximizeBox = false;
  bool systemMenu = false;
  bool enabled = true;
  bool minimized = false;  // shown as an icon (ShowWindow SW_MINIMIZE); frame is then the icon's
  POINT minTrack{};        // outer size limits from WM_GETMINMAXINFO
  POINT maxTrack{};
  HICON icon = 0;                               // the handle, to tell a change of icon
  std::shared_ptr<const WindowIcon> iconImage;  // its pixels; null for no icon
};

// How thick the parts of a frame are as the display shows them, in pixels.
struct FrameMetrics {
  int captionHeight = 0;  // SM_CYCAPTION
  int frameWidth = 0;     // SM_CXFRAME / SM_CYFRAME, sizable frame
  int dialogFrame = 0;    // SM_CXDLGFRAME / SM_CYDLGFRAME
  int border = 1;         // SM_CXBORDER / SM_CYBORDER
  bool operator==(const FrameMetrics&) const = default;
};

// Input from the display, in the window manager's terms. Coordinates are relative to the
// window's frame (the same origin as TopLevelWindow::surface). Characters are already in the
// programs' code page.
class DisplayEvents {
 public:
  virtual ~DisplayEvents() = default;
  virtual void keyEvent(HWND topLevel, bool down, UINT virtualKey, bool altDown) = 0;
  virtual void charEvent(HWND topLevel, BYTE character, bool altDown) = 0;
  // message: WM_MOUSEMOVE, WM_LBUTTONDOWN/UP/DBLCLK, WM_RBUTTONDOWN/UP, WM_MOUSEWHEEL (delta in keyState's
  // high word).
  virtual void mouseEvent(HWND topLevel, UINT message, POINT where, UINT keyState) = 0;
  virtual void focusEvent(HWND topLevel, bool gained) = 0;
  // The user moved or resized the window by its frame; the core clamps and answers windowChanged.
  virtual void frameEvent(HWND topLevel, const RECT& frame) = 0;
  virtual void closeEvent(HWND topLevel) = 0;
  // The display lost what it showed of this part of the surface; the core presents it again.
  virtual void exposeEvent(HWND topLevel, const RECT& area) = 0;
  // Something came between key presses that the core does not see as input of its own (the
  // desktop grabbed the keyboard or the pointer to move a window, a button was held): an Alt
  // press and release around it is no request for the menu.
  virtual void inputInterrupted(HWND topLevel) {}
  // Who draws captions and frames changed (a window manager started or ended): drawsFrames and
  // frameMetrics answer anew, and every window is laid out and shown again.
  virtual void framesChanged() {}
  // The desktop's frames grew or shrank (frameMetrics answers anew): every window keeps its
  // surface where it is, and its outer rectangle follows the frame around it.
  virtual void frameMetricsChanged() {}
  // The desktop minimized the window or restored it from its icon.
  virtual void minimizeEvent(HWND topLevel, bool minimized) {}
};

class Display {
 public:
  virtual ~Display() = default;
  virtual const char* name() const = 0;

  // True when the platform draws caption and frame itself (off-screen displays, an X server
  // without a window manager); false when the desktop's window manager draws them and the
  // surface starts at the menu bar.
  virtual bool drawsFrames() const = 0;
  // True when the windows live in images only, on a clock of the display's own (headless,
  // script); a desktop's clock is real time.
  virtual bool offScreen() const { return false; }
  virtual FrameMetrics frameMetrics() const = 0;
  virtual int dotsPerInch() const = 0;
  virtual RECT screenRect() const = 0;
  // The part of the screen that windows may cover, without the desktop's panels.
  virtual RECT workArea() const { return screenRect(); }
  // True where somebody looks at the screen: there the caret blinks. Off-screen displays draw it
  // solid, so that pictures of a window do not depend on the clock.
  virtual bool caretBlinks() const { return false; }

  virtual void windowCreated(const TopLevelWindow& window) = 0;
  virtual void windowChanged(const TopLevelWindow& window) = 0;
  virtual void windowDestroyed(HWND window) = 0;
  // The core's drawing of a window's surface; dirty is in surface coordinates.
  virtual void present(HWND window, cairo_surface_t* image, const RECT& dirty) = 0;
  // The presents since the last flush go out together (one write to the X server).
  virtual void flush() {}
  virtual void activate(HWND window) = 0;
  virtual void setCursor(LPCSTR standardCursor) = 0;
  virtual void beep() = 0;

  // Delivers pending input to events, waiting up to timeoutMs for some (-1: until there is
  // some, 0: only what is there). Returns false when the display can give no more input ever
  // (its connection closed, its script ended).
  virtual bool pumpEvents(DisplayEvents& events, int timeoutMs) = 0;
  // The descriptors the core's wait watches for this display (its connection, its wake-ups).
  // None for an off-screen display, whose pumpEvents passes its own clock on instead of waiting.
  virtual std::vector<int> waitDescriptors() { return {}; }
  // True when the display has work that a wait on its descriptors would not see: input it has
  // read and not delivered yet (a library that reads its connection ahead), a dump to write.
  virtual bool holdsInput() { return false; }
  // Milliseconds of the display's clock: real time, or the clock that tests advance.
  virtual DWORD now() = 0;
  // An off-screen display shared by the programs of a session keeps one clock for all of them:
  // another program moved it on to time (it never goes back).
  virtual void clockReached(DWORD time) { (void)time; }
  // A program that polls lets a moment pass on an off-screen clock, so that loops measuring
  // time with GetCurrentTime end.
  virtual void letTimePass(DWORD milliseconds) { (void)milliseconds; }

  // The script of a session is run by the display of the program that reads it; the displays of
  // the programs it started take lines for their own windows from it. True when this display
  // takes the line (it is carried out as this display's own next line).
  virtual bool takeScriptLine(const std::string& line) {
    (void)line;
    return false;
  }
  // What the lines taken could not do since the last call, one reason a line.
  virtual std::string takeScriptReports() { return {}; }
  // True while lines taken are still being carried out (typed keys not yet read).
  virtual bool scriptLinesPending() const { return false; }
  // The display that reads the script answers the message boxes of the session's other
  // programs too: true with the answer, and hold true to keep that box open.
  virtual bool answerForeignMessageBox(UINT style, int* answer, bool* hold) {
    (void)style;
    (void)answer;
    (void)hold;
    return false;
  }

  // The clipboard of the desktop this display shows windows on, shared with its other programs;
  // null when there is none (off-screen displays).
  virtual DesktopClipboard* desktopClipboard() { return nullptr; }

  // Displays without a person in front of them answer message boxes themselves: true and the
  // answer, after recording the box. False: the platform shows a real box and waits for input.
  virtual bool answerMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style, int* answer) {
    return false;
  }

  // What the process is to exit with, given what the program returned: a display driven by a
  // script fails a run in which it refused some of its input, so a broken script cannot pass.
  virtual int exitStatus(int programStatus) const { return programStatus; }
};

// What a display may ask of the layers above it, which fill these in as they start: the core
// the window dump, the message box module the box on screen (a null entry: nothing to ask).
struct DisplayServices {
  // The one-line JSON dump of every window (platform/user/WindowDump.h).
  std::string (*windowDump)() = nullptr;
  // The message box on screen, 0 when none.
  HWND (*openMessageBox)() = nullptr;
  // Ends the open box with answer as if its button had been pressed; false when none is open.
  bool (*endOpenMessageBox)(int answer) = nullptr;
  // The session's other programs, for the display that runs the session's script. True when
  // window belongs to another program.
  bool (*isOtherProgramsWindow)(HWND window) = nullptr;
  // Carries line out on the display of the program that owns window, once that program waits
  // again with nothing left to do; false when it has gone or takes no lines. reports: what the
  // line could not do there.
  bool (*runScriptLineIn)(HWND window, const std::string& line, std::string* reports) = nullptr;
  // Tells the session's clock and returns once every other program waits for input with
  // nothing left to do (what it was posted handled, its due timers run).
  void (*awaitSessionIdle)() = nullptr;
  // On a display of the session's script: the answer for a message box this program opens,
  // asked of the program that runs the script. False when there is none to ask.
  bool (*askScriptForAnswer)(UINT style, int* answer, bool* hold) = nullptr;
};
DisplayServices& displayServices();

// The display of this process. Chosen once at start from SUMORA_DISPLAY (x11, headless,
// script:FILE; x11 when DISPLAY is set); tests may install their own before any window exists.
Display& currentDisplay();
bool hasDisplay();
void installDisplay(std::unique_ptr<Display> display);
// Returns null and a one-line reason when no display can be had.
std::unique_ptr<Display> createDisplayFromEnvironment(std::string* error);

// One kind of display this build has, as SUMORA_DISPLAY names it: NAME, or NAME:ARGUMENT
// ("script:FILE"). The build fills the table from the display modules (platform/CMakeLists.txt),
// so a new display is one new folder and one line there.
struct DisplayKind {
  const char* name;
  // Null and a one-line reason (empty: none known) when the display cannot be had.
  std::unique_ptr<Display> (*create)(const std::string& argument, std::string* error);
  // With SUMORA_DISPLAY unset, the display is chosen when this variable is set and not empty
  // (x11: DISPLAY); null: only when named.
  const char* chosenBy;
};
const std::vector<DisplayKind>& displayKinds();

}  // namespace platform
