// The session server: the shared desktop that the programs of one user meet in. It hands out
// window handles in blocks unique across the session, keeps every program's top-level windows,
// the session's active and focus windows, the global and user atom tables and the shared memory
// blocks, and routes posted and sent messages between programs. Two programs that call each
// other get a direct channel from it (the two ends of a socket pair) for their calls and returns;
// everything else still goes through here. It acts on nothing a peer sends
// before the frame is checked: a malformed frame, a handle the peer does not own or an answer to
// a call it never got drops that peer, and the others go on. It ends a short while after its
// last program has gone.
//
// The session's clipboard lives here too (SessionClipboard): its registered formats are user
// atoms, its data shared blocks that the server holds, so they outlive the program that filled
// them.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/display/DesktopClipboard.h"
#include "platform/kernel/AtomTable.h"
#include "platform/session/FrameChannel.h"
#include "platform/session/SessionClipboard.h"
#include "platform/session/SessionPaths.h"

namespace platform::session {

class SessionServer {
 public:
  struct Options {
    int idleMs = 2000;        // how long the server waits once no program is left
    int firstPeerMs = 10000;  // how long it waits for its first program
    DesktopClipboardOpener openDesktopClipboard = nullptr;  // the clipboard's way to the desktop
    int lockWaitMs = 0;  // how long it waits for a server that ends to give up the session
  };

  SessionServer();
  explicit SessionServer(Options options);
  ~SessionServer();

  // Takes the session's lock and listens. False with a reason (another server already holds the
  // session: *alreadyRunning).
  bool listen(const SessionPaths& paths, bool* alreadyRunning, std::string* why);
  // Serves until the last program has gone and the idle time passed.
  void run();
  // One round: waits at most timeoutMs for something to do. False once the server should end.
  bool serveOnce(int timeoutMs);

  size_t peerCount() const { return peers_.size(); }

  static constexpr uint32_t kFirstHandle = 0x00100000;
  static constexpr uint32_t kHandleBlock = 0x10000;
  static constexpr uint32_t kFirstSharedBlock = 0x1000;
  static constexpr uint32_t kLastSharedBlock = 0xFFFE;

 private:
  bool takeLock(const SessionPaths& paths, bool* alreadyRunning, std::string* why);
  struct PendingCall {
    uint32_t caller = 0;
    uint32_t call = 0;
    bool operator<(const PendingCall& other) const {
      return caller != other.caller ? caller < other.caller : call < other.call;
    }
  };
  struct Peer {
    uint32_t id = 0;
    std::unique_ptr<FrameChannel> channel;
    bool greeted = false;
    bool service = false;
    pid_t processId = 0;
    std::string program;
    uint32_t instance = 0;
    bool hasRead = false;
    uint32_t focusReports = 0;                       // Focus frames taken from it
    std::set<PendingCall> callsToAnswer;             // calls routed to this peer, not yet answered
    std::vector<std::pair<uint32_t, pid_t>> awaits;  // (call, process) this peer waits for
  };
  struct HandleBlock {
    uint32_t first = 0;
    uint32_t count = 0;
    uint32_t peer = 0;
  };
  struct SharedBlock {
    int descriptor = -1;
    uint32_t size = 0;
  };

  void accept();
  void serve(Peer& peer);
  void handle(Peer& peer, Frame& frame);
  void hello(Peer& peer, const Frame& frame);
  void request(Peer& peer, const Frame& frame);
  void answer(Peer& peer, uint32_t call, int64_t result, int64_t a = 0, std::string text = {});
  void atomRequest(Peer& peer, const Frame& frame, RequestOperation operation);
  void shareBlock(Peer& peer, Frame& frame);
  void openBlock(Peer& peer, const Frame& frame);
  void freeBlock(Peer& peer, const Frame& frame);
  void windowState(Peer& peer, Frame& frame);
  void windowGone(Peer& peer, const Frame& frame);
  void post(Peer& peer, const Frame& frame);
  void call(Peer& peer, Frame& frame);
  void callReturn(Peer& peer, const Frame& frame);
  void focus(Peer& peer, const Frame& frame);
  void openChannel(Peer& peer, const Frame& frame);
  void firstRead(Peer& peer);
  void clipboardRequest(Peer& peer, const Frame& frame);
  SessionClipboard::Host clipboardHost();
  void releaseSharedBlock(uint32_t handle);

  bool grantBlock(Peer& peer, uint32_t first, uint32_t count);
  uint32_t newBlock(Peer& peer);
  uint32_t ownerOf(uint32_t handle) const;
  Peer* findPeer(uint32_t id);
  AtomTable* atomTable(int64_t id);
  void broadcast(const Frame& frame, uint32_t except);
  void sendTo(Peer& peer, const Frame& frame);
  void broadcastState();
  Frame stateFor(const Peer& peer) const;
  void drop(Peer& peer, const std::string& why);
  void removeDropped();
  int untilIdleEnd() const;

  Options options_;
  int listener_ = -1;
  int lock_ = -1;
  std::string socketPath_;
  std::string lockPath_;
  std::map<uint32_t, std::unique_ptr<Peer>> peers_;
  std::vector<uint32_t> dropped_;
  uint32_t nextPeer_ = 1;
  std::vector<HandleBlock> blocks_;
  uint32_t nextBlock_ = kFirstHandle;
  std::map<uint32_t, std::pair<uint32_t, Frame>> windows_;  // window -> (peer, its last state)
  uint32_t active_ = 0;
  uint32_t focus_ = 0;
  uint32_t activePeer_ = 0;
  // The pairs of programs (lower peer first) that were handed a direct channel.
  std::set<std::pair<uint32_t, uint32_t>> channels_;
  AtomTable globalAtoms_;
  AtomTable userAtoms_;
  std::map<uint32_t, SharedBlock> shared_;
  uint32_t nextShared_ = kFirstSharedBlock;
  long long idleSince_ = 0;  // monotonic ms when the last program went (or the server started)
  bool hadPeer_ = false;
  SessionClipboard clipboard_;
};

// The server as a platform service: the session named by SUMORA_SESSION. Starts the services
// of servicesStartedWithSession that canRun knows. Exit status 0 when it served and ended, or
// another server already serves the session; 1 when it could not listen.
int runSessionServer(const std::function<bool(const std::string&)>& canRun,
                     DesktopClipboardOpener openDesktopClipboard = nullptr);

}  // namespace platform::session
