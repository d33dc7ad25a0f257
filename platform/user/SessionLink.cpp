/*
 * Ties this program to the others of its session: it tells the session's server of its top-level
 * windows, focus and clock, answers what other programs ask of its windows, and asks theirs in
 * turn. One Link holds the state. Frames come in through its session event methods, while the free
 * functions serve the rest of the platform. Foreign top-level windows are looked up in a local
 * directory, but facts about a foreign child window cost a call to its program. Before join has
 * set the client, and after the session is lost, the free functions mostly behave as if this
 * program were alone.
 */
#include "platform/user/SessionLink.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/display/Display.h"
#include "platform/kernel/AtomTable.h"
#include "platform/kernel/CodePage.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/Programs.h"
#include "platform/session/SessionClient.h"
#include "platform/user/InheritedClasses.h"
#include "platform/user/MessageCarriage.h"
#include "platform/user/WindowObject.h"
#include "platform/user/WindowSystem.h"

namespace platform {
std::shared_ptr<WindowClass> findClass(LPCSTR name);
}

namespace platform::sessionlink {
namespace {

using session::CallStatus;
using session::Field;
using session::Frame;
using session::FrameKind;
using session::RequestOperation;
using session::WindowOperation;

// What the session's server answers for the kernel: atoms, handles and shared blocks.
class SessionAtoms : public AtomService {
 public:
  explicit SessionAtoms(session::AtomTableId table) : table_(static_cast<int64_t>(table)) {}
  ATOM add(std::string_view name) override;
  ATOM remove(ATOM atom) override;
  ATOM find(std::string_view name) override;
  std::optional<std::string> name(ATOM atom) override;

 private:
  // Sent with each request, so one class serves both the global and the user table.
  int64_t table_;
};

// Stays installed when the session is lost, so without a client its methods report failure: 0 from
// add, -1 from open, false from release.
class SessionBlocks : public SharedBlockRegistry {
 public:
  HGLOBAL add(int descriptor, DWORD size) override;
  int open(HGLOBAL handle) override;
  bool release(HGLOBAL handle) override;
};

class Link : public session::SessionEvents, public ProgramStartHook {
 public:
  bool join(const std::string& name, const std::string& program, std::string* why);

  void posted(const Frame& post) override;
  void called(const Frame& call) override;
  void windowState(const Frame& state) override;
  void windowGone(uint32_t window) override { directory.remove(window); }
  void sessionState(const Frame& state) override;
  void blockFreed(uint32_t handle) override { GlobalMemory::instance().forgetShared(handle); }
  void clockReached(uint32_t time) override;
  void rejoined() override;

  std::vector<std::pair<std::string, std::string>> environmentForChild() override;
  bool awaitFirstRead(int processId, int timeoutMs) override;

  void publish(const Window& window);
  void reportFocus();
  void answerSend(const Frame& call, HWND target);
  void answerDescribe(const Frame& call, HWND target);
  void answerWhenIdle(const Frame& call);
  void answerBoxQuestion(const Frame& call);
  void shareClock();

