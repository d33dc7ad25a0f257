// Activation, focus and capture as they move with showing, clicking and destroying, and where
// mouse input goes.
#include "WindowFixture.h"

namespace platform::testing {
namespace {

using FocusTest = WindowTest;

// The other window is shown after the owner and so stands above it. Picking the next window in
// z-order would give the wrong answer here, and only following the ownership gives the right one.
TEST_F(FocusTest, DestroyingTheActiveWindowActivatesItsOwner) {
  HWND owner = topLevel("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND other = topLevel("Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND dialog =
      topLevel("Dialog", WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, RECT{50, 50, 150, 150}, owner);
  HWND control = child(dialog, 1, RECT{5, 5, 40, 20});
  // Focus in a child makes its top-level window the active one, so the dialog is active when it is
  // destroyed.
  SetFocus(control);
  ASSERT_EQ(GetActiveWindow(), dialog);
  DestroyWindow(dialog);
  EXPECT_EQ(GetActiveWindow(), owner) << "not the window above it in z-order";
  EXPECT_EQ(GetFocus(), owner) << "DefWindowProc gives the activated window the focus";
  (void)other;
}

TEST_F(FocusTest, DestroyingTheActiveWindowWithoutOwnerActivatesTheNextTopLevel) {
  HWND first = topLevel("First", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND second = topLevel("Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_EQ(GetActiveWindow(), second);
  // Both windows were activated while being shown. Emptying the log makes the last WM_ACTIVATE the
  // one caused by the destruction.
  recorder_.log.clear();
  DestroyWindow(second);
  EXPECT_EQ(GetActiveWindow(), first);
  const Received* activate = last(WM_ACTIVATE);
  ASSERT_NE(activate, nullptr);
  EXPECT_EQ(activate->window, first);
  // Only the low word holds the kind of activation; the high word tells whether the window is
  // minimized.
  EXPECT_EQ(LOWORD(activate->wParam), WA_ACTIVE);
}

// Only the focus moves here. The top-level window stays active throughout, since the destroyed
// window was its child.
TEST_F(FocusTest, DestroyingTheFocusedChildLeavesTheFocusWithItsParent) {
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND list = child(main, 1, RECT{0, 0, 50, 50});
  SetFocus(list);
  recorder_.log.clear();
  DestroyWindow(list);
  EXPECT_EQ(GetFocus(), main);
  EXPECT_EQ(GetActiveWindow(), main);
}

// Activation sends messages halfway through its work, and a handler may destroy the very window
// about to become active. The handle has to be looked at again after the message, or a dead window
// would end up active and focused.
TEST_F(FocusTest, TheWindowBeingActivatedMayBeDestroyedByTheOneLosingActivation) {
  HWND a = topLevel("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND b = topLevel("B", WS_OVERLAPPEDWINDOW);
  // Shown without activation, so that the first window is still the active one and gets the
  // WA_INACTIVE message below.
  ShowWindow(b, SW_SHOWNA);
  // Returning true makes *result the answer to the message; false leaves it to the usual handling.
  // The handles are captured by value because the hook stays in the fixture after this body has
  // ended.
  recorder_.answer = [a, b](HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    // Narrowed to the moment the first window loses activation, so that the hook does not act on
    // its other messages.
    if (window != a || message != WM_ACTIVATE || LOWORD(wParam) != WA_INACTIVE) return false;
    DestroyWindow(b);
    *result = 0;
    return true;
  };
  SetActiveWindow(b);
  EXPECT_FALSE(IsWindow(b));
  EXPECT_NE(GetActiveWindow(), b);
  EXPECT_NE(GetFocus(), b);
}

TEST_F(FocusTest, ActivationMessagesCarryTheOtherWindow) {
  HWND a = topLevel("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND b = topLevel("B", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  recorder_.log.clear();
  // The return value is the window that was active before the call.
  EXPECT_EQ(SetActiveWindow(a), b);
  // The old window is told first, frame before activation, then the new one in the same order. The
  // focus follows last, because it moves as part of handling the activation.
  std::vector<std::pair<HWND, UINT>> expected = {{b, WM_NCACTIVATE}, {b, WM_ACTIVATE},  {a, WM_NCACTIVATE},
                                                 {a, WM_ACTIVATE},   {b, WM_KILLFOCUS}, {a, WM_SETFOCUS}};
  EXPECT_EQ(sequence({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS, WM_ACTIVATEAPP}), expected)
      << "no WM_ACTIVATEAPP between windows of one program";
  // Index 1 is the WM_ACTIVATE to the window losing activation. This counts on nothing being
  // recorded between clearing the log and its WM_NCACTIVATE.
  const Received& deactivated = recorder_.log[1];
  EXPECT_EQ(LOWORD(deactivated.wParam), WA_INACTIVE);
  // The other window travels in the low 16 bits of lParam, so the handle is cut to 16 bits on both
  // sides before comparing.
  EXPECT_EQ(static_cast<HWND>(LOWORD(deactivated.lParam)), LOWORD(a));
  EXPECT_EQ(display_->activeWindow(), a);
}

TEST_F(FocusTest, ShowingWithoutActivationLeavesTheActiveWindow) {
  HWND a = topLevel("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  for (int command : {SW_SHOWNA, SW_SHOWNOACTIVATE}) {
    HWND b = topLevel("B");
    ShowWindow(b, command);
    EXPECT_TRUE(IsWindowVisible(b));
    EXPECT_EQ(GetActiveWindow(), a) << command;
    // Destroyed before the next command is tried, so each pass starts with the first window alone.
    DestroyWindow(b);
  }
  HWND c = topLevel("C");
  ShowWindow(c, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), c);
  ShowWindow(c, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), a) << "hiding passes activation on";
}

TEST_F(FocusTest, AClickActivatesReachesTheDeepestEnabledChildAndDoubleClicks) {
  HWND a = topLevel("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
  HWND panel = child(a, 1, RECT{10, 10, 110, 110});
  HWND button = child(panel, 2, RECT{10, 10, 60, 40});
  HWND b = topLevel("B", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{400, 0, 600, 200});
  runPendingMessages();
  ASSERT_EQ(GetActiveWindow(), b);
  // The click is fed relative to the top-level frame, while the target is known in the button's
  // client area. The point goes from button to screen and then has the frame's corner taken off.
  POINT inButton{10, 10};
  ClientToScreen(button, &inButton);
  RECT frame;
  GetWindowRect(a, &frame);
  POINT where{inButton.x - frame.left, inButton.y - frame.top};
  // Showing the windows has already logged activations; only those caused by the clicks should
  // count.
  recorder_.log.clear();
  display_->feedClick(a, where);
  display_->feedClick(a, where);
  runPendingMessages();
  EXPECT_EQ(GetActiveWindow(), a);
  const Received* activate = last(WM_ACTIVATE);
  ASSERT_NE(activate, nullptr);
  // WA_CLICKACTIVE and not WA_ACTIVE: the window can tell that the mouse activated it.
  EXPECT_EQ(LOWORD(activate->wParam), WA_CLICKACTIVE);
  auto clicks = sequence({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP});
  std::vector<std::pair<HWND, UINT>> expected = {
      {button, WM_LBUTTONDOWN}, {button, WM_LBUTTONUP}, {button, WM_LBUTTONDBLCLK}, {button, WM_LBUTTONUP}};
  EXPECT_EQ(clicks, expected);
  // The second press arrived as WM_LBUTTONDBLCLK, so the last WM_LBUTTONDOWN is that of the first
  // click.
  EXPECT_EQ(last(WM_LBUTTONDOWN)->lParam, MAKELPARAM(10, 10)) << "client coordinates of the child";
  (void)b;
}

TEST_F(FocusTest, AWindowAnsweringTransparentLetsTheMouseThroughToWhatLiesBelow) {
  HWND a = topLevel("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
  HWND group = child(a, 1, RECT{10, 10, 200, 150});  // created first: above its siblings
  HWND inside = child(a, 2, RECT{20, 30, 80, 60});
  // HTTRANSPARENT sends the search on to the windows beneath the group. Without it the group would
  // take both clicks, as it covers both points.
  recorder_.answer = [group](HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (window != group || message != WM_NCHITTEST) return false;
    *result = HTTRANSPARENT;
    return true;
  };
  runPendingMessages();
  RECT frame;
  GetWindowRect(a, &frame);
  struct Case {
    POINT client;  // in a's client area
    HWND expected;
  };
  // 30, 40 lies in the inner child, which spans 20 to 80 by 30 to 60. 150, 100 lies in the group
  // alone, so the click falls through to the parent.
  for (Case c : {Case{{30, 40}, inside}, Case{{150, 100}, a}}) {
    POINT p = c.client;
    ClientToScreen(a, &p);
    recorder_.log.clear();
    display_->feedClick(a, POINT{p.x - frame.left, p.y - frame.top});
    runPendingMessages();
    ASSERT_NE(last(WM_LBUTTONDOWN), nullptr);
    EXPECT_EQ(last(WM_LBUTTONDOWN)->window, c.expected);
  }
}

TEST_F(FocusTest, DisabledWindowsGetNoMouseAndADisabledTopLevelBeeps) {
  HWND a = topLevel("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
  HWND control = child(a, 1, RECT{10, 10, 110, 110});
  runPendingMessages();
  EnableWindow(control, FALSE);
  RECT frame;
  GetWindowRect(a, &frame);
  POINT inControl{20, 20};
  ClientToScreen(control, &inControl);
  recorder_.log.clear();
  // A click on a disabled child is dropped without a beep, and it is not handed to the enabled
  // parent either.
  display_->feedClick(a, POINT{inControl.x - frame.left, inControl.y - frame.top});
  runPendingMessages();
  EXPECT_TRUE(sequence({WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
  EXPECT_EQ(display_->beepCount(), 0);
  // With the top-level window itself disabled the click is still dropped, but now it beeps, once
  // for the whole press and release.
  EnableWindow(a, FALSE);
  display_->feedClick(a, POINT{150, 150});
  runPendingMessages();
  EXPECT_TRUE(sequence({WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
  EXPECT_EQ(display_->beepCount(), 1);
}

TEST_F(FocusTest, TheCursorIsTheClassCursorOfTheWindowUnderTheMouse) {
  WNDCLASS wc{};
  // The default procedure serves as the class procedure, so the cursor comes from hCursor and no
  // code of the class sets it.
  wc.lpfnWndProc = DefWindowProc;
  wc.hCursor = LoadCursor(0, IDC_IBEAM);
  wc.lpszClassName = "TextField";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND a = topLevel("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
  HWND field = CreateWindow("TextField", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, a, 0, 0, nullptr);
  runPendingMessages();
  RECT frame;
  GetWindowRect(a, &frame);
  // In the parent's client area, where the field spans 10 to 110 by 10 to 30.
  POINT inField{20, 15};
  ClientToScreen(a, &inField);
  display_->feedMouse(a, WM_MOUSEMOVE, POINT{inField.x - frame.left, inField.y - frame.top});
  runPendingMessages();
  EXPECT_EQ(display_->cursor(), IDC_IBEAM);
  // Five pixels below the sizing frame is inside the caption. Leaving the field must bring the
  // arrow back rather than keep the I-beam.
  display_->feedMouse(a, WM_MOUSEMOVE, POINT{150, GetSystemMetrics(SM_CYFRAME) + 5});
  runPendingMessages();
  EXPECT_EQ(display_->cursor(), IDC_ARROW) << "the caption shows the arrow";
  (void)field;
}

TEST_F(FocusTest, MouseMovesWaitingInTheQueueMergeIntoTheLatest) {
  HWND a = topLevel("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
  runPendingMessages();
  recorder_.log.clear();
  // Nothing is dispatched until all the input has been fed, so the moves wait in the queue
  // together and can merge.
  for (int x = 50; x < 60; ++x) display_->feedMouse(a, WM_MOUSEMOVE, POINT{x, 100});
  display_->feedMouse(a, WM_LBUTTONDOWN, POINT{59, 100}, MK_LBUTTON);
  display_->feedMouse(a, WM_MOUSEMOVE, POINT{70, 100}, MK_LBUTTON);
  runPendingMessages();
  auto moves = sequence({WM_MOUSEMOVE, WM_LBUTTONDOWN});
  ASSERT_EQ(moves.size(), 3u) << "ten moves became one; the click keeps its place in the order";
  EXPECT_EQ(moves[1].second, static_cast<UINT>(WM_LBUTTONDOWN));
  // The one move left before the press must carry the tenth position, x 59, and not the first, x
  // 50. The fed point is relative to the frame, so it goes through the screen to client
  // coordinates.
  POINT latest{59, 100};
  RECT frame;
  GetWindowRect(a, &frame);
  latest.x += frame.left;
  latest.y += frame.top;
  ScreenToClient(a, &latest);
  for (const Received& r : recorder_.log)
    if (r.message == WM_MOUSEMOVE) {
      EXPECT_EQ(r.lParam, MAKELPARAM(latest.x, latest.y));
      // Only the first move is compared; the one after the press was fed at x 70.
      break;
    }
}

TEST_F(FocusTest, TheCaptureWindowGetsTheMouseEverywhere) {
  HWND a = topLevel("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
  HWND control = child(a, 1, RECT{10, 10, 60, 60});
  runPendingMessages();
  SetCapture(control);
  EXPECT_EQ(GetCapture(), control);
  recorder_.log.clear();
  // Well outside the control, which ends at 60 in each direction. Without the capture the parent
  // would get this move.
  display_->feedMouse(a, WM_MOUSEMOVE, POINT{250, 150});
  runPendingMessages();
  const Received* move = last(WM_MOUSEMOVE);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->window, control);
  // The position is still given in the control's own client area, although it lies beyond its
  // edges.
  POINT expected{250, 150};
  RECT frame;
  GetWindowRect(a, &frame);
  expected.x += frame.left;
  expected.y += frame.top;
  ScreenToClient(control, &expected);
  EXPECT_EQ(move->lParam, MAKELPARAM(expected.x, expected.y));
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(FocusTest, KeysGoToTheFocusAndWithoutFocusToTheActiveWindowAsSystemKeys) {
  HWND a = topLevel("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND edit = child(a, 1, RECT{0, 0, 50, 20});
  runPendingMessages();
  SetFocus(edit);
  recorder_.log.clear();
  display_->feedKey(a, true, 'Q');
  runPendingMessages();
  ASSERT_NE(last(WM_KEYDOWN), nullptr);
  EXPECT_EQ(last(WM_KEYDOWN)->window, edit);
  // Takes the focus away while the window stays active. The same key now has no focus window to go
  // to and arrives at the active window as WM_SYSKEYDOWN.
  SetFocus(0);
  display_->feedKey(a, true, 'Q');
  runPendingMessages();
  ASSERT_NE(last(WM_SYSKEYDOWN), nullptr);
  EXPECT_EQ(last(WM_SYSKEYDOWN)->window, a);
}

TEST_F(FocusTest, AltAloneOrF10OrAnAltLetterStartTheMenuLoop) {
  HWND a = topLevel("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  runPendingMessages();
  struct Case {
    const char* name;
    std::function<void()> press;
    LPARAM expected;
  };
  // Alt alone and F10 carry no letter, so lParam is 0; Alt+F carries 'f'. The last row releases
  // Alt as well, and that release must not start the menu a second time.
  const Case cases[] = {
      {"Alt alone",
       [&] {
         display_->feedKey(a, true, VK_MENU, true);
         display_->feedKey(a, false, VK_MENU, false);
       },
       0},
      {"F10", [&] { display_->feedKeystroke(a, VK_F10, 0); }, 0},
      {"Alt+F",
       [&] {
         display_->feedKey(a, true, VK_MENU, true);
         display_->feedKeystroke(a, 'F', 'f', true);
         display_->feedKey(a, false, VK_MENU, false);
       },
       'f'},
  };
  for (const Case& c : cases) {
    recorder_.log.clear();
    c.press();
    runPendingMessages();
    std::vector<LPARAM> commands;
    // The system uses the low four bits of the command itself, so they are masked off before
    // comparing. Collecting every match into a list also catches a command sent twice.
    for (const Received& r : recorder_.log)
      if (r.message == WM_SYSCOMMAND && (r.wParam & 0xFFF0) == SC_KEYMENU) commands.push_back(r.lParam);
    EXPECT_EQ(commands, std::vector<LPARAM>{c.expected}) << c.name;
  }
}

TEST_F(FocusTest, CloseFromTheDisplayClosesThroughTheSystemCommand) {
  HWND a = topLevel("A", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  runPendingMessages();
  display_->feedClose(a);
  runPendingMessages();
  EXPECT_FALSE(IsWindow(a));
  // The window went by way of WM_CLOSE, which gives its procedure the chance to act before it is
  // destroyed.
  EXPECT_NE(last(WM_CLOSE), nullptr);
}

TEST_F(FocusTest, DisablingAWindowEndsAMouseCaptureWithinIt) {
  // A button held down when a modal box disables its window: the button lets go, and the
  // box, not the button, gets the next click.
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
  // For a child window the menu argument carries the control's id, here 7.
  HWND button = CreateWindow("Button", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, main,
                             static_cast<HMENU>(7), 0, nullptr);
  runPendingMessages();
  POINT inButton{20, 20};
  ClientToScreen(button, &inButton);
  RECT frame;
  GetWindowRect(main, &frame);
  display_->feedMouse(main, WM_LBUTTONDOWN, POINT{inButton.x - frame.left, inButton.y - frame.top},
                      MK_LBUTTON);
  runPendingMessages();
  // Without a capture and a pushed button to begin with, the checks after disabling would prove
  // nothing.
  ASSERT_EQ(GetCapture(), button);
  ASSERT_TRUE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);

  HWND box = topLevel("Box", WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{400, 300, 600, 400}, main);
  // Disabling the parent has to reach a capture held by a child inside it. If the button kept the
  // capture, the press below would go to it instead of the box.
  EnableWindow(main, FALSE);
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_FALSE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  recorder_.log.clear();
  RECT boxClient;
  GetClientRect(box, &boxClient);
  // The middle of the box's client area, so the press cannot land on its frame or caption.
  POINT inBox{boxClient.right / 2, boxClient.bottom / 2};
  ClientToScreen(box, &inBox);
  RECT boxFrame;
  GetWindowRect(box, &boxFrame);
  display_->feedMouse(box, WM_LBUTTONDOWN, POINT{inBox.x - boxFrame.left, inBox.y - boxFrame.top},
                      MK_LBUTTON);
  runPendingMessages();
  const Received* press = last(WM_LBUTTONDOWN);
  ASSERT_NE(press, nullptr);
  EXPECT_EQ(press->window, box);
}

}  // namespace
}  // namespace platform::testing
