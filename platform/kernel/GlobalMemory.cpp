// Global memory. Supported: GMEM_FIXED, GMEM_MOVEABLE, GMEM_ZEROINIT, GMEM_DDESHARE (shared with
// the other programs of the session by handle). Not done: discardable blocks, GMEM_MODIFY, and
// moving a locked block to grow it.
#include "platform/kernel/GlobalMemory.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <set>

#include "platform/kernel/Handles.h"

namespace platform {
namespace {

// The range in which find() asks an installed registry about a handle it does not know. 0xFFFF
// stays out, being the broadcast window.
constexpr HGLOBAL kFirstShared = 0x1000;
constexpr HGLOBAL kLastShared = 0xFFFE;

// The process's own registry: handles in the 16-bit range, never the same twice in a row.
class ProcessBlockRegistry : public SharedBlockRegistry {
 public:
  // Walks on from the last number given, wrapping from 0xFFFE to 0x1000, so a released handle
  // comes round again only after the rest of the range. The loop tries each of the 61439 numbers
  // once and gives 0 when all are taken.
  HGLOBAL add(int descriptor, DWORD size) override {
    for (HGLOBAL tried = 0; tried <= kLastShared - kFirstShared; ++tried) {
      HGLOBAL candidate = next_;
      next_ = next_ == kLastShared ? kFirstShared : next_ + 1;
      if (used_.insert(candidate).second) return candidate;
    }
    return 0;
  }
  int open(HGLOBAL handle) override { return -1; }  // every block of the process is known already
  bool release(HGLOBAL handle) override { return used_.erase(handle) == 1; }

 private:
  std::set<HGLOBAL> used_;
  HGLOBAL next_ = kFirstShared;
};

ProcessBlockRegistry& processRegistry() {
  static ProcessBlockRegistry registry;
  return registry;
}

// Rounds up to whole pages: with 4096-byte pages, 4097 becomes 8192. Zero gives one page, since
// mmap refuses an empty mapping.
size_t pageRounded(size_t bytes) {
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return bytes == 0 ? page : (bytes + page - 1) / page * page;
}

}  // namespace

GlobalMemory& GlobalMemory::instance() {
  static GlobalMemory memory;
  return memory;
}

SharedBlockRegistry& GlobalMemory::registry() {
  return registry_ ? *registry_ : processRegistry();
}

void GlobalMemory::installRegistry(SharedBlockRegistry* registry) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  registry_ = registry;
}

// The new mapping is made before the old one goes, so a failure leaves the block usable as it was.
// On success block.bytes usually changes, so callers must make sure that nobody holds a pointer
// into a locked block.
bool GlobalMemory::mapShared(Block& block, size_t length) {
  void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, block.descriptor, 0);
  if (mapping == MAP_FAILED) return false;
  if (block.bytes) munmap(block.bytes, block.mapped);
  block.bytes = static_cast<unsigned char*>(mapping);
  block.mapped = length;
  return true;
}

// Does nothing for private blocks, whose memory belongs to owned. Resetting the descriptor makes a
// second call harmless.
void GlobalMemory::unmap(Block& block) {
  if (block.descriptor < 0) return;
  if (block.bytes) munmap(block.bytes, block.mapped);
  close(block.descriptor);
  block.bytes = nullptr;
  block.descriptor = -1;
}

// Callers hold mutex_. The pointer returned is good only until the block is erased from blocks_.
GlobalMemory::Block* GlobalMemory::find(HGLOBAL memory) {
  auto found = blocks_.find(memory);
  if (found != blocks_.end()) {
    Block& block = found->second;
    // Another program may have grown a shared block since we mapped it.
    struct stat info {};
    // A locked block is left alone, as mapping it anew would move memory the program is using; it
    // catches up on the first lookup after its last unlock.
    if (block.descriptor >= 0 && block.locks == 0 && fstat(block.descriptor, &info) == 0 &&
        static_cast<size_t>(info.st_size) > block.mapped) {
      if (mapShared(block, static_cast<size_t>(info.st_size)))
        block.capacity = block.size = static_cast<DWORD>(info.st_size);
    }
    return &block;
  }
  if (memory >= kFirstShared && memory <= kLastShared && registry_) return openShared(memory);
  return nullptr;
}

