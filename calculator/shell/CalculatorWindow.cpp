/*
 * Creates the main window from the settings in sumora.ini, stacks the visible components inside it
 * and turns its messages into calls on them. createMainWindow() stores the shared window and menu
 * handles before it applies the settings, because these tick menu items through them. Typed
 * characters go through mapKey() and come back into handleMessage() as KEY_COMMAND, so keyboard
 * and menu share one dispatch, command(). Size changes run layout(), which moves the window itself
 * and therefore holds shell::layoutBusy against re-entry.
 */
#include "calculator/shell/CalculatorWindow.h"

#include <algorithm>

#include "calculator/shell/Commands.h"
#include "calculator/shell/ShellState.h"
#include "framework/Dialog.h"
#include "framework/StartValues.h"

namespace {

constexpr LPCSTR CLASS_NAME = "Sumora";
constexpr LPCSTR CAPTION = "Maevo's Sumora";
constexpr LPCSTR SETTINGS_FILE = "sumora.ini";
constexpr LPCSTR SECTION = "Sumora";

int16_t readSetting(LPCSTR key, int defaultValue) {
  // The casts keep the low 16 bits and read them as signed, so a stored 65535 arrives as -1.
  return static_cast<int16_t>(
      static_cast<int>(GetPrivateProfileInt(SECTION, key, defaultValue, SETTINGS_FILE)));
}

// A position read from the settings file may come from another screen or a hand edit; the window
// is kept where its caption can still be grabbed, and a position that shows it is left alone.
void keepCaptionOnScreen(int& left, int& top, int width) {
  const int frameX = GetSystemMetrics(SM_CXFRAME);
  const int frameY = GetSystemMetrics(SM_CYFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const int grip = caption;  // a caption-high square of it is enough to drag it back
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // With a width of 100, a caption of 20, a frame of 4 and a 640-pixel screen, left may run from
  // -76 to 616: at -76 the window ends at 24, which leaves 20 pixels inside the frame. A stored
  // 2000 becomes 616.
  const int leftmost = grip - width + frameX;
  const int rightmost = screenWidth - grip - frameX;
  if (left > rightmost) left = rightmost;
  if (left < leftmost) left = leftmost;
  const int lowest = screenHeight - caption - frameY;
  if (top > lowest) top = lowest;
  if (top < -frameY) top = -frameY;
}

}  // namespace

CalculatorWindow::CalculatorWindow()
    : financeBar_("Finance", menu_id::FINANCE, "FINBAR", 12),
      functionsBar_("Functions", menu_id::FUNCTIONS, "FUNCBAR", 12),
      statisticsBar_("Statistics", menu_id::STATISTICS, "STATBAR", 12) {}

CalculatorWindow::~CalculatorWindow() {
  shutdown();
}

LPCSTR CalculatorWindow::className() {
  if (previousInstance) return CLASS_NAME;
  WNDCLASS windowClass{};
  windowClass.style = 0;
  windowClass.lpfnWndProc = Window::MSW_Win_Dispatch;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = instanceHandle;
  windowClass.hIcon = LoadIcon(instanceHandle, "APP_ICON");
  windowClass.hCursor = LoadCursor(0, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszMenuName = "SR_MENU";
  windowClass.lpszClassName = CLASS_NAME;
  if (!RegisterClass(&windowClass)) {
    MessageBox(0, "Could not register main Sumora window", nullptr, MB_ICONEXCLAMATION);
    return nullptr;
  }
  return CLASS_NAME;
}

HWND CalculatorWindow::createMainWindow() {
  int left = static_cast<int>(GetPrivateProfileInt(SECTION, "Left", 15, SETTINGS_FILE));
  int top = static_cast<int>(GetPrivateProfileInt(SECTION, "Top", 15, SETTINGS_FILE));
  keepCaptionOnScreen(left, top, 100);
  HWND window = create(CAPTION, STYLE, static_cast<int16_t>(left), static_cast<int16_t>(top), 100, 100, 0, 0);
  shell::mainWindow = window;
  if (!window) return 0;
  madeMainWindow_ = true;

  // menuBar has to be set before the settings are read, since checkMenuItem() does nothing without
  // it and the ticks would be lost.
  shell::menuBar = GetMenu(window);
  systemMenu_ = GetSystemMenu(window, FALSE);
  AppendMenu(systemMenu_, MF_SEPARATOR, 0, nullptr);
  AppendMenu(systemMenu_, MF_STRING, menu_id::ALWAYS_ON_TOP, "Always On &Top");

  setAlwaysOnTop(readSetting("OnTop", 0));
  refreshInternational(0);
  setSyntax(readSetting("Syntax", menu_id::SYNTAX_CALCULATOR));
  setUnits(readSetting("Units", DECIMAL_UNIT));
  setDecimals(readSetting("Decimals", 100));
  setRedNegatives(readSetting("RedNegs", 1));

  tape_.readSettings();
  statisticsBar_.readVisible();
  memoryBar_.readVisible();
  entryLine_.readAutoDec();
  financeBar_.readVisible();
  functionsBar_.readVisible();
  trigBar_.readVisible();
  numberPadBar_.readVisible();
  return window;
}

// Creates, moves or destroys component windows until they match the visible flags, then derives
// the window size from where the stack ends. If dialogY(4) is 8 and dialogY(3) is 6, two
// components 100 and 50 high start at 8 and 114, and the client area ends at 172.
void CalculatorWindow::layout(int showCommand, int16_t newClientHeight) {
  if (shell::layoutBusy) return;
  shell::layoutBusy = 1;

  RECT r{0, 0, 0, 0};
  int16_t y = static_cast<int16_t>(r.bottom);
  int16_t gap = 4;
  // The tape is fitted before the loop because its height decides where everything below it goes.
  // fixedHeight still holds the value of the previous pass: a client height of 500 with 300 fixed
  // hands 201 to fitHeight().
  if (newClientHeight) tape_.fitHeight(static_cast<int16_t>(newClientHeight - shell::fixedHeight + 1));

  // Top to bottom, which is also the order of the menu's promise to the demonstration.
  Component* const order[] = {&tape_,         &memoryBar_, &statisticsBar_, &entryLine_,
                              &functionsBar_, &trigBar_,   &financeBar_,    &numberPadBar_};
  for (Component* component : order) {
    if (component->visible()) {
      // The trigonometry bar sits one unit closer to the component above it.
      if (component == &trigBar_) y = static_cast<int16_t>(y - dialogY(1));
      y = static_cast<int16_t>(y + dialogY(gap));
      if (!component->handle())
        component->create(y);
      else
        component->move(y);
      y = static_cast<int16_t>(y + component->height());
      gap = 3;
    } else if (component->handle()) {
      component->destroy();
    }
  }

  r.bottom = y + dialogY(4);
  r.right = dialogX(116);
  shell::fixedHeight = static_cast<int16_t>(r.bottom - r.top - tape_.layoutHeight());
  // From here r is the whole window, menu and frame included, and its top is negative, so heights
  // must be taken as bottom minus top.
  AdjustWindowRect(&r, STYLE, TRUE);
  minTrackHeight_ = static_cast<int16_t>(r.bottom - r.top - tape_.layoutHeight());

  RECT current{};
  GetWindowRect(shell::mainWindow, &current);
  // The window never reaches below what the desktop leaves to windows (a long tape on a small
  // or dense screen): the tape shows the lines that fit instead, the entry line stays in view.
  int room = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION) - current.top;
  if (r.bottom - r.top > room && tape_.visible() && !newClientHeight) {
    // Taking the frame and menu off the room gives the client height: 560 pixels of room, a window
    // of 700 and a client area of 650 leave 510. The nonzero height passed on keeps the second
    // pass from coming back here, and the guard is dropped first or that pass would return at
    // once.
    int clientRoom = room - (r.bottom - r.top - (shell::fixedHeight + tape_.layoutHeight()));
    shell::layoutBusy = 0;
    layout(showCommand, static_cast<int16_t>(std::max(1, clientRoom)));
    return;
  }
  // MoveWindow sends WM_SIZE before it returns; layoutBusy is still set, so the layout() call that
  // message leads to ends immediately.
  MoveWindow(shell::mainWindow, current.left, current.top, r.right - r.left, r.bottom - r.top, FALSE);
  InvalidateRect(shell::mainWindow, nullptr, TRUE);
  ShowWindow(shell::mainWindow, showCommand);
  UpdateWindow(shell::mainWindow);

  shell::layoutBusy = 0;
}

void CalculatorWindow::shutdown() {
  engine_.reset();
  Component* const reverseOrder[] = {&trigBar_, &statisticsBar_, &numberPadBar_, &memoryBar_,
                                     &tape_,    &functionsBar_,  &financeBar_,   &entryLine_};
  for (Component* component : reverseOrder)
    if (component->handle()) component->destroy();
  destroy();
  if (madeMainWindow_) {
    // Cleared only after destroy(), since WM_DESTROY leads to closeHelp(), which hands
    // shell::mainWindow to WinHelp.
    shell::mainWindow = 0;
    shell::menuBar = 0;
    madeMainWindow_ = false;
  }
}

// Comma and point give the same key whatever separator is set. Characters without a case pass
// unchanged, and so do the mapped keys themselves, so mapping twice changes nothing.
uint16_t CalculatorWindow::mapKey(uint16_t character) {
  switch (character) {
    case 10:
      return 's';
    case 13:
      return '=';
    case '*':
      return 'x';
    case ',':
      return '.';
    case ';':
      return ':';
    case 'p':
      return '%';
    default:
      return character;
  }
}

// Tab goes to the tape alone. Enter, as an example, arrives as 13, becomes '=', is offered to five
// bars to flash and continues as KEY_COMMAND with 61 in the low word of lParam. The direct call
// completes before this returns; nothing is queued.
void CalculatorWindow::typeCharacter(uint16_t character) {
  if (character == '\t') {
    tape_.selectLines('\t');
    return;
  }
  const uint16_t key = mapKey(character);
  const int16_t code = static_cast<int16_t>(key);
  numberPadBar_.flashButton(code);
  financeBar_.flashButton(code);
  functionsBar_.flashButton(code);
  trigBar_.flashButton(code);
  memoryBar_.flashButton(code);
  handleMessage(WM_COMMAND, KEY_COMMAND, MAKELPARAM(key, 0));
}

void CalculatorWindow::updatePasteItems() {
  if (!shell::menuBar) return;
  const UINT state = IsClipboardFormatAvailable(CF_TEXT) ? MF_ENABLED : MF_GRAYED;
  EnableMenuItem(shell::menuBar, menu_id::PASTE, MF_BYCOMMAND | state);
  EnableMenuItem(shell::menuBar, menu_id::USE_PASTE, MF_BYCOMMAND | state);
  EnableMenuItem(shell::menuBar, menu_id::PASTE_NUMBERS, MF_BYCOMMAND | state);
}

// The help viewer goes with the program.
void CalculatorWindow::closeHelp() {
  WinHelp(shell::mainWindow, "SUMORA.HLP", HELP_QUIT, 0);
}

void CalculatorWindow::showAbout() {
  Dialog about;
  about.run("ABOUT_DLG", shell::mainWindow);
}

LRESULT CalculatorWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = handle;
  switch (message) {
    case WM_DESTROY:
      closeHelp();
      PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      if (wParam != SIZE_RESTORED) break;
      layout(SW_SHOWNA, static_cast<int16_t>(HIWORD(lParam)));
      return 0;
    case WM_ACTIVATE:
      updatePasteItems();
      break;
    case WM_CLOSE:
      // Returning 0 in both cases keeps DefWindowProc from destroying the window when
      // queryDiscard() says no.
      if (tape_.queryDiscard(true)) DestroyWindow(window);
      return 0;
    case WM_WININICHANGE: {
      const char* section = reinterpret_cast<const char*>(lParam);
      if (!section || lstrcmpi(section, "intl") == 0) refreshInternational(1);
      break;
    }
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      const int width = dialogX(116) + 2 * GetSystemMetrics(SM_CXFRAME);
      info->ptMinTrackSize.x = width;
      info->ptMaxTrackSize.x = width;
      // Before the first layout there is no height to keep; the system's own minimum stands.
      if (minTrackHeight_ > 0) info->ptMinTrackSize.y = minTrackHeight_;
      return 0;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
      tape_.ownerDraw(message, lParam);
      return 1;
    case WM_CHARTOITEM:
      // The focus goes to the main window so that later keys arrive as WM_CHAR. The -2 tells the
      // list box that the key is dealt with and its selection must not move.
      SetFocus(window);
      typeCharacter(LOWORD(wParam));
      return -2;
    case WM_CHAR:
      typeCharacter(static_cast<uint16_t>(wParam & 0xFF));
      return 0;
    case WM_COMMAND:
      if (command(LOWORD(wParam), LOWORD(lParam), HIWORD(lParam))) return 0;
      break;
    case WM_SYSCOMMAND:
      if (LOWORD(wParam) == menu_id::ALWAYS_ON_TOP) command(menu_id::ALWAYS_ON_TOP, 0, 0);
      updatePasteItems();
      // The message is passed on, so that the system's own commands, such as moving and closing,
      // still work.
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
