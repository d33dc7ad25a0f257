// A program's connection to its session: joins it (starting the server when none answers),
// asks the server (atoms, handles, shared blocks, programs), posts and calls into other
// programs' windows and hands what other programs send to the program's core through
// SessionEvents. A wait for an answer serves what comes in meanwhile, so that two programs that
// send to each other (the DDE initiate and its acknowledgement) never wait on one another.
// Knows nothing of windows beyond their handles and which program owns a top-level one.
//
// Calls and returns between two programs go over a direct channel once the server has handed
// them one (DirectChannels; asked for on the first call through the server), so a call wakes
// two processes, not four. The server still sees everything else, and the order it gives is
// kept: a frame goes on a channel only once the server has handled every frame this program
// sent it before (a Sync request when something went since the last answer), and a frame that
// came over a channel is handed out only after the server's connection was read once more. So
// a post, a focus change or a window's new state that came before a call or its return is known
// to the other program before it.
//
// Another program's call is taken only where the program waits for its own call's return or for
// a program it started, or in its message wait, as on Windows, where a sent message is received
// only where the receiver yields. A question to the server (an atom, the clipboard's formats) is
// answered without that: what else comes meanwhile is held, in order, for the program's next
// wait, so a window in the middle of its own activation never runs another program's message.
#pragma once

#include <deque>

#include <sys/types.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/session/DirectChannels.h"
#include "platform/session/FrameChannel.h"
#include "platform/session/SessionPaths.h"

namespace platform::session {

// What the program's core does with frames from other programs.
class SessionEvents {
 public:
  virtual ~SessionEvents() = default;
  virtual void posted(const Frame& post) = 0;
  // A call into one of this program's windows; the answer goes back with SessionClient::answer.
  virtual void called(const Frame& call) = 0;
  virtual void windowState(const Frame& state) = 0;
  virtual void windowGone(uint32_t window) = 0;
  virtual void sessionState(const Frame& state) = 0;
  virtual void blockFreed(uint32_t handle) = 0;
  // Another program moved the session's clock on (off-screen displays keep one).
  virtual void clockReached(uint32_t time) { (void)time; }
  // The connection was made again (a new server): the program tells it its windows again.
  virtual void rejoined() = 0;
};

struct JoinOptions {
  std::string session;        // the session's name
  std::string program;        // the program's identity for hPrevInstance: its executable's path
  bool service = false;       // a platform service: the session does not wait for it to end
  std::string serverProgram;  // what to start as the server when none answers (empty: this program)
  bool startServer = true;
};

class SessionClient {
 public:
  // Null with a reason when the session can be neither reached nor started.
  static std::unique_ptr<SessionClient> join(const JoinOptions& options, SessionEvents* events,
                                             std::string* why);
  ~SessionClient();

  // The server connection.
  int descriptor() const { return channel_ ? channel_->descriptor() : -1; }
  // What a wait watches for the session: readable when the server or a direct channel has
  // something.
  int waitDescriptor() const { return channel_ ? direct_.waitDescriptor() : -1; }
  // Frames already read from the sockets that wait to be handed out (those that came with the
  // welcome): a wait on the descriptor would not see them.
  bool hasBufferedInput() const {
    return channel_ && (!held_.empty() || channel_->hasBufferedInput() || direct_.holdsWholeFrame());
  }
  // Which program owns a top-level window (0 when not known): calls to it may go direct.
  void setWindowOwners(std::function<uint32_t(uint32_t window)> ownerOf) { ownerOf_ = std::move(ownerOf); }
  uint32_t peer() const { return peer_; }
  uint32_t instance() const { return handleFirst_; }
  uint32_t previousInstance() const { return previousInstance_; }
  // The program's handle block: the first handle after the instance, and the end.
  uint32_t handleFirst() const { return handleFirst_; }
  uint32_t handleCount() const { return handleCount_; }
  const std::string& session() const { return options_.session; }

  // Reads what arrived and hands it to the events; never blocks. False when the connection was
  // lost and could not be made again.
  bool serviceIncoming();

