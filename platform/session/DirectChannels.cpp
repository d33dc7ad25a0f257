/*
 * Keeps one epoll set in step with the server connection and a map of channels by peer, so that a
 * single descriptor can be waited on for all of them. Each channel enters the set when it is
 * adopted and leaves it when it is closed. Closing hands back the calls still awaiting a return,
 * so the caller can settle them.
 */
#include "platform/session/DirectChannels.h"

#include <sys/epoll.h>
#include <unistd.h>

namespace platform::session {
namespace {

void watch(int epoll, int descriptor) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = descriptor;
  epoll_ctl(epoll, EPOLL_CTL_ADD, descriptor, &event);
}

void unwatch(int epoll, int descriptor) {
  epoll_event event{};
  epoll_ctl(epoll, EPOLL_CTL_DEL, descriptor, &event);
}

}  // namespace

DirectChannels::DirectChannels() : epoll_(epoll_create1(EPOLL_CLOEXEC)) {}

DirectChannels::~DirectChannels() {
  closeAll();
  if (epoll_ >= 0) ::close(epoll_);
}

void DirectChannels::watchConnection(int descriptor) {
  // The connection the set watched may be closed by now, and with that out of the set already.
  if (connection_ >= 0) unwatch(epoll_, connection_);
  connection_ = descriptor;
  if (descriptor >= 0) watch(epoll_, descriptor);
}

bool DirectChannels::adopt(uint32_t peer, int socket) {
  if (channels_.count(peer)) {
    ::close(socket);
    return false;
  }
  auto channel = std::make_shared<Channel>(peer, socket);
  watch(epoll_, socket);
  channels_[peer] = std::move(channel);
  return true;
}

std::shared_ptr<DirectChannels::Channel> DirectChannels::find(uint32_t peer) const {
  auto found = channels_.find(peer);
  return found == channels_.end() ? nullptr : found->second;
}

// The list is a copy that shares ownership, so a caller may close channels while walking it.
std::vector<std::shared_ptr<DirectChannels::Channel>> DirectChannels::all() const {
  std::vector<std::shared_ptr<Channel>> channels;
  for (const auto& [peer, channel] : channels_) channels.push_back(channel);
  return channels;
}

std::set<uint32_t> DirectChannels::close(uint32_t peer) {
  auto found = channels_.find(peer);
  if (found == channels_.end()) return {};
  // A wait further out may still hold the channel: it finds it no longer listed.
  unwatch(epoll_, found->second->frames.descriptor());
  // Moved out before the erase, which may destroy the channel.
  std::set<uint32_t> open = std::move(found->second->openCalls);
  channels_.erase(found);
  return open;
}

void DirectChannels::closeAll() {
  while (!channels_.empty()) close(channels_.begin()->first);
  // Closing a single channel leaves its peer marked as asked; the marks are dropped only here.
  asked_.clear();
}

// Epoll sees what is still in the sockets, not frames already read into a channel's buffer, so
// those must be looked for here before sleeping.
bool DirectChannels::holdsWholeFrame() const {
  for (const auto& [peer, channel] : channels_)
    if (channel->frames.holdsWholeFrame()) return true;
  return false;
}

}  // namespace platform::session
