// The installer's DDE client against servers in the same program: the program manager itself,
// and small servers that answer the way a Program Manager may (within the send, by posting, not
// at all). The clock ticks a millisecond each time it is read, so the client's waits end.
#include "installer/setup/DdeClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "framework/StartValues.h"
#include "installer/setup/SumoraInstallDialog.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Handles.h"
#include "platform/progman/ProgramManager.h"
#include "platform/user/WindowSystem.h"
#include "testing/FreshDisplay.h"
#include "testing/FreshRoot.h"

namespace {

using platform::MenuFolder;
using platform::MenuLocations;
using platform::ProgramManager;

DWORD tickingClock() {
  static DWORD now = 0;
  return ++now;
}

// A server window whose answers the test chooses.
std::function<LRESULT(UINT, WPARAM, LPARAM)> serverAnswer;

LRESULT CALLBACK serverProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (serverAnswer && message >= WM_DDE_INITIATE && message <= WM_DDE_EXECUTE)
    return serverAnswer(message, wParam, lParam);
  return DefWindowProc(window, message, wParam, lParam);
}

class DdeClientTest : public testing::Test {
 protected:
  void SetUp() override {
    home = fresh.path();
    std::filesystem::create_directories(home / "root/drive_c/Sumora");
    setenv("SUMORA_ROOT", (home / "root").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    platform::installFreshHeadlessDisplay();
    platform::installClockSource(tickingClock);
    startFramework(platform::newHandle(), 0);
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = serverProcedure;
    windowClass.lpszClassName = "TestServer";
    ASSERT_NE(RegisterClass(&windowClass), 0);
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "TestOwner";
    ASSERT_NE(RegisterClass(&windowClass), 0);
    owner = CreateWindow("TestOwner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, nullptr);
  }

  void TearDown() override {
    serverAnswer = nullptr;
    manager.reset();
    platform::resetWindowSystem();
  }

  void startProgramManager() {
    manager.emplace(MenuFolder(*MenuLocations::fromEnvironment()));
    ASSERT_TRUE(manager->start());
  }

  HWND startServer(std::function<LRESULT(UINT, WPARAM, LPARAM)> answer) {
    HWND server = CreateWindow("TestServer", "", WS_OVERLAPPED, 0, 0, 0, 0, 0, 0, 0, nullptr);
    serverAnswer = [server, answer](UINT message, WPARAM wParam, LPARAM lParam) {
      // Every server answers the initiate; the tests differ in their other answers.
      if (message == WM_DDE_INITIATE && static_cast<HWND>(wParam) != server) {
        SendMessage(static_cast<HWND>(wParam), WM_DDE_ACK, server,
                    MAKELONG(GlobalAddAtom("PROGMAN"), GlobalAddAtom("PROGMAN")));
        return LRESULT{0};
      }
      return answer(message, wParam, lParam);
    };
    return server;
  }

  // The test's folder: its root below it, and the desktop's data and settings beside that.
  FreshRoot fresh;
  std::filesystem::path home;
  HWND owner = 0;
  std::optional<ProgramManager> manager;
};

TEST_F(DdeClientTest, WithNoServerNothingIsConnectedAndTheWindowIsGone) {
  DdeClient client;
  EXPECT_EQ(client.connect(owner, "PROGMAN", "PROGMAN"), 0);
  EXPECT_EQ(client.handle, 0u);
  EXPECT_EQ(client.serverWindow, 0u);
  EXPECT_EQ(GetWindow(owner, GW_CHILD), 0u);
  EXPECT_EQ(client.execute("[CreateGroup(A)]"), 0);
  EXPECT_EQ(client.disconnect(1), 1);
  // Both atoms went with the conversation.
  EXPECT_EQ(GlobalFindAtom("PROGMAN"), 0);
}

TEST_F(DdeClientTest, TheProgramManagerCarriesOutWhatTheClientHandsOver) {
  startProgramManager();
  DdeClient client;
  ASSERT_EQ(client.connect(owner, "PROGMAN", "PROGMAN"), 1);
  EXPECT_EQ(client.serverWindow, manager->window());
  EXPECT_EQ(GetParent(client.handle), owner);
  EXPECT_FALSE(IsWindowVisible(client.handle));
  EXPECT_EQ(client.execute("[CreateGroup(Maevo's Applications)]"), 1);
  EXPECT_EQ(client.execute("[AddItem(C:\\Sumora\\sumora.exe,Maevo's Sumora)]"), 1);
  EXPECT_EQ(client.disconnect(1), 1);
  EXPECT_EQ(client.handle, 0u);
  MenuFolder folder(*MenuLocations::fromEnvironment());
  EXPECT_TRUE(std::filesystem::exists(folder.itemFileOf("Maevo's Applications", "Maevo's Sumora")));
  EXPECT_EQ(GlobalFindAtom("PROGMAN"), 0);
}

TEST_F(DdeClientTest, AnAcknowledgementWithinTheSendIsRecordedAndFreesTheBlockOnce) {
  HGLOBAL received = 0;
  HWND server = startServer([&](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message != WM_DDE_EXECUTE) return 0;
    received = HIWORD(lParam);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(received)), "[CreateGroup(A)]");
    GlobalUnlock(received);
    EXPECT_TRUE(GlobalFlags(received) & GMEM_DDESHARE);
    // A stranger's acknowledgement naming the block frees nothing and records nothing.
    SendMessage(static_cast<HWND>(wParam), WM_DDE_ACK, owner, MAKELONG(0x1234, received));
    EXPECT_NE(GlobalFlags(received), static_cast<UINT>(GMEM_INVALID_HANDLE));
    SendMessage(static_cast<HWND>(wParam), WM_DDE_ACK, server, MAKELONG(0x8000, received));
    // The same acknowledgement again finds nothing outstanding.
    SendMessage(static_cast<HWND>(wParam), WM_DDE_ACK, server, MAKELONG(0x4000, received));
    return 0;
  });
  DdeClient client;
  ASSERT_EQ(client.connect(owner, "PROGMAN", "PROGMAN"), 1);
  EXPECT_EQ(client.execute("[CreateGroup(A)]"), 1);
  EXPECT_EQ(client.ackStatus, 0x8000);
  EXPECT_EQ(client.pendingRequest, 0);
  EXPECT_EQ(GlobalFlags(received), static_cast<UINT>(GMEM_INVALID_HANDLE));
}