  // Null both before join and after serviceIncoming finds the session gone, so code that can run
  // at either time must test it.
  std::unique_ptr<session::SessionClient> client;
  std::string program;
  // Top-level windows of other programs only. windowState refuses entries for our own handles, and
  // a lost or rejoined session empties it.
  WindowDirectory directory;
  SessionAtoms globalAtoms{session::AtomTableId::Global};
  SessionAtoms userAtoms{session::AtomTableId::User};
  SessionBlocks blocks;
  // The activation as the session has it, which may belong to another program; activePeer tells
  // whose it is. Our own activation is written here at once by focusChanged, before the server
  // hears of it.
  HWND sessionActive = 0;
  HWND sessionFocus = 0;
  uint32_t activePeer = 0;
  // What the last focus report said. reportFocus compares against it, so a focus that moved and
  // came back sends nothing.
  HWND reportedActive = 0;
  HWND reportedFocus = 0;
  // Compared with the count in each incoming session state to drop those sent before our latest
  // report reached the server.
  uint32_t focusReportsSent = 0;
  // The activation and focus as they stand, for the next report.
  HWND activeNow = 0;
  HWND focusNow = 0;
  bool focusMoved = false;
  bool firstReadNoted = false;
  // A count and not a flag, since a window procedure answering one send may let another in before
  // it returns.
  int answeringSends = 0;
  int ownerDescriptor = -2;  // not looked up yet
  WindowListProvider windowList = nullptr;
  // Calls answered once the program waits with nothing left to do (Idle, ScriptLine, Dump).
  std::vector<Frame> owedWhenIdle;
  // The display time last sent or received. clockKnown is needed beside it because 0 is a valid
  // time: without it, a clock standing at 0 would look already shared.
  DWORD clockShared = 0;
  bool clockKnown = false;
};

void offerToScriptDisplay();

Link& link() {
  static Link* theLink = new Link;  // lives until the process ends, after every window
  return *theLink;
}

session::SessionClient* client() {
  return link().client.get();
}

// Given to useHandleBlock as the source of further handles. The answer holds the first handle in
// Result and the number of handles in A; a Result of 0 or less means none were given, and the
// outputs stay untouched.
bool moreHandles(HANDLE* first, uint32_t* count) {
  session::SessionClient* c = client();
  if (!c) return false;
  std::optional<Frame> answer = c->request(RequestOperation::MoreHandles, 0, 0);
  if (!answer || answer->number(Field::Result) <= 0) return false;
  *first = static_cast<HANDLE>(answer->number(Field::Result));
  *count = static_cast<uint32_t>(answer->number(Field::A));
  return true;
}

// Names such as "#123" stand for the number itself and need no shared table, so they are settled
// locally and cost no request.
bool integerAtomName(std::string_view name) {
  return !name.empty() && name[0] == '#';
}

// Names the server need not see (integer names, empty ones, those over 255 characters) go to the
// program's own table, as does everything without a session. A request that gets no answer returns
// 0, the usual failure value for adding an atom.
ATOM SessionAtoms::add(std::string_view name) {
  if (integerAtomName(name) || name.empty() || name.size() > 255 || !client())
    return AtomTable::global().add(name);
  std::optional<Frame> answer = client()->request(RequestOperation::AddAtom, table_, 0, std::string(name));
  return answer ? static_cast<ATOM>(answer->number(Field::Result)) : 0;
}

ATOM SessionAtoms::remove(ATOM atom) {
  // Follows DeleteAtom's convention, where 0 is success and the atom itself is failure. An integer
  // atom has nothing to delete and succeeds; a string atom without a session fails.
  if (atom < AtomTable::kFirstStringAtom || !client()) return atom < AtomTable::kFirstStringAtom ? 0 : atom;
  std::optional<Frame> answer = client()->request(RequestOperation::DeleteAtom, table_, atom);
  return answer ? static_cast<ATOM>(answer->number(Field::Result)) : atom;
}

ATOM SessionAtoms::find(std::string_view name) {
  if (integerAtomName(name) || name.empty() || !client()) return AtomTable::global().find(name);
  std::optional<Frame> answer = client()->request(RequestOperation::FindAtom, table_, 0, std::string(name));
  return answer ? static_cast<ATOM>(answer->number(Field::Result)) : 0;
}

// Any Result but 1 means the server has no such atom, so the text counts only after that test.
std::optional<std::string> SessionAtoms::name(ATOM atom) {
  if (atom < AtomTable::kFirstStringAtom || !client()) return AtomTable::global().name(atom);
  std::optional<Frame> answer = client()->request(RequestOperation::AtomName, table_, atom);
  if (!answer || answer->number(Field::Result) != 1) return std::nullopt;
  return answer->text(Field::Text);
}

HGLOBAL SessionBlocks::add(int descriptor, DWORD size) {
  return client() ? client()->shareBlock(descriptor, size) : 0;
}

int SessionBlocks::open(HGLOBAL handle) {
  if (!client()) return -1;
  std::optional<Frame> answer = client()->request(RequestOperation::OpenBlock, 0, handle);
  // The kind of frame is tested and not just its presence: only a BlockOpened frame is taken to
  // carry a descriptor, and any other reply gives -1.
  if (!answer || answer->kind() != FrameKind::BlockOpened) return -1;
  return answer->descriptor();
}

bool SessionBlocks::release(HGLOBAL handle) {
  if (!client()) return false;
  std::optional<Frame> answer = client()->request(RequestOperation::FreeBlock, 0, handle);
  return answer && answer->number(Field::Result) == 1;
}

bool Link::join(const std::string& name, const std::string& programName, std::string* why) {
  session::JoinOptions options;
  options.session = name;
  options.program = programName;
  options.service = std::getenv("SUMORA_SERVICE_NAME") != nullptr;
  // A service lives and ends with the session that started it: were it to start a server of its
  // own after the session ended, that server would start the services again, for ever.
  options.startServer = !options.service;
  std::unique_ptr<session::SessionClient> joined = session::SessionClient::join(options, this, why);
  if (!joined) return false;
  // Must be set before the steps below, which reach the client through link(): publish and
  // focusChanged return without doing anything while it is null.
  client = std::move(joined);
  // Sends a pending focus change ahead of other traffic, so that the server does not act on a
  // request while holding an outdated idea of who is active.
  client->setBeforeSending([] { link().reportFocus(); });
  program = programName;
  // Calls to a top-level window the session announced may go straight to its program.
  client->setWindowOwners([this](uint32_t window) {
    const ForeignWindow* known = directory.find(window);
    return known ? known->peer : 0u;
  });
  offerToScriptDisplay();
  // Telling our windows from foreign ones rests on findWindow, so two programs must not use the
  // same handle for different windows. Handles therefore come from blocks the session hands out.
  useHandleBlock(client->handleFirst(), client->handleCount(), moreHandles);
  installAtomServices(&globalAtoms, &userAtoms);
  GlobalMemory::instance().installRegistry(&blocks);
  // The windows this program has already (a program that joined late) are the session's too.
  for (HWND top : windowSystem().topLevels)
    if (Window* w = findWindow(top)) publish(*w);
  // Only marks the focus as moved; the frame itself goes out with the next reportFocus.
  if (HWND active = windowSystem().focus.active()) focusChanged(active, windowSystem().focus.focus());
  return true;
}

// Starts again with a server that knows nothing of this program. What was learned from the old
// session is dropped, then the windows and focus are announced afresh.
void Link::rejoined() {
  directory.clear();
  // The count must restart with the new session: left at 5, say, it would make sessionState
  // discard every state whose count is below 5.
  focusReportsSent = 0;
  sessionActive = sessionFocus = 0;
  activePeer = 0;
  // With these at zero, reportFocus finds a difference and sends the present focus again. If
  // nothing is active here, both sides are zero and no report is needed.
  reportedActive = reportedFocus = 0;
  for (HWND top : windowSystem().topLevels)
    if (Window* w = findWindow(top)) publish(*w);
  focusChanged(windowSystem().focus.active(), windowSystem().focus.focus());
}

// Sends the whole state of one top-level window each time, not the difference, so a receiver can
// simply replace its entry. Child windows are not announced; other programs learn of them through
// Describe.
void Link::publish(const Window& window) {
  // A dying window must not be announced again, or it could reappear in other programs'
  // directories after its WindowGone.
  if (!client || window.isChild() || !window.alive) return;
  UINT flags = 0;
  if (window.visibleFlag()) flags |= session::kWindowVisible;
  if (window.enabledFlag()) flags |= session::kWindowEnabled;
  if (window.minimized) flags |= session::kWindowMinimized;
  if (window.topmost) flags |= session::kWindowTopmost;
  client->send(Frame(FrameKind::WindowState)
                   .set(Field::Window, window.handle)
                   .set(Field::Owner, window.owner)
                   .set(Field::Style, window.style)
                   .set(Field::Flags, flags)
                   .set(Field::MinWidth, window.minTrack.x)
                   .set(Field::MinHeight, window.minTrack.y)
                   .set(Field::Left, window.rect.left)
                   .set(Field::Top, window.rect.top)
                   .set(Field::Right, window.rect.right)
                   .set(Field::Bottom, window.rect.bottom)
                   .setText(Field::Class, window.windowClass ? window.windowClass->name.substr(0, 255) : "")
                   .setText(Field::Caption, window.text.substr(0, 4096)));
}

// The receiving end of another program's publish. The entry answers later questions about
// rectangle, class, owner, visibility and enabled state without a call.
void Link::windowState(const Frame& state) {
  ForeignWindow window;
  window.handle = state.u32(Field::Window);
  window.peer = state.u32(Field::Peer);
  window.owner = state.u32(Field::Owner);
  window.style = state.u32(Field::Style);
  window.flags = state.u32(Field::Flags);
  window.rect =
      RECT{static_cast<int>(state.number(Field::Left)), static_cast<int>(state.number(Field::Top)),
           static_cast<int>(state.number(Field::Right)), static_cast<int>(state.number(Field::Bottom))};
  window.minTrack = POINT{static_cast<int>(state.number(Field::MinWidth)),
                          static_cast<int>(state.number(Field::MinHeight))};
  window.className = state.text(Field::Class);
  window.caption = state.text(Field::Caption);
  // A window of ours never comes back to us; one that claims to be is not taken.
  if (findWindow(window.handle) || window.handle == 0 || window.handle == HWND_BROADCAST) return;
  directory.update(window);
}

void Link::sessionState(const Frame& state) {
  // A change not told yet is told first: the state was sent before the server knew of it.
  reportFocus();
  // A state sent before the server had our latest report is stale: we activated since, and the
  // state that follows our report will say so.
  if (state.u32(Field::Call) < focusReportsSent) return;
  sessionActive = state.u32(Field::Active);
  sessionFocus = state.u32(Field::Focus);
  activePeer = state.u32(Field::Peer);
  // Another program took the activation: ours goes, and an open menu with it, as on Windows.
  if (client && activePeer != client->peer() && activePeer != 0 && windowSystem().focus.active()) {
    // Cleared before the activation is taken away, so that a resulting change to no active window
    // matches what is recorded as reported. Otherwise this program would report "nothing active"
    // over the other program's activation.
    reportedActive = reportedFocus = 0;
    windowSystem().focus.activate(0, WA_INACTIVE);
  }
}

// Puts another program's post into our own queue with PostMessage, so the window handles it when
// this program next reads its messages, not here.
void Link::posted(const Frame& post) {
  HWND target = post.u32(Field::Target);
  auto message = static_cast<UINT>(post.u32(Field::Message));
  auto wParam = static_cast<WPARAM>(post.number(Field::WParam));
  auto lParam = static_cast<LPARAM>(post.number(Field::LParam));
  // Only integers cross: a posted message that would carry an address is not delivered.
  if (carriageOf(message) != Carriage::Integers) return;
  if (target == HWND_BROADCAST) {
    // Copied so that the loop does not depend on the live list staying unchanged while messages
    // are posted.
    std::vector<HWND> tops = windowSystem().topLevels;
    for (HWND top : tops) PostMessage(top, message, wParam, lParam);
    return;
  }
  // The window may have been destroyed while the post was on its way; such a post is dropped
  // without a word.
  if (findWindow(target)) PostMessage(target, message, wParam, lParam);
}

// Runs a send for another program, whose addresses mean nothing here. Text is therefore carried
// inside the frames, and the window procedure is given a buffer of this process in place of the
// sender's. sendForeign is the other half.
void Link::answerSend(const Frame& call, HWND target) {
  auto message = static_cast<UINT>(call.number(Field::A));
  auto wParam = static_cast<WPARAM>(call.number(Field::B));
  auto lParam = static_cast<LPARAM>(call.number(Field::C));
  ++answeringSends;
  LRESULT result = 0;
  std::string text;
  CallStatus status = CallStatus::Answered;
  switch (carriageOf(message)) {
    case Carriage::Integers:
      result = sendTo(target, message, wParam, lParam);
      break;
    case Carriage::TextIn: {
      // Must outlive sendTo, as the window procedure is handed a pointer into it.
      std::string given = call.text(Field::Text);
      result = sendTo(target, message, wParam, reinterpret_cast<LPARAM>(given.c_str()));
      break;
    }
    case Carriage::TextOut: {
      // The sender chooses wParam, so it is capped at 1 MiB before anything is allocated. The
      // window is told the capped size.
      size_t size = std::min<size_t>(wParam, 1u << 20);
      // The extra zero byte ends the text even if the window fills all the bytes it was offered
      // without a terminator.
      std::string buffer(size + 1, '\0');
      // With room for nothing, the window is not asked at all and the answer is 0.
      result = size ? sendTo(target, message, size, reinterpret_cast<LPARAM>(buffer.data())) : 0;
      text.assign(buffer.c_str(), std::min(std::strlen(buffer.c_str()), size));
      break;
    }
    case Carriage::ListText: {
      // This message carries no buffer size, so the length is asked first. A negative length is
      // the window's own error and goes back as it is; one over 1 MiB becomes LB_ERR.
      LRESULT length = sendTo(target, LB_GETTEXTLEN, wParam, 0);
      if (length < 0 || length > (1 << 20)) {
        result = length < 0 ? length : LB_ERR;
        break;
      }
      std::string buffer(static_cast<size_t>(length) + 1, '\0');
      result = sendTo(target, message, wParam, reinterpret_cast<LPARAM>(buffer.data()));
      text.assign(buffer.c_str());
      break;
    }
    case Carriage::Refused:
      status = CallStatus::Refused;
      break;
  }
  --answeringSends;
  client->answer(call, status, result, 0, text);
}

// A window that is no announced top-level: its facts for the program that asked.
void Link::answerDescribe(const Frame& call, HWND target) {
  Window* w = findWindow(target);
  char className[256] = {0};
  GetClassName(target, className, sizeof className);
  RECT rect{};
  GetWindowRect(target, &rect);
  // Large enough: seven numbers of at most 11 characters with their separators, plus a class name
  // of at most 255.
  char facts[512];
  std::snprintf(facts, sizeof facts, "%d %d %d %d %u %u %d\n%s", rect.left, rect.top, rect.right, rect.bottom,
                static_cast<unsigned>(GetParent(target)), static_cast<unsigned>(w->style),
                reallyVisible(*w) ? 1 : 0, className);
  client->answer(call, CallStatus::Answered, 1, 0, facts);
}

// Idle, ScriptLine and Dump wait for the program to have handled what it was posted and typed
// (keys typed into it by another program), so that what follows sees their effect, as a person
// looking at the screen a moment later would.
void Link::answerWhenIdle(const Frame& call) {
  auto operation = static_cast<WindowOperation>(call.number(Field::Operation));
  if (operation == WindowOperation::ScriptLine &&
      !(hasDisplay() && currentDisplay().takeScriptLine(call.text(Field::Text)))) {
    client->answer(call, CallStatus::Refused, 0);
    return;
  }
  owedWhenIdle.push_back(call);
}

// A message box of another program asks the script this program's display reads.
void Link::answerBoxQuestion(const Frame& call) {
  int answer = 0;
  bool hold = false;
  if (!hasDisplay() ||
      !currentDisplay().answerForeignMessageBox(static_cast<UINT>(call.number(Field::A)), &answer, &hold)) {
    client->answer(call, CallStatus::Refused, 0);
    return;
  }
  // The button goes in Result and the hold flag in A, where askScriptForAnswer looks for them.
  client->answer(call, CallStatus::Answered, answer, hold ? 1 : 0);
}

// Takes the session's time over into an off-screen display. What is remembered is the time the
// display then shows, so shareClock does not send the same time straight back.
void Link::clockReached(uint32_t time) {
  if (!hasDisplay() || !currentDisplay().offScreen()) return;
  currentDisplay().clockReached(time);
  clockShared = currentDisplay().now();
  clockKnown = true;
}

void Link::shareClock() {
  // Only off-screen clocks are shared: a desktop's clock is real time in every program.
  if (!client || !hasDisplay() || !currentDisplay().offScreen()) return;
  DWORD now = currentDisplay().now();
  // Nothing is sent while the time stands still, so this may be called as often as the program
  // goes idle.
  if (clockKnown && now == clockShared) return;
  clockShared = now;
  clockKnown = true;
  client->send(Frame(FrameKind::Clock).set(Field::A, now));
}

// Dispatches a call from another program. Calls to the program itself name its instance as target
// and must be sorted out first, since no window has that handle; the rest need a living window of
// ours. Every path answers the call, now or through owedWhenIdle, because the caller is waiting.
void Link::called(const Frame& call) {
  HWND target = call.u32(Field::Target);
  auto operation = static_cast<WindowOperation>(call.number(Field::Operation));
  if (target == client->instance() && operation == WindowOperation::BoxAnswer) {
    answerBoxQuestion(call);
    return;
  }
  if (target == client->instance() && operation == WindowOperation::ClassInfo) {
    std::shared_ptr<WindowClass> found = findClass(call.text(Field::Text).c_str());
    std::string description = found ? describeClassForLaterInstance(*found) : std::string();
    client->answer(call, CallStatus::Answered, description.empty() ? 0 : 1, 0, description);
    return;
  }
  // Holds the window object until the call is done, even if the message being handled destroys the
  // window.
  std::shared_ptr<Window> held = holdWindow(target);
  if (!held) {
    // Gone differs from Refused: on Gone, callEachOtherProgram tries another window of the same
    // program, while on Refused it gives up on that program.
    client->answer(call, CallStatus::Gone, 0);
    return;
  }
  int64_t a = call.number(Field::A);
  switch (operation) {
    case WindowOperation::SendMessage:
      answerSend(call, target);
      return;
    case WindowOperation::SetWindowPos: {
      // The six arguments of callForeign arrive in fields A to F: here A is the window to insert
      // after, B and C the position, D and E the size, and F the flags.
      auto arg = [&](Field field) { return static_cast<int>(call.number(field)); };
      BOOL done = SetWindowPos(target, static_cast<HWND>(a), arg(Field::B), arg(Field::C), arg(Field::D),
                               arg(Field::E), static_cast<UINT>(call.number(Field::F)));
      client->answer(call, CallStatus::Answered, done);
      return;
    }
    case WindowOperation::ShowWindow:
      client->answer(call, CallStatus::Answered, ShowWindow(target, static_cast<int>(a)));
      return;
    case WindowOperation::EnableWindow:
      client->answer(call, CallStatus::Answered, EnableWindow(target, a ? TRUE : FALSE));
      return;
    case WindowOperation::SetActive: {
      // The program that asked was active: what it answers is the window that loses.
      HWND previous = sessionActive;
      SetActiveWindow(target);
      client->answer(call, CallStatus::Answered, previous);
      return;
    }
    case WindowOperation::SetFocus:
      client->answer(call, CallStatus::Answered, SetFocus(target));
      return;
    case WindowOperation::Describe:
      answerDescribe(call, target);
      return;
    case WindowOperation::Dump:
    case WindowOperation::Idle:
    case WindowOperation::ScriptLine:
      answerWhenIdle(call);
      return;
    case WindowOperation::GetText: {
      // Reads the stored text directly and sends no message, so the window procedure does not run.
      std::string text = held->text;
      client->answer(call, CallStatus::Answered, static_cast<int64_t>(text.size()), 0, text);
      return;
    }
    default:
      client->answer(call, CallStatus::Refused, 0);
      return;
  }
}

// Builds the variables that let a started program join this session. A program without a session
// first joins one named after its process id; if that fails, the list is empty and the child gets
// none of these settings.
std::vector<std::pair<std::string, std::string>> Link::environmentForChild() {
  std::vector<std::pair<std::string, std::string>> settings;
  if (!client) {
    // A program alone on an off-screen display makes a session for the programs it starts.
    std::string why;
    std::string name = "private-" + std::to_string(getpid());
    if (!join(name, program.empty() ? programFilePath() : program, &why)) {
      std::fprintf(stderr, "session: cannot start a session for the started program: %s\n", why.c_str());
      return settings;
    }
  }
  settings.emplace_back("SUMORA_SESSION", client->session());
  // A program on a desktop display, or without a display, passes on only the session's name.
  // Display, clock and owner matter only off-screen.
  if (hasDisplay() && !currentDisplay().offScreen()) return settings;
  // An off-screen display is shared: the started program shows its windows there too, on the
  // session's clock, and goes when the program whose display it is goes. Under a script, its
  // display takes its lines from the script.
  if (hasDisplay()) {
    const char* owner = std::getenv("SUMORA_DISPLAY_OWNER");
    const char* scriptOwner = std::getenv("SUMORA_SCRIPT_OWNER");
    bool scripted = std::strcmp(currentDisplay().name(), "script") == 0;
    settings.emplace_back("SUMORA_DISPLAY", scripted ? "script" : "headless");
    // An owner already in the environment is passed on unchanged. If process 100 starts 200 and
    // 200 starts 300, then 300 too is given 100 as the owner of the display.
    settings.emplace_back("SUMORA_DISPLAY_OWNER", owner && *owner ? owner : std::to_string(getpid()));
    if (scripted)
      settings.emplace_back("SUMORA_SCRIPT_OWNER", scriptOwner && *scriptOwner
                                                       ? std::string(scriptOwner)
                                                       : std::to_string(client->instance()));
    settings.emplace_back("SUMORA_CLOCK", std::to_string(currentDisplay().now()));
  }
  return settings;
}

// Pairs with noteFirstRead in the started program. True means there is nothing more to wait for:
// the program has read its queue, it has ended, or there is no session to ask. False means the
// time ran out while it was still running.
bool Link::awaitFirstRead(int processId, int timeoutMs) {
  if (!client) return true;
  // The answer comes when the program reads its queue; meanwhile this program serves calls.
  std::optional<Frame> answer = client->request(RequestOperation::AwaitProgram, processId, 0, {}, timeoutMs);
  if (answer) return true;
  return !startedProgramRunning(processId);
}

// The other programs of the session, one window of each (it answers for all its program's
// windows), the program that started first first.
// Every other program's windows, a list per program, the programs in the order they joined last
// first. A program is asked through any of its windows; one may be gone by the time it is asked
// (a menu popup that just closed), so the others stand behind it.
std::vector<std::vector<HWND>> windowsOfEachOtherProgram() {
  std::vector<uint32_t> peers;
  std::vector<std::vector<HWND>> windows;
  for (const ForeignWindow* window : link().directory.all()) {
    auto known = std::find(peers.begin(), peers.end(), window->peer);
    if (known == peers.end()) {
      peers.push_back(window->peer);
      windows.emplace_back();
      // Looked up again because push_back may move the vector's storage and leave the old iterator
      // invalid.
      known = peers.end() - 1;
    }
    windows[static_cast<size_t>(known - peers.begin())].push_back(window->handle);
  }
  // Turns round the order in which the programs first turned up in the directory: found as 3, 5,
  // 8, they are asked as 8, 5, 3.
  std::reverse(windows.begin(), windows.end());
  return windows;
}

// Asks each other program once, through the first of its windows that still exists, and hands
// every answer to the caller.
void callEachOtherProgram(WindowOperation operation, const std::function<void(const Frame&)>& answered) {
  session::SessionClient* c = client();
  if (!c) return;
  // The others get the current time before they are asked, so they work through their pending
  // tasks with the same clock.
  link().shareClock();
  // The handles are a copy, so windows may come and go in the directory while a call waits for its
  // reply.
  for (const std::vector<HWND>& program : windowsOfEachOtherProgram()) {
    for (HWND target : program) {
      Frame reply = c->call(target, operation, {});
      const auto status = static_cast<CallStatus>(reply.number(Field::Status));
      // Only a vanished window leads to the next handle. An answer or a refusal ends the loop for
      // this program, so it is not asked twice.
      if (status == CallStatus::Gone) continue;
      if (status == CallStatus::Answered && answered) answered(reply);
      break;
    }
  }
}

void awaitOthersIdle() {
  callEachOtherProgram(WindowOperation::Idle, nullptr);
}

// The reply comes only when the target program has gone idle, and carries the reports its display
// gathered. When false is returned, reports is left as it was.
bool runScriptLineIn(HWND window, const std::string& line, std::string* reports) {
  session::SessionClient* c = client();
  if (!c) return false;
  link().shareClock();
  Frame reply = c->call(window, WindowOperation::ScriptLine, {}, line);
  if (reply.number(Field::Status) != static_cast<int64_t>(CallStatus::Answered)) return false;
  *reports = reply.text(Field::Text);
  return true;
}

// The instance of the program that runs the session's script, from WinExec's environment.
uint32_t scriptOwner() {
  const char* given = std::getenv("SUMORA_SCRIPT_OWNER");
  if (!given || !*given) return 0;
  char* end = nullptr;
  unsigned long owner = std::strtoul(given, &end, 10);
  // The whole text must be a number that fits in 32 bits: "12" gives 12, while "12x" gives 0,
  // meaning no owner.
  return *end == 0 && owner <= 0xFFFFFFFFul ? static_cast<uint32_t>(owner) : 0;
}

bool askScriptForAnswer(UINT style, int* answer, bool* hold) {
  session::SessionClient* c = client();
  uint32_t owner = scriptOwner();
  // The program that runs the script is not asked through the session, as it would be calling
  // itself.
  if (!c || !owner || owner == c->instance()) return false;
  Frame reply = c->call(owner, WindowOperation::BoxAnswer, {static_cast<int64_t>(style), 0, 0, 0, 0, 0});
  if (reply.number(Field::Status) != static_cast<int64_t>(CallStatus::Answered)) return false;
  // Another program's answer: only a button's.
  int64_t given = reply.number(Field::Result);
  // The standard button values run from IDOK (1) to IDNO (7), so a reply of 0 or 8 counts as no
  // answer.
  if (given < IDOK || given > IDNO) return false;
  *answer = static_cast<int>(given);
  *hold = reply.number(Field::A) != 0;
  return true;
}

// These hooks stay in place when the session ends. Each of them tests for a client itself and then
// reports that there is no foreign window, nothing to wait for or no answer.
void offerToScriptDisplay() {
  DisplayServices& services = displayServices();
  services.isOtherProgramsWindow = [](HWND window) { return isForeignWindow(window); };
  services.runScriptLineIn = runScriptLineIn;
  services.awaitSessionIdle = awaitOthersIdle;
  services.askScriptForAnswer = askScriptForAnswer;
}

// A started program's clock starts where its starter's stood.
void takeStartersClock() {
  const char* given = std::getenv("SUMORA_CLOCK");
  if (!given || !*given || !hasDisplay()) return;
  char* end = nullptr;
  unsigned long time = std::strtoul(given, &end, 10);
  // Goes through clockReached, not just into the display, so that the starter's time counts as
  // shared already and is not sent back.
  if (*end == 0 && time <= 0xFFFFFFFFul) link().clockReached(static_cast<uint32_t>(time));
}

}  // namespace

// Returns true without touching the instance outputs when the program stays alone, so the caller's
// values must already suit that case. False means that a session was wanted but could not be
// joined, with the reason in why.
bool joinAtStart(const std::string& program, bool desktopDisplay, HINSTANCE* instance,
                 HINSTANCE* previousInstance, std::string* why) {
  // Must come first, since join goes through the window system's list of windows and its focus.
  ensureWindowSystem();
  const char* given = std::getenv("SUMORA_SESSION");
  bool asked = given && *given;
  // Off-screen, a program is alone unless it was told its session: tests run side by side.
  if (!asked && !desktopDisplay) return true;
  std::string name = session::sessionNameFromEnvironment(why);
  if (name.empty()) return false;
  if (!link().join(name, program, why)) return false;
  takeStartersClock();
  *instance = link().client->instance();
  *previousInstance = link().client->previousInstance();
  return true;
}

void installStartHook() {
  installProgramStartHook(&link());
}

bool inSession() {
  return client() != nullptr;
}

session::SessionClient* sessionClient() {
  return client();
}

void noteFirstRead() {
  Link& l = link();
  // Without a session the flag stays unset, so a program that joins later still reports its first
  // read.
  if (l.firstReadNoted || !l.client) return;
  l.firstReadNoted = true;
  l.client->notify(RequestOperation::FirstRead);
}

int descriptor() {
  return client() ? client()->waitDescriptor() : -1;
}

// False means there is no session, or that it has just been lost. In the second case everything
// that relied on it is undone: foreign windows are forgotten, and handles and atoms go back to
// being the program's own affair.
bool serviceIncoming() {
  session::SessionClient* c = client();
  if (!c) return false;
  if (c->serviceIncoming()) return true;
  link().client.reset();
  link().directory.clear();
  useHandleBlock(0, 0, nullptr);
  installAtomServices(nullptr, nullptr);
  return false;
}

bool hasBufferedInput() {
  return client() && client()->hasBufferedInput();
}

bool joinedAsService() {
  return client() != nullptr && std::getenv("SUMORA_SERVICE_NAME") != nullptr;
}

int displayOwnerDescriptor() {
  Link& l = link();
  // The lookup is done once and its outcome kept, failure included. -2 stands for "not tried" and
  // -1 for "no owner to watch".
  if (l.ownerDescriptor != -2) return l.ownerDescriptor;
  l.ownerDescriptor = -1;
  const char* owner = std::getenv("SUMORA_DISPLAY_OWNER");
  if (!owner || !*owner) return -1;
  char* end = nullptr;
  long process = std::strtol(owner, &end, 10);
  // Leaves out negative numbers, 0 and process 1, none of which can be a program that owns the
  // display.
  if (*end != 0 || process <= 1) return -1;
  // Readable once that process has ended.
  l.ownerDescriptor = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(process), 0));
  return l.ownerDescriptor;
}

