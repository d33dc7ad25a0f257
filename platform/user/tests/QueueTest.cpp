// The queue: sent against posted messages, filters, WM_QUIT, paint and timer priority, timers
// on the display's clock, and the end of input.
#include "WindowFixture.h"

namespace platform::testing {
namespace {

using QueueTest = WindowTest;

// Private message numbers above WM_USER, so a hit in the log or the queue comes from the test's
// own call.
constexpr UINT ping = WM_USER + 1;
constexpr UINT pong = WM_USER + 2;

TEST_F(QueueTest, SendCallsAtOncePostWaitsForTheLoop) {
  HWND w = topLevel();
  // Doubles wParam so the answer can be told from a default: 21 sent must come back from
  // SendMessage as 42.
  recorder_.answer = [](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    if (message != ping) return false;
    *result = static_cast<LRESULT>(wParam * 2);
    return true;
  };
  recorder_.log.clear();
  EXPECT_EQ(SendMessage(w, ping, 21, 0), 42);
  EXPECT_NE(last(ping), nullptr);
  recorder_.log.clear();
  EXPECT_TRUE(PostMessage(w, ping, 1, 2));
  EXPECT_EQ(last(ping), nullptr) << "a posted message waits in the queue";
  MSG msg;
  // Taking the message calls no procedure; the recorder sees it only once DispatchMessage runs.
  ASSERT_TRUE(PeekMessage(&msg, 0, ping, ping, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, w);
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_EQ(msg.lParam, 2);
  DispatchMessage(&msg);
  EXPECT_NE(last(ping), nullptr);
  EXPECT_FALSE(PostMessage(0x7777777, ping, 0, 0)) << "no such window";
  EXPECT_EQ(SendMessage(0x7777777, ping, 0, 0), 0);
}

TEST_F(QueueTest, FiltersPickByWindowAndRangeAndNoRemoveLeavesTheMessage) {
  HWND a = topLevel("A");
  HWND b = topLevel("B");
  PostMessage(a, ping, 0, 0);
  PostMessage(b, pong, 0, 0);
  PostMessage(0, ping, 7, 0);  // a thread message
  MSG msg;
  // Filters by window and leaves the message, so the next call can take the same one by its range.
  // After that b has nothing left: the thread message belongs to no window and does not match b.
  ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, pong);
  ASSERT_TRUE(PeekMessage(&msg, 0, pong, pong, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, b);
  EXPECT_FALSE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
  // Without a filter the remaining two come in the order they were posted, a's first.
  ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.hwnd, a);
  ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.hwnd, 0u);
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(QueueTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
  HWND w = topLevel();
  // The quit request is made first on purpose. It waits until the posted messages are gone, then
  // GetMessage returns false with the exit code 3 in wParam.
  PostQuitMessage(3);
  PostMessage(w, ping, 0, 0);
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, ping);
  EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(QueueTest, PaintIsTheLowestPriorityAndComesOncePerWindow) {
  HWND w = topLevel("Paint", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // The loop below clears what showing the window left behind, or those messages would be taken
  // for the ones tested.
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  // Invalidated before the post, yet ping is expected first: WM_PAINT is handed out only when no
  // posted message waits.
  InvalidateRect(w, nullptr, TRUE);
  PostMessage(w, ping, 0, 0);
  ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, ping);
  ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
  DispatchMessage(&msg);
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) << "DefWindowProc validated the window";
}

TEST_F(QueueTest, AProcedureThatNeverPaintsIsNotSentPaintForEver) {
  HWND w = topLevel("Lazy", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  recorder_.answer = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
    *result = 0;
    // Claims WM_PAINT as handled without calling BeginPaint or DefWindowProc, so the procedure
    // itself never validates the window.
    return message == WM_PAINT;
  };
  runPendingMessages();
  InvalidateRect(w, nullptr, TRUE);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  DispatchMessage(&msg);
  // One dispatch has to be enough, or a message loop around such a procedure would never run
  // empty.
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, TimersFireByTheDisplayClockOnePendingAtATime) {
  HWND w = topLevel();
  ASSERT_EQ(SetTimer(w, 5, 100, nullptr), 5u);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) << "not due yet";
  // One short of the period of 100, to pin down the limit.
  display_->advanceClock(99);
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  display_->advanceClock(350);  // three periods pass, but one WM_TIMER is pending at a time
  ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.hwnd, w);
  EXPECT_EQ(msg.wParam, 5u);
  // The due times missed during the long step are not made up for: after one WM_TIMER the queue is
  // empty until another period has passed.
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  display_->advanceClock(100);
  EXPECT_TRUE(PeekMessage(&msg, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_TRUE(KillTimer(w, 5));
  EXPECT_FALSE(KillTimer(w, 5));
  // Long enough for ten periods, which shows that the killed timer is really gone.
  display_->advanceClock(1000);
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
}

int timerCalls = 0;
// Counts in a global because a timer procedure gets no pointer to state of the caller's own.
void countingTimer(HWND, UINT message, UINT, DWORD) {
  if (message == WM_TIMER) ++timerCalls;
}

TEST_F(QueueTest, GetMessageWaitsForATimerOnTheClockAndDispatchCallsItsProcedure) {
  timerCalls = 0;
  // Without a window the id asked for does not count. The returned one identifies the timer and is
  // needed to kill it.
  UINT id = SetTimer(0, 0, 3000, countingTimer);
  ASSERT_NE(id, 0u);
  DWORD start = display_->now();
  MSG msg;
  // The queue is empty, so the call has to wait. The display's clock moves on to the due time, and
  // the test needs no real three seconds.
  ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_GE(display_->now() - start, 3000u) << "the wait passed on the headless clock";
  DispatchMessage(&msg);
  EXPECT_EQ(timerCalls, 1);
  KillTimer(0, id);
}

// With no message, timer or input to come, waiting would never end. GetMessage reports WM_QUIT
// instead, which lets an ordinary message loop finish.
TEST_F(QueueTest, GetMessageEndsWhenTheDisplayCanGiveNoMoreInput) {
  topLevel();
  MSG msg;
  EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(QueueTest, DestroyingAWindowDropsItsQueuedMessagesAndTimers) {
  HWND w = topLevel();
  HWND other = topLevel("Other");
  SetTimer(w, 1, 10, nullptr);
  PostMessage(w, ping, 0, 0);
  PostMessage(other, pong, 0, 0);
  DestroyWindow(w);
  // Ten times the timer's period, so a timer that survived its window would have fired by now.
  display_->advanceClock(100);
  MSG msg;
  // The other window's message must survive, which shows that the clean-up picks by window and
  // does not empty the queue.
  ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, pong);
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, AWindowMayDestroyItselfInItsOwnHandler) {
  HWND w = topLevel("Self", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND c = child(w, 1, RECT{0, 0, 20, 20});
  // The window dies in the middle of its own handler, so the code that called the handler must get
  // by without it afterwards.
  recorder_.answer = [](HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != ping) return false;
    DestroyWindow(window);
    // Everything the handler still asks of its own handle answers "no such window".
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetWindowLong(window, GWL_STYLE), 0);
    EXPECT_FALSE(SetWindowText(window, "late"));
    *result = 9;
    return true;
  };
  PostMessage(w, ping, 0, 0);
  PostMessage(w, ping, 0, 0);  // dropped with the window
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, 0, ping, ping, PM_REMOVE));
  // The handler's result still reaches the caller although its window no longer exists.
  EXPECT_EQ(DispatchMessage(&msg), 9);
  EXPECT_FALSE(IsWindow(c));
  EXPECT_FALSE(PeekMessage(&msg, 0, ping, ping, PM_REMOVE));
  EXPECT_EQ(DispatchMessage(&msg), 0) << "dispatching to a dead handle is harmless";
}

