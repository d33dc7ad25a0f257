// The questions and settings of windows and classes: names without regard to case, text through
// the procedure, relations, window longs, extra bytes and subclassing.
#include "WindowFixture.h"

namespace platform::testing {
namespace {

using PropertiesTest = WindowTest;

TEST_F(PropertiesTest, ClassNamesIgnoreCaseAndStayRegistered) {
  WNDCLASS info{};
  // Lookup ignores case, but the name comes back as it was spelled at registration.
  ASSERT_TRUE(GetClassInfo(0, "RECORDER", &info));
  EXPECT_STREQ(info.lpszClassName, "Recorder");
  // The window long tests below depend on these eight bytes: room for two 32-bit values or one
  // 64-bit pointer.
  EXPECT_EQ(info.cbWndExtra, 8);
  WNDCLASS again{};
  again.lpfnWndProc = recorderProcedure;
  again.lpszClassName = "recorder";
  // The name differs from the registered one in case alone, which is enough to collide; 0 means
  // failure.
  EXPECT_EQ(RegisterClass(&again), 0) << "already there";
  HWND w = CreateWindow("rEcOrDeR", "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, nullptr);
  ASSERT_NE(w, 0u);
  char name[32];
  // The returned length leaves out the terminator: "Recorder" has 8 characters.
  EXPECT_EQ(GetClassName(w, name, sizeof name), 8);
  EXPECT_STREQ(name, "Recorder");
  EXPECT_FALSE(UnregisterClass("Recorder", 0)) << "a window still uses it";
  EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, 0, nullptr), 0u);
  EXPECT_TRUE(GetClassInfo(0, "Button", &info)) << "the built-in classes are there from the start";
}

TEST_F(PropertiesTest, TextGoesThroughTheProcedureAndIsCutToTheBuffer) {
  HWND w = topLevel("Maevo's Sumora");
  char buffer[8];
  // Eight bytes hold seven characters and the terminator, so the text ends after "Maevo's". The
  // length query below is not bound to a buffer and gives the full 7 + 1 + 6 = 14.
  EXPECT_EQ(GetWindowText(w, buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "Maevo's");
  EXPECT_EQ(GetWindowTextLength(w), 14);
  recorder_.log.clear();
  EXPECT_TRUE(SetWindowText(w, "Sumora"));
  EXPECT_NE(last(WM_SETTEXT), nullptr);
  EXPECT_EQ(display_->window(w)->title, "Sumora");
  SetWindowText(w, "Gr\xFC\xDF");  // code page text reaches the display as UTF-8
  // Each single byte becomes two: FC turns into C3 BC and DF into C3 9F.
  EXPECT_EQ(display_->window(w)->title, "Gr\xC3\xBC\xC3\x9F");
}

TEST_F(PropertiesTest, FindWindowMatchesClassWithoutCaseAndCaptionExactly) {
  HWND a = topLevel("Maevo's Sumora");
  struct Case {
    LPCSTR className;
    LPCSTR caption;
    HWND expected;
  };
  // A null class or caption matches everything. The last three cases fail for one reason each:
  // caption in other case, wrong class, and a caption that is only a beginning.
  const Case cases[] = {
      {"Recorder", "Maevo's Sumora", a}, {"RECORDER", nullptr, a},        {nullptr, "Maevo's Sumora", a},
      {"Recorder", "maevo's sumora", 0}, {"Button", "Maevo's Sumora", 0}, {nullptr, "Maevo's", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindWindow(c.className, c.caption), c.expected)
        << (c.className ? c.className : "-") << " / " << (c.caption ? c.caption : "-");
}

TEST_F(PropertiesTest, RelationsFollowCreationOrderAndOwnership) {
  HWND main = topLevel("Main");
  HWND first = child(main, 1, RECT{0, 0, 10, 10});
  HWND second = child(main, 2, RECT{0, 0, 10, 10});
  // The owner passed is the child first, yet the expectations below find main, the top-level
  // window that holds it.
  HWND popup = topLevel("Popup", WS_POPUP | WS_BORDER, RECT{0, 0, 50, 50}, first);
  // Children created earlier stand higher, so GW_CHILD gives the first and GW_HWNDNEXT walks down
  // in creation order; both ends answer 0.
  EXPECT_EQ(GetWindow(main, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), 0u);
  EXPECT_EQ(GetWindow(second, GW_HWNDPREV), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDPREV), 0u);
  EXPECT_EQ(GetWindow(second, GW_HWNDFIRST), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDLAST), second);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), main) << "the owner is the top-level window";
  // For a popup GetParent answers with the owner, but owning is not containing, so IsChild still
  // says no.
  EXPECT_EQ(GetParent(popup), main);
  EXPECT_EQ(GetParent(main), 0u);
  EXPECT_TRUE(IsChild(main, second));
  EXPECT_FALSE(IsChild(main, popup));
  EXPECT_EQ(topLevelOf(second), main);
}