void topLevelChanged(const Window& window) {
  link().publish(window);
}

void topLevelDestroyed(HWND window) {
  Link& l = link();
  if (!l.client) return;
  l.client->send(Frame(FrameKind::WindowGone).set(Field::Window, window));
  // The window can no longer count as reported active. If nothing is active afterwards, the record
  // already matches and no further focus frame goes out.
  if (l.reportedActive == window) l.reportedActive = l.reportedFocus = 0;
}

// The session hears of the focus when the program waits or sends anything, so what moves and
// comes back within one message (a bar button's flash takes the focus and gives it back) costs
// no frame; this program's own questions see the change at once.
void focusChanged(HWND active, HWND focus) {
  Link& l = link();
  if (!l.client) return;
  l.activeNow = active;
  l.focusNow = focus;
  l.focusMoved = true;
  // Losing the activation leaves the session's view alone, since the window that gains it may
  // belong to another program, and sessionState will then name it.
  if (active) {
    l.sessionActive = active;
    l.sessionFocus = focus;
    l.activePeer = l.client->peer();
  }
}

namespace {

void Link::reportFocus() {
  if (!focusMoved || !client) return;
  // Cleared before sending, so that if the send runs the before-sending hook, the nested call
  // returns here at once instead of sending again.
  focusMoved = false;
  if (activeNow == reportedActive && focusNow == reportedFocus) return;
  reportedActive = activeNow;
  reportedFocus = focusNow;
  // Only reports that were really sent are counted; counting a failed one would make sessionState
  // reject states that are up to date.
  if (client->send(Frame(FrameKind::Focus).set(Field::Active, activeNow).set(Field::Focus, focusNow)))
    ++focusReportsSent;
}

}  // namespace

