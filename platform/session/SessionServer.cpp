/*
 * Runs the broker of one session: a single-threaded poll loop that accepts programs on a Unix
 * socket, reads frames from them, and routes window state, posts, calls, focus, atoms, shared
 * memory and clipboard requests between them. Nearly everything hangs on handle blocks: a handle's
 * block tells which peer owns a window and so where a frame goes. Handlers do not destroy a peer;
 * drop() puts its id in dropped_, and removeDropped() does the cleanup at the end of a pass, so
 * Peer references stay valid while handlers run. listen() must succeed before run(), and the file
 * lock it takes keeps a second server off the same socket.
 */
#include "platform/session/SessionServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/session/SessionServices.h"
#include "platform/session/Spawn.h"

namespace platform::session {
namespace {

// A peer whose unread output grows past this does not read its connection: it is dropped
// before it can make the server hold unbounded memory.
constexpr size_t kMostQueuedBytes = 64u << 20;

// The monotonic clock does not jump when the wall clock is set, so the lock and idle deadlines
// built on it hold. Seconds and nanoseconds are cut to whole milliseconds: 2 s and 5,900,000 ns
// give 2005.
long long monotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The kernel supplies the credentials of the process at the other end, so they do not depend on
// what the peer claims about itself. A failed lookup counts as another user.
bool sameUser(int socket) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return credentials.uid == getuid();
}

}  // namespace

SessionServer::SessionServer() : SessionServer(Options{}) {}

// Members are initialised in declaration order, and clipboardHost() reads options_, so options_
// has to be declared before clipboard_. The idle clock starts here, which makes the wait for a
// first program count from construction.
SessionServer::SessionServer(Options options) : options_(options), clipboard_(clipboardHost()) {
  idleSince_ = monotonicMs();
}

// The lock is released last. The socket and lock names are removed while it is still held;
// unlinking them after the release could delete the names a successor had just made. A server that
// failed to get the lock has no listener, so it leaves the running server's names alone.
SessionServer::~SessionServer() {
  peers_.clear();
  for (auto& [handle, block] : shared_) close(block.descriptor);
  if (listener_ >= 0) {
    close(listener_);
    unlink(socketPath_.c_str());
    // Names are made per test run: the lock goes too. A server starting meanwhile fails to lock
    // the old file, and its programs start another.
    unlink(lockPath_.c_str());
  }
  if (lock_ >= 0) close(lock_);
}