TEST_F(PropertiesTest, WindowLongsAndExtraBytes) {
  HWND w = topLevel("Longs", WS_OVERLAPPEDWINDOW);
  HWND c = child(w, 77, RECT{0, 0, 10, 10});
  EXPECT_EQ(GetWindowLong(c, GWL_ID), 77);
  EXPECT_EQ(GetWindowLong(c, GWL_STYLE) & WS_CHILD, WS_CHILD);
  // SetWindowLong returns the value it replaces, which is 0 for storage not yet written.
  EXPECT_EQ(SetWindowLong(w, GWL_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLong(w, GWL_USERDATA), 1234);
  EXPECT_EQ(SetWindowLong(w, 0, 0x11223344), 0);
  EXPECT_EQ(SetWindowLong(w, 4, -5), 0);
  EXPECT_EQ(GetWindowLong(w, 0), 0x11223344);
  // A word read takes the low half of the long at the same offset: 0x11223344 gives 0x3344.
  EXPECT_EQ(GetWindowWord(w, 0), 0x3344);
  EXPECT_EQ(GetWindowLong(w, 4), -5);
  // A long at 6 would need bytes 6 to 9 of only 8. The 0 returned could also be an old value, so
  // the long at 4 is read again to show that it was not overwritten.
  EXPECT_EQ(SetWindowLong(w, 6, 1), 0) << "past the extra bytes";
  EXPECT_EQ(GetWindowLong(w, 4), -5) << "and nothing written";
  EXPECT_EQ(GetWindowLong(w, 100), 0);
}

LRESULT subclassed(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Kept outside the test because a window procedure has no parameter for extra state. Values
// outlive a test, so the test resets them at its start.
LONG originalProcedure = 0;
int subclassSeen = 0;

// Counts WM_USER and passes the message on. While no original is known it uses DefWindowProc,
// which the donor window needs: its creation messages arrive before the test has replaced a
// procedure.
LRESULT subclassed(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) ++subclassSeen;
  if (!originalProcedure) return DefWindowProc(window, message, wParam, lParam);
  // A LONG is signed, and widening a negative one directly would fill the upper half with ones.
  // Through DWORD, 0xFFFFFFF0 becomes 0x00000000FFFFFFF0 on a 64-bit platform and stays the token
  // that was given out.
  return CallWindowProc(
      reinterpret_cast<WNDPROC>(static_cast<ULONG_PTR>(static_cast<DWORD>(originalProcedure))), window,
      message, wParam, lParam);
}

TEST_F(PropertiesTest, SubclassingThroughTheWindowProcedureLong) {
  HWND w = topLevel("Sub");
  subclassSeen = 0;
  originalProcedure = 0;
  // A program can hand back only what it was given: take the token of the new procedure from a
  // window that has it, as a subclassing program takes it from its class.
  WNDCLASS wc{};
  wc.lpfnWndProc = subclassed;
  wc.lpszClassName = "Subclass";
  RegisterClass(&wc);
  HWND donor = CreateWindow("Subclass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
  LONG token = GetWindowLong(donor, GWL_WNDPROC);
  // Installs the new procedure and receives the old one's token in the same call; the token is
  // what subclassed() needs to pass messages on.
  originalProcedure = SetWindowLong(w, GWL_WNDPROC, token);
  ASSERT_NE(originalProcedure, 0);
  recorder_.log.clear();
  SendMessage(w, WM_USER, 0, 0);
  EXPECT_EQ(subclassSeen, 1);
  EXPECT_NE(last(WM_USER), nullptr) << "the original procedure still runs";
  EXPECT_EQ(SetWindowLong(w, GWL_WNDPROC, 0x1234), 0) << "a value that is no procedure is refused";
  SendMessage(w, WM_USER, 0, 0);
  // The count going from 1 to 2 shows that the refused value left the subclass in place.
  EXPECT_EQ(subclassSeen, 2);
}

LPARAM pointerOriginal = 0;
int pointerSeen = 0;
// Has no fallback like subclassed(), so pointerOriginal must be set before a message gets here.
// The only window using it is switched over by the call that also returns that value.
LRESULT pointerSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) ++pointerSeen;
  return CallWindowProc(reinterpret_cast<WNDPROC>(pointerOriginal), window, message, wParam, lParam);
}