// Returns 0 while the activation is our own, so a caller can tell "another program's window" from
// "look in our own focus state".
HWND foreignActive() {
  Link& l = link();
  return l.client && l.activePeer != l.client->peer() ? l.sessionActive : 0;
}

HWND foreignFocus() {
  Link& l = link();
  return l.client && l.activePeer != l.client->peer() ? l.sessionFocus : 0;
}

const ForeignWindow* foreignTopLevel(HWND window) {
  return link().client ? link().directory.find(window) : nullptr;
}

std::vector<const ForeignWindow*> foreignTopLevels() {
  if (!link().client) return {};
  return link().directory.all();
}

namespace {

// The facts of a foreign child window, asked of its program: rect, parent, style, visibility
// and class. False when no program of the session has it.
struct Facts {
  RECT rect{};
  HWND parent = 0;
  DWORD style = 0;
  bool visible = false;
  std::string className;
};

// Asks the owning program and waits for its reply, so it is far dearer than a directory lookup.
// The facts are written only once the whole first line has parsed as seven numbers; on false they
// keep their initial values.
bool describe(HWND window, Facts* facts) {
  session::SessionClient* c = client();
  if (!c || !window || window == HWND_BROADCAST || findWindow(window)) return false;
  Frame reply = c->call(window, WindowOperation::Describe, {});
  if (reply.number(Field::Status) != static_cast<int64_t>(CallStatus::Answered) ||
      reply.number(Field::Result) != 1)
    return false;
  // Another program's answer: read with care.
  const std::string& text = reply.text(Field::Text);
  size_t line = text.find('\n');
  if (line == std::string::npos) return false;
  long long values[7] = {};
  std::string head = text.substr(0, line);
  if (std::sscanf(head.c_str(), "%lld %lld %lld %lld %lld %lld %lld", &values[0], &values[1], &values[2],
                  &values[3], &values[4], &values[5], &values[6]) != 7)
    return false;
  facts->rect = RECT{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                     static_cast<int>(values[3])};
  facts->parent = static_cast<HWND>(values[4]);
  facts->style = static_cast<DWORD>(values[5]);
  facts->visible = values[6] != 0;
  // Cut to 255 characters, the most that answerDescribe sends.
  facts->className = text.substr(line + 1, 255);
  return true;
}

}  // namespace

