#include "platform/session/SessionClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/session/Spawn.h"

namespace platform::session {
namespace {

// How long a program waits for its session: a server it starts comes up slowly on a loaded
// machine (a sanitizer build of the program), and may first have to wait for an ending server.
constexpr int kServerStartMs = 20000;
// A server that took the connection answers the hello within this, or it is ending.
constexpr int kGreetingMs = 2000;
// The program that called reads while it waits for the answer; one that takes longer than this
// to read it has stopped reading.
constexpr int kWholeAnswerMs = 10000;
// Once the server it started has ended, how long a program still asks: a server another program
// started at the same moment may be coming up.
constexpr int kEndedServerGraceMs = 500;

long long monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int connectTo(const std::string& path) {
  int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(socket);
    return -1;
  }
  return socket;
}

// The server's user must be ours too: a socket in our private directory could only have been
// made by us, but the check costs nothing.
bool serverIsOurs(int socket) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
         credentials.uid == getuid();
}

}  // namespace

std::unique_ptr<SessionClient> SessionClient::join(const JoinOptions& options, SessionEvents* events,
                                                   std::string* why) {
  std::unique_ptr<SessionClient> client(new SessionClient(options, events));
  if (!client->connectAndGreet(why)) return nullptr;
  client->direct_.watchConnection(client->channel_->descriptor());
  return client;
}

SessionClient::~SessionClient() {
  dropHeld();
}

void SessionClient::dropHeld() {
  for (const Frame& frame : held_)
    if (frame.descriptor() >= 0) close(frame.descriptor());
  held_.clear();
}

bool SessionClient::connectAndGreet(std::string* why) {
  SessionPaths paths;
  if (!sessionPaths(options_.session, &paths, why)) return false;
  long long deadline = monotonicMs() + kServerStartMs;
  bool started = false;
  pid_t server = 0;
  long long serverEndedAt = -1;
  std::string lastReason;
  // A server that is just ending (or was killed) may still take a connection it never answers.
  // One new server is started, which waits for the ending one's lock; it is asked until the
  // time is up.
  for (;;) {
    int socket = connectTo(paths.socket);
    if (socket >= 0) {
      if (!serverIsOurs(socket)) {
        close(socket);
        *why = "the session server on " + paths.socket + " belongs to another user";
        return false;
      }
      if (greet(socket, std::min(deadline, monotonicMs() + kGreetingMs), why)) return true;
      lastReason = *why;
      channel_.reset();
    } else if (!options_.startServer) {
      *why = "no session server answers on " + paths.socket;
      return false;
    }
    if (monotonicMs() >= deadline) {
      *why = "no session server answered on " + paths.socket + " within " +
             std::to_string(kServerStartMs / 1000) + " s" + (started ? " of starting one" : "") +
             (lastReason.empty() ? "" : " (" + lastReason + ")");
      return false;
    }
    if (!options_.startServer) {
      if (why->empty()) *why = "the session server on " + paths.socket + " is ending";
      return false;
    }
    if (!started) {
      server = startService(options_.serverProgram, "session", {{"SUMORA_SESSION", options_.session}});
      if (!server) {
        *why = "cannot start the session server";
        return false;
      }
      started = true;
    } else if (serverEndedAt < 0 && serviceEnded(server)) {
      serverEndedAt = monotonicMs();
    } else if (serverEndedAt >= 0 && monotonicMs() - serverEndedAt > kEndedServerGraceMs) {
      // The server it started gave up (its reason is on standard error: a full disk, a folder it
      // may not write), and no other server took its place: waiting longer would only delay the
      // program's start alone.
      *why = "the session server that was started for " + paths.socket + " ended without serving" +
             (lastReason.empty() ? "" : " (" + lastReason + ")");
      return false;
    }
    usleep(5000);
  }
}

