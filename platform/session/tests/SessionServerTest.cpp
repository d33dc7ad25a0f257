// The session server with programs joined to it over its real socket: handles, atoms, windows,
// posted and sent messages, shared blocks, and the peers it must drop.
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "PrivateSession.h"

namespace platform::session {
namespace {

// Serves one program's connection until done says so, at most a few seconds.
bool pumpUntil(SessionClient* client, const std::function<bool()>& done, int timeoutMs = 5000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd wait{client->waitDescriptor(), POLLIN, 0};
    poll(&wait, 1, 20);
    if (!client->serviceIncoming()) return done();
  }
  return true;
}

Frame windowState(uint32_t window, const std::string& className, const std::string& caption) {
  return Frame(FrameKind::WindowState)
      .set(Field::Window, window)
      .set(Field::Flags, kWindowVisible | kWindowEnabled)
      .set(Field::Right, 300)
      .set(Field::Bottom, 200)
      .setText(Field::Class, className)
      .setText(Field::Caption, caption);
}

// A raw connection that speaks as the test wants, sound or not.
int rawConnection(const std::string& path) {
  int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(socket);
    return -1;
  }
  return socket;
}

// True when the other end (the server, or a program at the end of a channel) closes the
// connection within a few seconds.
bool closedByServer(int socket) {
  for (int tries = 0; tries < 250; ++tries) {
    pollfd wait{socket, POLLIN, 0};
    if (poll(&wait, 1, 20) > 0) {
      char byte[256];
      ssize_t got = recv(socket, byte, sizeof byte, 0);
      if (got == 0 || (got < 0 && errno == ECONNRESET)) return true;
    }
  }
  return false;
}

std::vector<uint8_t> encoded(const Frame& frame) {
  std::vector<uint8_t> bytes;
  encodeFrame(frame, &bytes);
  return bytes;
}

// A program of the test's own joins by hand and asks the server for a channel to peer: its end
// of the channel, -1 if none came. Its connection stays in *connection.
int rawChannelTo(const std::string& path, uint32_t peer, std::unique_ptr<FrameChannel>* connection) {
  int raw = rawConnection(path);
  if (raw < 0) return -1;
  auto server = std::make_unique<FrameChannel>(raw);
  server->send(Frame(FrameKind::Hello).set(Field::ProcessId, getpid()).setText(Field::Program, "raw"));
  for (int tries = 0; tries < 250; ++tries) {
    server->waitReadable(20);
    if (!server->receive()) return -1;
    Frame frame;
    while (server->next(Direction::ToProgram, &frame) == DecodeResult::Complete) {
      if (frame.kind() == FrameKind::Welcome)
        server->send(Frame(FrameKind::OpenChannel).set(Field::Peer, peer));
      if (frame.kind() != FrameKind::ChannelEnd) continue;
      *connection = std::move(server);
      return frame.descriptor();
    }
  }
  return -1;
}

std::vector<uint8_t> helloBytes() {
  std::vector<uint8_t> bytes;
  encodeFrame(Frame(FrameKind::Hello).set(Field::ProcessId, getpid()).setText(Field::Program, "raw"), &bytes);
  return bytes;
}

using SessionServerTest = PrivateSession;

TEST_F(SessionServerTest, ProgramsGetHandleBlocksOfTheirOwnAndLearnOfAnEarlierInstance) {
  RecordingEvents first, second, other;
  SessionClient* a = join(&first, "/opt/sumora/sumora");
  SessionClient* b = join(&second, "/opt/sumora/sumora");
  SessionClient* c = join(&other, "/opt/sumora/install");
  ASSERT_TRUE(a && b && c);
  EXPECT_GE(a->handleFirst(), 0x100000u);
  EXPECT_GE(b->handleFirst(), a->handleFirst() + a->handleCount());
  EXPECT_EQ(a->previousInstance(), 0u);
  EXPECT_EQ(b->previousInstance(), a->instance());
  EXPECT_EQ(c->previousInstance(), 0u);

  auto more = b->request(RequestOperation::MoreHandles, 0, 0);
  ASSERT_TRUE(more);
  EXPECT_GE(static_cast<uint32_t>(more->number(Field::Result)), c->handleFirst() + c->handleCount());
  EXPECT_EQ(more->number(Field::A), b->handleCount());
}