// The directory settles top-level windows at once. Any other unknown handle costs a call, because
// only its program can say whether it exists.
bool isForeignWindow(HWND window) {
  if (!client() || !window || findWindow(window)) return false;
  if (link().directory.find(window)) return true;
  Facts facts;
  return describe(window, &facts);
}

bool foreignRect(HWND window, RECT* rect) {
  if (const ForeignWindow* top = foreignTopLevel(window)) {
    *rect = top->rect;
    return true;
  }
  Facts facts;
  if (!describe(window, &facts)) return false;
  *rect = facts.rect;
  return true;
}

bool foreignClassName(HWND window, std::string* name) {
  if (const ForeignWindow* top = foreignTopLevel(window)) {
    *name = top->className;
    return true;
  }
  Facts facts;
  if (!describe(window, &facts)) return false;
  *name = facts.className;
  return true;
}

// Asks the window's program even for a top-level window, as the caption in the directory was cut
// to 4096 characters when it was published.
bool foreignText(HWND window, std::string* text) {
  session::SessionClient* c = client();
  if (!c || findWindow(window)) return false;
  Frame reply = c->call(window, WindowOperation::GetText, {});
  if (reply.number(Field::Status) != static_cast<int64_t>(CallStatus::Answered)) return false;
  *text = reply.text(Field::Text);
  return true;
}