bool SessionClient::greet(int socket, long long deadline, std::string* why) {
  channel_ = std::make_unique<FrameChannel>(socket);
  Frame hello(FrameKind::Hello);
  hello.set(Field::ProcessId, getpid())
      .set(Field::Flags, options_.service ? static_cast<int64_t>(kHelloService) : 0)
      .set(Field::HandleFirst, handleFirst_)
      .set(Field::HandleCount, handleCount_)
      .setText(Field::Program, options_.program);
  if (!channel_->send(hello)) {
    *why = "the session server closed the connection";
    return false;
  }
  for (;;) {
    Frame frame;
    std::string reason;
    DecodeResult result = channel_->next(Direction::ToProgram, &frame, &reason);
    if (result == DecodeResult::Malformed) {
      *why = "the session server sent a malformed frame: " + reason;
      return false;
    }
    if (result == DecodeResult::Complete) {
      if (frame.kind() != FrameKind::Welcome) {
        *why = "the session server did not welcome us";
        return false;
      }
      peer_ = frame.u32(Field::Peer);
      handleFirst_ = frame.u32(Field::HandleFirst);
      handleCount_ = frame.u32(Field::HandleCount);
      previousInstance_ = frame.u32(Field::PreviousInstance);
      why->clear();
      return true;
    }
    long long left = deadline - monotonicMs();
    if (left <= 0 || !channel_->waitReadable(static_cast<int>(left)) || !channel_->receive()) {
      *why = "the session server did not answer";
      return false;
    }
  }
}

bool SessionClient::reconnect() {
  std::string why;
  replies_.clear();
  // A call held from the old server cannot be answered to the new one.
  dropHeld();
  // The programs of a new server have new numbers: channels to the old ones are of no use.
  direct_.closeAll();
  answeringDirect_.clear();
  channel_.reset();
  sentToServer_ = handledThrough_ = 0;
  ++connections_;
  // A service lives and ends with its session: the end of the server is its own quiet end, and
  // a server started anew starts services of its own.
  if (options_.service) return false;
  if (!connectAndGreet(&why)) {
    std::fprintf(stderr, "session: lost the session \"%s\": %s\n", options_.session.c_str(), why.c_str());
    channel_.reset();
    return false;
  }
  direct_.watchConnection(channel_->descriptor());
  events_->rejoined();
  return true;
}

bool SessionClient::dispatch(Frame& frame) {
  switch (frame.kind()) {
    case FrameKind::Post:
      events_->posted(frame);
      return true;
    case FrameKind::Call:
      ++answering_;
      events_->called(frame);
      --answering_;
      return true;
    case FrameKind::WindowState:
      events_->windowState(frame);
      return true;
    case FrameKind::WindowGone:
      events_->windowGone(frame.u32(Field::Window));
      return true;
    case FrameKind::SessionState:
      events_->sessionState(frame);
      return true;
    case FrameKind::BlockFreed:
      events_->blockFreed(frame.u32(Field::Handle));
      return true;
    case FrameKind::Clock:
      events_->clockReached(frame.u32(Field::A));
      return true;
    case FrameKind::ChannelEnd: {
      uint32_t other = frame.u32(Field::Peer);
      if (other == 0 || other == peer_) return false;
      direct_.adopt(other, frame.descriptor());
      frame.setDescriptor(-1);
      return true;
    }
    case FrameKind::Answer:
    case FrameKind::BlockOpened:
    case FrameKind::Return:
      // An answer to a wait further out: kept for it. One nobody waits for (its wait timed out)
      // is let go when it is found.
      replies_[{frame.kind() == FrameKind::BlockOpened ? FrameKind::Answer : frame.kind(),
                frame.u32(Field::Call)}] = std::move(frame);
      return true;
    default:
      return false;
  }
}

bool SessionClient::serviceIncoming() {
  // A channel that brought a frame reads the server's connection itself, before the frame.
  bool serverRead = false;
  for (const std::shared_ptr<DirectChannels::Channel>& channel : direct_.all()) {
    serverRead = serviceDirect(channel) || serverRead;
    if (!channel_) return false;
  }
  return serverRead || serviceServer(Serving::Everything);
}

namespace {

bool isReply(FrameKind kind) {
  return kind == FrameKind::Answer || kind == FrameKind::BlockOpened || kind == FrameKind::Return;
}

}  // namespace

