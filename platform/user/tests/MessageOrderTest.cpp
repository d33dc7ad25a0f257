// The message sequences of creating, showing, focusing, sizing and destroying windows, as a
// program sees them in its window procedure.
#include <map>

#include "WindowFixture.h"

namespace platform::testing {
namespace {

using Row = std::pair<std::string, UINT>;

// Fixture that turns the recorded log into rows of window name and message, so a test can compare
// a whole sequence in one expectation and a mismatch prints names rather than handles. Tests that
// measure a single step clear the recorder's log just before it, or rows from the set-up would
// lead the list.
class MessageOrderTest : public WindowTest {
 protected:
  // Keeps the order in which sequence() delivers the entries. A window missing from names_ becomes
  // "?" instead of being skipped, so a message to an unexpected window still breaks the
  // comparison.
  std::vector<Row> named(const std::vector<UINT>& interesting) {
    std::vector<Row> out;
    for (auto [window, message] : sequence(interesting)) {
      auto found = names_.find(window);
      out.emplace_back(found == names_.end() ? "?" : found->second, message);
    }
    return out;
  }
  // Read when named() runs, not when a message arrives. A handle is known only after creation
  // returns, and the creation messages can still be given their name then.
  std::map<HWND, std::string> names_;
};

// A choice of messages for named(), not an expected order. It includes WM_KILLFOCUS and
// WM_DESTROY, which creation should not send, so a stray one shows up as an extra row.
const std::vector<UINT> lifecycle = {
    WM_GETMINMAXINFO, WM_NCCREATE,   WM_NCCALCSIZE, WM_CREATE,   WM_SIZE,      WM_MOVE,    WM_SHOWWINDOW,
    WM_ACTIVATEAPP,   WM_NCACTIVATE, WM_ACTIVATE,   WM_SETFOCUS, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY};

TEST_F(MessageOrderTest, CreatingAVisibleTopLevelWindowSizesShowsAndActivatesIt) {
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  names_[main] = "main";
  std::vector<Row> expected = {
      {"main", WM_GETMINMAXINFO}, {"main", WM_NCCREATE}, {"main", WM_NCCALCSIZE}, {"main", WM_CREATE},
      {"main", WM_SIZE},          {"main", WM_MOVE},     {"main", WM_SHOWWINDOW}, {"main", WM_ACTIVATEAPP},
      {"main", WM_NCACTIVATE},    {"main", WM_ACTIVATE}, {"main", WM_SETFOCUS},
  };
  EXPECT_EQ(named(lifecycle), expected);
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(GetFocus(), main);
}

TEST_F(MessageOrderTest, AChildIsCreatedWithItsIdAndNoActivation) {
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW);
  // Drops the messages of creating main. As main gets no name in this test, a message sent to it
  // while the child is made would appear as "?" and fail the comparison.
  recorder_.log.clear();
  HWND c = child(main, 42, RECT{5, 6, 55, 26});
  names_[c] = "child";
  std::vector<Row> expected = {{"child", WM_NCCREATE}, {"child", WM_NCCALCSIZE}, {"child", WM_CREATE},
                               {"child", WM_SIZE},     {"child", WM_MOVE},       {"child", WM_SHOWWINDOW}};
  EXPECT_EQ(named(lifecycle), expected);
  EXPECT_EQ(GetDlgCtrlID(c), 42);
  EXPECT_EQ(GetParent(c), main);
  const Received* size = last(WM_SIZE);
  // An assertion rather than an expectation, because the pointer is dereferenced next.
  ASSERT_NE(size, nullptr);
  // WM_SIZE packs the client width in the low word and the height in the high word: 55 - 5 = 50
  // and 26 - 6 = 20. WM_MOVE packs x and y the same way, measured from the parent's client area.
  EXPECT_EQ(LOWORD(size->lParam), 50);
  EXPECT_EQ(HIWORD(size->lParam), 20);
  const Received* move = last(WM_MOVE);
  EXPECT_EQ(LOWORD(move->lParam), 5);
  EXPECT_EQ(HIWORD(move->lParam), 6);
}

TEST_F(MessageOrderTest, DestroyingSendsDestroyDownwardsAndNcDestroyUpwards) {
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND a = child(main, 1, RECT{0, 0, 10, 10});
  HWND b = child(main, 2, RECT{10, 0, 20, 10});
  HWND a1 = child(a, 3, RECT{0, 0, 5, 5});
  names_ = {{main, "main"}, {a, "a"}, {b, "b"}, {a1, "a1"}};
  recorder_.log.clear();
  ASSERT_TRUE(DestroyWindow(main));
  // The tree is main over a and b, with a1 inside a. WM_DESTROY reaches a window before its
  // children: main, a, a1, b. WM_NCDESTROY reaches it after them: a1, a, b, main. Activation and
  // focus go first, while the windows still exist.
  std::vector<Row> expected = {
      {"main", WM_NCACTIVATE}, {"main", WM_ACTIVATE}, {"main", WM_ACTIVATEAPP}, {"main", WM_KILLFOCUS},
      {"main", WM_DESTROY},    {"a", WM_DESTROY},     {"a1", WM_DESTROY},       {"b", WM_DESTROY},
      {"a1", WM_NCDESTROY},    {"a", WM_NCDESTROY},   {"b", WM_NCDESTROY},      {"main", WM_NCDESTROY},
  };
  EXPECT_EQ(named(lifecycle), expected);
  for (HWND gone : {main, a, b, a1}) EXPECT_FALSE(IsWindow(gone));
  EXPECT_EQ(GetActiveWindow(), 0u);
  EXPECT_EQ(GetFocus(), 0u);
}

TEST_F(MessageOrderTest, FocusMovesWithKillBeforeSet) {
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND a = child(main, 1, RECT{0, 0, 10, 10});
  names_ = {{main, "main"}, {a, "a"}};
  recorder_.log.clear();
  // SetFocus returns the previous holder, which is main because showing it gave it the focus.
  EXPECT_EQ(SetFocus(a), main);
  std::vector<Row> expected = {{"main", WM_KILLFOCUS}, {"a", WM_SETFOCUS}};
  EXPECT_EQ(named({WM_SETFOCUS, WM_KILLFOCUS}), expected);
  // Each message names the other party in wParam: the loser learns who gets the focus, the winner
  // who had it.
  EXPECT_EQ(last(WM_KILLFOCUS)->wParam, a);
  EXPECT_EQ(last(WM_SETFOCUS)->wParam, main);
}

TEST_F(MessageOrderTest, MovingAndSizingGoThroughWindowPosMessages) {
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  names_[main] = "main";
  recorder_.log.clear();
  MoveWindow(main, 40, 50, 320, 240, TRUE);
  std::vector<Row> expected = {
      {"main", WM_GETMINMAXINFO}, {"main", WM_WINDOWPOSCHANGING}, {"main", WM_GETMINMAXINFO},
      {"main", WM_NCCALCSIZE},    {"main", WM_WINDOWPOSCHANGED},  {"main", WM_SIZE},
      {"main", WM_MOVE}};
  EXPECT_EQ(
      named({WM_GETMINMAXINFO, WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}),
      expected);
  RECT client;
  GetClientRect(main, &client);
  // The size reported is that of the client area, so it is compared with GetClientRect and not
  // with the 320 by 240 of the whole window.
  EXPECT_EQ(last(WM_SIZE)->lParam, MAKELPARAM(client.right, client.bottom));
  EXPECT_EQ(last(WM_SIZE)->wParam, static_cast<WPARAM>(SIZE_RESTORED));
  recorder_.log.clear();
  MoveWindow(main, 60, 50, 320, 240, TRUE);  // a move alone sizes nothing
  EXPECT_EQ(named({WM_SIZE, WM_MOVE}), (std::vector<Row>{{"main", WM_MOVE}}));
  recorder_.log.clear();
  // The NOMOVE and NOSIZE flags make the zero coordinates meaningless; what remains is a request
  // to calculate the frame again.
  SetWindowPos(main, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(named({WM_NCCALCSIZE, WM_SIZE, WM_MOVE}), (std::vector<Row>{{"main", WM_NCCALCSIZE}}))
      << "a frame change that leaves the client as it was sends no WM_SIZE";
}

TEST_F(MessageOrderTest, MinimizingAndRestoringReportTheKindOfSize) {
  HWND main = topLevel("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  RECT before;
  GetWindowRect(main, &before);
  recorder_.log.clear();
  ShowWindow(main, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(main));
  ASSERT_NE(last(WM_SIZE), nullptr);
  EXPECT_EQ(last(WM_SIZE)->wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
  ShowWindow(main, SW_RESTORE);
  EXPECT_FALSE(IsIconic(main));
  // The log is not cleared between the two calls, so this relies on last() giving the newest
  // WM_SIZE, not the one from minimizing.
  EXPECT_EQ(last(WM_SIZE)->wParam, static_cast<WPARAM>(SIZE_RESTORED));
  RECT after;
  GetWindowRect(main, &after);
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(MessageOrderTest, CreationFailsWhenCreateOrNcCreateRefuses) {
  struct Case {
    UINT refusing;
    LRESULT answer;
  };
  // The two messages refuse in different ways: WM_NCCREATE with 0, WM_CREATE with -1. A 0 from
  // WM_CREATE would mean success.
  for (Case c : {Case{WM_NCCREATE, FALSE}, Case{WM_CREATE, -1}}) {
    recorder_.log.clear();
    // Returning true makes the stored result the procedure's answer; returning false leaves the
    // message to its usual handling.
    recorder_.answer = [c](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
      if (message != c.refusing) return false;
      *result = c.answer;
      return true;
    };
    EXPECT_EQ(topLevel("Refused", WS_OVERLAPPEDWINDOW | WS_VISIBLE), 0u) << c.refusing;
    EXPECT_NE(last(WM_NCDESTROY), nullptr) << "the half-made window is still cleaned up";
    EXPECT_EQ(FindWindow("Recorder", "Refused"), 0u);
  }
}

}  // namespace
}  // namespace platform::testing
