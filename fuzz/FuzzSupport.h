// What every fuzz target needs before its first input: a private root for the DOS drives (on a
// memory file system where there is one, as the targets write files for every input), the
// headless display, and a fresh copy of the process-wide state. Checks nothing itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Once, from LLVMFuzzerInitialize.
void prepare();
// The Linux path of a name below the root ("drive_c/WINDOWS/fuzz.ini").
std::string underRoot(const std::string& relative);
// Replaces a file below the root with bytes.
void writeFile(const std::string& relative, const uint8_t* data, size_t size);
std::string readFile(const std::string& relative);
// Stops the run with a message: a property of the target does not hold for this input.
[[noreturn]] void fail(const char* what);

}  // namespace fuzz