bool SessionClient::serviceServer(Serving serving) {
  if (!channel_) return false;
  bool open = channel_->receive();
  for (;;) {
    Frame frame;
    std::string why;
    DecodeResult result = DecodeResult::Complete;
    // What was held came before anything still to be read.
    if (serving == Serving::Everything && !held_.empty()) {
      frame = std::move(held_.front());
      held_.pop_front();
    } else {
      result = channel_->next(Direction::ToProgram, &frame, &why);
      if (result == DecodeResult::NeedMore) break;
      if (result == DecodeResult::Complete && serving == Serving::RepliesOnly && !isReply(frame.kind())) {
        held_.push_back(std::move(frame));
        continue;
      }
    }
    if (result == DecodeResult::Malformed || !dispatch(frame)) {
      if (frame.descriptor() >= 0) close(frame.descriptor());
      std::fprintf(stderr, "session: the server sent a malformed frame: %s\n", why.c_str());
      return reconnect();
    }
    if (!channel_) return false;
  }
  if (!open) return reconnect();
  return true;
}

// A frame that came over a channel: a call into this program, or the return of a call it made
// over that channel. Anything else, or a return nobody waits for, ends the channel.
bool SessionClient::serviceDirect(const std::shared_ptr<DirectChannels::Channel>& channel) {
  bool open = channel->frames.receive();
  // What the server sent before the other program sent this is in the server's connection by
  // now, though it may not have been when that was last read: it is read and handed out first.
  bool serverRead = channel->frames.holdsWholeFrame();
  if (serverRead && !serviceServer(Serving::Everything)) return true;
  for (;;) {
    // A wait further in may have ended the channel.
    if (direct_.find(channel->peer) != channel) return serverRead;
    Frame frame;
    std::string why;
    DecodeResult result = channel->frames.next(Direction::ToProgram, &frame, &why);
    if (result == DecodeResult::NeedMore) break;
    if (result == DecodeResult::Complete && frame.kind() == FrameKind::Return &&
        channel->openCalls.erase(frame.u32(Field::Call))) {
      replies_[{FrameKind::Return, frame.u32(Field::Call)}] = std::move(frame);
      continue;
    }
    if (result == DecodeResult::Complete && frame.kind() == FrameKind::Call) {
      // The caller is the program at the other end, whatever the frame says.
      frame.set(Field::Caller, channel->peer);
      answeringDirect_.insert({channel->peer, frame.u32(Field::Call)});
      ++answering_;
      events_->called(frame);
      --answering_;
      continue;
    }
    if (result == DecodeResult::Complete) {
      if (frame.descriptor() >= 0) close(frame.descriptor());
      why = std::string("a ") + frameName(frame.kind()) + " frame";
    }
    std::fprintf(stderr, "session: program %u sent what its channel does not carry: %s\n", channel->peer,
                 why.c_str());
    closeDirect(channel->peer);
    return serverRead;
  }
  if (!open) closeDirect(channel->peer);
  return serverRead;
}

// The calls still open on a channel that ended are answered "gone": the program at the other
// end went, or broke the channel.
void SessionClient::closeDirect(uint32_t peer) {
  for (uint32_t call : direct_.close(peer))
    replies_[{FrameKind::Return, call}] = Frame(FrameKind::Return)
                                              .set(Field::Call, call)
                                              .set(Field::Caller, peer_)
                                              .set(Field::Status, static_cast<int64_t>(CallStatus::Gone));
}

