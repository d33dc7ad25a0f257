// A program's direct channels to the other programs it calls or is called by: one FrameChannel
// a program, each the end of a socket pair that the session server made and handed to both (so
// the other end is a program the server admitted), with the calls this program sent over it
// and still awaits. Holds the one descriptor a wait watches for the whole session: an epoll set
// of the server connection and every channel, readable when any of them is.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/session/FrameChannel.h"

namespace platform::session {

class DirectChannels {
 public:
  struct Channel {
    Channel(uint32_t peer, int socket) : peer(peer), frames(socket) {}
    const uint32_t peer;
    FrameChannel frames;
    std::set<uint32_t> openCalls;  // calls sent over it that wait for their return
  };

  DirectChannels();
  ~DirectChannels();
  DirectChannels(const DirectChannels&) = delete;
  DirectChannels& operator=(const DirectChannels&) = delete;

  int waitDescriptor() const { return epoll_; }
  // The server connection is watched too (it replaces the one watched before).
  void watchConnection(int descriptor);

  // Takes over socket as the channel to peer; false (the socket closed) when there is one.
  bool adopt(uint32_t peer, int socket);
  std::shared_ptr<Channel> find(uint32_t peer) const;
  std::vector<std::shared_ptr<Channel>> all() const;
  // Forgets the channel and answers which calls sent over it had no return yet.
  std::set<uint32_t> close(uint32_t peer);
  void closeAll();
  bool holdsWholeFrame() const;

  // The server is asked for a channel to a program once: it makes one a pair, or none when the
  // program has gone.
  bool firstAsk(uint32_t peer) { return asked_.insert(peer).second; }

 private:
  int epoll_ = -1;
  int connection_ = -1;
  std::map<uint32_t, std::shared_ptr<Channel>> channels_;
  std::set<uint32_t> asked_;
};

}  // namespace platform::session
