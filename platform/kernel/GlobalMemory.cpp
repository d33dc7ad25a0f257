// Global memory. Supported: GMEM_FIXED, GMEM_MOVEABLE, GMEM_ZEROINIT, GMEM_DDESHARE (kept and
// reported; shared once a session server holds the blocks). Not done: discardable blocks,
// GMEM_MODIFY, and moving a locked block to grow it.
#include "platform/kernel/GlobalMemory.h"

#include <cstring>
#include <new>

#include "platform/kernel/Handles.h"

namespace platform {

GlobalMemory& GlobalMemory::instance() {
  static GlobalMemory memory;
  return memory;
}

GlobalMemory::Block* GlobalMemory::find(HGLOBAL memory) {
  auto found = blocks_.find(memory);
  return found == blocks_.end() ? nullptr : &found->second;
}

HGLOBAL GlobalMemory::allocate(UINT flags, DWORD bytes) {
  if (bytes > kLargestBlock) return 0;
  Block block;
  block.capacity = bytes == 0 ? 1 : bytes;
  block.bytes.reset(new (std::nothrow) unsigned char[block.capacity]);
  if (!block.bytes) return 0;
  if (flags & GMEM_ZEROINIT) memset(block.bytes.get(), 0, block.capacity);
  block.size = bytes;
  block.flags = flags;
  std::lock_guard<std::mutex> guard(mutex_);
  HGLOBAL handle = newHandle();
  blocks_.emplace(handle, std::move(block));
  return handle;
}

HGLOBAL GlobalMemory::reallocate(HGLOBAL memory, DWORD bytes, UINT flags) {
  std::lock_guard<std::mutex> guard(mutex_);
  Block* block = find(memory);
  if (!block || bytes > kLargestBlock) return 0;
  if (bytes > block->capacity) {
    if (block->locks > 0) return 0;
    std::unique_ptr<unsigned char[]> grown(new (std::nothrow) unsigned char[bytes]);
    if (!grown) return 0;
    memcpy(grown.get(), block->bytes.get(), block->size);
    block->bytes = std::move(grown);
    block->capacity = bytes;
  }
  if ((flags & GMEM_ZEROINIT) && bytes > block->size)
    memset(block->bytes.get() + block->size, 0, bytes - block->size);
  block->size = bytes;
  return memory;
}

void* GlobalMemory::lock(HGLOBAL memory) {
  std::lock_guard<std::mutex> guard(mutex_);
  Block* block = find(memory);
  if (!block) return nullptr;
  if ((block->flags & GMEM_MOVEABLE) && block->locks < 0xFF) ++block->locks;
  return block->bytes.get();
}

bool GlobalMemory::unlock(HGLOBAL memory) {
  std::lock_guard<std::mutex> guard(mutex_);
  Block* block = find(memory);
  if (!block || block->locks == 0) return false;
  return --block->locks > 0;
}

bool GlobalMemory::release(HGLOBAL memory) {
  std::lock_guard<std::mutex> guard(mutex_);
  return blocks_.erase(memory) == 1;
}

DWORD GlobalMemory::size(HGLOBAL memory) {
  std::lock_guard<std::mutex> guard(mutex_);
  Block* block = find(memory);
  return block ? block->size : 0;
}

UINT GlobalMemory::flags(HGLOBAL memory) {
  std::lock_guard<std::mutex> guard(mutex_);
  Block* block = find(memory);
  if (!block) return GMEM_INVALID_HANDLE;
  return static_cast<UINT>(block->locks & GMEM_LOCKCOUNT) | (block->flags & GMEM_DDESHARE);
}

void GlobalMemory::clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  blocks_.clear();
}

}  // namespace platform

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  return platform::GlobalMemory::instance().allocate(flags, bytes);
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, DWORD bytes, UINT flags) {
  return platform::GlobalMemory::instance().reallocate(memory, bytes, flags);
}

void* GlobalLock(HGLOBAL memory) {
  return platform::GlobalMemory::instance().lock(memory);
}

BOOL GlobalUnlock(HGLOBAL memory) {
  return platform::GlobalMemory::instance().unlock(memory) ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  return platform::GlobalMemory::instance().release(memory) ? 0 : memory;
}

DWORD GlobalSize(HGLOBAL memory) {
  return platform::GlobalMemory::instance().size(memory);
}

UINT GlobalFlags(HGLOBAL memory) {
  return platform::GlobalMemory::instance().flags(memory);
}