std::optional<Frame> SessionClient::awaitReply(FrameKind kind, uint32_t call, int timeoutMs,
                                               Serving serving) {
  long long deadline = timeoutMs < 0 ? -1 : monotonicMs() + timeoutMs;
  auto key = std::make_pair(kind, call);
  const uint64_t connection = connections_;
  const bool everything = serving == Serving::Everything;
  for (;;) {
    // A new server knows nothing of what we waited for, nor do channels that ended with the old.
    if (connections_ != connection) return std::nullopt;
    // Frames held by a wait further in came before the reply: a state that came with a call's
    // return is known when the return is.
    if (everything && !held_.empty() && !serviceServer(Serving::Everything)) return std::nullopt;
    if (connections_ != connection) return std::nullopt;
    if (auto found = replies_.find(key); found != replies_.end()) {
      Frame reply = std::move(found->second);
      replies_.erase(found);
      return reply;
    }
    if (!channel_) return std::nullopt;
    // A wait for replies alone leaves the channels unread: they bring only calls and returns,
    // and a return there is for a wait further out.
    std::vector<std::shared_ptr<DirectChannels::Channel>> channels;
    if (everything) channels = direct_.all();
    std::vector<pollfd> set{pollfd{channel_->descriptor(), POLLIN, 0}};
    // Frames read already (by a wait further out) need no poll.
    bool held = channel_->holdsWholeFrame();
    for (const auto& channel : channels) {
      channel->frames.flush();
      short events = POLLIN | (channel->frames.hasQueuedOutput() ? POLLOUT : 0);
      set.push_back(pollfd{channel->frames.descriptor(), events, 0});
      held = held || channel->frames.holdsWholeFrame();
    }
    const size_t firstHook = set.size();
    if (everything)
      for (int descriptor : hookDescriptors_) set.push_back(pollfd{descriptor, POLLIN, 0});
    int wait = -1;
    if (deadline >= 0) {
      long long left = deadline - monotonicMs();
      if (left <= 0) return std::nullopt;
      wait = static_cast<int>(left);
    }
    if (held) wait = 0;
    channel_->flush();
    int ready = poll(set.data(), set.size(), wait);
    if (ready < 0 && errno != EINTR) return std::nullopt;
    if (ready <= 0 && !held) continue;
    if (ready < 0) ready = 0;
    const short readable = POLLIN | POLLHUP | POLLERR;
    bool hook = false;
    for (size_t i = firstHook; ready > 0 && i < set.size(); ++i) hook = hook || (set[i].revents & readable);
    if (hook && onHookReadable_) onHookReadable_();
    // The server's frames first, also those read already: they came before the channels' ones.
    if ((ready > 0 && set[0].revents) || channel_->holdsWholeFrame()) {
      if (!serviceServer(serving)) return std::nullopt;
    }
    for (size_t i = 0; i < channels.size(); ++i) {
      if ((ready > 0 && (set[1 + i].revents & readable)) || channels[i]->frames.holdsWholeFrame())
        serviceDirect(channels[i]);
    }
  }
}

void SessionClient::runBeforeSending() {
  // What the hook sends comes through here too.
  if (!beforeSending_ || runningBeforeSending_) return;
  runningBeforeSending_ = true;
  beforeSending_();
  runningBeforeSending_ = false;
}

bool SessionClient::sendToServer(const Frame& frame) {
  runBeforeSending();
  if (!channel_ || !channel_->send(frame)) return false;
  ++sentToServer_;
  return true;
}

bool SessionClient::syncWithServer() {
  if (handledThrough_ == sentToServer_) return true;
  std::optional<Frame> answer = request(RequestOperation::Sync, 0, 0);
  return answer.has_value();
}

std::optional<Frame> SessionClient::request(RequestOperation operation, int64_t a, int64_t b,
                                            const std::string& text, int timeoutMs) {
  if (!channel_) return std::nullopt;
  uint32_t call = nextCall();
  Frame frame(FrameKind::Request);
  frame.set(Field::Call, call)
      .set(Field::Operation, static_cast<int64_t>(operation))
      .set(Field::A, a)
      .set(Field::B, b)
      .setText(Field::Text, text);
  if (!sendToServer(frame)) return std::nullopt;
  const uint64_t mark = sentToServer_;
  // The server answers at once, except the wait for a started program, which may call this one
  // (a later instance asks the earlier for its class) before it reads its queue.
  Serving serving = operation == RequestOperation::AwaitProgram ? Serving::Everything : Serving::RepliesOnly;
  std::optional<Frame> reply = awaitReply(FrameKind::Answer, call, timeoutMs, serving);
  if (reply) handledThrough(mark);
  return reply;
}

