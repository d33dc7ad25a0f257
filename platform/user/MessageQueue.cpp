// The message queue of the program: posted messages, then input in the order it came (keys
// given to the window that has the keyboard as they are read), then WM_QUIT, then
// WM_PAINT for windows with something to paint, then WM_TIMER for due timers; with nothing of
// these the display is asked for input, waiting no longer than the next timer. SendMessage
// calls the window procedure at once.
#include <algorithm>

#include "platform/session/SessionProtocol.h"
#include "platform/user/EventWait.h"
#include "platform/user/SessionLink.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowSystem.h"

namespace platform {

WNDPROC resolveProcedure(WNDPROC procedure);

namespace {

bool inRange(UINT message, UINT low, UINT high) {
  if (low == 0 && high == 0) return true;
  return message >= low && message <= high;
}

bool matchesWindow(HWND messageWindow, HWND filter) {
  return !filter || messageWindow == filter || isDescendant(filter, messageWindow);
}

bool isKeyMessage(UINT message) {
  return message >= WM_KEYDOWN && message <= WM_SYSCHAR + 1;
}

void noteInput(const QueuedMessage& queued) {
  // The key state follows the messages as the program takes them, so GetKeyState answers for
  // the message being handled.
  WindowSystemState& state = windowSystem();
  const MSG& m = queued.msg;
  if (!queued.input) return;
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
    BYTE& key = state.keys[m.wParam & 0xFF];
    if (!(key & 0x80)) key ^= 0x01;
    key |= 0x80;
  } else if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) {
    state.keys[m.wParam & 0xFF] &= static_cast<BYTE>(~0x80);
  }
  if (isKeyMessage(m.message)) {
    // Alt rides on the message's context bit.
    bool alt = (m.lParam & (1L << 29)) != 0;
    if (alt)
      state.keys[VK_MENU] |= 0x80;
    else if (m.wParam != VK_MENU)
      state.keys[VK_MENU] &= static_cast<BYTE>(~0x80);
  }
}

DWORD displayTime() {
  return hasDisplay() ? currentDisplay().now() : 0;
}

bool timerDue(const Timer& t, DWORD now) {
  return static_cast<int32_t>(now - t.due) >= 0;
}

bool takeTimer(MSG* msg, HWND filter, UINT low, UINT high, bool remove) {
  if (!inRange(WM_TIMER, low, high)) return false;
  WindowSystemState& state = windowSystem();
  DWORD now = displayTime();
  for (Timer& t : state.timers) {
    if (!timerDue(t, now) || !matchesWindow(t.window, filter)) continue;
    if (t.window && !findWindow(t.window)) continue;
    *msg = MSG{t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.procedure), now, state.cursor};
    if (remove) t.due = now + std::max<UINT>(t.interval, 1);
    return true;
  }
  return false;
}

bool takePaint(MSG* msg, HWND filter, UINT low, UINT high) {
  if (!inRange(WM_PAINT, low, high)) return false;
  HWND window = findWindowToPaint(filter);
  if (!window) return false;
  *msg = MSG{window, WM_PAINT, 0, 0, displayTime(), windowSystem().cursor};
  return true;
}

// Whether a window may be given input: it and every parent up to its top-level are enabled.
bool takesInput(HWND window) {
  Window* at = findWindow(window);
  if (!at) return false;
  while (at) {
    if (!at->enabledFlag()) return false;
    if (!at->isChild()) return true;
    at = findWindow(at->parent);
  }
  return false;
}

// The window that has the keyboard now: the focus, or with none (or a disabled one) the
// active window, which then gets the keys as system keys.
HWND keyboardTarget(HWND topLevel, bool* asSystemKey) {
  WindowSystemState& state = windowSystem();
  if (HWND focus = state.focus.focus(); takesInput(focus)) return focus;
  *asSystemKey = true;
  if (HWND active = state.focus.active(); takesInput(active)) return active;
  return takesInput(topLevel) ? topLevel : 0;
}

// The message a waiting key makes for the window that has the keyboard now; false when no
// window can take keys.
bool keyboardMessage(KeyboardInput& key, MSG* msg) {
  WindowSystemState& state = windowSystem();
  bool system = key.system;
  HWND target = keyboardTarget(key.topLevel, &system);
  if (!target) return false;
  UINT message = 0;
  LPARAM lParam = key.lParam;
  switch (key.kind) {
    case KeyboardInput::Kind::KeyDown:
      message = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
      if (!key.ticket) {
        BYTE ticket = state.nextKeyTicket++;
        if (ticket == 0) ticket = state.nextKeyTicket++;
        key.ticket = ticket;
      }
      // Set on every look: a ticket given to a key read long ago may since have been reused.
      state.keyCharacters[key.ticket] = key.character;
      state.keyCharacterSet[key.ticket] = key.hasCharacter;
      lParam |= static_cast<LPARAM>(key.ticket) << 16;
      break;
    case KeyboardInput::Kind::KeyUp:
      message = system ? WM_SYSKEYUP : WM_KEYUP;
      break;
    case KeyboardInput::Kind::Character:
      message = system ? WM_SYSCHAR : WM_CHAR;
      break;
  }
  *msg = MSG{target, message, key.code, lParam, key.time, key.pt};
  return true;
}

