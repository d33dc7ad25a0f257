// The records behind window handles and the process-wide state of the window manager, shared
// by the core's source files. Every handle is looked up through findWindow, which answers null
// for a window that is gone; code that sends a message re-checks afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/gdi/Region.h"
#include "platform/user/FocusState.h"
#include "platform/user/WindowTable.h"
#include "windows.h"

namespace platform {

struct WindowClass {
  WNDCLASS info{};
  std::string name;
  std::string menuName;  // empty with no menu or a numeric one
  ATOM atom = 0;
  bool builtIn = false;  // registered by the platform itself; survives resetWindowSystem
};

struct Window {
  HWND handle = 0;
  std::shared_ptr<WindowClass> windowClass;
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = 0;             // children only
  HWND owner = 0;              // top-level windows only
  std::vector<HWND> children;  // z-order, topmost first
  RECT rect{};                 // in the parent's client coordinates; screen coordinates for a top-level
  RECT client{};               // the client area relative to rect's top left
  std::string text;
  int id = 0;
  HINSTANCE instance = 0;
  LPARAM userData = 0;
  std::vector<BYTE> extra;
  bool alive = true;
  bool destroying = false;
  bool minimized = false;
  RECT restored{};  // the rect to come back to after minimizing

  Region update;  // client coordinates
  // Top-level windows: what was drawn into the image and not yet handed to the display, in
  // surface coordinates; presented when the program next waits (presentDrawing).
  Region unpresented;
  bool erasePending = false;
  bool frameDirty = false;  // the non-client area wants WM_NCPAINT
  bool paintedSinceDispatch = false;
  bool captionActive = false;  // as WM_NCACTIVATE last drew it

  // Top-level windows only.
  TopLevelKind kind = TopLevelKind::Normal;
  cairo_surface_t* image = nullptr;
  bool topmost = false;
  POINT minTrack{0, 0};
  POINT maxTrack{0, 0};
  // The menu bar as the frame was last laid out for this size, style and menu: every device
  // context of a window whose frame the desktop draws needs it, and laying the bar out measures
  // its labels. Forgotten whenever the frame is computed again (SetMenu, SWP_FRAMECHANGED).
  struct MenuBarLayout {
    bool known = false;
    int width = 0;
    int height = 0;
    DWORD style = 0;
    HMENU menu = 0;
    RECT bar{};
  } menuBar;

  bool isChild() const { return (style & WS_CHILD) != 0; }
  bool visibleFlag() const { return (style & WS_VISIBLE) != 0; }
  bool enabledFlag() const { return (style & WS_DISABLED) == 0; }
};

// Set in the lParam of an Alt key release that followed other input while Alt was held (a
// click, a move by the desktop): the release opens no menu. One of the bits Windows leaves unused.
constexpr LPARAM kKeyReleaseInterrupted = 1L << 25;

struct QueuedMessage {
  MSG msg{};
  bool input = false;     // came from the display: updates the key state when taken
  uint64_t sequence = 0;  // input only: its place among everything the display delivered
};

// A key or character the display delivered, waiting to be read. Its window is chosen only when
// the program takes it, so keys typed ahead follow the focus that earlier keys moved (into a
// modal box, say); mouse input is routed on delivery and does not wait here.
struct KeyboardInput {
  enum class Kind { KeyDown, KeyUp, Character };
  uint64_t sequence = 0;
  Kind kind = Kind::KeyDown;
  HWND topLevel = 0;    // where the display saw it: the target when nothing has the focus
  UINT code = 0;        // the virtual key, or the character
  LPARAM lParam = 0;    // repeat count and flags; the ticket is added when the key is read
  bool system = false;  // Alt held, or Alt or F10 itself
  BYTE character = 0;   // what a key press types, paired on delivery
  bool hasCharacter = false;
  BYTE ticket = 0;  // given when first read, so a peek and the later take agree
  DWORD time = 0;
  POINT pt{0, 0};
};

struct Timer {
  HWND window = 0;
  UINT id = 0;
  UINT interval = 0;
  TIMERPROC procedure = nullptr;
  DWORD due = 0;
};

struct WindowSystemState {
  bool started = false;
  HWND desktop = 0;
  WindowTable windows;
  std::vector<HWND> topLevels;  // z-order, front first
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;