TEST_F(QueueTest, TranslateMessageTurnsKeysIntoTheDisplaysCharacters) {
  HWND w = topLevel("Keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  runPendingMessages();
  recorder_.log.clear();
  // The arguments are the key and the character it types. The flag on 'F' turns the pair into
  // WM_SYSKEYDOWN and WM_SYSCHAR, and a character of 0 gives no WM_CHAR.
  display_->feedKeystroke(w, VK_RETURN, 13);
  display_->feedKeystroke(w, 'A', 0xE9);  // the display gave é for this key
  display_->feedKeystroke(w, 'F', 'f', true);
  display_->feedKeystroke(w, VK_F1, 0);  // a key that types nothing
  display_->feedKey(w, true, VK_SHIFT);
  runPendingMessages();
  display_->feedChar(w, 'x');  // later, a character typed without a key of its own
  runPendingMessages();
  // Collects key presses and characters only; key releases are left out of the comparison.
  std::vector<std::pair<UINT, WPARAM>> got;
  for (const Received& r : recorder_.log)
    if (r.message == WM_CHAR || r.message == WM_SYSCHAR || r.message == WM_KEYDOWN ||
        r.message == WM_SYSKEYDOWN)
      got.emplace_back(r.message, r.wParam);
  // Each character directly follows the key that typed it, even though the keystrokes were fed
  // together before the loop ran.
  std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13},          {WM_KEYDOWN, 'A'},
      {WM_CHAR, 0xE9},         {WM_SYSKEYDOWN, 'F'},   {WM_SYSCHAR, 'f'},
      {WM_KEYDOWN, VK_F1},     {WM_KEYDOWN, VK_SHIFT}, {WM_CHAR, 'x'},
  };
  EXPECT_EQ(got, expected);
}

TEST_F(QueueTest, GetKeyStateFollowsTheMessagesAsTheyAreTaken) {
  HWND w = topLevel("Keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  runPendingMessages();
  bool shiftSeenWithA = false;
  // Returns false for every message: it only looks at the key state and leaves the handling as it
  // was.
  recorder_.answer = [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
    if (message == WM_KEYDOWN && wParam == 'A') shiftSeenWithA = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    return false;
  };
  // The four events are fed before one is taken. If GetKeyState followed the input instead of the
  // messages, Shift would already be up when the 'A' arrives. The bit 0x8000 means the key is
  // down.
  display_->feedKey(w, true, VK_SHIFT);
  display_->feedKey(w, true, 'A');
  display_->feedKey(w, false, 'A');
  display_->feedKey(w, false, VK_SHIFT);
  runPendingMessages();
  EXPECT_TRUE(shiftSeenWithA);
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

}  // namespace
}  // namespace platform::testing