bool takeKeyboard(MSG* msg, HWND filter, UINT low, UINT high, bool remove) {
  auto& waiting = windowSystem().keyboardInput;
  for (auto it = waiting.begin(); it != waiting.end();) {
    MSG candidate;
    if (!keyboardMessage(*it, &candidate)) {
      // No window takes keys at all: the key is lost, as one typed at no window.
      it = waiting.erase(it);
      continue;
    }
    if (!inRange(candidate.message, low, high) || !matchesWindow(candidate.hwnd, filter)) {
      ++it;
      continue;
    }
    *msg = candidate;
    if (remove) {
      waiting.erase(it);
      QueuedMessage taken;
      taken.msg = candidate;
      taken.input = true;
      noteInput(taken);
    }
    return true;
  }
  return false;
}

enum class InputOrder { BeforeKeys, AfterKeys };

bool isButtonDown(UINT message) {
  if (message >= WM_NCMOUSEMOVE && message < WM_MOUSEMOVE) message = message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_LBUTTONDBLCLK ||
         message == WM_RBUTTONDBLCLK;
}

// Posted messages, and mouse input on one side of the first waiting key.
bool takeQueued(MSG* msg, HWND filter, UINT low, UINT high, bool remove, InputOrder order) {
  WindowSystemState& state = windowSystem();
  uint64_t firstKey = state.keyboardInput.empty() ? UINT64_MAX : state.keyboardInput.front().sequence;
  for (auto it = state.queue.begin(); it != state.queue.end();) {
    bool afterKeys = it->input && it->sequence > firstKey;
    if (afterKeys != (order == InputOrder::AfterKeys)) {
      ++it;
      continue;
    }
    // The mouse is routed on delivery; a window disabled since then (under a modal box that an
    // earlier key or click opened) must not get it. The capture gets the mouse regardless.
    if (it->input && it->msg.hwnd != state.focus.capture() && !takesInput(it->msg.hwnd)) {
      if (isButtonDown(it->msg.message)) MessageBeep(0);
      it = state.queue.erase(it);
      continue;
    }
    if (!inRange(it->msg.message, low, high) || !matchesWindow(it->msg.hwnd, filter) ||
        (filter && !it->msg.hwnd)) {
      ++it;
      continue;
    }
    *msg = it->msg;
    if (remove) {
      QueuedMessage taken = *it;
      state.queue.erase(it);
      noteInput(taken);
    }
    return true;
  }
  return false;
}

// One look at what the program has, without asking the display. Posted messages come before
// input, as in Windows, so what the program posted in answer to one key is handled before the
// next key chooses its window; input keeps the order it was delivered in.
bool take(MSG* msg, HWND filter, UINT low, UINT high, bool remove) {
  WindowSystemState& state = windowSystem();
  if (takeQueued(msg, filter, low, high, remove, InputOrder::BeforeKeys)) return true;
  if (takeKeyboard(msg, filter, low, high, remove)) return true;
  if (takeQueued(msg, filter, low, high, remove, InputOrder::AfterKeys)) return true;
  if (state.quitPending && inRange(WM_QUIT, low, high)) {
    *msg = MSG{0, WM_QUIT, static_cast<WPARAM>(state.quitCode), 0, displayTime(), state.cursor};
    if (remove) state.quitPending = false;
    return true;
  }
  if (takePaint(msg, filter, low, high)) return true;
  return takeTimer(msg, filter, low, high, remove);
}

int untilNextTimer() {
  WindowSystemState& state = windowSystem();
  if (state.timers.empty()) return -1;
  DWORD now = displayTime();
  int32_t soonest = INT32_MAX;
  for (const Timer& t : state.timers) soonest = std::min(soonest, static_cast<int32_t>(t.due - now));
  return std::max(0, static_cast<int>(soonest));
}

void finish(MSG* msg, bool remove) {
  if (remove) {
    windowSystem().messageTime = msg->time;
    windowSystem().messagePoint = msg->pt;
  }
}

}  // namespace

