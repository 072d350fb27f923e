// The memory a program keeps: after KeepProcessMemory a large block freed
// and asked for again is the same memory (no page faults), and new heap
// memory is taken in large pages where the system offers them.
#include "core/kept_memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace kv {
namespace {

#if defined(KORVANE_SANITIZED)
constexpr bool kOwnAllocator = true;  // the sanitizer's allocator takes no advice
#else
constexpr bool kOwnAllocator = false;
#endif

long MinorFaults() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Faults taken while `size` bytes at `p` are written.
long FaultsToFill(char* p, size_t size, char value) {
  const long before = MinorFaults();
  std::memset(p, value, size);
  return MinorFaults() - before;
}

bool SystemOffersLargePages() {
  std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string line;
  std::getline(f, line);
  return line.find("[always]") != std::string::npos || line.find("[madvise]") != std::string::npos;
}

TEST(KeptMemoryTest, ALargeBlockFreedIsTakenAgainWithoutFaults) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator";
  KeepProcessMemory();
  // Blocks of a level file's size, as a command builds and frees them, of
  // two sizes: the second run takes the memory of the first.
  for (const size_t size : {size_t{6} << 20, size_t{24} << 20}) {
    char* first = static_cast<char*>(std::malloc(size));
    ASSERT_NE(first, nullptr);
    FaultsToFill(first, size, 1);
    std::free(first);
    char* again = static_cast<char*>(std::malloc(size));
    ASSERT_NE(again, nullptr);
    EXPECT_LT(FaultsToFill(again, size, 2), 16) << size;
    std::free(again);
  }
}

TEST(KeptMemoryTest, NewHeapMemoryComesInLargePages) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator";
  const KeptHeap heap = KeepProcessMemory();
  EXPECT_EQ(KeepProcessMemory().largePagesFrom, heap.largePagesFrom);  // once only
  if (!SystemOffersLargePages()) GTEST_SKIP() << "no transparent huge pages here";
  ASSERT_NE(heap.largePagesFrom, 0u);
  EXPECT_GE(heap.largePageBytes, size_t{512} << 20);
  // 64 MiB of small blocks, as a table of records: a fault for every 2 MiB
  // (and the few pages before the first large page), not for every 4 KiB
  // (16,384).
  constexpr size_t kBlocks = 64 * 1024;
  char** blocks = static_cast<char**>(std::calloc(kBlocks, sizeof(char*)));
  ASSERT_NE(blocks, nullptr);
  const long before = MinorFaults();
  for (size_t i = 0; i < kBlocks; ++i) {
    blocks[i] = static_cast<char*>(std::malloc(1000));
    std::memset(blocks[i], 1, 1000);
  }
  EXPECT_LT(MinorFaults() - before, 1000);
  for (size_t i = 0; i < kBlocks; ++i) std::free(blocks[i]);
  std::free(blocks);
}

}  // namespace
}  // namespace kv
