// The installer's one static work buffer: it holds the start-up line, each block of a file copy
// and formatted message texts, one use at a time. Nothing else of the installer allocates for
// these.
#pragma once

#include <cstddef>

constexpr size_t workBufferSize = 15361;
// What one block of a file copy may fill; the rest is the terminating zero of a text use.
constexpr size_t copyBlockSize = workBufferSize - 1;

extern char workBuffer[workBufferSize];
