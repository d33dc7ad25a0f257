#include "platform/progman/ProgramManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/kernel/CodePage.h"
#include "platform/progman/ProgmanCommand.h"

namespace platform {
namespace {

constexpr char kServiceName[] = "PROGMAN";
constexpr char kWindowClass[] = "Progman";
constexpr char kWindowTitle[] = "Program Manager";
ProgramManager* runningManager = nullptr;

// An atom names the service when it is the wildcard 0 or its text is "PROGMAN" in any case.
bool namesProgman(ATOM atom) {
  if (atom == 0) return true;
  char name[sizeof kServiceName + 1];
  UINT length = GlobalGetAtomName(atom, name, sizeof name);
  return length == sizeof kServiceName - 1 &&
         sameTextIgnoringCase(std::string_view(name, length), kServiceName);
}

}  // namespace

ProgramManager::ProgramManager(std::optional<MenuFolder> folder) : folder_(std::move(folder)) {}

ProgramManager::~ProgramManager() {
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  if (runningManager == this) runningManager = nullptr;
}

bool ProgramManager::start() {
  if (runningManager) return false;
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.lpszClassName = kWindowClass;
  WNDCLASS existing;
  if (!GetClassInfo(0, kWindowClass, &existing) && !RegisterClass(&windowClass)) return false;
  runningManager = this;
  // Top-level, so that broadcast initiates reach it, and never shown.
  window_ = CreateWindow(kWindowClass, kWindowTitle, WS_OVERLAPPED, 0, 0, 0, 0, 0, 0, 0, nullptr);
  if (!window_) {
    runningManager = nullptr;
    return false;
  }
  return true;
}

LRESULT CALLBACK ProgramManager::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ProgramManager* manager = runningManager;
  if (!manager || manager->window_ != window) return DefWindowProc(window, message, wParam, lParam);
  return manager->handleMessage(message, wParam, lParam);
}

LRESULT ProgramManager::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND client = static_cast<HWND>(wParam);
  switch (message) {
    case WM_DDE_INITIATE:
      answerInitiate(client, LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_DDE_EXECUTE:
      answerExecute(client, HIWORD(lParam));
      return 0;
    case WM_DDE_TERMINATE:
      answerTerminate(client);
      return 0;
    case WM_DESTROY:
      window_ = 0;
      return 0;
    default:
      return DefWindowProc(window_, message, wParam, lParam);
  }
}

void ProgramManager::answerInitiate(HWND client, ATOM service, ATOM topic) {
  // Clients that died before they could terminate are forgotten here rather than on a timer: a
  // service that waits for nothing but its session has no clock to wake it.
  dropConversationsWithoutClient();
  if (client == window_ || !IsWindow(client) || !namesProgman(service) || !namesProgman(topic)) return;
  conversations_[client] = Conversation{};
  // The client deletes the atoms of the answer, so they are new ones of our own.
  ATOM answerService = GlobalAddAtom(kServiceName);
  ATOM answerTopic = GlobalAddAtom(kServiceName);
  SendMessage(client, WM_DDE_ACK, static_cast<WPARAM>(window_), MAKELONG(answerService, answerTopic));
}

// The text of a command block: up to its terminating zero, which must lie within the block and
// within the longest command string taken.
std::optional<std::string> ProgramManager::commandTextIn(WORD commandMemory) const {
  const HGLOBAL memory = static_cast<HGLOBAL>(commandMemory);
  const DWORD size = GlobalSize(memory);
  const char* bytes = static_cast<const char*>(GlobalLock(memory));
  if (!bytes) return std::nullopt;
  const size_t searched = std::min<size_t>(size, kMaxProgmanText + 1);
  const void* end = std::memchr(bytes, '\0', searched);
  std::optional<std::string> text;
  if (end) text = std::string(bytes, static_cast<const char*>(end));
  GlobalUnlock(memory);
  return text;
}

void ProgramManager::answerExecute(HWND client, WORD commandMemory) {
  // Only a client that initiated a conversation with us is served.
  if (!conversations_.contains(client)) return;
  std::optional<std::string> text = commandTextIn(commandMemory);
  const WORD status = text ? execute(client, *text) : kNotDone;
  // The block stays the client's: it frees it when the acknowledgement returns its handle.
  const LPARAM answer = MAKELONG(status, commandMemory);
  if (InSendMessage())
    SendMessage(client, WM_DDE_ACK, static_cast<WPARAM>(window_), answer);
  else
    PostMessage(client, WM_DDE_ACK, static_cast<WPARAM>(window_), answer);
}

WORD ProgramManager::execute(HWND client, std::string_view text) {
  auto conversation = conversations_.find(client);
  std::optional<std::vector<ProgmanCommand>> commands = parseProgmanCommands(text);
  if (conversation == conversations_.end() || !commands || !folder_) return kNotDone;
  std::string& currentGroup = conversation->second.currentGroup;
  for (const ProgmanCommand& command : *commands) {
    bool done = false;
    switch (command.verb) {
      case ProgmanVerb::CreateGroup:
        done = folder_->createGroup(command.arguments[0]);
        if (done) currentGroup = command.arguments[0];
        break;
      case ProgmanVerb::AddItem:
        done = !currentGroup.empty() &&
               folder_->addItem(currentGroup, command.arguments[0], command.arguments[1]);
        break;
      case ProgmanVerb::DeleteGroup:
        done = folder_->deleteGroup(command.arguments[0]);
        if (done && MenuFolder::idOf(currentGroup) == MenuFolder::idOf(command.arguments[0]))
          currentGroup.clear();
        break;
    }
    // The commands after a failed one are not carried out, as a batch file stops at an error.
    if (!done) return kNotDone;
  }
  return kDone;
}

void ProgramManager::answerTerminate(HWND client) {
  if (conversations_.erase(client) == 0) return;
  PostMessage(client, WM_DDE_TERMINATE, static_cast<WPARAM>(window_), 0);
}

void ProgramManager::dropConversationsWithoutClient() {
  std::erase_if(conversations_, [](const auto& conversation) { return !IsWindow(conversation.first); });
}

int runProgramManager() {
  std::optional<MenuFolder> folder;
  if (std::optional<MenuLocations> locations = MenuLocations::fromEnvironment()) folder.emplace(*locations);
  ProgramManager manager(std::move(folder));
  if (!manager.start()) return 1;
  MSG message;
  while (GetMessage(&message, 0, 0, 0)) DispatchMessage(&message);
  return static_cast<int>(message.wParam);
}

}  // namespace platform
