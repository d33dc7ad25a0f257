// The session's frame decoder on any bytes from a peer: the first byte chooses who sent them (a
// program or the server), the second how many descriptors came with them. Nothing it reads does
// harm, it never takes more bytes than it was given, and every frame it accepts encodes back to
// the very bytes it was read from (the count of descriptors aside, which the receiver hands on).
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/session/SessionProtocol.h"

namespace {

using platform::session::DecodeResult;
using platform::session::Direction;

constexpr Direction kDirections[] = {Direction::ToServer, Direction::ToProgram};
constexpr size_t kDescriptorCount = 6;  // the header's count of descriptors: bytes 6 and 7

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const Direction from = kDirections[data[0] % 2];
  size_t descriptors = data[1] % 3;
  std::span<const uint8_t> bytes(data + 2, size - 2);
  while (!bytes.empty()) {
    platform::session::Frame frame;
    size_t consumed = 0;
    if (platform::session::decodeFrame(bytes, from, descriptors, &frame, &consumed) != DecodeResult::Complete)
      break;
    if (consumed < platform::session::kHeaderSize || consumed > bytes.size())
      fuzz::fail("a frame of an impossible size");
    std::vector<uint8_t> encoded;
    if (!platform::session::encodeFrame(frame, &encoded)) fuzz::fail("an accepted frame does not encode");
    if (encoded.size() != consumed || std::memcmp(encoded.data(), bytes.data(), kDescriptorCount) != 0 ||
        std::memcmp(encoded.data() + kDescriptorCount + 2, bytes.data() + kDescriptorCount + 2,
                    consumed - kDescriptorCount - 2) != 0)
      fuzz::fail("an accepted frame encodes to other bytes");
    const size_t used = bytes[kDescriptorCount] | (bytes[kDescriptorCount + 1] << 8);
    descriptors -= used <= descriptors ? used : descriptors;
    bytes = bytes.subspan(consumed);
  }
  return 0;
}