void SessionClient::notify(RequestOperation operation, int64_t a, int64_t b) {
  if (!channel_) return;
  sendToServer(Frame(FrameKind::Request)
                   .set(Field::Call, 0)
                   .set(Field::Operation, static_cast<int64_t>(operation))
                   .set(Field::A, a)
                   .set(Field::B, b));
}

uint32_t SessionClient::shareBlock(int descriptor, uint32_t size) {
  if (!channel_) return 0;
  uint32_t call = nextCall();
  if (!sendToServer(Frame(FrameKind::ShareBlock)
                        .set(Field::Call, call)
                        .set(Field::Size, size)
                        .setDescriptor(descriptor)))
    return 0;
  const uint64_t mark = sentToServer_;
  std::optional<Frame> reply = awaitReply(FrameKind::Answer, call, -1, Serving::RepliesOnly);
  if (reply) handledThrough(mark);
  return reply ? static_cast<uint32_t>(reply->number(Field::Result)) : 0;
}

Frame SessionClient::call(uint32_t target, WindowOperation operation, const std::array<int64_t, 6>& arguments,
                          const std::string& text) {
  Frame gone(FrameKind::Return);
  gone.set(Field::Status, static_cast<int64_t>(CallStatus::Gone));
  if (!channel_) return gone;
  runBeforeSending();
  uint32_t call = nextCall();
  Frame frame(FrameKind::Call);
  frame.set(Field::Call, call)
      .set(Field::Target, target)
      .set(Field::Operation, static_cast<int64_t>(operation));
  const Field fields[] = {Field::A, Field::B, Field::C, Field::D, Field::E, Field::F};
  for (size_t i = 0; i < 6; ++i) frame.set(fields[i], arguments[i]);
  frame.setText(Field::Text, text);
  uint32_t owner = ownerOf_ ? ownerOf_(target) : 0;
  if (owner && direct_.find(owner) && syncWithServer()) {
    // The wait for the server may have seen the channel end.
    if (std::shared_ptr<DirectChannels::Channel> direct = direct_.find(owner)) {
      if (direct->frames.send(frame)) {
        direct->openCalls.insert(call);
        std::optional<Frame> reply = awaitReply(FrameKind::Return, call, -1, Serving::Everything);
        return reply ? *reply : gone;
      }
      closeDirect(owner);  // the call did not leave: the server takes it
    }
  }
  if (owner && !direct_.find(owner) && direct_.firstAsk(owner))
    sendToServer(Frame(FrameKind::OpenChannel).set(Field::Peer, owner));
  if (!sendToServer(frame)) return gone;
  const uint64_t mark = sentToServer_;
  std::optional<Frame> reply = awaitReply(FrameKind::Return, call, -1, Serving::Everything);
  if (reply) handledThrough(mark);
  return reply ? *reply : gone;
}

void SessionClient::answer(const Frame& call, CallStatus status, int64_t result, int64_t a,
                           std::string text) {
  if (!channel_) return;
  runBeforeSending();
  Frame reply(FrameKind::Return);
  reply.set(Field::Call, call.number(Field::Call))
      .set(Field::Caller, call.number(Field::Caller))
      .set(Field::Status, static_cast<int64_t>(status))
      .set(Field::Result, result)
      .set(Field::A, a)
      .setText(Field::Text, std::move(text));
  // A call answers the way it came. The answer is written whole before the program goes back to
  // its wait, which watches only for what comes in (a dump's answer is more than a socket holds).
  auto direct = std::make_pair(call.u32(Field::Caller), call.u32(Field::Call));
  if (!answeringDirect_.erase(direct)) {
    if (sendToServer(reply)) channel_->flushWithin(kWholeAnswerMs);
    return;
  }
  if (!syncWithServer()) return;
  std::shared_ptr<DirectChannels::Channel> channel = direct_.find(direct.first);
  if (channel && !(channel->frames.send(reply) && channel->frames.flushWithin(kWholeAnswerMs)))
    closeDirect(direct.first);
}

bool SessionClient::send(const Frame& frame) {
  return sendToServer(frame);
}

}  // namespace platform::session