TEST_F(SessionServerTest, GlobalAtomsAreTheSameForEveryProgram) {
  RecordingEvents first, second;
  SessionClient* a = join(&first);
  SessionClient* b = join(&second);
  ASSERT_TRUE(a && b);
  const auto global = static_cast<int64_t>(AtomTableId::Global);
  int64_t atom = a->request(RequestOperation::AddAtom, global, 0, "PROGMAN")->number(Field::Result);
  EXPECT_GE(atom, 0xC000);
  EXPECT_EQ(b->request(RequestOperation::FindAtom, global, 0, "progman")->number(Field::Result), atom);
  auto name = b->request(RequestOperation::AtomName, global, atom);
  EXPECT_EQ(name->number(Field::Result), 1);
  EXPECT_EQ(name->text(Field::Text), "PROGMAN");
  // The user table (registered formats and classes) is another table.
  EXPECT_EQ(b->request(RequestOperation::FindAtom, static_cast<int64_t>(AtomTableId::User), 0, "PROGMAN")
                ->number(Field::Result),
            0);
  EXPECT_EQ(b->request(RequestOperation::DeleteAtom, global, atom)->number(Field::Result), 0);
  EXPECT_EQ(a->request(RequestOperation::FindAtom, global, 0, "PROGMAN")->number(Field::Result), 0);
}

TEST_F(SessionServerTest, WindowsArePostedToAndCalledAcrossPrograms) {
  RecordingEvents owner, caller;
  SessionClient* a = join(&owner);
  SessionClient* b = join(&caller);
  ASSERT_TRUE(a && b);
  uint32_t window = a->handleFirst() + 1;
  ASSERT_TRUE(a->send(windowState(window, "Sumora", "Maevo's Sumora")));
  ASSERT_TRUE(pumpUntil(b, [&] { return !caller.states.empty(); }));
  EXPECT_EQ(caller.states[0].text(Field::Caption), "Maevo's Sumora");
  EXPECT_EQ(caller.states[0].u32(Field::Peer), a->peer());

  b->send(
      Frame(FrameKind::Post).set(Field::Target, window).set(Field::Message, 0x0102).set(Field::WParam, '5'));
  ASSERT_TRUE(pumpUntil(a, [&] { return !owner.posts.empty(); }));
  EXPECT_EQ(owner.posts[0].number(Field::WParam), '5');

  // The owner answers on a thread of its own, as the other process would.
  owner.onCall = [&](const Frame& call) {
    a->answer(call, CallStatus::Answered, call.number(Field::A) * 2, 0, "seen " + call.text(Field::Text));
  };
  std::atomic<bool> stop{false};
  std::thread serving([&] { pumpUntil(a, [&] { return stop.load(); }); });
  Frame reply = b->call(window, WindowOperation::SendMessage, {21, 0, 0, 0, 0, 0}, "text");
  stop = true;
  serving.join();
  EXPECT_EQ(reply.number(Field::Status), static_cast<int64_t>(CallStatus::Answered));
  EXPECT_EQ(reply.number(Field::Result), 42);
  EXPECT_EQ(reply.text(Field::Text), "seen text");

  a->send(Frame(FrameKind::WindowGone).set(Field::Window, window));
  ASSERT_TRUE(pumpUntil(b, [&] { return !caller.gone.empty(); }));
  EXPECT_EQ(caller.gone[0], window);
}

