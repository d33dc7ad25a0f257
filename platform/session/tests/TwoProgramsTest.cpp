// Two real programs in one session: this test program, with windows of its own on the
// off-screen display, and the peer program that WinExec starts into the same session and
// display. Everything goes through the Windows calls, as the installer and the program manager
// use them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/session/Spawn.h"
#include "platform/user/SessionLink.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"
#include "testing/TemporaryFolder.h"
#include "windows.h"

namespace {

constexpr UINT kAnswerBack = WM_USER + 3;

HWND ackFrom = 0;
bool sentFromElsewhere = false;

LRESULT testerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kAnswerBack:
      sentFromElsewhere = InSendMessage() != FALSE;
      return 41;
    case WM_DDE_ACK:
      ackFrom = static_cast<HWND>(wParam);
      GlobalDeleteAtom(LOWORD(lParam));
      GlobalDeleteAtom(HIWORD(lParam));
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

// Waits, serving this program's messages, until done says so or a few seconds passed.
bool serveUntil(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    platform::runPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class TwoPrograms : public testing::Test {
 protected:
  // The session's socket lives here for the whole test process (ctest runs each test in a
  // process of its own), and goes when the process ends.
  static TemporaryFolder& sessionFolder() {
    static TemporaryFolder folder("sumora-two-programs");
    return folder;
  }

  void SetUp() override {
    if (!platform::sessionlink::inSession()) {
      setenv("XDG_RUNTIME_DIR", sessionFolder().path().c_str(), 1);
      setenv("SUMORA_SESSION", ("two-" + std::to_string(getpid())).c_str(), 1);
      // Two programs and no third: the session's program manager stays off.
      setenv("SUMORA_NO_PROGMAN", "1", 1);
    }
    platform::installFreshHeadlessDisplay();
    if (!platform::sessionlink::inSession()) {
      // A test program cannot be the server itself: the peer program is, as any program of
      // this platform can be.
      ASSERT_GT(platform::session::startService(SUMORA_SESSION_PEER_PROGRAM, "session",
                                                {{"SUMORA_SESSION", getenv("SUMORA_SESSION")}}),
                0);
      // Joined before the server listens, this program would start a server of its own: itself.
      std::string socket = sessionFolder().at("sumora/") + getenv("SUMORA_SESSION") + ".socket";
      struct stat info {};
      for (int tries = 0; tries < 500 && stat(socket.c_str(), &info) != 0; ++tries) usleep(10000);
      HINSTANCE instance = 0, previous = 0;
      std::string why;
      ASSERT_TRUE(platform::sessionlink::joinAtStart("two-programs-test", false, &instance, &previous, &why))
          << why;
    }
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = testerProcedure;
    windowClass.lpszClassName = "Tester";
    RegisterClass(&windowClass);
    mine_ = CreateWindow("Tester", "Tester", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 10, 200, 100, 0, 0, 0,
                         nullptr);
    ASSERT_NE(mine_, 0u);
    std::string command = std::string(SUMORA_SESSION_PEER_PROGRAM) + " window PeerClass PeerCaption";
    ASSERT_EQ(WinExec(command.c_str(), SW_SHOW), 33u);
    // WinExec came back once the peer read its queue: its window is there to be found.
    peer_ = FindWindow("PeerClass", "PeerCaption");
    ASSERT_NE(peer_, 0u);
  }

  void TearDown() override {
    if (peer_ && IsWindow(peer_)) PostMessage(peer_, WM_CLOSE, 0, 0);
    serveUntil([&] { return !IsWindow(peer_); });
  }

  FreshRoot root_;
  HWND mine_ = 0;
  HWND peer_ = 0;
};

TEST_F(TwoPrograms, FindsTheOtherProgramsWindowAndSendsToIt) {
  EXPECT_TRUE(IsWindow(peer_));
  EXPECT_NE(peer_, mine_);
  char text[64] = {0};
  EXPECT_EQ(GetClassName(peer_, text, sizeof text), 9);
  EXPECT_STREQ(text, "PeerClass");
  EXPECT_EQ(GetWindowText(peer_, text, sizeof text), 11);
  EXPECT_STREQ(text, "PeerCaption");
  EXPECT_EQ(FindWindow("PeerClass", "Another caption"), 0u);
  EXPECT_EQ(FindWindow("Tester", nullptr), mine_);

  EXPECT_EQ(SendMessage(peer_, WM_USER + 1, 2, 3), 5);
  // The peer answers by sending back to us: our window answers inside our own send.
  EXPECT_EQ(SendMessage(peer_, WM_USER + 2, mine_, 0), 42);
  EXPECT_TRUE(sentFromElsewhere);
  SendMessage(mine_, kAnswerBack, 0, 0);
  EXPECT_FALSE(sentFromElsewhere);
}

TEST_F(TwoPrograms, AReceiverThatEndsInTheMiddleOfASendYieldsZero) {
  // Two sends first: the second goes over the channel the first one opened, so the receiver
  // ends in the middle of a send that the server never saw.
  EXPECT_EQ(SendMessage(peer_, WM_USER + 1, 2, 3), 5);
  EXPECT_EQ(SendMessage(peer_, WM_USER + 1, 4, 3), 7);
  EXPECT_EQ(SendMessage(peer_, WM_USER + 4, 0, 0), 0);
  EXPECT_TRUE(serveUntil([&] { return !IsWindow(peer_); })) << "the peer's window outlived it";
  EXPECT_EQ(SendMessage(peer_, WM_USER + 1, 2, 3), 0);
  EXPECT_FALSE(PostMessage(peer_, WM_USER + 1, 0, 0));
  EXPECT_EQ(SendMessage(mine_, kAnswerBack, 0, 0), 41);
  peer_ = 0;
}

TEST_F(TwoPrograms, FocusAndActivationAreTheSessions) {
  SetActiveWindow(mine_);
  EXPECT_EQ(GetActiveWindow(), mine_);
  EXPECT_EQ(SendMessage(peer_, WM_USER + 5, 0, 0), 1);
  // The peer took the focus into its list box, and with it the activation.
  ASSERT_TRUE(serveUntil([&] { return GetActiveWindow() == peer_; }));
  HWND focus = GetFocus();
  ASSERT_NE(focus, 0u);
  char name[32] = {0};
  GetClassName(focus, name, sizeof name);
  EXPECT_STREQ(name, "ListBox");
  EXPECT_EQ(GetParent(focus), peer_);
  EXPECT_EQ(SendMessage(focus, LB_GETCOUNT, 0, 0), 3);
  char item[32] = {0};
  EXPECT_EQ(SendMessage(focus, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(item)), 3);
  EXPECT_STREQ(item, "two");

  EXPECT_EQ(SetActiveWindow(mine_), peer_);
  EXPECT_EQ(GetActiveWindow(), mine_);
  EXPECT_EQ(SetActiveWindow(peer_), mine_);
  EXPECT_EQ(GetActiveWindow(), peer_);
}

TEST_F(TwoPrograms, PlacesTheOtherWindowWithinItsOwnLimits) {
  EXPECT_TRUE(SetWindowPos(peer_, 0, 50, 60, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE));
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(peer_, &rect));
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.top, 60);
  EXPECT_EQ(rect.right - rect.left, 320);
  EXPECT_EQ(rect.bottom - rect.top, 240);
  EXPECT_TRUE(SetWindowPos(peer_, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
  ASSERT_TRUE(GetWindowRect(peer_, &rect));
  EXPECT_EQ(rect.left, 50);
  EXPECT_EQ(rect.right - rect.left, 200);
  EXPECT_EQ(rect.bottom - rect.top, 150);
}

TEST_F(TwoPrograms, AtomsAndASharedBlockCarryATextBothWays) {
  ATOM service = GlobalAddAtom("PROGMAN");
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 64);
  ASSERT_NE(block, 0u);
  ASSERT_LE(block, 0xFFFFu) << "a shared block travels in 16 bits";
  std::strcpy(static_cast<char*>(GlobalLock(block)), "[CreateGroup(Maevo's Applications)]");
  GlobalUnlock(block);
  auto seen = static_cast<ATOM>(SendMessage(peer_, WM_USER + 7, service, MAKELPARAM(0, block)));
  char name[32] = {0};
  EXPECT_EQ(GlobalGetAtomName(seen, name, sizeof name), 4u);
  EXPECT_STREQ(name, "seen");
  EXPECT_STREQ(static_cast<char*>(GlobalLock(block)), "PROGMAN=[CreateGroup(Maevo's Applications)]");
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), 0u);
  EXPECT_EQ(GlobalFree(block), block) << "freed once";
  GlobalDeleteAtom(service);
  GlobalDeleteAtom(seen);
}