// A server that is ending holds its lock a moment longer: one started meanwhile waits for it (at
// most lockWaitMs). The ending server removes its lock file, so the lock taken must be on the
// file the path names now, or two servers could each hold "the" lock.
bool SessionServer::takeLock(const SessionPaths& paths, bool* alreadyRunning, std::string* why) {
  // The deadline applies to a lock held by someone else. With lockWaitMs at 5000 and a 10 ms pause
  // between tries, that is at most about 500 attempts.
  long long until = monotonicMs() + options_.lockWaitMs;
  for (;;) {
    lock_ = open(paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0) {
      *why = "cannot open " + paths.lock + ": " + std::strerror(errno);
      return false;
    }
    // A non-blocking try keeps the deadline in our hands. EWOULDBLOCK means another holder and is
    // worth retrying; other errors end the loop at once.
    int error = flock(lock_, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    struct stat held {};
    struct stat named {};
    if (error == 0 && fstat(lock_, &held) == 0 && stat(paths.lock.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
      return true;
    // Reached with error 0 as well, when the lock was won on a file the path no longer names.
    // Closing it and opening the path again then gets the current file.
    close(lock_);
    lock_ = -1;
    if (error != 0 && (error != EWOULDBLOCK || monotonicMs() >= until)) {
      *alreadyRunning = error == EWOULDBLOCK;
      *why = *alreadyRunning ? "another server serves this session" : "cannot lock " + paths.lock;
      return false;
    }
    usleep(10000);
  }
}

// On failure *why is filled in, and *alreadyRunning tells a caller whether the reason is a live
// server rather than a real error. The lock must come before the unlink of the socket, or a
// running server would lose its address.
bool SessionServer::listen(const SessionPaths& paths, bool* alreadyRunning, std::string* why) {
  *alreadyRunning = false;
  if (!takeLock(paths, alreadyRunning, why)) return false;
  // Holding the lock, a socket left there belongs to a server that died.
  unlink(paths.socket.c_str());
  // The listener has to be non-blocking: accept() loops until accept4 fails, and would otherwise
  // hang once the queue is empty.
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", paths.socket.c_str());
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 64) != 0) {
    *why = "cannot listen on " + paths.socket + ": " + std::strerror(errno);
    return false;
  }
  chmod(paths.socket.c_str(), 0600);
  socketPath_ = paths.socket;
  lockPath_ = paths.lock;
  return true;
}

void SessionServer::run() {
  while (serveOnce(-1)) {
  }
}

// Gives the milliseconds until the server may end, 0 when the time is up, or -1 while something
// keeps it alive. Services do not count as programs, so they cannot hold the session open by
// themselves. With idleSince_ at 1000, a wait of 3000 and the clock at 3500, the result is 500.
int SessionServer::untilIdleEnd() const {
  bool programsLeft =
      std::any_of(peers_.begin(), peers_.end(), [](const auto& entry) { return !entry.second->service; });
  if (programsLeft || clipboard_.keepsServerAlive()) return -1;
  long long wait = hadPeer_ ? options_.idleMs : options_.firstPeerMs;
  long long left = idleSince_ + wait - monotonicMs();
  return static_cast<int>(std::max(0ll, left));
}

// One pass: poll, serve the peers, accept new ones, then clean up. It returns false when the idle
// time has run out or poll fails for a reason other than a signal. An idle wait that expires
// inside poll still returns true; the next call finds 0 left and ends.
bool SessionServer::serveOnce(int timeoutMs) {
  int idle = untilIdleEnd();
  if (idle == 0) return false;
  // A negative value means no limit on either side. Idle 500 with timeout -1 waits 500, idle 500
  // with timeout 200 waits 200, and idle -1 leaves the caller's timeout as it is.
  int wait = idle < 0 ? timeoutMs : (timeoutMs < 0 ? idle : std::min(idle, timeoutMs));
  std::vector<pollfd> set;
  std::vector<uint32_t> order;
  set.push_back(pollfd{listener_, POLLIN, 0});
  clipboard_.serveDesktop();
  if (clipboard_.descriptor() >= 0) set.push_back(pollfd{clipboard_.descriptor(), POLLIN, 0});
  // Peers start at index 1, or at 2 when the clipboard has a descriptor to watch. order[i] is the
  // id behind set[firstPeer + i], so the two vectors must be filled in step.
  const size_t firstPeer = set.size();
  for (auto& [id, peer] : peers_) {
    short events = POLLIN;
    // POLLOUT is requested just while output is queued. An idle socket is nearly always writable,
    // and asking regardless would make poll return at once and spin.
    if (peer->channel->hasQueuedOutput()) events |= POLLOUT;
    set.push_back(pollfd{peer->channel->descriptor(), events, 0});
    order.push_back(id);
  }
  int ready = poll(set.data(), set.size(), wait);
  if (ready < 0 && errno != EINTR) return false;
  if (ready > 0) {
    for (size_t i = 0; i < order.size(); ++i) {
      // Looked up by id again because serving an earlier peer may have dropped this one in the
      // same pass.
      Peer* peer = findPeer(order[i]);
      if (!peer) continue;
      short revents = set[firstPeer + i].revents;
      if (revents & POLLOUT) peer->channel->flush();
      if (revents & (POLLIN | POLLHUP | POLLERR)) serve(*peer);
    }
    // New peers are accepted after the loop over the polled ones; they have no entry in this set
    // and are first polled on the next pass.
    if (set[0].revents & POLLIN) accept();
    if (firstPeer > 1 && set[1].revents) clipboard_.serveDesktop();
  }
  // This is the point where no handler holds a Peer reference or iterates peers_, so entries can
  // be erased. It also runs after a timeout or a signal.
  removeDropped();
  return true;
}

void SessionServer::accept() {
  for (;;) {
    int socket = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (socket < 0) return;
    if (!sameUser(socket)) {
      // Another user's program has no business in this session.
      close(socket);
      continue;
    }
    auto peer = std::make_unique<Peer>();
    peer->id = nextPeer_++;
    peer->channel = std::make_unique<FrameChannel>(socket);
    peers_[peer->id] = std::move(peer);
  }
}

// One read may bring several frames, or part of one, so frames are taken until the channel needs
// more bytes. When the peer has closed its end, what it sent before closing is still handled, and
// it is dropped afterwards.
void SessionServer::serve(Peer& peer) {
  bool open = peer.channel->receive();
  for (;;) {
    Frame frame;
    std::string why;
    DecodeResult result = peer.channel->next(Direction::ToServer, &frame, &why);
    if (result == DecodeResult::NeedMore) break;
    if (result == DecodeResult::Malformed) {
      drop(peer, why);
      return;
    }
    handle(peer, frame);
    // The descriptor that came with a frame is closed here after handling. A handler that wants to
    // keep it has to duplicate it, as shareBlock() does.
    if (frame.descriptor() >= 0) close(frame.descriptor());
    // The handler may have dropped this peer; frames it sent after the offending one are then
    // ignored.
    if (std::find(dropped_.begin(), dropped_.end(), peer.id) != dropped_.end()) return;
  }
  if (!open) drop(peer, "");
}

// Hello must come first, since it gives the peer its handle block and marks it as greeted, which
// broadcasts and calls rely on. Frame kinds without a case here cost the peer its connection.
void SessionServer::handle(Peer& peer, Frame& frame) {
  if (!peer.greeted && frame.kind() != FrameKind::Hello) {
    drop(peer, std::string(frameName(frame.kind())) + " frame before hello");
    return;
  }
  switch (frame.kind()) {
    case FrameKind::Hello:
      hello(peer, frame);
      return;
    case FrameKind::Request:
      request(peer, frame);
      return;
    case FrameKind::ShareBlock:
      shareBlock(peer, frame);
      return;
    case FrameKind::WindowState:
      windowState(peer, frame);
      return;
    case FrameKind::WindowGone:
      windowGone(peer, frame);
      return;
    case FrameKind::Post:
      post(peer, frame);
      return;
    case FrameKind::Call:
      call(peer, frame);
      return;
    case FrameKind::Return:
      callReturn(peer, frame);
      return;
    case FrameKind::Focus:
      focus(peer, frame);
      return;
    case FrameKind::Clock:
      broadcast(frame, peer.id);
      return;
    case FrameKind::OpenChannel:
      openChannel(peer, frame);
      return;
    default:
      drop(peer, std::string(frameName(frame.kind())) + " frame to the server");
      return;
  }
}

// Gives the peer its handles, then brings it up to date: welcome first, next the stored state of
// the windows, last the activation state. A peer may ask for a block it held before; if that is
// refused or not asked for, it gets a fresh one.
void SessionServer::hello(Peer& peer, const Frame& frame) {
  if (peer.greeted) {
    drop(peer, "a second hello");
    return;
  }
  peer.greeted = true;
  peer.processId = static_cast<pid_t>(frame.u32(Field::ProcessId));
  peer.service = (frame.u32(Field::Flags) & kHelloService) != 0;
  peer.program = frame.text(Field::Program);
  if (!peer.service) hadPeer_ = true;
  // A program that lost its server keeps the handles it had, when nobody else has them now.
  uint32_t first = 0;
  uint32_t count = frame.u32(Field::HandleCount);
  if (count > 0 && grantBlock(peer, frame.u32(Field::HandleFirst), count))
    first = frame.u32(Field::HandleFirst);
  if (!first) {
    first = newBlock(peer);
    count = kHandleBlock;
  }
  if (!first) {
    drop(peer, "no handles left in the session");
    return;
  }
  // The block's first handle is the program's instance.
  peer.instance = first;
  // Looks for another greeted peer with the same program name and reports its instance handle, or
  // 0 if there is none. With several matches the last one visited is reported. An empty name
  // matches nothing.
  uint32_t previous = 0;
  for (auto& [id, other] : peers_)
    if (other.get() != &peer && other->greeted && other->program == peer.program && !peer.program.empty())
      previous = other->instance;
  sendTo(peer, Frame(FrameKind::Welcome)
                   .set(Field::Peer, peer.id)
                   .set(Field::HandleFirst, first)
                   .set(Field::HandleCount, count)
                   .set(Field::PreviousInstance, previous));
  // What the session already shows.
  for (auto& [window, entry] : windows_) sendTo(peer, entry.second);
  sendTo(peer, stateFor(peer));
}

// The state is built per peer because it carries that peer's own count of focus reports. A program
// that has sent two reports can tell that a state carrying 1 was made before its second was
// handled.
Frame SessionServer::stateFor(const Peer& peer) const {
  return Frame(FrameKind::SessionState)
      .set(Field::Active, active_)
      .set(Field::Focus, focus_)
      .set(Field::Peer, activePeer_)
      .set(Field::Call, peer.focusReports);
}

// Claims an exact range for a returning peer. Blocks in blocks_ do not overlap, which ownerOf()
// depends on, so a range that touches an existing block is accepted just when it equals that block
// and its owner is gone.
bool SessionServer::grantBlock(Peer& peer, uint32_t first, uint32_t count) {
  // The sum is taken in 64 bits: 0xFFFFFFF0 plus 0x20 would wrap to 0x10 in 32 bits and pass the
  // range check.
  uint64_t end = static_cast<uint64_t>(first) + count;
  if (first < kFirstHandle || count > kHandleBlock * 16 || end > 0xFFFFFFFFull) return false;
  for (HandleBlock& block : blocks_) {
    // Ranges are half open, so neighbours do not collide: 100 to 200 and 200 to 300 share no
    // handle.
    if (!(first < block.first + static_cast<uint64_t>(block.count) && block.first < end)) continue;
    // A program that was dropped and comes back may have its own block again, no other.
    if (block.peer != 0 || block.first != first || block.count != count) return false;
    block.peer = peer.id;
    return true;
  }
  blocks_.push_back(HandleBlock{first, count, peer.id});
  // Moves the next free block past the claimed range, so that newBlock() cannot hand out the same
  // handles later.
  if (end > nextBlock_) nextBlock_ = static_cast<uint32_t>(std::min<uint64_t>(end, 0xFFFFFFFFull));
  return true;
}

// Returns the first handle of a new block, or 0 when the 32-bit range is used up. Callers must
// check for 0.
uint32_t SessionServer::newBlock(Peer& peer) {
  // Handles are never given twice in a session: blocks are taken upwards only.
  if (static_cast<uint64_t>(nextBlock_) + kHandleBlock > 0xFFFFFFFFull) return 0;
  uint32_t first = nextBlock_;
  nextBlock_ += kHandleBlock;
  blocks_.push_back(HandleBlock{first, kHandleBlock, peer.id});
  return first;
}

// Returns 0 both for a handle outside the known blocks and for one whose owner has gone.
// Subtracting instead of adding avoids overflow near the top of the range: with first 100 and
// count 50, handle 149 gives 49 and belongs, 150 gives 50 and does not.
uint32_t SessionServer::ownerOf(uint32_t handle) const {
  for (const HandleBlock& block : blocks_)
    if (handle >= block.first && handle - block.first < block.count) return block.peer;
  return 0;
}

// A peer waiting for removal counts as gone although it is still in peers_, so nothing more is
// routed to it. The pointer is good until removeDropped() runs.
SessionServer::Peer* SessionServer::findPeer(uint32_t id) {
  auto found = peers_.find(id);
  if (found == peers_.end()) return nullptr;
  if (std::find(dropped_.begin(), dropped_.end(), id) != dropped_.end()) return nullptr;
  return found->second.get();
}

AtomTable* SessionServer::atomTable(int64_t id) {
  if (id == static_cast<int64_t>(AtomTableId::Global)) return &globalAtoms_;
  if (id == static_cast<int64_t>(AtomTableId::User)) return &userAtoms_;
  return nullptr;
}

void SessionServer::answer(Peer& peer, uint32_t call, int64_t result, int64_t a, std::string text) {
  sendTo(peer, Frame(FrameKind::Answer)
                   .set(Field::Call, call)
                   .set(Field::Result, result)
                   .set(Field::A, a)
                   .setText(Field::Text, std::move(text)));
}

void SessionServer::request(Peer& peer, const Frame& frame) {
  auto operation = static_cast<RequestOperation>(frame.number(Field::Operation));
  uint32_t call = frame.u32(Field::Call);
  if (SessionClipboard::isClipboardRequest(operation)) {
    clipboardRequest(peer, frame);
    return;
  }
  switch (operation) {
    case RequestOperation::MoreHandles: {
      // When no handles are left this answers with first 0 and count 0, and the program stays
      // connected.
      uint32_t first = newBlock(peer);
      answer(peer, call, first, first ? kHandleBlock : 0);
      return;
    }
    case RequestOperation::AddAtom:
    case RequestOperation::DeleteAtom:
    case RequestOperation::FindAtom:
    case RequestOperation::AtomName:
      atomRequest(peer, frame, operation);
      return;
    case RequestOperation::OpenBlock:
      openBlock(peer, frame);
      return;
    case RequestOperation::FreeBlock:
      freeBlock(peer, frame);
      return;
    case RequestOperation::FirstRead:
      firstRead(peer);
      return;
    case RequestOperation::Sync:
      // Frames are handled in order: what the program sent before this has been.
      answer(peer, call, 1);
      return;
    // Answered at once if the process has already reported its first read. Otherwise the call
    // number is kept with the awaiting peer until firstRead() finds it, so the answer may come
    // much later than those to other requests.
    case RequestOperation::AwaitProgram: {
      pid_t process = static_cast<pid_t>(frame.number(Field::A));
      for (auto& [id, other] : peers_)
        if (other->processId == process && other->hasRead) {
          answer(peer, call, 1);
          return;
        }
      peer.awaits.emplace_back(call, process);
      return;
    }
    default:
      drop(peer, "unknown request " + std::to_string(frame.number(Field::Operation)));
      return;
  }
}

void SessionServer::atomRequest(Peer& peer, const Frame& frame, RequestOperation operation) {
  AtomTable* table = atomTable(frame.number(Field::A));
  uint32_t call = frame.u32(Field::Call);
  if (!table) {
    drop(peer, "request for an unknown atom table");
    return;
  }
  int64_t b = frame.number(Field::B);
  // Atoms are 16 bits wide and the cast below would cut larger values: 0x10041 would become 0x41
  // and name a different atom. Adding and finding go by name and do not use this value, so they
  // are not checked.
  if ((operation == RequestOperation::DeleteAtom || operation == RequestOperation::AtomName) &&
      (b < 0 || b > 0xFFFF)) {
    drop(peer, "an atom out of range");
    return;
  }
  auto atom = static_cast<ATOM>(b);
  const std::string& name = frame.text(Field::Text);
  switch (operation) {
    case RequestOperation::AddAtom:
      answer(peer, call, table->add(name));
      return;
    case RequestOperation::DeleteAtom:
      answer(peer, call, table->remove(atom));
      return;
    case RequestOperation::FindAtom:
      answer(peer, call, table->find(name));
      return;
    default: {
      std::optional<std::string> found = table->name(atom);
      answer(peer, call, found ? 1 : 0, 0, found.value_or(""));
      return;
    }
  }
}

// Stores a peer's memory file under a session-wide handle and answers with that handle, or with 0
// if none is free or the descriptor cannot be duplicated.
void SessionServer::shareBlock(Peer& peer, Frame& frame) {
  uint32_t call = frame.u32(Field::Call);
  struct stat info {};
  // Only a memory file will do: a peer must not make the others map one of its own files.
  int seals = fcntl(frame.descriptor(), F_GET_SEALS);
  if (fstat(frame.descriptor(), &info) != 0 || !S_ISREG(info.st_mode) || seals < 0) {
    drop(peer, "a shared block that is no memory file");
    return;
  }
  uint32_t handle = 0;
  // The search goes on from the last handle given and wraps at the end of the range, so a freed
  // handle is not reused until the others have had their turn. The bound allows one try per handle
  // in the range.
  for (uint32_t tried = 0; tried <= kLastSharedBlock - kFirstSharedBlock; ++tried) {
    uint32_t candidate = nextShared_;
    nextShared_ = nextShared_ == kLastSharedBlock ? kFirstSharedBlock : nextShared_ + 1;
    if (!shared_.count(candidate)) {
      handle = candidate;
      break;
    }
  }
  if (handle) {
    // A duplicate is needed because serve() closes the frame's own descriptor after this returns.
    // The map's copy belongs to the server until the block is freed or the server ends.
    shared_[handle] = SharedBlock{fcntl(frame.descriptor(), F_DUPFD_CLOEXEC, 0), frame.u32(Field::Size)};
    if (shared_[handle].descriptor < 0) {
      shared_.erase(handle);
      handle = 0;
    }
  }
  answer(peer, call, handle);
}

void SessionServer::openBlock(Peer& peer, const Frame& frame) {
  uint32_t call = frame.u32(Field::Call);
  auto found = shared_.find(static_cast<uint32_t>(frame.number(Field::B)));
  // The sign is checked as well as the lookup: -1 cast to 32 bits would search for 0xFFFFFFFF
  // instead of failing.
  if (frame.number(Field::B) < 0 || found == shared_.end()) {
    answer(peer, call, 0);
    return;
  }
  sendTo(peer, Frame(FrameKind::BlockOpened)
                   .set(Field::Call, call)
                   .set(Field::Handle, found->first)
                   .set(Field::Size, found->second.size)
                   .setDescriptor(found->second.descriptor));
}

// There is no ownership check: a block may be freed by a peer other than the one that shared it.
// The other greeted peers are told, while the one that asked gets the answer instead.
void SessionServer::freeBlock(Peer& peer, const Frame& frame) {
  uint32_t call = frame.u32(Field::Call);
  int64_t handle = frame.number(Field::B);
  auto found = handle < 0 ? shared_.end() : shared_.find(static_cast<uint32_t>(handle));
  // The clipboard's blocks go when it is emptied, not when a program frees them.
  if (found == shared_.end() || clipboard_.holdsBlock(found->first)) {
    answer(peer, call, 0);
    return;
  }
  close(found->second.descriptor);
  shared_.erase(found);
  answer(peer, call, 1);
  broadcast(Frame(FrameKind::BlockFreed).set(Field::Handle, handle), peer.id);
}

void SessionServer::windowState(Peer& peer, Frame& frame) {
  uint32_t window = frame.u32(Field::Window);
  if (ownerOf(window) != peer.id) {
    drop(peer, "state of a window it does not own");
    return;
  }
  // The server writes the peer id itself, so receivers need not rely on the sender for it. The
  // latest frame per window is kept and replayed to newcomers by hello().
  frame.set(Field::Peer, peer.id);
  windows_[window] = {peer.id, frame};
  broadcast(frame, peer.id);
}

void SessionServer::windowGone(Peer& peer, const Frame& frame) {
  uint32_t window = frame.u32(Field::Window);
  if (ownerOf(window) != peer.id) {
    drop(peer, "destroying a window it does not own");
    return;
  }
  // A window that had no stored state was not announced to the others, so its end is not either.
  if (!windows_.erase(window)) return;
  broadcast(frame, peer.id);
  if (active_ == window) {
    active_ = 0;
    focus_ = 0;
    activePeer_ = 0;
    broadcastState();
  }
}

// Posts expect no answer: one whose target has no reachable owner, or belongs to the sender
// itself, is discarded silently. Target 0xFFFF goes to the other greeted peers.
void SessionServer::post(Peer& peer, const Frame& frame) {
  uint32_t target = frame.u32(Field::Target);
  if (target == 0xFFFF) {
    broadcast(frame, peer.id);
    return;
  }
  uint32_t owner = ownerOf(target);
  Peer* receiver = owner == peer.id ? nullptr : findPeer(owner);
  if (receiver) sendTo(*receiver, frame);
}

// Forwards a call to the owner of the target. If there is no greeted owner other than the caller,
// the caller gets a Gone return at once, so it does not wait for an answer that cannot come.
void SessionServer::call(Peer& peer, Frame& frame) {
  uint32_t target = frame.u32(Field::Target);
  uint32_t owner = ownerOf(target);
  Peer* receiver = owner == peer.id ? nullptr : findPeer(owner);
  frame.set(Field::Caller, peer.id);
  if (!receiver || !receiver->greeted) {
    sendTo(peer, Frame(FrameKind::Return)
                     .set(Field::Call, frame.number(Field::Call))
                     .set(Field::Caller, peer.id)
                     .set(Field::Status, static_cast<int64_t>(CallStatus::Gone)));
    return;
  }
  // Recorded before sending: if the send drops the receiver, removeDropped() finds the entry and
  // still returns the call as gone.
  receiver->callsToAnswer.insert(PendingCall{peer.id, frame.u32(Field::Call)});
  sendTo(*receiver, frame);
}

void SessionServer::callReturn(Peer& peer, const Frame& frame) {
  PendingCall pending{frame.u32(Field::Caller), frame.u32(Field::Call)};
  // Erasing the entry makes a call answerable once; a second answer, or one to a call this peer
  // was not sent, drops it. If the caller has left in the meantime the answer is discarded.
  if (!peer.callsToAnswer.erase(pending)) {
    drop(peer, "an answer to a call it never got");
    return;
  }
  if (Peer* caller = findPeer(pending.caller)) sendTo(*caller, frame);
}

void SessionServer::focus(Peer& peer, const Frame& frame) {
  uint32_t active = frame.u32(Field::Active);
  uint32_t focused = frame.u32(Field::Focus);
  // Counted before the checks and before a state is sent, so that stateFor() includes this report.
  ++peer.focusReports;
  if ((active && ownerOf(active) != peer.id) || (focused && ownerOf(focused) != peer.id)) {
    drop(peer, "focus on a window it does not own");
    return;
  }
  if (active) {
    active_ = active;
    focus_ = focused;
    activePeer_ = peer.id;
  } else if (activePeer_ == peer.id) {
    // The program let activation go; another one that took it has told us already.
    active_ = 0;
    focus_ = 0;
    activePeer_ = 0;
  } else {
    // Nothing changes for the others. The program itself still hears the state after its
    // report: it takes no state sent before it, and one may have crossed this report.
    sendTo(peer, stateFor(peer));
    return;
  }
  broadcastState();
}

// Two programs the server admitted get one channel between them, however often either asks; a
// program that has gone gets none.
void SessionServer::openChannel(Peer& peer, const Frame& frame) {
  uint32_t otherId = frame.u32(Field::Peer);
  Peer* other = otherId == peer.id ? nullptr : findPeer(otherId);
  if (!other || !other->greeted) return;
  // The pair is put in ascending order so that both directions share one key: peer 7 asking for 3
  // and peer 3 asking for 7 both give (3, 7).
  auto pair = std::minmax(peer.id, otherId);
  if (!channels_.insert(pair).second) return;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    // Taking the pair out again lets a later request try once more.
    channels_.erase(pair);
    return;
  }
  sendTo(peer, Frame(FrameKind::ChannelEnd).set(Field::Peer, otherId).setDescriptor(ends[0]));
  sendTo(*other, Frame(FrameKind::ChannelEnd).set(Field::Peer, peer.id).setDescriptor(ends[1]));
  // The server keeps neither end. If it did, a program would not see end-of-file when its partner
  // closed the channel.
  close(ends[0]);
  close(ends[1]);
}