TEST_F(SessionServerTest, ACallToAProgramThatGoesComesBackAsGone) {
  RecordingEvents owner, caller;
  SessionClient* a = join(&owner);
  SessionClient* b = join(&caller);
  ASSERT_TRUE(a && b);
  uint32_t window = a->handleFirst() + 1;
  a->send(windowState(window, "Sumora", "Maevo's Sumora"));
  ASSERT_TRUE(pumpUntil(b, [&] { return !caller.states.empty(); }));
  // The owner leaves the session as soon as the call reaches it, without answering.
  std::thread leaving([&] {
    pumpUntil(a, [&] { return !owner.calls.empty(); });
    clients.erase(clients.begin());
  });
  Frame reply = b->call(window, WindowOperation::SendMessage, {1, 0, 0, 0, 0, 0});
  leaving.join();
  EXPECT_EQ(reply.number(Field::Status), static_cast<int64_t>(CallStatus::Gone));
  EXPECT_EQ(reply.number(Field::Result), 0);
  // Its windows went with it, and a call to one of them is gone at once.
  ASSERT_TRUE(pumpUntil(b, [&] { return !caller.gone.empty(); }));
  EXPECT_EQ(b->call(window, WindowOperation::SendMessage, {}).number(Field::Status),
            static_cast<int64_t>(CallStatus::Gone));
}

// A program that asks the server something while it handles a message (a window being
// deactivated asks for the clipboard's formats) takes another program's call only after it: on
// Windows a sent message arrives only where the receiver yields, and a call run in the middle
// of that handler would see, and leave, a half-changed program.
TEST_F(SessionServerTest, ACallThatComesWhileTheProgramAsksTheServerWaitsUntilItsHandlerIsDone) {
  RecordingEvents owner, caller;
  SessionClient* a = join(&owner);
  SessionClient* b = join(&caller);
  ASSERT_TRUE(a && b);
  uint32_t window = a->handleFirst() + 1;
  a->send(windowState(window, "Sumora", "Maevo's Sumora"));
  ASSERT_TRUE(pumpUntil(b, [&] { return !caller.states.empty(); }));
  std::vector<std::string> happened;
  owner.onPost = [&](const Frame&) {
    happened.push_back("post handled from here");
    std::optional<Frame> answer = a->request(RequestOperation::AddAtom, 1, 0, "SumoraFormat");
    happened.push_back(answer ? "server answered" : "server did not answer");
  };
  owner.onCall = [&](const Frame& call) {
    happened.push_back("call");
    a->answer(call, CallStatus::Answered, 1);
  };
  // The post and the call reach the owner together: the server has passed both on before it
  // answers the caller's own question.
  b->send(Frame(FrameKind::Post).set(Field::Target, window).set(Field::Message, 0x0006));
  b->send(Frame(FrameKind::Call)
              .set(Field::Call, 4000)
              .set(Field::Target, window)
              .set(Field::Operation, static_cast<int64_t>(WindowOperation::SendMessage))
              .set(Field::A, 0x0102));
  ASSERT_TRUE(b->request(RequestOperation::FindAtom, 1, 0, "SumoraFormat"));
  ASSERT_TRUE(pumpUntil(a, [&] { return !owner.calls.empty(); }));
  EXPECT_EQ(happened, (std::vector<std::string>{"post handled from here", "server answered", "call"}));
}

// A program takes no session state sent before its latest focus report (it may have crossed the
// report), so every report is followed by one, also a report that changes nothing for the others.
TEST_F(SessionServerTest, AProgramHearsTheSessionsStateAfterEveryFocusReport) {
  RecordingEvents first, second;
  SessionClient* a = join(&first);
  SessionClient* b = join(&second);
  ASSERT_TRUE(a && b);
  uint32_t windowOfA = a->handleFirst() + 1;
  a->send(windowState(windowOfA, "Sumora", "Maevo's Sumora"));
  a->send(Frame(FrameKind::Focus).set(Field::Active, windowOfA).set(Field::Focus, windowOfA));
  auto stateAfterReports = [&](uint32_t reports) -> const Frame* {
    for (const Frame& state : second.sessionStates)
      if (state.u32(Field::Call) == reports && state.u32(Field::Active) == windowOfA) return &state;
    return nullptr;
  };
  ASSERT_TRUE(pumpUntil(b, [&] { return stateAfterReports(0) != nullptr; }));
  // b lets go of an activation it no longer had: the session stays as it was, and b hears so.
  b->send(Frame(FrameKind::Focus).set(Field::Active, 0).set(Field::Focus, 0));
  ASSERT_TRUE(pumpUntil(b, [&] { return stateAfterReports(1) != nullptr; }));
  EXPECT_EQ(stateAfterReports(1)->u32(Field::Peer), a->peer());
  EXPECT_EQ(stateAfterReports(1)->u32(Field::Focus), windowOfA);
}