TEST_F(DdeClientTest, AnAcknowledgementPostedOrNeverSentLeavesTheBlockToTheClient) {
  HGLOBAL received = 0;
  HWND server = startServer([&](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_DDE_EXECUTE) {
      received = HIWORD(lParam);
      PostMessage(static_cast<HWND>(wParam), WM_DDE_ACK, server, MAKELONG(0x8000, received));
    }
    return 0;
  });
  DdeClient client;
  ASSERT_EQ(client.connect(owner, "PROGMAN", "PROGMAN"), 1);
  EXPECT_EQ(client.execute("[CreateGroup(A)]"), 1);
  EXPECT_EQ(client.ackStatus, 0);
  EXPECT_EQ(GlobalFlags(received), static_cast<UINT>(GMEM_INVALID_HANDLE));
  // The posted acknowledgement arrives with nothing outstanding and is ignored.
  MSG message;
  while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) DispatchMessage(&message);
  EXPECT_EQ(client.ackStatus, 0);
  EXPECT_EQ(client.serverWindow, server);
}

TEST_F(DdeClientTest, TheServerEndingTheConversationIsAnsweredAndAServerThatNeverAnswersCostsThreeSeconds) {
  std::vector<UINT> seen;
  HWND server = startServer([&](UINT message, WPARAM, LPARAM) -> LRESULT {
    seen.push_back(message);
    return 0;
  });
  {
    DdeClient client;
    ASSERT_EQ(client.connect(owner, "PROGMAN", "PROGMAN"), 1);
    SendMessage(client.handle, WM_DDE_TERMINATE, owner, 0);  // not the server: ignored
    ASSERT_EQ(client.serverWindow, server);
    SendMessage(client.handle, WM_DDE_TERMINATE, server, 0);
    EXPECT_EQ(client.serverWindow, 0u);
    EXPECT_EQ(client.handle, 0u);
  }
  MSG message;
  while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) DispatchMessage(&message);
  EXPECT_EQ(seen, std::vector<UINT>{WM_DDE_TERMINATE});

  // Going out of scope connected, the client waits for an answer that never comes.
  DWORD before = GetCurrentTime();
  {
    DdeClient client;
    ASSERT_EQ(client.connect(owner, "PROGMAN", "PROGMAN"), 1);
  }
  DWORD waited = GetCurrentTime() - before;
  EXPECT_GE(waited, 3000u);
  EXPECT_LT(waited, 3100u);
}

// The group creation of an installation: the three commands in one conversation, and a
// destination whose name holds the command syntax's own characters.
TEST_F(DdeClientTest, TheGroupAndBothItemsReachTheMenuWhateverTheDestinationIsCalled) {
  startProgramManager();
  MenuFolder folder(*MenuLocations::fromEnvironment());
  const std::string group = "Maevo's Applications";
  struct Case {
    const char* destination;
    const char* linuxFolder;
  };
  for (const Case& c : {Case{"C:\\Sumora", "Sumora"}, Case{"C:\\A,B", "A,B"},
                        Case{"C:\\X)][DeleteGroup(Maevo's Applications)][CreateGroup(Y", nullptr}}) {
    SCOPED_TRACE(c.destination);
    SumoraInstallDialog dialog;
    dialog.handle = owner;
    std::snprintf(dialog.destDir, sizeof dialog.destDir, "%s", c.destination);
    EXPECT_EQ(dialog.createProgramGroup(), 1);
    dialog.handle = 0;
    MSG message;
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) DispatchMessage(&message);
    const std::string item = folder.itemFileOf(group, "Maevo's Sumora");
    std::ifstream in(item);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string folderName = c.linuxFolder ? c.linuxFolder : c.destination + 3;
    EXPECT_NE(text.find("/drive_c/" + folderName + "/sumora.exe"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(folder.itemFileOf(group, "Install Sumora")));
    EXPECT_FALSE(folder.hasGroup("Y"));
  }
  EXPECT_EQ(GetCapture(), 0u);

  // A quote cannot be carried in a command: the item is not handed over, and the installation
  // is told so.
  SumoraInstallDialog dialog;
  dialog.handle = owner;
  std::snprintf(dialog.destDir, sizeof dialog.destDir, "%s", "C:\\Say \"Hi\"");
  EXPECT_EQ(dialog.createProgramGroup(), 0);
  dialog.handle = 0;
}

}  // namespace
