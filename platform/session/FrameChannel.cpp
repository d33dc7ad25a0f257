/*
 * Carries frames and the descriptors that go with them over a non-blocking stream socket. Incoming
 * bytes and descriptors are gathered by receive into two queues, from which next takes one frame
 * at a time. Outgoing frames are queued by send and written by flush as far as the socket takes
 * them, so the caller has to flush again later, or wait through flushWithin or waitReadable. A
 * connection error sets broken_ for good, after which receive and send fail.
 */
#include "platform/session/FrameChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::session {
namespace {

// More descriptors waiting than frames can claim means a peer that sends them unasked.
constexpr size_t kMostWaitingDescriptors = 8;

}  // namespace

// Non-blocking mode lets receive read until nothing is left and lets flush stop at a full socket
// instead of hanging.
FrameChannel::FrameChannel(int socket) : socket_(socket) {
  int flags = fcntl(socket_, F_GETFL);
  if (flags >= 0) fcntl(socket_, F_SETFL, flags | O_NONBLOCK);
}

FrameChannel::~FrameChannel() {
  // Descriptors that no frame has claimed yet still belong to the channel, as do the duplicates
  // waiting to be sent.
  for (int descriptor : descriptors_) close(descriptor);
  for (Outgoing& outgoing : output_)
    if (outgoing.descriptor >= 0) close(outgoing.descriptor);
  if (socket_ >= 0) close(socket_);
}

bool FrameChannel::receive() {
  if (broken_) return false;
  for (;;) {
    uint8_t buffer[65536];
    iovec vector{buffer, sizeof buffer};
    // Room for four descriptors in one read; if more arrive, the kernel drops the rest and sets
    // MSG_CTRUNC.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
    msghdr message{};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = recvmsg(socket_, &message, MSG_CMSG_CLOEXEC);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
      broken_ = true;
      return false;
    }
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
      if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
      // The length without its header, divided by the size of an int: 8 bytes of data are two
      // descriptors.
      size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      for (size_t i = 0; i < count; ++i) {
        int descriptor;
        std::memcpy(&descriptor, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
        descriptors_.push_back(descriptor);
      }
    }
    if (message.msg_flags & MSG_CTRUNC) broken_ = true;  // descriptors were lost: no sound stream
    if (got == 0) {
      broken_ = true;
      return false;
    }
    if (inputStart_ > 0 && inputStart_ == input_.size()) {
      input_.clear();
      inputStart_ = 0;
    }
    // Added even when descriptors were lost, but the call then reports failure.
    input_.insert(input_.end(), buffer, buffer + got);
    if (broken_) return false;
    // A full buffer suggests more is waiting, so the loop reads on. After a short read, anything
    // left makes the socket readable again.
    if (static_cast<size_t>(got) < sizeof buffer) return true;
  }
}

DecodeResult FrameChannel::next(Direction from, Frame* frame, std::string* why) {
  if (descriptors_.size() > kMostWaitingDescriptors) {
    if (why) *why = "descriptors sent without frames";
    return DecodeResult::Malformed;
  }
  std::span<const uint8_t> waiting(input_.data() + inputStart_, input_.size() - inputStart_);
  size_t consumed = 0;
  DecodeResult result = decodeFrame(waiting, from, descriptors_.size(), frame, &consumed, why);
  if (result != DecodeResult::Complete) return result;
  inputStart_ += consumed;
  if (inputStart_ == input_.size()) {
    input_.clear();
    inputStart_ = 0;
  } else if (inputStart_ > (1u << 20)) {
    // Consumed bytes are skipped by moving inputStart_ and cut away only past 1 MiB, so the rest
    // is not shifted for each small frame.
    input_.erase(input_.begin(), input_.begin() + static_cast<long>(inputStart_));
    inputStart_ = 0;
  }
  // Descriptors are matched to frames by order of arrival. Once handed to the frame, this one is
  // no longer closed by the channel.
  if (findSpec(frame->kind())->carriesDescriptor) {
    frame->setDescriptor(descriptors_.front());
    descriptors_.pop_front();
  }
  return result;
}

bool FrameChannel::holdsWholeFrame() const {
  size_t waiting = input_.size() - inputStart_;
  if (waiting < kHeaderSize) return false;
  const uint8_t* at = input_.data() + inputStart_;
  size_t size = 0;
  // The size is stored lowest byte first and counts the header too: the bytes 10 01 00 00 mean 272
  // in all.
  for (size_t i = 0; i < 4; ++i) size |= static_cast<size_t>(at[i]) << (8 * i);
  return waiting >= size;
}

bool FrameChannel::send(const Frame& frame) {
  if (broken_) return false;
  Outgoing outgoing;
  if (!encodeFrame(frame, &outgoing.bytes)) return false;
  if (frame.descriptor() >= 0) {
    // The queue holds its own duplicate, because the frame may be written long after the caller
    // has closed the original.
    outgoing.descriptor = fcntl(frame.descriptor(), F_DUPFD_CLOEXEC, 0);
    if (outgoing.descriptor < 0) return false;
  }
  queuedBytes_ += outgoing.bytes.size();
  output_.push_back(std::move(outgoing));
  // True means queued and not necessarily written: a full socket is no failure.
  return flush();
}

bool FrameChannel::flush() {
  while (!broken_ && !output_.empty()) {
    Outgoing& front = output_.front();
    iovec vector{front.bytes.data() + front.sent, front.bytes.size() - front.sent};
    msghdr message{};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    // The descriptor travels with the first bytes of its frame, never again with the remainder
    // after a partial write.
    if (front.sent == 0 && front.descriptor >= 0) {
      message.msg_control = control;
      message.msg_controllen = sizeof control;
      cmsghdr* header = CMSG_FIRSTHDR(&message);
      header->cmsg_level = SOL_SOCKET;
      header->cmsg_type = SCM_RIGHTS;
      header->cmsg_len = CMSG_LEN(sizeof(int));
      std::memcpy(CMSG_DATA(header), &front.descriptor, sizeof(int));
    }
    // MSG_NOSIGNAL turns a closed peer into an error here instead of a SIGPIPE that would end the
    // program.
    ssize_t wrote = sendmsg(socket_, &message, MSG_NOSIGNAL);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
      broken_ = true;
      return false;
    }
    if (front.sent == 0 && front.descriptor >= 0) {
      close(front.descriptor);
      front.descriptor = -1;
    }
    // The socket may take part of a frame: if 60 of 100 bytes went out, the next round starts at
    // byte 60.
    front.sent += static_cast<size_t>(wrote);
    queuedBytes_ -= static_cast<size_t>(wrote);
    if (front.sent == front.bytes.size()) output_.pop_front();
  }
  return !broken_;
}

bool FrameChannel::flushWithin(int timeoutMs) {
  while (flush() && !output_.empty()) {
    pollfd wait{socket_, POLLOUT, 0};
    // The timeout starts anew with each wait for room.
    int result = poll(&wait, 1, timeoutMs);
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) return false;
  }
  return !broken_;
}

bool FrameChannel::waitReadable(int timeoutMs) {
  for (;;) {
    if (!flush()) return true;  // the broken connection is for receive to report
    // POLLOUT is asked for only while output waits, since a socket with room would otherwise wake
    // poll at once, over and over. When just that is reported, the loop flushes and waits again.
    pollfd wait{socket_, static_cast<short>(POLLIN | (output_.empty() ? 0 : POLLOUT)), 0};
    int result = poll(&wait, 1, timeoutMs);
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) return false;
    if (wait.revents & (POLLIN | POLLHUP | POLLERR)) return true;
  }
}

}  // namespace platform::session