// After the first call between two programs their calls and returns go over a channel of their
// own; what either sent the server before still reaches the other first.
TEST_F(SessionServerTest, CallsGoOverTheProgramsChannelAfterWhatTheyToldTheServer) {
  RecordingEvents owner, caller;
  SessionClient* a = join(&owner);
  SessionClient* b = join(&caller);
  ASSERT_TRUE(a && b);
  uint32_t window = a->handleFirst() + 1;
  uint32_t callersWindow = b->handleFirst() + 1;
  a->send(windowState(window, "Sumora", "Maevo's Sumora"));
  ASSERT_TRUE(pumpUntil(b, [&] { return !caller.states.empty(); }));
  b->setWindowOwners([&](uint32_t w) { return w == window ? a->peer() : 0u; });
  // The owner posts to the caller before it answers, and notes the posts it had when called.
  std::atomic<size_t> postsWhenCalled{0};
  // At the end it answers with more text than a socket holds at once (a dump's).
  std::atomic<bool> dumpAnswer{false};
  const std::string dump(3u << 20, 'x');
  owner.onCall = [&](const Frame& call) {
    postsWhenCalled = owner.posts.size();
    if (dumpAnswer) {
      a->answer(call, CallStatus::Answered, 42, 0, dump);
      return;
    }
    a->send(Frame(FrameKind::Post).set(Field::Target, callersWindow).set(Field::Message, 0x0400));
    a->answer(call, CallStatus::Answered, call.number(Field::A) * 2);
  };
  std::atomic<bool> stop{false};
  std::thread serving([&] {
    pumpUntil(
        a, [&] { return stop.load(); }, 30000);
  });
  for (size_t round = 1; round <= 3; ++round) {
    b->send(Frame(FrameKind::Post).set(Field::Target, window).set(Field::Message, 0x0400));
    Frame reply = b->call(window, WindowOperation::SendMessage, {static_cast<int64_t>(round), 0, 0, 0, 0, 0});
    EXPECT_EQ(reply.number(Field::Result), static_cast<int64_t>(2 * round));
    EXPECT_EQ(postsWhenCalled.load(), round) << "the caller's post reached the owner before its call";
    EXPECT_EQ(caller.posts.size(), round) << "the owner's post reached the caller before its answer";
  }
  // With the server stopped a call still goes and comes back, with more text than a socket
  // holds at once (a dump's): it does not pass the server, and the answer is sent whole though
  // the owner goes back to waiting for what comes to it.
  dumpAnswer = true;
  ASSERT_EQ(kill(serverProcess, SIGSTOP), 0);
  // The server goes on after a while whatever happens: a call it had to route would come back
  // only then.
  std::atomic<bool> resumed{false};
  std::thread resuming([&] {
    for (int waited = 0; waited < 200 && !stop; ++waited) usleep(50000);
    resumed = true;
    kill(serverProcess, SIGCONT);
  });
  Frame reply = b->call(window, WindowOperation::SendMessage, {21, 0, 0, 0, 0, 0});
  EXPECT_FALSE(resumed) << "the call waited for the server";
  stop = true;
  resuming.join();
  serving.join();
  EXPECT_EQ(reply.number(Field::Status), static_cast<int64_t>(CallStatus::Answered));
  EXPECT_EQ(reply.number(Field::Result), 42);
  EXPECT_EQ(reply.text(Field::Text).size(), 3u << 20);
}