HWND foreignParent(HWND window) {
  // Follows GetParent on Windows: a top-level popup gives its owner, and any other top-level
  // window gives 0.
  if (const ForeignWindow* top = foreignTopLevel(window)) return (top->style & WS_POPUP) ? top->owner : 0;
  Facts facts;
  return describe(window, &facts) ? facts.parent : 0;
}

bool foreignVisible(HWND window) {
  if (const ForeignWindow* top = foreignTopLevel(window)) return (top->flags & session::kWindowVisible) != 0;
  Facts facts;
  return describe(window, &facts) && facts.visible;
}

bool foreignEnabled(HWND window) {
  if (const ForeignWindow* top = foreignTopLevel(window)) return (top->flags & session::kWindowEnabled) != 0;
  Facts facts;
  return describe(window, &facts) && !(facts.style & WS_DISABLED);
}

// The arguments reach the other program as fields A to F, and their meaning depends on the
// operation. The result is set to 0 first, so a failed call does not leave an old value behind.
bool callForeign(HWND window, WindowOperation operation, const std::array<int64_t, 6>& arguments,
                 int64_t* result) {
  *result = 0;
  session::SessionClient* c = client();
  if (!c || findWindow(window)) return false;
  Frame reply = c->call(window, operation, arguments);
  if (reply.number(Field::Status) != static_cast<int64_t>(CallStatus::Answered)) return false;
  *result = reply.number(Field::Result);
  return true;
}

