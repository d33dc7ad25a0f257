// The frame table, its encoder and its decoder: every kind survives the trip with its widest
// values, and each way a frame can be wrong is refused before any field is used.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/session/SessionProtocol.h"

namespace platform::session {
namespace {

// A frame of kind with every field at the top of its range.
Frame widest(const FrameSpec& spec) {
  Frame frame(spec.kind);
  for (const FieldSpec& field : spec.fields) {
    switch (field.type) {
      case FieldType::U16:
        frame.set(field.field, 0xFFFF);
        break;
      case FieldType::U32:
        frame.set(field.field, 0xFFFFFFFFll);
        break;
      case FieldType::I32:
        // The signed types take their lowest value, so the sign bit has to survive as well. It is
        // written as a subtraction because 2147483648 does not fit an int.
        frame.set(field.field, -2147483647 - 1);
        break;
      case FieldType::I64:
        frame.set(field.field, INT64_MIN);
        break;
      case FieldType::Text:
        // At most 300 characters, or the field's own limit where that is smaller; 300 is more than
        // one byte can count, so a longer length gets exercised too.
        frame.setText(field.field, std::string(std::min<uint32_t>(field.maxLength, 300), 'x'));
        break;
    }
  }
  if (spec.carriesDescriptor) frame.setDescriptor(0);
  return frame;
}

// The direction to decode a kind under: any kind not marked ToProgram is treated as sent by a
// program.
Direction sender(const FrameSpec& spec) {
  return spec.direction == Direction::ToProgram ? Direction::ToProgram : Direction::ToServer;
}

TEST(SessionProtocol, EveryKindComesBackAsItWent) {
  for (const FrameSpec& spec : frameSpecs()) {
    SCOPED_TRACE(spec.name);
    Frame frame = widest(spec);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(encodeFrame(frame, &bytes));
    Frame decoded;
    size_t consumed = 0;
    // One descriptor is offered for every kind, so this also shows that a spare descriptor does
    // not make a frame malformed when the frame claims none.
    ASSERT_EQ(decodeFrame(bytes, sender(spec), 1, &decoded, &consumed), DecodeResult::Complete);
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(decoded.kind(), spec.kind);
    for (const FieldSpec& field : spec.fields) {
      if (field.type == FieldType::Text)
        EXPECT_EQ(decoded.text(field.field), frame.text(field.field));
      else
        EXPECT_EQ(decoded.number(field.field), frame.number(field.field));
    }
    // Every shorter prefix is the start of that frame.
    for (size_t length = 0; length < bytes.size(); ++length)
      ASSERT_EQ(decodeFrame(std::span(bytes.data(), length), sender(spec), 1, &decoded, &consumed),
                DecodeResult::NeedMore)
          << length;
  }
}

// Covers one above the largest 32-bit value, a negative number, an overlong text and an absent
// descriptor. All four calls share one buffer, so the final check shows that a refused frame
// leaves no partial bytes behind.
TEST(SessionProtocol, NumbersThatDoNotFitTheirFieldAreNotSent) {
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(encodeFrame(Frame(FrameKind::WindowGone).set(Field::Window, 0x100000000ll), &bytes));
  EXPECT_FALSE(encodeFrame(Frame(FrameKind::WindowGone).set(Field::Window, -1), &bytes));
  EXPECT_FALSE(encodeFrame(Frame(FrameKind::Request).setText(Field::Text, std::string(5000, 'a')), &bytes));
  EXPECT_FALSE(encodeFrame(Frame(FrameKind::ShareBlock), &bytes));  // its descriptor is missing
  EXPECT_TRUE(bytes.empty());
}

// Overwrites four bytes in place, lowest byte first: 0x123456 becomes 56 34 12 00. The buffer must
// already reach at + 4.
void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> encoded(const Frame& frame) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(encodeFrame(frame, &bytes));
  return bytes;
}

// Each case spoils one thing in a frame that encoded correctly, so the refusal can be put down to
// that change. The edits rely on the header layout: size in bytes 0 to 3, kind in 4 and 5,
// descriptor count at 6, fields from 8.
TEST(SessionProtocol, MalformedFramesAreRefused) {
  const std::vector<uint8_t> gone = encoded(Frame(FrameKind::WindowGone).set(Field::Window, 0x123456));
  const std::vector<uint8_t> request =
      encoded(Frame(FrameKind::Request).set(Field::Operation, 2).setText(Field::Text, "PROGMAN"));
  const std::vector<uint8_t> share = encoded(Frame(FrameKind::ShareBlock).setDescriptor(0));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    Direction from;
    size_t descriptors;
  };
  std::vector<Case> cases;
  // Takes the bytes by value, so every case edits its own copy and the valid frame stays intact
  // for the next.
  auto with = [](std::vector<uint8_t> bytes, auto change) {
    change(bytes);
    return bytes;
  };
  cases.push_back(
      {"a size below the header", with(gone, [](auto& b) { putU32(b, 0, 4); }), Direction::ToServer, 0});
  // This has to be refused at once: answering NeedMore would leave the receiver waiting for bytes
  // that never come.
  cases.push_back({"a size beyond the largest frame", with(gone, [](auto& b) { putU32(b, 0, 0x7FFFFFFF); }),
                   Direction::ToServer, 0});
  cases.push_back({"an unknown kind", with(gone, [](auto& b) { b[4] = 0xEE; }), Direction::ToServer, 0});
  cases.push_back({"kind zero",
                   with(gone,
                        [](auto& b) {
                          b[4] = 0;
                          b[5] = 0;
                        }),
                   Direction::ToServer, 0});
  cases.push_back(
      {"a server's frame from a program", encoded(Frame(FrameKind::Welcome)), Direction::ToServer, 0});
  cases.push_back({"a program's frame from the server", request, Direction::ToProgram, 0});
  // One descriptor is supplied to match the claim, so the refusal comes from the kind not allowing
  // any, not from one being absent.
  cases.push_back({"descriptors claimed by a frame without any", with(gone, [](auto& b) { b[6] = 1; }),
                   Direction::ToServer, 1});
  cases.push_back({"a frame that should carry a descriptor but has none", share, Direction::ToServer, 0});
  cases.push_back({"a frame longer than its fields",
                   with(gone,
                        [](auto& b) {
                          b.push_back(0);
                          // The size is brought into line with the extra byte; otherwise that byte
                          // would simply count as the start of a following frame.
                          putU32(b, 0, static_cast<uint32_t>(b.size()));
                        }),
                   Direction::ToServer, 0});
  cases.push_back({"a frame shorter than its fields",
                   with(gone,
                        [](auto& b) {
                          b.pop_back();
                          // Without the smaller size the frame would look incomplete and give
                          // NeedMore instead of Malformed.
                          putU32(b, 0, static_cast<uint32_t>(b.size()));
                        }),
                   Direction::ToServer, 0});
  // The text's length sits after Call (4), Operation (2), A (8) and B (8).
  cases.push_back({"a text longer than its field allows",
                   with(request, [](auto& b) { putU32(b, 8 + 22, 5000); }), Direction::ToServer, 0});
  // The length sits at byte 8 + 22 = 30. It now claims 100 bytes where the seven of "PROGMAN" were
  // written, while the frame's size stays the same.
  cases.push_back({"a text running past the frame", with(request, [](auto& b) { putU32(b, 8 + 22, 100); }),
                   Direction::ToServer, 0});
  for (const Case& c : cases) {
    Frame frame;
    size_t consumed = 0;
    std::string why;
    EXPECT_EQ(decodeFrame(c.bytes, c.from, c.descriptors, &frame, &consumed, &why), DecodeResult::Malformed)
        << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

TEST(SessionProtocol, TwoFramesInARowDecodeOneAfterTheOther) {
  std::vector<uint8_t> bytes =
      encoded(Frame(FrameKind::Post).set(Field::Target, 0xFFFF).set(Field::Message, 0x3E0));
  std::vector<uint8_t> second = encoded(Frame(FrameKind::WindowGone).set(Field::Window, 77));
  bytes.insert(bytes.end(), second.begin(), second.end());
  Frame frame;
  size_t consumed = 0;
  ASSERT_EQ(decodeFrame(bytes, Direction::ToServer, 0, &frame, &consumed), DecodeResult::Complete);
  EXPECT_EQ(frame.kind(), FrameKind::Post);
  EXPECT_EQ(frame.number(Field::Message), 0x3E0);
  // The first frame's consumed count is where the second begins. The span is built before the call
  // overwrites consumed, so using it for both is sound.
  ASSERT_EQ(decodeFrame(std::span(bytes).subspan(consumed), Direction::ToServer, 0, &frame, &consumed),
            DecodeResult::Complete);
  EXPECT_EQ(frame.kind(), FrameKind::WindowGone);
  EXPECT_EQ(frame.number(Field::Window), 77);
}

}  // namespace
}  // namespace platform::session