// A block another program shared: mapped here on first use.
GlobalMemory::Block* GlobalMemory::openShared(HGLOBAL memory) {
  // The descriptor is ours from here on: each failure below closes it, and success leaves it to
  // the block.
  int descriptor = registry().open(memory);
  if (descriptor < 0) return nullptr;
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || info.st_size <= 0 ||
      info.st_size > static_cast<off_t>(kLargestBlock) + 4096) {
    close(descriptor);
    return nullptr;
  }
  Block block;
  block.descriptor = descriptor;
  block.flags = GMEM_MOVEABLE | GMEM_DDESHARE;
  // Only the file's length is known here, so a block allocated with 100 bytes shows as a whole
  // page, say 4096, in a program that opens it by handle.
  block.capacity = static_cast<DWORD>(info.st_size);
  block.size = block.capacity;
  if (!mapShared(block, static_cast<size_t>(info.st_size))) {
    close(descriptor);
    return nullptr;
  }
  return &blocks_.emplace(memory, std::move(block)).first->second;
}

HGLOBAL GlobalMemory::allocate(UINT flags, DWORD bytes) {
  if (bytes > kLargestBlock) return 0;
  Block block;
  // A block of zero bytes still gets one byte of memory, so that locking it yields a real pointer,
  // while its size is reported as 0.
  block.capacity = bytes == 0 ? 1 : bytes;
  block.size = bytes;
  block.flags = flags;
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (flags & GMEM_DDESHARE) {
    // A memory file reads as zeros: GMEM_ZEROINIT comes free.
    block.descriptor = memfd_create("sumora-global", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    size_t length = pageRounded(block.capacity);
    if (block.descriptor < 0 || ftruncate(block.descriptor, static_cast<off_t>(length)) != 0 ||
        !mapShared(block, length)) {
      unmap(block);
      if (block.descriptor >= 0) close(block.descriptor);
      return 0;
    }
    // The shared handles and this process's own may meet in the 16-bit range (a program that
    // joined its session late): a shared handle already taken here is given back.
    HGLOBAL handle = registry().add(block.descriptor, bytes);
    // The replacement is requested before the clashing handle is released; otherwise the registry
    // could offer the same number again. Gives up after 16 tries.
    for (int tries = 0; handle && blocks_.count(handle) && tries < 16; ++tries) {
      HGLOBAL taken = handle;
      handle = registry().add(block.descriptor, bytes);
      registry().release(taken);
    }
    if (!handle || blocks_.count(handle)) {
      unmap(block);
      return 0;
    }
    blocks_.emplace(handle, std::move(block));
    return handle;
  }
  block.owned.reset(new (std::nothrow) unsigned char[block.capacity]);
  if (!block.owned) return 0;
  block.bytes = block.owned.get();
  if (flags & GMEM_ZEROINIT) memset(block.bytes, 0, block.capacity);
  // Private handles may fall into the same range as shared ones already in blocks_, so numbers in
  // use are passed over.
  HGLOBAL handle = newHandle();
  while (blocks_.count(handle)) handle = newHandle();
  blocks_.emplace(handle, std::move(block));
  return handle;
}

HGLOBAL GlobalMemory::reallocate(HGLOBAL memory, DWORD bytes, UINT flags) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  Block* block = find(memory);
  if (!block || bytes > kLargestBlock) return 0;
  if (bytes > block->capacity) {
    // Growing may move the memory, which would leave the holder of a lock with a stale pointer.
    // Growth within the capacity is allowed even while locked.
    if (block->locks > 0) return 0;
    if (block->descriptor >= 0) {
      size_t length = pageRounded(bytes);
      // The file is touched only when the rounded length exceeds the mapping: with 4096-byte
      // pages, going from 100 to 3000 bytes just raises the capacity.
      if (length > block->mapped &&
          (ftruncate(block->descriptor, static_cast<off_t>(length)) != 0 || !mapShared(*block, length)))
        return 0;
      block->capacity = bytes;
    } else {
      std::unique_ptr<unsigned char[]> grown(new (std::nothrow) unsigned char[bytes]);
      if (!grown) return 0;
      memcpy(grown.get(), block->bytes, block->size);
      block->owned = std::move(grown);
      block->bytes = block->owned.get();
      block->capacity = bytes;
    }
  }
  // Clears from the old size, not the old capacity: a block cut from 100 to 40 bytes and grown to
  // 80 gets bytes 40 to 79 zeroed, although they held data before.
  if ((flags & GMEM_ZEROINIT) && bytes > block->size)
    memset(block->bytes + block->size, 0, bytes - block->size);
  // Shrinking keeps memory and capacity, so the block can grow back in place.
  block->size = bytes;
  return memory;
}