TEST_F(PropertiesTest, PointerSizedLongsHoldProceduresAndPointers) {
  HWND w = topLevel("Ptr");
  pointerSeen = 0;
  pointerOriginal = SetWindowLongPtr(w, GWL_WNDPROC, reinterpret_cast<LPARAM>(pointerSubclass));
  // The pointer-sized call gives the real address of the procedure, where the 32-bit one deals in
  // tokens.
  EXPECT_EQ(pointerOriginal, reinterpret_cast<LPARAM>(recorderProcedure));
  recorder_.log.clear();
  SendMessage(w, WM_USER, 0, 0);
  EXPECT_EQ(pointerSeen, 1);
  EXPECT_NE(last(WM_USER), nullptr);
  int object = 0;
  SetWindowLongPtr(w, GWL_USERDATA, reinterpret_cast<LPARAM>(&object));
  EXPECT_EQ(GetWindowLongPtr(w, GWL_USERDATA), reinterpret_cast<LPARAM>(&object));
  SetWindowLongPtr(w, 0, reinterpret_cast<LPARAM>(&object));  // eight extra bytes hold one pointer
  EXPECT_EQ(GetWindowLongPtr(w, 0), reinterpret_cast<LPARAM>(&object));
  // A pointer of 8 bytes at offset 4 would end at 12, past the 8 extra bytes.
  EXPECT_EQ(SetWindowLongPtr(w, 4, 1), 0) << "a pointer at 4 would pass the extra bytes";
}

TEST_F(PropertiesTest, EnablingSendsWmEnableAndDisablingTakesTheFocus) {
  HWND w = topLevel("E", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND c = child(w, 1, RECT{0, 0, 10, 10});
  SetFocus(c);
  recorder_.log.clear();
  // The return value tells whether the window was disabled before, not whether the call succeeded.
  EXPECT_FALSE(EnableWindow(c, FALSE)) << "it was enabled";
  EXPECT_FALSE(IsWindowEnabled(c));
  ASSERT_NE(last(WM_ENABLE), nullptr);
  EXPECT_EQ(last(WM_ENABLE)->wParam, static_cast<WPARAM>(FALSE));
  EXPECT_NE(GetFocus(), c);
  EXPECT_TRUE(EnableWindow(c, TRUE)) << "it was disabled";
  EXPECT_TRUE(IsWindowEnabled(c));
}

TEST_F(PropertiesTest, CoordinatesAndPointLookups) {
  HWND w = topLevel("C", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 50, 400, 250});
  HWND c = child(w, 1, RECT{20, 30, 70, 60});
  POINT p{0, 0};
  ClientToScreen(c, &p);
  POINT expected{0, 0};
  ClientToScreen(w, &expected);
  // The child has no border, so its client origin lies at its position, 20, 30, from the parent's
  // client origin.
  EXPECT_EQ(p.x, expected.x + 20);
  EXPECT_EQ(p.y, expected.y + 30);
  EXPECT_EQ(WindowFromPoint(p), c);
  // This lookup takes client coordinates of the parent, where WindowFromPoint takes screen ones.
  // Point 25, 35 is inside the child's 20, 30 to 70, 60; at 5, 5 there is no child and the parent
  // itself answers; outside the client area the answer is 0.
  EXPECT_EQ(ChildWindowFromPoint(w, POINT{25, 35}), c);
  EXPECT_EQ(ChildWindowFromPoint(w, POINT{5, 5}), w);
  EXPECT_EQ(ChildWindowFromPoint(w, POINT{-5, 5}), 0u);
  ScreenToClient(c, &p);
  EXPECT_EQ(p.x, 0);
  RECT desk;
  GetWindowRect(GetDesktopWindow(), &desk);
  EXPECT_EQ(desk.right, 1024);
}

}  // namespace
}  // namespace platform::testing