  // A question to the server; the answer frame (Answer or BlockOpened), or none when the
  // connection broke or timeoutMs passed.
  std::optional<Frame> request(RequestOperation operation, int64_t a, int64_t b, const std::string& text = {},
                               int timeoutMs = -1);
  // A shared block made here: its descriptor goes to the server; answers its handle, 0 if none.
  uint32_t shareBlock(int descriptor, uint32_t size);
  void notify(RequestOperation operation, int64_t a = 0, int64_t b = 0);

  // A call into another program's window; waits for its Return while serving what comes in.
  // The Return's status says whether the other program answered.
  Frame call(uint32_t target, WindowOperation operation, const std::array<int64_t, 6>& arguments,
             const std::string& text = {});
  void answer(const Frame& call, CallStatus status, int64_t result, int64_t a = 0, std::string text = {});
  // Post, WindowState, WindowGone, Focus: sent as they are.
  bool send(const Frame& frame);
  // Runs before any frame leaves for the server or a channel, so that what the core holds back
  // (its latest focus) goes ahead of whatever follows it.
  void setBeforeSending(std::function<void()> hook) { beforeSending_ = std::move(hook); }

  // While the program waits for an answer, these descriptors are watched too and onReadable is
  // called when one of them has something (the display's connection, so that windows keep
  // being drawn while another program takes its time).
  void setWaitHook(std::vector<int> descriptors, std::function<void()> onReadable) {
    hookDescriptors_ = std::move(descriptors);
    onHookReadable_ = std::move(onReadable);
  }

  // How many calls from other programs this program is answering now (InSendMessage).
  int callsBeingAnswered() const { return answering_; }

 private:
  SessionClient(JoinOptions options, SessionEvents* events) : options_(std::move(options)), events_(events) {}

  bool connectAndGreet(std::string* why);
  bool greet(int socket, long long deadline, std::string* why);
  // What a wait for a reply hands out meanwhile.
  enum class Serving {
    Everything,   // whatever comes: calls, posts, states (a call's wait, a started program's)
    RepliesOnly,  // replies alone; the rest is held for the next wait (a question to the server)
  };
  bool dispatch(Frame& frame);
  std::optional<Frame> awaitReply(FrameKind kind, uint32_t call, int timeoutMs, Serving serving);
  bool reconnect();
  bool serviceServer(Serving serving);
  void dropHeld();
  // True when it read the server's connection too.
  bool serviceDirect(const std::shared_ptr<DirectChannels::Channel>& channel);
  void closeDirect(uint32_t peer);
  // Every frame to the server goes through here, so that a direct one can wait for them.
  bool sendToServer(const Frame& frame);
  // An answer from the server came for a frame sent as the mark-th: it has handled those before.
  void handledThrough(uint64_t mark) { handledThrough_ = std::max(handledThrough_, mark); }
  bool syncWithServer();
  void runBeforeSending();
  uint32_t nextCall() { return ++lastCall_ ? lastCall_ : ++lastCall_; }

  JoinOptions options_;
  SessionEvents* events_;
  std::unique_ptr<FrameChannel> channel_;
  uint32_t peer_ = 0;
  uint32_t handleFirst_ = 0;
  uint32_t handleCount_ = 0;
  uint32_t previousInstance_ = 0;
  uint32_t lastCall_ = 0;
  int answering_ = 0;
  // Replies that came while a wait further in was running: (kind, call) -> frame.
  std::map<std::pair<FrameKind, uint32_t>, Frame> replies_;
  // The server's frames other than replies that came while the program waited for a reply alone.
  std::deque<Frame> held_;
  std::vector<int> hookDescriptors_;
  std::function<void()> onHookReadable_;
  DirectChannels direct_;
  std::function<uint32_t(uint32_t)> ownerOf_;
  std::function<void()> beforeSending_;
  bool runningBeforeSending_ = false;
  // Calls that came over a channel and are being answered: (caller, call).
  std::set<std::pair<uint32_t, uint32_t>> answeringDirect_;
  uint64_t sentToServer_ = 0;    // frames sent to the server on this connection
  uint64_t handledThrough_ = 0;  // how many of them the server is known to have handled
  uint64_t connections_ = 0;     // how often the connection was made again
};

}  // namespace platform::session
