// The program manager's side of a DDE conversation, with a client window in the same program:
// who gets an answer, what each execute earns, and the end of the conversation.
#include "platform/progman/ProgramManager.h"

#include <cstring>

#include "MenuHome.h"

namespace {

using platform::MenuFolder;
using platform::MenuLocations;
using platform::ProgramManager;
using platform::testing::MenuHome;

struct DdeMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A window procedure is a plain function and cannot reach the fixture, so it finds the running
// test's log through this pointer. Null between tests, when nothing may be recorded.
std::vector<DdeMessage>* clientLog = nullptr;

LRESULT CALLBACK clientProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The DDE messages have consecutive numbers from INITIATE to EXECUTE, so this range takes them
  // all in, TERMINATE and ACK among them.
  if (clientLog && message >= WM_DDE_INITIATE && message <= WM_DDE_EXECUTE)
    clientLog->push_back({message, wParam, lParam});
  return DefWindowProc(window, message, wParam, lParam);
}

std::string atomName(ATOM atom) {
  char name[64];
  // The returned length bounds the string, so an atom that is not found gives an empty name.
  UINT length = GlobalGetAtomName(atom, name, sizeof name);
  return std::string(name, length);
}

class ProgramManagerTest : public MenuHome {
 protected:
  void SetUp() override {
    MenuHome::SetUp();
    clientLog = &log;
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = clientProcedure;
    windowClass.lpszClassName = "TestDdeClient";
    // The class is registered anew for each test, which works because MenuHome::SetUp has just
    // installed a fresh window system.
    ASSERT_NE(RegisterClass(&windowClass), 0);
    manager.emplace(MenuFolder(*MenuLocations::fromEnvironment()));
    ASSERT_TRUE(manager->start());
    client = newClient();
  }

  void TearDown() override {
    // The manager goes first, while the window system its window belongs to still exists;
    // MenuHome::TearDown resets that.
    manager.reset();
    clientLog = nullptr;
    MenuHome::TearDown();
  }

  HWND newClient() { return CreateWindow("TestDdeClient", "", WS_OVERLAPPED, 0, 0, 0, 0, 0, 0, 0, nullptr); }

  // Broadcasts the initiate; the atoms of the answers are checked and deleted, as a client does.
  std::vector<HWND> initiate(HWND from, const char* service, const char* topic) {
    // A null service or topic becomes atom 0, the DDE wildcard that any server may answer.
    ATOM serviceAtom = service ? GlobalAddAtom(service) : 0;
    ATOM topicAtom = topic ? GlobalAddAtom(topic) : 0;
    log.clear();
    // SendMessage returns after the windows have handled the broadcast, so the answers sent
    // meanwhile are in the log and the client's own atoms can be deleted. The service travels in
    // the low word, the topic in the high word.
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, from, MAKELONG(serviceAtom, topicAtom));
    if (serviceAtom) GlobalDeleteAtom(serviceAtom);
    if (topicAtom) GlobalDeleteAtom(topicAtom);
    std::vector<HWND> servers;
    for (const DdeMessage& answer : log) {
      if (answer.message != WM_DDE_ACK) continue;
      // Atoms are the same whatever the case; the first spelling added is the one kept.
      EXPECT_STRCASEEQ(atomName(LOWORD(answer.lParam)).c_str(), "PROGMAN");
      EXPECT_STRCASEEQ(atomName(HIWORD(answer.lParam)).c_str(), "PROGMAN");
      GlobalDeleteAtom(LOWORD(answer.lParam));
      GlobalDeleteAtom(HIWORD(answer.lParam));
      servers.push_back(static_cast<HWND>(answer.wParam));
    }
    return servers;
  }

  // Sends one command block and returns the status of its acknowledgement, -1 for none; the
  // acknowledgement must hand back the block, which is then freed.
  int execute(HWND from, const std::string& commands, size_t blockSize = 0) {
    // Without blockSize the block holds the text and its closing NUL. With it, exactly that many
    // bytes are copied, so a size equal to the text's length makes a block with no end.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, blockSize ? blockSize : commands.size() + 1);
    char* text = static_cast<char*>(GlobalLock(block));
    std::memcpy(text, commands.c_str(), blockSize ? blockSize : commands.size() + 1);
    GlobalUnlock(block);
    log.clear();
    SendMessage(manager->window(), WM_DDE_EXECUTE, from, MAKELONG(0, block));
    // An acknowledgement that is posted and not sent reaches the client's procedure only when the
    // queue is emptied.
    pump();
    int status = -1;
    for (const DdeMessage& answer : log) {
      if (answer.message != WM_DDE_ACK) continue;
      EXPECT_EQ(answer.wParam, manager->window());
      EXPECT_EQ(HIWORD(answer.lParam), block);
      status = LOWORD(answer.lParam);
    }
    // Freed after the answer, since until then the server may still be reading the block.
    GlobalFree(block);
    return status;
  }

  void pump() {
    MSG message;
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) DispatchMessage(&message);
  }

  std::vector<DdeMessage> log;
  // An optional, so that TearDown or a test can end the manager at a chosen moment.
  std::optional<ProgramManager> manager;
  HWND client = 0;
};

