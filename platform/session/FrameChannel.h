// One end of a session connection: a Unix stream socket that carries frames, and with some of
// them a descriptor. Reads what has arrived without blocking and hands out whole frames; keeps
// what could not be written yet so that a slow reader never blocks the writer.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/session/SessionProtocol.h"

namespace platform::session {

class FrameChannel {
 public:
  // Takes over socket (made non-blocking, closed with the channel).
  explicit FrameChannel(int socket);
  ~FrameChannel();
  FrameChannel(const FrameChannel&) = delete;
  FrameChannel& operator=(const FrameChannel&) = delete;

  int descriptor() const { return socket_; }

  // Reads what the socket holds. False when the other end has gone or the connection broke.
  bool receive();
  // The next whole frame sent by a peer of direction from. With Complete, a descriptor that came
  // with the frame belongs to the caller. Malformed leaves the channel unusable.
  DecodeResult next(Direction from, Frame* frame, std::string* why = nullptr);

  // Queues a frame and writes what the socket takes now; the frame's descriptor is duplicated,
  // so the caller keeps its own. False when the frame cannot be encoded or the connection broke.
  bool send(const Frame& frame);
  // Writes what is queued. False when the connection broke.
  bool flush();
  // Writes all that is queued, waiting at most timeoutMs for the other end to take it. False when
  // the connection broke or the other end took too long.
  bool flushWithin(int timeoutMs);
  bool hasQueuedOutput() const { return !output_.empty(); }
  // Bytes received and not yet handed out as frames (what came with the last frame read).
  bool hasBufferedInput() const { return inputStart_ < input_.size(); }
  // Whether what was received holds a whole frame (or what cannot start one): next has work.
  bool holdsWholeFrame() const;
  size_t queuedBytes() const { return queuedBytes_; }

  // Blocks until the socket is readable or timeoutMs passed (-1: without end), writing queued
  // output meanwhile. False on a timeout.
  bool waitReadable(int timeoutMs);

 private:
  struct Outgoing {
    std::vector<uint8_t> bytes;
    size_t sent = 0;
    int descriptor = -1;  // goes with the first byte
  };

  int socket_;
  std::vector<uint8_t> input_;
  size_t inputStart_ = 0;
  std::deque<int> descriptors_;
  std::deque<Outgoing> output_;
  size_t queuedBytes_ = 0;
  bool broken_ = false;
};

}  // namespace platform::session