// Marks the peer as reading and answers those who waited for its process. Later reports do
// nothing, and the reporting program itself gets no answer to this request.
void SessionServer::firstRead(Peer& peer) {
  if (peer.hasRead) return;
  peer.hasRead = true;
  for (auto& [id, other] : peers_) {
    auto& awaits = other->awaits;
    for (auto it = awaits.begin(); it != awaits.end();) {
      if (it->second == peer.processId) {
        answer(*other, it->first, 1);
        it = awaits.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void SessionServer::clipboardRequest(Peer& peer, const Frame& frame) {
  SessionClipboard::Reply reply =
      clipboard_.request(peer.id, static_cast<RequestOperation>(frame.number(Field::Operation)),
                         frame.number(Field::A), frame.number(Field::B));
  if (!reply.refusal.empty()) {
    drop(peer, reply.refusal);
    return;
  }
  answer(peer, frame.u32(Field::Call), reply.result, reply.a, std::move(reply.text));
}

// The callbacks capture this, so the server must stay at one address for as long as the clipboard
// may call them.
SessionClipboard::Host SessionServer::clipboardHost() {
  SessionClipboard::Host host;
  host.ownerOfWindow = [this](uint32_t window) { return ownerOf(window); };
  // Lends the descriptor without giving it away: it stays in shared_, which closes it. An unknown
  // block gives -1 and leaves *size untouched.
  host.sharedBlock = [this](uint32_t block, uint32_t* size) {
    auto found = shared_.find(block);
    if (found == shared_.end()) return -1;
    *size = found->second.size;
    return found->second.descriptor;
  };
  host.freeBlock = [this](uint32_t block) { releaseSharedBlock(block); };
  host.registeredFormat = [this](const std::string& name) {
    return static_cast<uint32_t>(userAtoms_.find(name));
  };
  host.openDesktop = options_.openDesktopClipboard;
  return host;
}

// Used when the clipboard lets a block go. Unlike freeBlock() it leaves out no peer, since the
// program whose request led here has not asked for this block to be freed.
void SessionServer::releaseSharedBlock(uint32_t handle) {
  auto found = shared_.find(handle);
  if (found == shared_.end()) return;
  close(found->second.descriptor);
  shared_.erase(found);
  broadcast(Frame(FrameKind::BlockFreed).set(Field::Handle, handle), 0);
}

void SessionServer::broadcastState() {
  std::vector<uint32_t> ids;
  for (auto& [id, peer] : peers_)
    if (peer->greeted) ids.push_back(id);
  for (uint32_t id : ids)
    if (Peer* peer = findPeer(id)) sendTo(*peer, stateFor(*peer));
}

// Ids are gathered first and looked up again before sending, which skips peers already dropped.
// Peers that have not said hello get nothing.
void SessionServer::broadcast(const Frame& frame, uint32_t except) {
  std::vector<uint32_t> ids;
  for (auto& [id, peer] : peers_)
    if (id != except && peer->greeted) ids.push_back(id);
  for (uint32_t id : ids)
    if (Peer* peer = findPeer(id)) sendTo(*peer, frame);
}

// The limit is checked after the frame is queued, so a queue can pass it by one frame before the
// peer is dropped. Callers must expect the peer to be marked as dropped on return, though the
// reference is still good.
void SessionServer::sendTo(Peer& peer, const Frame& frame) {
  if (!peer.channel->send(frame)) {
    drop(peer, "");
    return;
  }
  if (peer.channel->queuedBytes() > kMostQueuedBytes) drop(peer, "it does not read what it is sent");
}

// Just marks the peer, and does so once, so the first reason is the one printed. An empty reason
// stands for a connection that ended or failed and prints nothing.
void SessionServer::drop(Peer& peer, const std::string& why) {
  if (std::find(dropped_.begin(), dropped_.end(), peer.id) != dropped_.end()) return;
  if (!why.empty())
    std::fprintf(stderr, "session: dropped program %u (process %d): %s\n", peer.id,
                 static_cast<int>(peer.processId), why.c_str());
  dropped_.push_back(peer.id);
}

// Telling the others about a departure can drop further peers when sending to them fails. They
// join dropped_ during the loop, which therefore runs until the list is empty instead of over a
// fixed range.
void SessionServer::removeDropped() {
  while (!dropped_.empty()) {
    uint32_t id = dropped_.back();
    dropped_.pop_back();
    auto found = peers_.find(id);
    if (found == peers_.end()) continue;
    // Taken out of the map before others are told, so the lookups below no longer find it, yet
    // kept alive to the end of this turn because its unanswered calls are still needed.
    std::unique_ptr<Peer> peer = std::move(found->second);
    peers_.erase(found);
    // Its windows go; calls it was to answer come back as gone, so no caller waits for ever.
    for (auto it = windows_.begin(); it != windows_.end();) {
      if (it->second.first == id) {
        broadcast(Frame(FrameKind::WindowGone).set(Field::Window, it->first), id);
        it = windows_.erase(it);
      } else {
        ++it;
      }
    }
    for (const PendingCall& pending : peer->callsToAnswer)
      if (Peer* caller = findPeer(pending.caller))
        sendTo(*caller, Frame(FrameKind::Return)
                            .set(Field::Call, pending.call)
                            .set(Field::Caller, pending.caller)
                            .set(Field::Status, static_cast<int64_t>(CallStatus::Gone)));
    for (HandleBlock& block : blocks_)
      if (block.peer == id) block.peer = 0;  // the handles stay used: never given twice
    std::erase_if(channels_, [id](const auto& pair) { return pair.first == id || pair.second == id; });
    // Told after the blocks have lost their owner, so if the clipboard asks who owns one of this
    // peer's windows it gets 0.
    clipboard_.peerGone(id);
    if (activePeer_ == id) {
      active_ = 0;
      focus_ = 0;
      activePeer_ = 0;
      broadcastState();
    }
    bool programsLeft =
        std::any_of(peers_.begin(), peers_.end(), [](const auto& entry) { return !entry.second->service; });
    // The idle period counts from the departure that left no programs, not from when the server
    // started.
    if (!programsLeft) idleSince_ = monotonicMs();
  }
}

// Returns 0 when the session ended normally or another server already serves it, and 1 when the
// name, the paths or the listening socket fail.
int runSessionServer(const std::function<bool(const std::string&)>& canRun,
                     DesktopClipboardOpener openDesktopClipboard) {
  std::string why;
  std::string name = sessionNameFromEnvironment(&why);
  SessionPaths paths;
  if (name.empty() || !sessionPaths(name, &paths, &why)) {
    std::fprintf(stderr, "session: %s\n", why.c_str());
    return 1;
  }
  // Started because a server did not answer: that one may be ending, and this one takes over.
  SessionServer::Options options;
  options.openDesktopClipboard = openDesktopClipboard;
  options.lockWaitMs = 5000;
  SessionServer server(options);
  bool alreadyRunning = false;
  if (!server.listen(paths, &alreadyRunning, &why)) {
    if (alreadyRunning) return 0;
    std::fprintf(stderr, "session: %s\n", why.c_str());
    return 1;
  }
  // Services are started after listen() has succeeded, so the socket is there when they connect.
  // The session name passed in their environment tells them which one to join.
  for (const ServiceStartedWithSession& service : servicesStartedWithSession())
    if (canRun(service.name) && !disabledByEnvironment(service.disabledBy))
      startService("", service.name, {{"SUMORA_SESSION", name}});
  server.run();
  return 0;
}

}  // namespace platform::session