// AddItem names no group: the items go into the one that the same conversation created just
// before.
constexpr char kCreateAndAdd[] =
    "[CreateGroup(Maevo's Applications)][AddItem(C:\\TOOLS\\show.exe,Maevo's Show)]"
    "[AddItem(C:\\TOOLS\\show.exe,Install Show)]";

TEST_F(ProgramManagerTest, AnswersTheProgmanServiceAndTheWildcardOnly) {
  EXPECT_EQ(initiate(client, "PROGMAN", "PROGMAN"), std::vector<HWND>{manager->window()});
  EXPECT_EQ(initiate(client, "progman", "Progman"), std::vector<HWND>{manager->window()});
  // Even a wildcard is answered with the real names, which initiate checks in the atoms.
  EXPECT_EQ(initiate(client, nullptr, nullptr), std::vector<HWND>{manager->window()});
  EXPECT_EQ(initiate(client, "PROGMAN", "Groups"), std::vector<HWND>{});
  EXPECT_EQ(initiate(client, "Excel", "PROGMAN"), std::vector<HWND>{});
  EXPECT_EQ(initiate(client, "PROGMANX", "PROGMAN"), std::vector<HWND>{});
  // While one manager serves, another cannot start.
  ProgramManager second{std::nullopt};
  EXPECT_FALSE(second.start());
}

TEST_F(ProgramManagerTest, CarriesOutEachExecuteAndAcknowledgesItsStatus) {
  ASSERT_EQ(initiate(client, "PROGMAN", "PROGMAN").size(), 1u);
  EXPECT_EQ(execute(client, kCreateAndAdd), ProgramManager::kDone);
  // A second MenuFolder on the same environment sees the manager's work through the files on disk.
  MenuFolder folder(*MenuLocations::fromEnvironment());
  EXPECT_EQ(validationOf(folder.itemFileOf("Maevo's Applications", "Maevo's Show")), "");
  EXPECT_EQ(launchAndRead(folder.itemFileOf("Maevo's Applications", "Install Show"), root + "/ran.txt"),
            "root=" + root + "\nsession=menu-test\n");

  // Refused whole: a malformed string, an item before any group of this conversation, a
  // failing command (the ones after it are not carried out), a block with no end.
  EXPECT_EQ(execute(client, "[CreateGroup(New)][AddItem(C:\\TOOLS\\show.exe,X"), ProgramManager::kNotDone);
  EXPECT_EQ(execute(client, "[DeleteGroup(No Such Group)][CreateGroup(After)]"), ProgramManager::kNotDone);
  EXPECT_EQ(execute(client, std::string(40, 'x'), 40), ProgramManager::kNotDone);
  EXPECT_FALSE(folder.hasGroup("New"));
  EXPECT_FALSE(folder.hasGroup("After"));
  HWND other = newClient();
  // The current group belongs to a conversation, so this client has none although the first client
  // created one.
  ASSERT_EQ(initiate(other, "PROGMAN", "PROGMAN").size(), 1u);
  EXPECT_EQ(execute(other, "[AddItem(C:\\TOOLS\\show.exe,Stray)]"), ProgramManager::kNotDone);

  EXPECT_EQ(execute(client, "[DeleteGroup(Maevo's Applications)]"), ProgramManager::kDone);
  EXPECT_FALSE(folder.hasGroup("Maevo's Applications"));
  // Deleting the conversation's current group leaves it without one, so a later item has nowhere
  // to go.
  EXPECT_EQ(execute(client, "[AddItem(C:\\TOOLS\\show.exe,Orphan)]"), ProgramManager::kNotDone);
}

TEST_F(ProgramManagerTest, ServesOnlyItsConversationsAndEndsThemOnTerminate) {
  HWND stranger = newClient();
  // No initiate came before, so the block is neither acknowledged nor carried out.
  EXPECT_EQ(execute(stranger, kCreateAndAdd), -1);
  MenuFolder folder(*MenuLocations::fromEnvironment());
  EXPECT_FALSE(folder.hasGroup("Maevo's Applications"));

  ASSERT_EQ(initiate(client, "PROGMAN", "PROGMAN").size(), 1u);
  log.clear();
  PostMessage(manager->window(), WM_DDE_TERMINATE, client, 0);
  pump();
  // The terminate is answered with exactly one message, a terminate from the manager's window.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].message, static_cast<UINT>(WM_DDE_TERMINATE));
  EXPECT_EQ(log[0].wParam, manager->window());
  EXPECT_EQ(execute(client, kCreateAndAdd), -1);
  EXPECT_FALSE(folder.hasGroup("Maevo's Applications"));
}

TEST_F(ProgramManagerTest, WithoutAPlaceForTheMenuEveryCommandIsRefused) {
  // The fixture's manager must go first, or the one below could not start.
  manager.reset();
  ProgramManager homeless{std::nullopt};
  ASSERT_TRUE(homeless.start());
  ASSERT_EQ(initiate(client, "PROGMAN", "PROGMAN"), std::vector<HWND>{homeless.window()});
  // Called directly, because the fixture's execute sends to the manager that was just reset.
  EXPECT_EQ(homeless.execute(client, kCreateAndAdd), ProgramManager::kNotDone);
}

}  // namespace