LRESULT sendForeign(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  session::SessionClient* c = client();
  if (!c) return 0;
  Carriage carriage = carriageOf(message);
  if (carriage == Carriage::Refused) return 0;
  std::string text;
  int64_t carried = static_cast<int64_t>(lParam);
  // An address from this process would be meaningless in the other, so it is left out; the text
  // travels in its place.
  if (carriage != Carriage::Integers) carried = 0;
  if (carriage == Carriage::TextIn && lParam) text = reinterpret_cast<const char*>(lParam);
  Frame reply = c->call(window, WindowOperation::SendMessage,
                        {message, static_cast<int64_t>(wParam), carried, 0, 0, 0}, text);
  if (reply.number(Field::Status) != static_cast<int64_t>(CallStatus::Answered)) return 0;
  const std::string& answer = reply.text(Field::Text);
  if (carriage == Carriage::TextOut && lParam && wParam > 0) {
    // Keeps one byte for the terminator. With wParam 10 and a text of 12 characters, 9 are copied,
    // a zero follows and 9 is returned, whatever number the window itself gave.
    size_t copied = std::min(answer.size(), static_cast<size_t>(wParam) - 1);
    std::memcpy(reinterpret_cast<char*>(lParam), answer.data(), copied);
    reinterpret_cast<char*>(lParam)[copied] = 0;
    return static_cast<LRESULT>(copied);
  }
  // The caller's buffer holds the item's text, as LB_GETTEXTLEN told it.
  if (carriage == Carriage::ListText && lParam && reply.number(Field::Result) >= 0)
    std::memcpy(reinterpret_cast<char*>(lParam), answer.c_str(), answer.size() + 1);
  return static_cast<LRESULT>(reply.number(Field::Result));
}