TEST_F(TwoPrograms, ABroadcastInitiateIsAcknowledgedBySending) {
  ATOM service = GlobalAddAtom("PEER");
  ATOM topic = GlobalAddAtom("TOPIC");
  ackFrom = 0;
  SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, mine_, MAKELPARAM(service, topic));
  EXPECT_EQ(ackFrom, peer_) << "the acknowledgement came back inside the broadcast";
  GlobalDeleteAtom(service);
  GlobalDeleteAtom(topic);
}

TEST_F(TwoPrograms, PostedKeysOpenAndWalkTheOtherProgramsMenu) {
  SetActiveWindow(peer_);
  PostMessage(peer_, WM_SYSCOMMAND, SC_KEYMENU, 0);
  PostMessage(peer_, WM_CHAR, 'f', 0);
  PostMessage(peer_, WM_KEYDOWN, VK_DOWN, 0);
  PostMessage(peer_, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(serveUntil([&] { return SendMessage(peer_, WM_USER + 8, 0, 0) == 102; }))
      << "Open (102) was not chosen";
}

std::string clipboardText(UINT format) {
  const char* text = static_cast<const char*>(GlobalLock(GetClipboardData(format)));
  std::string copy = text ? text : "(none)";
  if (text) GlobalUnlock(GetClipboardData(format));
  return copy;
}

TEST_F(TwoPrograms, WhatAProgramCopiedOutlivesItWithTheSessionsFormatNumbers) {
  std::string command = std::string(SUMORA_SESSION_PEER_PROGRAM) + " copy 5";
  ASSERT_GE(WinExec(command.c_str(), SW_SHOW), 32u);
  // The copying program is gone once its hidden window, the clipboard's owner, is.
  ASSERT_TRUE(serveUntil([] { return IsClipboardFormatAvailable(CF_TEXT) && GetClipboardOwner() == 0; }));
  // It registered a format of its own before this one: the numbers are the session's.
  const UINT rtf = RegisterClipboardFormat("Rich Text Format");
  ASSERT_TRUE(OpenClipboard(mine_));
  EXPECT_EQ(clipboardText(CF_TEXT), "xxxxx\r\n42.25");
  EXPECT_EQ(clipboardText(rtf), "{\\rtf1 42.25}");
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_EQ(EnumClipboardFormats(0), rtf) << "formats are listed in the order they were set";
  EXPECT_EQ(EnumClipboardFormats(rtf), static_cast<UINT>(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0u);
  CloseClipboard();
}

TEST_F(TwoPrograms, OpenClipboardIsExclusiveAcrossProgramsUntilItsHolderClosesOrGoes) {
  ASSERT_EQ(SendMessage(peer_, WM_USER + 9, 0, 0), 1);
  EXPECT_FALSE(OpenClipboard(mine_)) << "the other program has it open";
  EXPECT_EQ(SendMessage(peer_, WM_USER + 10, 0, 0), 1);

  ASSERT_TRUE(OpenClipboard(mine_));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 16);
  std::strcpy(static_cast<char*>(GlobalLock(memory)), "2,000.50 \x80");
  GlobalUnlock(memory);
  EXPECT_NE(SetClipboardData(CF_TEXT, memory), 0u);
  EXPECT_EQ(SendMessage(peer_, WM_USER + 11, 0, 0), 0) << "the other program cannot open it now";
  CloseClipboard();
  EXPECT_EQ(GetClipboardOwner(), mine_) << "emptying made this program the owner";
  ASSERT_EQ(SendMessage(peer_, WM_USER + 11, 0, 0), 1);
  char caption[64] = {0};
  GetWindowText(peer_, caption, sizeof caption);
  EXPECT_STREQ(caption, "2,000.50 \x80") << "a copy in one program pastes in the other";

  // A program that ends with the clipboard open leaves it to the others.
  ASSERT_EQ(SendMessage(peer_, WM_USER + 9, 0, 0), 1);
  SendMessage(peer_, WM_USER + 4, 0, 0);
  EXPECT_TRUE(serveUntil([&] { return OpenClipboard(mine_) != FALSE; }));
  EXPECT_EQ(clipboardText(CF_TEXT), "2,000.50 \x80");
  CloseClipboard();
}

}  // namespace