void* GlobalMemory::lock(HGLOBAL memory) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  Block* block = find(memory);
  // A block freed by another program takes no new locks; pointers already handed out last until
  // the final unlock.
  if (!block || block->freedElsewhere) return nullptr;
  // Only moveable blocks count locks, up to 255, as flags() reports the count in one byte.
  if ((block->flags & GMEM_MOVEABLE) && block->locks < 0xFF) ++block->locks;
  return block->bytes;
}

bool GlobalMemory::unlock(HGLOBAL memory) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  // Looks in blocks_ directly, since find() could open or remap a block, which an unlock has no
  // use for.
  auto found = blocks_.find(memory);
  if (found == blocks_.end() || found->second.locks == 0) return false;
  Block& block = found->second;
  bool stillLocked = --block.locks > 0;
  // Completes what forgetShared() put off while the block was locked.
  if (!stillLocked && block.freedElsewhere) {
    unmap(block);
    blocks_.erase(found);
  }
  return stillLocked;
}

bool GlobalMemory::release(HGLOBAL memory) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  // find() may open a shared block first, so a program can free one it has never locked.
  Block* block = find(memory);
  if (!block) return false;
  if (block->descriptor >= 0) {
    // Freed once in the whole session: a second free anywhere fails.
    bool freed = registry().release(memory);
    // The mapping here goes even when the registry says the block was freed before; only the
    // result differs.
    unmap(*block);
    blocks_.erase(memory);
    return freed;
  }
  return blocks_.erase(memory) == 1;
}

void GlobalMemory::forgetShared(HGLOBAL memory) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  auto found = blocks_.find(memory);
  if (found == blocks_.end() || found->second.descriptor < 0) return;
  if (found->second.locks > 0) {
    found->second.freedElsewhere = true;
    return;
  }
  unmap(found->second);
  blocks_.erase(found);
}

DWORD GlobalMemory::size(HGLOBAL memory) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  Block* block = find(memory);
  return block ? block->size : 0;
}

UINT GlobalMemory::flags(HGLOBAL memory) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  Block* block = find(memory);
  if (!block) return GMEM_INVALID_HANDLE;
  return static_cast<UINT>(block->locks & GMEM_LOCKCOUNT) | (block->flags & GMEM_DDESHARE);
}

void GlobalMemory::clear() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  // Shared blocks need their handle and mapping given up by hand; private memory goes with the
  // entries in blocks_.clear().
  for (auto& [handle, block] : blocks_)
    if (block.descriptor >= 0) {
      registry().release(handle);
      unmap(block);
    }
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

// FALSE means the last lock is gone, but also that the handle is unknown or was not locked.
BOOL GlobalUnlock(HGLOBAL memory) {
  return platform::GlobalMemory::instance().unlock(memory) ? TRUE : FALSE;
}

// Success is 0; on failure the caller gets its handle back.
HGLOBAL GlobalFree(HGLOBAL memory) {
  return platform::GlobalMemory::instance().release(memory) ? 0 : memory;
}

// 0 stands both for an unknown handle and for an empty block.
DWORD GlobalSize(HGLOBAL memory) {
  return platform::GlobalMemory::instance().size(memory);
}

UINT GlobalFlags(HGLOBAL memory) {
  return platform::GlobalMemory::instance().flags(memory);
}