LRESULT sendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = findWindow(window);
  if (!w || !w->procedure) return 0;
  WNDPROC procedure = w->procedure;
  return procedure(window, message, wParam, lParam);
}

void postInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, POINT screen) {
  WindowSystemState& state = windowSystem();
  QueuedMessage queued;
  queued.msg = MSG{window, message, wParam, lParam, displayTime(), screen};
  queued.input = true;
  queued.sequence = state.nextInputSequence++;
  // As in Windows, a program that falls behind sees where the mouse is, not every place it was.
  bool move = message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE;
  if (move && !state.queue.empty()) {
    QueuedMessage& newest = state.queue.back();
    if (newest.input && newest.msg.message == message && newest.msg.hwnd == window) {
      newest = queued;
      return;
    }
  }
  state.queue.push_back(queued);
}

uint64_t queueKeyboardInput(KeyboardInput input) {
  WindowSystemState& state = windowSystem();
  input.sequence = state.nextInputSequence++;
  input.time = displayTime();
  state.keyboardInput.push_back(input);
  return input.sequence;
}

void removeQueuedFor(HWND window) {
  std::erase_if(windowSystem().queue, [window](const QueuedMessage& q) { return q.msg.hwnd == window; });
}

void killTimersOf(HWND window) {
  std::erase_if(windowSystem().timers, [window](const Timer& t) { return t.window == window; });
}

}  // namespace platform

using namespace platform;

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    // Every top-level window of every program, each answering before the next is asked.
    std::vector<HWND> tops = windowSystem().topLevels;
    for (HWND top : tops) sendTo(top, message, wParam, lParam);
    sessionlink::sendToEveryOtherProgram(message, wParam, lParam);
    return 0;
  }
  if (!findWindow(window) && sessionlink::inSession())
    return sessionlink::sendForeign(window, message, wParam, lParam);
  return sendTo(window, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystemState& state = windowSystem();
  if (window == HWND_BROADCAST) {
    for (HWND top : state.topLevels) PostMessage(top, message, wParam, lParam);
    sessionlink::postToEveryOtherProgram(message, wParam, lParam);
    return TRUE;
  }
  if (window && !findWindow(window))
    return sessionlink::postForeign(window, message, wParam, lParam) ? TRUE : FALSE;
  QueuedMessage queued;
  queued.msg = MSG{window, message, wParam, lParam, displayTime(), state.cursor};
  state.queue.push_back(queued);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  windowSystem().quitPending = true;
  windowSystem().quitCode = exitCode;
}

BOOL GetMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
  ensureWindowSystem();
  if (!msg) return FALSE;
  sessionlink::noteFirstRead();
  for (;;) {
    if (take(msg, window, filterMin, filterMax, true)) {
      finish(msg, true);
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    presentDrawing();
    MSG peeked;
    auto ready = [&] { return take(&peeked, window, filterMin, filterMax, false); };
    if (!waitForEvents(untilNextTimer(), ready)) {
      if (take(msg, window, filterMin, filterMax, true)) {
        finish(msg, true);
        return msg->message == WM_QUIT ? FALSE : TRUE;
      }
      // The display can give no more input: the program ends as if asked to quit.
      *msg = MSG{0, WM_QUIT, 0, 0, currentDisplay().now(), windowSystem().cursor};
      return FALSE;
    }
  }
}

BOOL PeekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  ensureWindowSystem();
  if (!msg) return FALSE;
  bool remove = (removeFlags & PM_REMOVE) != 0;
  sessionlink::noteFirstRead();
  if (take(msg, window, filterMin, filterMax, remove)) {
    finish(msg, remove);
    return TRUE;
  }
  MSG peeked;
  waitForEvents(0, [&] { return take(&peeked, window, filterMin, filterMax, false); });
  if (take(msg, window, filterMin, filterMax, remove)) {
    finish(msg, remove);
    return TRUE;
  }
  // Nothing to do: a loop that polls has reached its idle point as GetMessage does.
  presentDrawing();
  return FALSE;
}