  std::deque<QueuedMessage> queue;
  bool quitPending = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  UINT nextTimerId = 1;
  DWORD messageTime = 0;
  POINT messagePoint{0, 0};

  FocusState focus;
  std::array<BYTE, 256> keys{};  // 0x80 down, 0x01 toggled

  // Procedures handed out through GetWindowLong(GWL_WNDPROC) as 32-bit tokens.
  std::map<LONG, WNDPROC> procedureTokens;
  LONG nextProcedureToken = 0x7F000001;

  // Keyboard: delivered keys wait in order with their characters; a key press read from there
  // carries a ticket in its scan code that finds its character for TranslateMessage. Tickets
  // are given on reading, so only keys read and not yet translated share the 255 of them.
  std::deque<KeyboardInput> keyboardInput;
  uint64_t nextInputSequence = 1;
  uint64_t keyAwaitingCharacter = 0;  // the sequence of the press the next character belongs to
  std::array<BYTE, 256> keyCharacters{};
  std::array<bool, 256> keyCharacterSet{};
  BYTE nextKeyTicket = 1;

  // Mouse.
  HWND lastClickWindow = 0;
  UINT lastClickMessage = 0;
  DWORD lastClickTime = 0;
  POINT lastClickPoint{0, 0};
  POINT cursor{0, 0};
  bool altPressedAlone = false;

  // A frame drag in progress (displays that draw frames).
  HWND dragWindow = 0;
  int dragHit = 0;
  POINT dragStart{0, 0};
  RECT dragRect{};
};

WindowSystemState& windowSystem();
Window* findWindow(HWND handle);
std::shared_ptr<Window> holdWindow(HWND handle);

// Geometry.
POINT clientOrigin(const Window& window);  // screen coordinates of the client's (0,0)
POINT windowOrigin(const Window& window);  // screen coordinates of the window's top left
bool reallyVisible(const Window& window);  // it and all its parents are visible
Window* topLevelWindow(Window& window);
TopLevelWindow describeTopLevel(const Window& window);
void notifyDisplayChanged(Window& window);
RECT surfaceRect(const Window& window);  // for a top-level: the image's rect in window coordinates
// Screen rect of the image of a top-level.
void ensureImage(Window& topLevel);

// Painting.
void invalidateWindow(Window& window, const RECT* rect, bool erase, bool frame);
void invalidateArea(HWND parent, const RECT& areaInParentClient);
bool needsPaint(const Window& window);
HWND findWindowToPaint(HWND filter);
void dropPaint(Window& window);
void presentRect(Window& topLevel, const RECT& surfaceArea);
// Hands every top-level window's unpresented drawing to the display, then lets the display send
// it on at once: called where the core is about to wait, and by UpdateWindow.
void presentDrawing();
HDC makeDC(Window& window, bool wholeWindow, const Region* limit);

// Non-client layout.
int frameThickness(DWORD style, bool topLevel);
int menuBarHeightFor(const Window& window, int width);
RECT computeClient(Window& window, const RECT& rect);  // sends WM_NCCALCSIZE
void paintFrame(Window& window, HDC dc, bool active);
int hitTest(Window& window, POINT screen);
// A minimized window: its icon, with its title centred below it, wrapped within the width.
int minimizedWidth();
int minimizedHeight(const Window& window);

// Messages.
LRESULT sendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void postInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, POINT screen);
// Keeps a delivered key or character for the window that has the keyboard when it is read;
// answers its sequence.
uint64_t queueKeyboardInput(KeyboardInput input);
void removeQueuedFor(HWND window);
void killTimersOf(HWND window);

// Sizing.
MINMAXINFO queryMinMax(Window& window);
void applyPosition(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
bool isDescendant(HWND ancestor, HWND window);

}  // namespace platform
