// The tape file reader on any bytes: nothing it reads does harm, a file it accepts saves to bytes
// that read back to the same save, and a file already in the written form (version 2.1, as many
// entries as its count) saves to exactly its own bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "calculator/tape/Tape.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr size_t kHeaderSize = 13;
constexpr size_t kEntrySize = 16;
constexpr unsigned char kWrittenVersion[4] = {0x66, 0x66, 0x06, 0x40};

// Reads bytes as a tape file into a fresh tape; false when the reader refused them.
bool load(const std::string& bytes, Tape& tape) {
  if (bytes.empty()) return false;
  FILE* stream = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  if (!stream) fuzz::fail("fmemopen");
  std::vector<std::unique_ptr<TapeLine>> lines;
  const char* refusal = Tape::readTapeFile(stream, lines);
  std::fclose(stream);
  if (refusal) return false;
  for (auto& line : lines) tape.lines().append(line.release());
  return true;
}

std::string save(const Tape& tape) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  if (!stream) fuzz::fail("open_memstream");
  if (!tape.writeTapeFile(stream)) fuzz::fail("a tape that was read could not be written");
  std::fclose(stream);
  std::string bytes(buffer, size);
  std::free(buffer);
  return bytes;
}

bool inWrittenForm(const std::string& bytes) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data() + 7, kWrittenVersion, 4) != 0) return false;
  const auto count = static_cast<int16_t>(static_cast<uint16_t>(
      static_cast<unsigned char>(bytes[11]) | (static_cast<unsigned char>(bytes[12]) << 8)));
  return count >= 0 && bytes.size() == kHeaderSize + kEntrySize * static_cast<size_t>(count);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  Tape first;
  if (!load(input, first)) return 0;
  const std::string saved = save(first);
  if (inWrittenForm(input) && saved != input) fuzz::fail("a file in the written form saved to other bytes");
  Tape second;
  if (!load(saved, second)) fuzz::fail("a saved tape was refused");
  if (second.lines().count() != first.lines().count()) fuzz::fail("a saved tape read back another count");
  if (save(second) != saved) fuzz::fail("a saved tape saved again to other bytes");
  return 0;
}
