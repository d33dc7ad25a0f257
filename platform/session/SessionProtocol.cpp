/*
 * Turns frames into bytes and back, driven by one table of frame kinds. buildSpecs lists each
 * kind's direction, fields and text limits; encodeFrame and decodeFrame both look the kind up with
 * findSpec and walk its fields in table order. The byte layout therefore follows from the table
 * alone, and both ends of a connection must have the same one.
 */
#include "platform/session/SessionProtocol.h"

#include <cstring>
#include <limits>

namespace platform::session {
namespace {

using enum Field;
// Named one by one because Text is in both Field and FieldType: a second using enum would make the
// plain name clash.
constexpr FieldType U16 = FieldType::U16;
constexpr FieldType U32 = FieldType::U32;
constexpr FieldType I32 = FieldType::I32;
constexpr FieldType I64 = FieldType::I64;

FieldSpec text(Field field, uint32_t maxLength) {
  return FieldSpec{field, FieldType::Text, maxLength};
}

// Names and captions as a window or atom has them; the dump of a program's windows is the
// largest text that travels.
constexpr uint32_t kNameLength = 255;
constexpr uint32_t kCaptionLength = 4096;
constexpr uint32_t kPathLength = 4096;
constexpr uint32_t kMessageText = 1u << 20;
// Both directions enforce these limits. A text's limit plus the frame's other fields must stay
// below kMaxFrameSize, or encodeFrame would refuse a text that its field allows.
constexpr uint32_t kDumpText = 4u << 20;

// The order of the fields here is their order in the bytes, so moving, adding or resizing one
// changes the format for both sides. The last value, where given, says that a descriptor travels
// with the frame.
std::vector<FrameSpec> buildSpecs() {
  const FieldSpec windowRect[] = {{Left, I32}, {Top, I32}, {Right, I32}, {Bottom, I32}};
  std::vector<FieldSpec> windowState{{Window, U32}, {Owner, U32},    {Peer, U32},     {Style, U32},
                                     {Flags, U32},  {MinWidth, I32}, {MinHeight, I32}};
  windowState.insert(windowState.end(), std::begin(windowRect), std::end(windowRect));
  windowState.push_back(text(Class, kNameLength));
  windowState.push_back(text(Caption, kCaptionLength));
  return {
      {FrameKind::Hello,
       "hello",
       Direction::ToServer,
       {{ProcessId, U32}, {Flags, U32}, {HandleFirst, U32}, {HandleCount, U32}, text(Program, kPathLength)}},
      {FrameKind::Welcome,
       "welcome",
       Direction::ToProgram,
       {{Peer, U32}, {HandleFirst, U32}, {HandleCount, U32}, {PreviousInstance, U32}}},
      {FrameKind::Request,
       "request",
       Direction::ToServer,
       {{Call, U32}, {Operation, U16}, {A, I64}, {B, I64}, text(Text, kPathLength)}},
      {FrameKind::Answer,
       "answer",
       Direction::ToProgram,
       {{Call, U32}, {Result, I64}, {A, I64}, text(Text, kPathLength)}},
      {FrameKind::ShareBlock, "share-block", Direction::ToServer, {{Call, U32}, {Size, U32}}, true},
      {FrameKind::BlockOpened,
       "block-opened",
       Direction::ToProgram,
       {{Call, U32}, {Handle, U32}, {Size, U32}},
       true},
      {FrameKind::WindowState, "window-state", Direction::Both, windowState},
      {FrameKind::WindowGone, "window-gone", Direction::Both, {{Window, U32}}},
      {FrameKind::Post,
       "post",
       Direction::Both,
       {{Target, U32}, {Message, U32}, {WParam, I64}, {LParam, I64}}},
      {FrameKind::Call,
       "call",
       Direction::Both,
       {{Call, U32},
        {Caller, U32},
        {Target, U32},
        {Operation, U16},
        {A, I64},
        {B, I64},
        {C, I64},
        {D, I64},
        {E, I64},
        {F, I64},
        text(Text, kMessageText)}},
      {FrameKind::Return,
       "return",
       Direction::Both,
       {{Call, U32}, {Caller, U32}, {Status, U16}, {Result, I64}, {A, I64}, text(Text, kDumpText)}},
      {FrameKind::Focus, "focus", Direction::ToServer, {{Active, U32}, {Focus, U32}}},
      {FrameKind::SessionState,
       "session-state",
       Direction::ToProgram,
       {{Active, U32}, {Focus, U32}, {Peer, U32}, {Call, U32}}},
      {FrameKind::BlockFreed, "block-freed", Direction::ToProgram, {{Handle, U32}}},
      {FrameKind::Clock, "clock", Direction::Both, {{A, U32}}},
      {FrameKind::OpenChannel, "open-channel", Direction::ToServer, {{Peer, U32}}},
      {FrameKind::ChannelEnd, "channel-end", Direction::ToProgram, {{Peer, U32}}, true},
  };
}

size_t widthOf(FieldType type) {
  switch (type) {
    case FieldType::U16:
      return 2;
    case FieldType::U32:
    case FieldType::I32:
      return 4;
    case FieldType::I64:
      return 8;
    case FieldType::Text:
      return 4;  // its length; the bytes follow
  }
  return 0;
}

// Keeps put from silently cutting a number: 70000 in a U16 field would otherwise arrive as 4464.
// An I64 takes every value, and encodeFrame handles texts before it gets here.
bool fits(FieldType type, int64_t value) {
  switch (type) {
    case FieldType::U16:
      return value >= 0 && value <= 0xFFFF;
    case FieldType::U32:
      return value >= 0 && value <= 0xFFFFFFFFll;
    case FieldType::I32:
      return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
    default:
      return true;
  }
}

// Lowest byte first, whatever the machine's own order: 0x0102 with width 2 becomes 02 01.
void put(std::vector<uint8_t>* out, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The reverse of put. It checks no bounds, so the caller must know that width bytes are there.
// Each byte is widened before the shift, because shifting an int by 32 or more is undefined.
uint64_t get(const uint8_t* at, size_t width) {
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= static_cast<uint64_t>(at[i]) << (8 * i);
  return value;
}

// An I32 has to pass through 32 bits to get its sign back: raw 0xFFFFFFFF becomes -1, not
// 4294967295. A U32 keeps its value, since it fits in an int64_t.
int64_t signedValue(FieldType type, uint64_t raw) {
  switch (type) {
    case FieldType::I32:
      return static_cast<int32_t>(static_cast<uint32_t>(raw));
    case FieldType::I64:
      return static_cast<int64_t>(raw);
    default:
      return static_cast<int64_t>(raw);
  }
}

DecodeResult malformed(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return DecodeResult::Malformed;
}

}  // namespace

const std::vector<FrameSpec>& frameSpecs() {
  // Built at the first call and not changed afterwards, so the pointers that findSpec returns into
  // it stay valid.
  static const std::vector<FrameSpec> specs = buildSpecs();
  return specs;
}

const FrameSpec* findSpec(FrameKind kind) {
  for (const FrameSpec& spec : frameSpecs())
    if (spec.kind == kind) return &spec;
  // Reached for numbers that are no kind, such as End or whatever a peer sent; callers must test
  // for null.
  return nullptr;
}

const char* frameName(FrameKind kind) {
  const FrameSpec* spec = findSpec(kind);
  return spec ? spec->name : "unknown";
}

bool encodeFrame(const Frame& frame, std::vector<uint8_t>* bytes) {
  const FrameSpec* spec = findSpec(frame.kind());
  // A descriptor must be present exactly when the kind carries one; a surplus one is refused just
  // like a missing one.
  if (!spec || (frame.descriptor() >= 0) != spec->carriesDescriptor) return false;
  std::vector<uint8_t> out;
  // Room for the header, which is written last because the size is known only after the fields.
  // Building in out leaves *bytes untouched when a later field is refused.
  out.resize(kHeaderSize);
  for (const FieldSpec& field : spec->fields) {
    if (field.type == FieldType::Text) {
      const std::string& value = frame.text(field.field);
      if (value.size() > field.maxLength) return false;
      put(&out, value.size(), 4);
      out.insert(out.end(), value.begin(), value.end());
      continue;
    }
    int64_t value = frame.number(field.field);
    if (!fits(field.type, value)) return false;
    // A negative number becomes its two's complement, of which put writes the low bytes: -1 as an
    // I32 is FF FF FF FF.
    put(&out, static_cast<uint64_t>(value), widthOf(field.type));
  }
  if (out.size() > kMaxFrameSize) return false;
  uint32_t size = static_cast<uint32_t>(out.size());
  uint16_t kind = static_cast<uint16_t>(frame.kind());
  uint16_t descriptors = spec->carriesDescriptor ? 1 : 0;
  // The size includes the header. A ChannelEnd has one U32, so it is 12 bytes long and starts 0C
  // 00 00 00, 11 00 (kind 17), 01 00 (one descriptor).
  for (size_t i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(size >> (8 * i));
  for (size_t i = 0; i < 2; ++i) out[4 + i] = static_cast<uint8_t>(kind >> (8 * i));
  for (size_t i = 0; i < 2; ++i) out[6 + i] = static_cast<uint8_t>(descriptors >> (8 * i));
  // Appended, so several frames can be gathered in one buffer.
  bytes->insert(bytes->end(), out.begin(), out.end());
  return true;
}

DecodeResult decodeFrame(std::span<const uint8_t> bytes, Direction from, size_t descriptors, Frame* frame,
                         size_t* consumed, std::string* why) {
  // The header is judged as soon as its 8 bytes are there, so a bad size, kind or direction is
  // refused without waiting for the rest.
  if (bytes.size() < kHeaderSize) return DecodeResult::NeedMore;
  const uint8_t* data = bytes.data();
  size_t size = static_cast<size_t>(get(data, 4));
  auto kind = static_cast<FrameKind>(get(data + 4, 2));
  size_t descriptorCount = static_cast<size_t>(get(data + 6, 2));
  if (size < kHeaderSize || size > kMaxFrameSize) return malformed(why, "frame size " + std::to_string(size));
  const FrameSpec* spec = findSpec(kind);
  if (!spec) return malformed(why, "unknown frame kind " + std::to_string(static_cast<unsigned>(kind)));
  // Directions are bits: Both (3) & ToServer (1) is 1 and passes, while ToProgram (2) & ToServer
  // (1) is 0 and is refused.
  if ((static_cast<uint8_t>(spec->direction) & static_cast<uint8_t>(from)) == 0)
    return malformed(why, std::string(spec->name) + " frame from the wrong side");
  if (descriptorCount != (spec->carriesDescriptor ? 1u : 0u))
    return malformed(
        why, std::string(spec->name) + " frame with " + std::to_string(descriptorCount) + " descriptors");
  // By now size is at most kMaxFrameSize, which limits how much a caller has to collect before the
  // frame is complete.
  if (bytes.size() < size) return DecodeResult::NeedMore;
  // Descriptors arrive with the frame's first byte, so the whole frame has them by now.
  if (descriptorCount > descriptors)
    return malformed(why, std::string(spec->name) + " frame without its descriptor");

  // Filled apart from the caller's frame, so *frame and *consumed change only when the answer is
  // Complete.
  Frame decoded(kind);
  size_t at = kHeaderSize;
  for (const FieldSpec& field : spec->fields) {
    size_t width = widthOf(field.type);
    // The subtraction cannot wrap: at starts at 8, size is at least 8, and at grows only by
    // amounts checked against what remains. The limit is this frame's size, not the buffer's,
    // which may already hold the next frame.
    if (size - at < width) return malformed(why, std::string(spec->name) + " frame too short");
    uint64_t raw = get(data + at, width);
    at += width;
    if (field.type == FieldType::Text) {
      // raw comes from the peer, so it is compared with the field's limit and the bytes left
      // before anything is copied. With 10 bytes left, a length of 11 is malformed, not a reason
      // to wait.
      if (raw > field.maxLength || raw > size - at)
        return malformed(why, std::string(spec->name) + " frame with a text of " + std::to_string(raw));
      decoded.setText(field.field,
                      std::string(reinterpret_cast<const char*>(data + at), static_cast<size_t>(raw)));
      at += static_cast<size_t>(raw);
      continue;
    }
    decoded.set(field.field, signedValue(field.type, raw));
  }
  // The fields must use up the frame exactly; a peer with a longer field list is refused here and
  // not half understood.
  if (at != size) return malformed(why, std::string(spec->name) + " frame with trailing bytes");
  *frame = std::move(decoded);
  *consumed = size;
  return DecodeResult::Complete;
}

}  // namespace platform::session