// A post has no reply that could bring text back, so only messages made of plain integers are
// taken. True means the frame was sent, not that a window received it.
bool postForeign(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  session::SessionClient* c = client();
  if (!c || carriageOf(message) != Carriage::Integers) return false;
  if (window != HWND_BROADCAST && !isForeignWindow(window)) return false;
  return c->send(Frame(FrameKind::Post)
                     .set(Field::Target, window)
                     .set(Field::Message, message)
                     .set(Field::WParam, static_cast<int64_t>(wParam))
                     .set(Field::LParam, static_cast<int64_t>(lParam)));
}

void sendToEveryOtherProgram(UINT message, WPARAM wParam, LPARAM lParam) {
  // The handles are copied out first, because sendForeign waits for replies and the directory may
  // change meanwhile, which would leave its pointers dangling. Each window is looked up again
  // before its turn and skipped if it has gone.
  std::vector<HWND> targets;
  for (const ForeignWindow* window : foreignTopLevels()) targets.push_back(window->handle);
  for (HWND target : targets)
    if (link().directory.find(target)) sendForeign(target, message, wParam, lParam);
}

void postToEveryOtherProgram(UINT message, WPARAM wParam, LPARAM lParam) {
  postForeign(HWND_BROADCAST, message, wParam, lParam);
}

bool answeringForeignSend() {
  return link().answeringSends > 0;
}

std::vector<std::string> dumpOtherPrograms() {
  std::vector<std::string> lists;
  callEachOtherProgram(WindowOperation::Dump,
                       [&lists](const Frame& reply) { lists.push_back(reply.text(Field::Text)); });
  return lists;
}

std::string programName() {
  std::string path = link().program.empty() ? programFilePath() : link().program;
  // Without a slash, rfind gives npos and adding 1 wraps round to 0, so the whole name is kept:
  // "/opt/calc" and "calc" both give "calc".
  return path.substr(path.rfind('/') + 1);
}

// To be called when the program has nothing left to handle. Focus and clock go out first, so a
// program that was waiting for this one already finds them up to date when its answer arrives.
void programIsIdle() {
  Link& l = link();
  l.reportFocus();
  l.shareClock();
  if (!l.client || l.owedWhenIdle.empty()) return;
  // Lines still to be played mean the program is not finished, so the owed calls stay until a
  // later idle moment.
  if (hasDisplay() && currentDisplay().scriptLinesPending()) return;
  std::vector<Frame> owed;
  // Takes the list away before answering, so that a call stored meanwhile goes into the fresh list
  // and does not disturb this loop.
  owed.swap(l.owedWhenIdle);
  for (const Frame& call : owed) {
    switch (static_cast<WindowOperation>(call.number(Field::Operation))) {
      case WindowOperation::Dump:
        l.client->answer(call, CallStatus::Answered, 1, 0, l.windowList ? l.windowList(programName()) : "[]");
        break;
      case WindowOperation::ScriptLine:
        l.client->answer(call, CallStatus::Answered, 1, 0, currentDisplay().takeScriptReports());
        break;
      default:
        l.client->answer(call, CallStatus::Answered, 1);
        break;
    }
  }
}

void shareClock() {
  link().shareClock();
}

// Asks the earlier instance of this program for a window class it registered and registers the
// same class here. The call goes to the instance, not to a window, and is answered by the
// ClassInfo branch of called. Null comes back if there is no earlier instance, the name is empty
// or over 255 characters, or the class is not known there.
std::shared_ptr<WindowClass> classOfEarlierInstance(const std::string& name, HINSTANCE instance) {
  session::SessionClient* c = client();
  if (!c || !c->previousInstance() || name.empty() || name.size() > 255) return nullptr;
  Frame reply = c->call(c->previousInstance(), WindowOperation::ClassInfo, {}, name);
  if (reply.number(Field::Status) != static_cast<int64_t>(CallStatus::Answered) ||
      reply.number(Field::Result) != 1)
    return nullptr;
  return registerInheritedClass(name, reply.text(Field::Text), instance);
}

void setWindowListProvider(WindowListProvider provider) {
  link().windowList = provider;
}

}  // namespace platform::sessionlink