// The other end of a channel is a program the server admitted, and still every frame from it is
// checked: one that no channel carries ends the channel, and the program goes on.
TEST_F(SessionServerTest, AChannelThatCarriesWhatItMustNotIsClosedAndTheProgramGoesOn) {
  RecordingEvents owner;
  SessionClient* a = join(&owner);
  ASSERT_TRUE(a);
  uint32_t window = a->handleFirst() + 1;
  owner.onCall = [&](const Frame& call) { a->answer(call, CallStatus::Answered, call.number(Field::A) + 1); };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"bytes that are no frame", {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0}},
      {"a frame only the server sends", encoded(Frame(FrameKind::SessionState).set(Field::Active, window))},
      {"a return of a call never made", encoded(Frame(FrameKind::Return).set(Field::Call, 9))},
  };
  for (const Case& c : cases) {
    std::unique_ptr<FrameChannel> connection;
    int end = rawChannelTo(socketPath(), a->peer(), &connection);
    ASSERT_GE(end, 0) << c.what;
    FrameChannel channel(end);
    std::atomic<bool> stop{false};
    std::thread serving([&] { pumpUntil(a, [&] { return stop.load(); }); });
    // A sound call first: the channel reaches the program and brings its return.
    channel.send(Frame(FrameKind::Call)
                     .set(Field::Call, 1)
                     .set(Field::Target, window)
                     .set(Field::Operation, static_cast<int64_t>(WindowOperation::SendMessage))
                     .set(Field::A, 41));
    Frame reply;
    bool answered = false;
    for (int tries = 0; tries < 250 && !answered; ++tries) {
      channel.waitReadable(20);
      channel.receive();
      answered = channel.next(Direction::ToProgram, &reply) == DecodeResult::Complete;
    }
    EXPECT_TRUE(answered) << c.what;
    EXPECT_EQ(reply.kind(), FrameKind::Return) << c.what;
    EXPECT_EQ(reply.number(Field::Result), 42) << c.what;
    ASSERT_EQ(send(channel.descriptor(), c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(c.bytes.size()));
    EXPECT_TRUE(closedByServer(channel.descriptor())) << c.what;
    stop = true;
    serving.join();
    EXPECT_GE(a->request(RequestOperation::AddAtom, static_cast<int64_t>(AtomTableId::Global), 0, "x")
                  ->number(Field::Result),
              0xC000)
        << c.what;
  }
}

