// The global memory blocks of this process, by handle: what GlobalAlloc and its kin hand out.
// It lives in the process for now; a session server can later share the GMEM_DDESHARE blocks.
// It is not a general allocator: blocks never move while locked and are never discarded.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "windows.h"

namespace platform {

class GlobalMemory {
 public:
  static GlobalMemory& instance();

  // 0 when the size is beyond what the platform hands out (kLargestBlock) or memory is short.
  HGLOBAL allocate(UINT flags, DWORD bytes);
  // The same handle; 0 (the block unchanged) when it cannot grow: locked blocks stay put.
  HGLOBAL reallocate(HGLOBAL memory, DWORD bytes, UINT flags);
  void* lock(HGLOBAL memory);
  // True while the block stays locked after this unlock.
  bool unlock(HGLOBAL memory);
  bool release(HGLOBAL memory);
  DWORD size(HGLOBAL memory);
  // The lock count in the low byte and GMEM_DDESHARE; GMEM_INVALID_HANDLE for an unknown handle.
  UINT flags(HGLOBAL memory);
  // Frees every block (tests start from a clean state).
  void clear();

  static constexpr DWORD kLargestBlock = 256u * 1024u * 1024u;

 private:
  struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    DWORD size = 0;
    DWORD capacity = 0;
    UINT flags = 0;
    int locks = 0;
  };
  Block* find(HGLOBAL memory);

  std::mutex mutex_;
  std::map<HGLOBAL, Block> blocks_;
};

}  // namespace platform
