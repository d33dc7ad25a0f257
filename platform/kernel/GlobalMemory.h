// The global memory blocks of this process, by handle: what GlobalAlloc and its kin hand out.
// GMEM_DDESHARE blocks are memory files mapped into the process, with 16-bit handles (they
// travel in half of a DDE message's parameter) registered with a SharedBlockRegistry: the
// process's own, or within a session the session's, where another program opens the same
// memory by the handle. It is not a general allocator: blocks never move while locked and are
// never discarded.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "windows.h"

namespace platform {

// Who knows the shared blocks by handle.
class SharedBlockRegistry {
 public:
  virtual ~SharedBlockRegistry() = default;
  // A handle in 0x1000..0xFFFE for the memory file, 0 when none is free.
  virtual HGLOBAL add(int descriptor, DWORD size) = 0;
  // A descriptor of the block's memory file that the caller then owns; -1 when unknown.
  virtual int open(HGLOBAL handle) = 0;
  // True for the one release that frees the block; false when it is unknown or freed before.
  virtual bool release(HGLOBAL handle) = 0;
};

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
  // Another program freed a shared block: its mapping here goes once nothing here holds it locked.
  void forgetShared(HGLOBAL memory);
  // Frees every block (tests start from a clean state).
  void clear();

  // Null puts the process's own registry back. Blocks made before stay as they are.
  void installRegistry(SharedBlockRegistry* registry);

  static constexpr DWORD kLargestBlock = 256u * 1024u * 1024u;

 private:
  struct Block {
    unsigned char* bytes = nullptr;
    std::unique_ptr<unsigned char[]> owned;  // private blocks
    int descriptor = -1;                     // shared blocks: the memory file
    size_t mapped = 0;                       // shared blocks: the length of the mapping
    DWORD size = 0;
    DWORD capacity = 0;
    UINT flags = 0;
    int locks = 0;
    bool freedElsewhere = false;
  };
  Block* find(HGLOBAL memory);
  Block* openShared(HGLOBAL memory);
  bool mapShared(Block& block, size_t length);
  void unmap(Block& block);
  SharedBlockRegistry& registry();

  std::recursive_mutex mutex_;
  std::map<HGLOBAL, Block> blocks_;
  SharedBlockRegistry* registry_ = nullptr;
};

}  // namespace platform