TEST_F(SessionServerTest, SharedBlocksAreOneMemoryForEveryProgramAndAreFreedOnce) {
  RecordingEvents first, second;
  SessionClient* a = join(&first);
  SessionClient* b = join(&second);
  ASSERT_TRUE(a && b);
  int memory = memfd_create("block", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  ASSERT_GE(memory, 0);
  ASSERT_EQ(ftruncate(memory, 64), 0);
  auto* mine = static_cast<char*>(mmap(nullptr, 64, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0));
  std::strcpy(mine, "[CreateGroup(Maevo's Applications)]");
  uint32_t handle = a->shareBlock(memory, 64);
  ASSERT_GE(handle, 0x1000u);
  ASSERT_LE(handle, 0xFFFEu);

  auto opened = b->request(RequestOperation::OpenBlock, 0, handle);
  ASSERT_TRUE(opened);
  ASSERT_EQ(opened->kind(), FrameKind::BlockOpened);
  ASSERT_GE(opened->descriptor(), 0);
  auto* theirs =
      static_cast<char*>(mmap(nullptr, 64, PROT_READ | PROT_WRITE, MAP_SHARED, opened->descriptor(), 0));
  EXPECT_STREQ(theirs, "[CreateGroup(Maevo's Applications)]");
  std::strcpy(theirs, "answered");
  EXPECT_STREQ(mine, "answered");

  EXPECT_EQ(b->request(RequestOperation::FreeBlock, 0, handle)->number(Field::Result), 1);
  EXPECT_EQ(a->request(RequestOperation::FreeBlock, 0, handle)->number(Field::Result), 0);
  ASSERT_TRUE(pumpUntil(a, [&] { return !first.freed.empty(); }));
  EXPECT_EQ(first.freed[0], handle);
  EXPECT_EQ(b->request(RequestOperation::OpenBlock, 0, handle)->kind(), FrameKind::Answer);
  munmap(mine, 64);
  munmap(theirs, 64);
  close(memory);
  close(opened->descriptor());
}

TEST_F(SessionServerTest, APeerThatSpeaksWronglyIsDroppedAndTheOthersGoOn) {
  RecordingEvents owner;
  SessionClient* a = join(&owner);
  ASSERT_TRUE(a);
  const auto global = static_cast<int64_t>(AtomTableId::Global);
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> bytes;
  };
  uint32_t foreignWindow = a->handleFirst() + 1;
  const Case cases[] = {
      {"bytes that are no frame", [] { return std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0}; }},
      {"a frame before its hello",
       [] {
         std::vector<uint8_t> bytes;
         encodeFrame(Frame(FrameKind::Request).set(Field::Operation, 1), &bytes);
         return bytes;
       }},
      {"a window it does not own",
       [&] {
         std::vector<uint8_t> bytes = helloBytes();
         encodeFrame(windowState(foreignWindow, "Sumora", "stolen"), &bytes);
         return bytes;
       }},
      {"an answer to a call it never got",
       [] {
         std::vector<uint8_t> bytes = helloBytes();
         encodeFrame(Frame(FrameKind::Return).set(Field::Call, 9).set(Field::Caller, 1), &bytes);
         return bytes;
       }},
      {"an unknown request",
       [] {
         std::vector<uint8_t> bytes = helloBytes();
         encodeFrame(Frame(FrameKind::Request).set(Field::Operation, 999), &bytes);
         return bytes;
       }},
  };
  for (const Case& c : cases) {
    int raw = rawConnection(socketPath());
    ASSERT_GE(raw, 0) << c.what;
    std::vector<uint8_t> bytes = c.bytes();
    ASSERT_EQ(send(raw, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    EXPECT_TRUE(closedByServer(raw)) << c.what;
    close(raw);
    EXPECT_EQ(a->request(RequestOperation::AddAtom, global, 0, "still here")->number(Field::Result) >= 0xC000,
              true)
        << c.what;
  }
  EXPECT_TRUE(owner.states.empty());
}

TEST_F(SessionServerTest, TheClipboardChecksEveryRequestAgainstItsOpenerAndItsBlocks) {
  RecordingEvents first, second;
  SessionClient* a = join(&first);
  SessionClient* b = join(&second);
  ASSERT_TRUE(a && b);
  auto result = [](SessionClient* client, RequestOperation operation, int64_t x, int64_t y) {
    std::optional<Frame> answer = client->request(operation, x, y);
    return answer ? answer->number(Field::Result) : -1;
  };
  int memory = memfd_create("clip", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  ASSERT_EQ(ftruncate(memory, 64), 0);
  uint32_t block = a->shareBlock(memory, 64);
  ASSERT_NE(block, 0u);
  const uint32_t windowOfA = a->handleFirst() + 1;
  const uint32_t windowOfB = b->handleFirst() + 1;

  struct Step {
    const char* what;
    SessionClient* client;
    RequestOperation operation;
    int64_t a, b;
    int64_t expected;
  };
  const Step steps[] = {
      {"set before opening", a, RequestOperation::ClipboardSet, block, 1, 0},
      {"empty before opening", a, RequestOperation::ClipboardEmpty, 0, 0, 0},
      {"open naming another program's window", b, RequestOperation::ClipboardOpen, windowOfA, 0, 0},
      {"open", a, RequestOperation::ClipboardOpen, windowOfA, 0, 1},
      {"open while another program has it", b, RequestOperation::ClipboardOpen, windowOfB, 0, 0},
      {"empty", a, RequestOperation::ClipboardEmpty, 0, 0, 1},
      {"set a block the session does not know", a, RequestOperation::ClipboardSet, 0x2345, 1, 0},
      {"set", a, RequestOperation::ClipboardSet, block, 1, 1},
      {"the same block for a second format", a, RequestOperation::ClipboardSet, block, 2, 0},
      {"read by another program that has not opened it", b, RequestOperation::ClipboardGet, 0, 1, 0},
      {"a program frees a block the clipboard holds", a, RequestOperation::FreeBlock, 0, block, 0},
      {"close", a, RequestOperation::ClipboardClose, 0, 0, 1},
      {"close again", a, RequestOperation::ClipboardClose, 0, 0, 0},
      {"the owner", b, RequestOperation::ClipboardOwner, 0, 0, windowOfA},
      {"the formats", b, RequestOperation::ClipboardFormats, 0, 0, 1},
      {"open by the other program", b, RequestOperation::ClipboardOpen, windowOfB, 0, 1},
      {"read by it", b, RequestOperation::ClipboardGet, 0, 1, block},
  };
  for (const Step& step : steps)
    EXPECT_EQ(result(step.client, step.operation, step.a, step.b), step.expected) << step.what;
  // Emptying frees the block in the whole session.
  EXPECT_EQ(result(b, RequestOperation::ClipboardEmpty, 0, 0), 1);
  ASSERT_TRUE(pumpUntil(a, [&] { return !first.freed.empty(); }));
  EXPECT_EQ(first.freed[0], block);
  close(memory);

  struct Malformed {
    const char* what;
    RequestOperation operation;
    int64_t a, b;
  };
  const Malformed malformed[] = {
      {"format 0", RequestOperation::ClipboardSet, 0x1000, 0},
      {"a format beyond 16 bits", RequestOperation::ClipboardGet, 0, 0x10000},
      {"a block beyond 16 bits", RequestOperation::ClipboardSet, 0x10000, 1},
      {"an opener that is no window", RequestOperation::ClipboardOpen, -1, 0},
  };
  for (const Malformed& m : malformed) {
    int raw = rawConnection(socketPath());
    ASSERT_GE(raw, 0) << m.what;
    std::vector<uint8_t> bytes = helloBytes();
    encodeFrame(Frame(FrameKind::Request)
                    .set(Field::Call, 1)
                    .set(Field::Operation, static_cast<int64_t>(m.operation))
                    .set(Field::A, m.a)
                    .set(Field::B, m.b),
                &bytes);
    ASSERT_EQ(send(raw, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    EXPECT_TRUE(closedByServer(raw)) << m.what;
    close(raw);
  }
  EXPECT_EQ(result(b, RequestOperation::ClipboardClose, 0, 0), 1) << "the others go on";
}

TEST_F(SessionServerTest, AnotherUsersProgramIsDropped) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  RecordingEvents owner;
  SessionClient* a = join(&owner);
  ASSERT_TRUE(a);
  // Let the other user reach the socket, so that the server's own check is what stops it.
  std::string directory = runtime + "/sumora";
  chmod(runtime.c_str(), 0711);
  chmod(directory.c_str(), 0711);
  chmod(socketPath().c_str(), 0666);
  passwd* nobody = getpwnam("nobody");
  uid_t other = nobody ? nobody->pw_uid : 65534;
  pid_t child = fork();
  if (child == 0) {
    if (setgid(other) != 0 || setuid(other) != 0) _exit(10);
    int raw = rawConnection(socketPath());
    if (raw < 0) _exit(11);
    std::vector<uint8_t> bytes = helloBytes();
    if (send(raw, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) _exit(0);  // closed already
    _exit(closedByServer(raw) ? 0 : 12);
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod(directory.c_str(), 0700);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GE(a->request(RequestOperation::AddAtom, static_cast<int64_t>(AtomTableId::Global), 0, "x")
                ->number(Field::Result),
            0xC000);
}

TEST_F(SessionServerTest, TheServerEndsAfterItsLastProgramAndAProgramThatLostItStartsAnother) {
  RecordingEvents first;
  SessionClient* a = join(&first);
  ASSERT_TRUE(a);
  pid_t firstServer = serverProcess;
  uint32_t block = a->handleFirst();
  ASSERT_EQ(kill(firstServer, SIGKILL), 0);
  // The program notices when it next reads its connection, and joins a new server with the
  // handles it had.
  ASSERT_TRUE(pumpUntil(a, [&] { return first.rejoins == 1; }));
  EXPECT_EQ(a->handleFirst(), block);
  EXPECT_GE(a->request(RequestOperation::AddAtom, static_cast<int64_t>(AtomTableId::Global), 0, "x")
                ->number(Field::Result),
            0xC000);

  clients.clear();
  struct stat info;
  bool ended = false;
  for (int tries = 0; tries < 300 && !ended; ++tries) {
    ended = stat(socketPath().c_str(), &info) != 0;
    if (!ended) usleep(20000);
  }
  EXPECT_TRUE(ended) << "the server still listens after its last program left";
}

// A server that is ending still takes connections, drops them unanswered and holds the session's
// lock until it is gone. A program that joins then starts one new server (not one a retry),
// which takes over once the old one has ended, and is served by it.
TEST_F(SessionServerTest, AProgramOutlastsAServerThatTakesConnectionsAndAnswersNone) {
  SessionPaths paths;
  std::string why;
  ASSERT_TRUE(sessionPaths(name, &paths, &why)) << why;
  int lock = open(paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", paths.socket.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 64), 0);
  pid_t ending = fork();
  ASSERT_GE(ending, 0);
  if (ending == 0) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
         std::chrono::steady_clock::now() < until;) {
      pollfd waiting{listener, POLLIN, 0};
      if (poll(&waiting, 1, 50) > 0) close(accept(listener, nullptr, nullptr));
    }
    // Ends as a server does: the socket, then the lock file, and then the lock.
    close(listener);
    unlink(paths.socket.c_str());
    unlink(paths.lock.c_str());
    _exit(0);
  }
  close(listener);
  close(lock);

  // Every server started is counted.
  std::string starts = runtime + "/starts";
  std::string server = runtime + "/server.sh";
  std::ofstream(server) << "#!/bin/sh\necho started >> '" << starts << "'\nexec '"
                        << SUMORA_SESSION_PEER_PROGRAM << "' \"$@\"\n";
  chmod(server.c_str(), 0700);
  JoinOptions options;
  options.session = name;
  options.program = "test-program";
  options.serverProgram = server;
  RecordingEvents events;
  auto client = SessionClient::join(options, &events, &why);
  int status = 0;
  waitpid(ending, &status, 0);
  ASSERT_TRUE(client) << why;
  ucred credentials{};
  socklen_t length = sizeof credentials;
  ASSERT_EQ(getsockopt(client->descriptor(), SOL_SOCKET, SO_PEERCRED, &credentials, &length), 0);
  serverProcess = credentials.pid;
  EXPECT_NE(serverProcess, ending);
  EXPECT_GE(client->request(RequestOperation::AddAtom, static_cast<int64_t>(AtomTableId::Global), 0, "x")
                ->number(Field::Result),
            0xC000);
  std::ifstream counted(starts);
  std::string line;
  int started = 0;
  while (std::getline(counted, line)) ++started;
  EXPECT_EQ(started, 1);
}

// A server that cannot take the session's lock (a full disk, a folder in the lock file's place)
// ends at once; the program learns so, and runs alone, instead of waiting for a server.
TEST_F(SessionServerTest, AProgramIsToldWhenTheServerItStartedEndedWithoutServing) {
  SessionPaths paths;
  std::string why;
  ASSERT_TRUE(sessionPaths(name, &paths, &why)) << why;
  ASSERT_EQ(mkdir(paths.lock.c_str(), 0700), 0);
  JoinOptions options;
  options.session = name;
  options.program = "test-program";
  options.serverProgram = SUMORA_SESSION_PEER_PROGRAM;
  RecordingEvents events;
  EXPECT_EQ(SessionClient::join(options, &events, &why), nullptr);
  EXPECT_EQ(why, "the session server that was started for " + paths.socket + " ended without serving");
  rmdir(paths.lock.c_str());
}

}  // namespace
}  // namespace platform::session
