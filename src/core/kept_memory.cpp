#include "core/kept_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace kv {
namespace {

constexpr std::uintptr_t kHeapLargePage = std::uintptr_t{2} << 20;
// The most the C library takes as its threshold of blocks given a mapping
// of their own.
constexpr int kHeapMmapThreshold = 32 << 20;
// Address space the heap grows by at once, to be given large pages.
constexpr int kHeapRoom = 1 << 30;
// The C library's own number of blocks given mappings of their own.
constexpr int kHeapMmapMax = 65536;
// What the heap grows by past that room: few calls to the system.
constexpr int kHeapTopPad = 16 << 20;

KeptHeap Keep() {
  KeptHeap kept;
  ::mallopt(M_MMAP_THRESHOLD, kHeapMmapThreshold);
  ::mallopt(M_TRIM_THRESHOLD, -1);  // never trimmed
  // Every thread allocates from this one heap: the worker threads a command
  // spreads its work over (spread_work.h) would otherwise each be given a
  // heap of their own in small pages, faulted in anew.
  ::mallopt(M_ARENA_MAX, 1);
  // The heap grows by the pad and the block asked for when no free memory
  // can hold the block: a block larger than all of it, taken from the heap
  // whatever its size (no mapping of its own while it is asked for).
  const struct mallinfo2 info = ::mallinfo2();
  const std::size_t ask = info.fordblks + 4096;
  ::mallopt(M_MMAP_MAX, 0);
  ::mallopt(M_TOP_PAD, kHeapRoom);
  void* volatile block = std::malloc(ask);  // volatile: not left out as unused
  const auto from = reinterpret_cast<std::uintptr_t>(block);
  const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  std::free(block);
  ::mallopt(M_MMAP_MAX, kHeapMmapMax);
  const std::uintptr_t first = (from + kHeapLargePage - 1) / kHeapLargePage * kHeapLargePage;
  const std::uintptr_t last = end / kHeapLargePage * kHeapLargePage;
  // Only a heap that grew where the block lies (not one the system moved
  // into a mapping of its own) is advised.
  const bool grew = block != nullptr && end > from && end - from >= static_cast<std::uintptr_t>(kHeapRoom) &&
                    end - from <= static_cast<std::uintptr_t>(kHeapRoom) + ask + kHeapLargePage;
  if (grew && last > first && ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) == 0) {
    kept.largePagesFrom = first;
    kept.largePageBytes = last - first;
    // The heap's free end begins where the block began (its header 16 bytes
    // before it): the room up to the first large page is taken by a block
    // kept for good (address space only, never touched), so that the next
    // blocks come from large pages, not from the small pages before them.
    const std::size_t room = first - from + 16;  // a whole number of 16-byte units
    static void* beforeLargePages = nullptr;
    if (room > 64) {
      beforeLargePages = std::malloc(room - 8);
      if (reinterpret_cast<std::uintptr_t>(beforeLargePages) != from) {
        std::free(beforeLargePages);  // taken from elsewhere: of no use
        beforeLargePages = nullptr;
      }
    }
  }
  ::mallopt(M_TOP_PAD, kHeapTopPad);
  return kept;
}

}  // namespace

KeptHeap KeepProcessMemory() {
  static const KeptHeap kept = Keep();
  return kept;
}

}  // namespace kv