BOOL WaitMessage() {
  ensureWindowSystem();
  MSG msg;
  auto ready = [&] { return take(&msg, 0, 0, 0, false); };
  while (!ready()) {
    presentDrawing();
    if (!waitForEvents(untilNextTimer(), ready)) return FALSE;
  }
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  WindowSystemState& state = windowSystem();
  int ticket = static_cast<int>((msg->lParam >> 16) & 0xFF);
  BYTE character = 0;
  if (ticket && state.keyCharacterSet[ticket]) {
    character = state.keyCharacters[ticket];
    state.keyCharacterSet[ticket] = false;
  } else if (!ticket) {
    // A key press that did not come from the display (posted by a program): the character of
    // the plain keyboard.
    UINT vk = static_cast<UINT>(msg->wParam);
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (vk >= 'A' && vk <= 'Z')
      character = static_cast<BYTE>(shift ? vk : vk + 32);
    else if (vk >= '0' && vk <= '9' && !shift)
      character = static_cast<BYTE>(vk);
    else if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK || vk == VK_TAB || vk == VK_SPACE)
      character = static_cast<BYTE>(vk);
  }
  if (!character) return FALSE;
  UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  QueuedMessage queued;
  queued.msg = MSG{msg->hwnd, message, character, msg->lParam, msg->time, msg->pt};
  queued.input = false;
  // The character comes next, before any later input.
  state.queue.push_front(queued);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    TIMERPROC procedure = reinterpret_cast<TIMERPROC>(msg->lParam);
    procedure(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), msg->time);
    return 0;
  }
  if (!msg->hwnd) return 0;
  if (msg->message == WM_PAINT) {
    std::shared_ptr<Window> w = holdWindow(msg->hwnd);
    if (!w) return 0;
    w->paintedSinceDispatch = false;
    LRESULT result = sendTo(msg->hwnd, WM_PAINT, msg->wParam, msg->lParam);
    // A procedure that never calls BeginPaint would be sent WM_PAINT for ever.
    if (w->alive && !w->paintedSinceDispatch) dropPaint(*w);
    return result;
  }
  return sendTo(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() {
  return windowSystem().messageTime;
}

// True while the program answers a message that another program sent.
BOOL InSendMessage() {
  return sessionlink::answeringForeignSend() ? TRUE : FALSE;
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC real = resolveProcedure(procedure);
  if (!real) return 0;
  return real(window, message, wParam, lParam);
}

UINT SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC procedure) {
  ensureWindowSystem();
  WindowSystemState& state = windowSystem();
  if (window && !findWindow(window)) return 0;
  if (!window) {
    id = state.nextTimerId++;
  }
  DWORD now = displayTime();
  for (Timer& t : state.timers) {
    if (t.window == window && t.id == id) {
      // Setting an existing timer again restarts it with the new period.
      t.interval = milliseconds;
      t.procedure = procedure;
      t.due = now + std::max<UINT>(milliseconds, 1);
      return window ? (id ? id : 1) : id;
    }
  }
  state.timers.push_back(Timer{window, id, milliseconds, procedure, now + std::max<UINT>(milliseconds, 1)});
  return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT id) {
  auto& timers = windowSystem().timers;
  auto before = timers.size();
  std::erase_if(timers, [&](const Timer& t) { return t.window == window && t.id == id; });
  return timers.size() != before ? TRUE : FALSE;
}

short GetKeyState(int virtualKey) {
  BYTE key = windowSystem().keys[static_cast<size_t>(virtualKey) & 0xFF];
  short state = 0;
  if (key & 0x80) state = static_cast<short>(0x8000);
  if (key & 0x01) state = static_cast<short>(state | 1);
  return state;
}

// Activation and focus are the session's: another program's window may have them.
HWND GetActiveWindow() {
  if (HWND foreign = sessionlink::foreignActive()) return foreign;
  return windowSystem().focus.active();
}

HWND SetActiveWindow(HWND window) {
  Window* w = findWindow(window);
  if (!w) {
    // Another program's window: that program activates it, and ours lose the activation.
    const ForeignWindow* foreign = sessionlink::foreignTopLevel(window);
    int64_t previous = 0;
    if (!foreign || (foreign->style & WS_CHILD)) return 0;
    HWND before = GetActiveWindow();
    if (!sessionlink::callForeign(window, session::WindowOperation::SetActive, {}, &previous)) return 0;
    return before;
  }
  if (w->isChild()) return 0;
  HWND before = GetActiveWindow();
  HWND previous = windowSystem().focus.activate(window, WA_ACTIVE);
  return previous ? previous : before;
}

HWND GetFocus() {
  if (HWND foreign = sessionlink::foreignFocus()) return foreign;
  return windowSystem().focus.focus();
}

HWND SetFocus(HWND window) {
  if (window && !findWindow(window)) {
    int64_t previous = 0;
    if (!sessionlink::isForeignWindow(window)) return 0;
    HWND before = GetFocus();
    return sessionlink::callForeign(window, session::WindowOperation::SetFocus, {}, &previous) ? before : 0;
  }
  return windowSystem().focus.setFocus(window);
}

HWND GetCapture() {
  return windowSystem().focus.capture();
}

HWND SetCapture(HWND window) {
  return windowSystem().focus.setCapture(window);
}

void ReleaseCapture() {
  windowSystem().focus.releaseCapture();
}
