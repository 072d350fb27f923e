#pragma once
// The memory a program keeps from one command to the next.
//
// Memory new to a process costs a page fault for every page of it the first
// time it is touched; on some machines (virtual machines above all) a fault
// costs tens of microseconds, far more than the work done with the page. So
// the commands that read level files read them, never map them (reading a
// mapped file costs a fault for every few pages of it at every command),
// into buffers their readers keep (record_pieces.h, level_pieces.h, the
// kept level files of the recalculation), and the allocator is told once at
// start-up to keep what is freed: the tables a command builds take, at its
// next run, the memory its last run built them in.
#include <cstddef>
#include <vector>

namespace kv {

// What KeepProcessMemory made of the heap: the bytes of it asked for in
// large pages, from `largePagesFrom` on (0 when the system refused).
struct KeptHeap {
  std::size_t largePagesFrom = 0;
  std::size_t largePageBytes = 0;
};

// Called once at the start of a program (main), before it allocates much:
// - blocks up to 32 MiB (the most the C library allows) come from the heap,
//   not from a mapping of their own that is handed back at every free;
// - the heap is never given back to the system;
// - every thread allocates from it (no heap of a thread's own);
// - the heap's next gigabyte (address space only: memory is taken as it is
//   touched) is asked for in pages of 2 MiB where the system offers them
//   (transparent huge pages "madvise" or "always"): memory touched for the
//   first time then costs one fault for 2 MiB, not one for every 4 KiB.
// Later calls do nothing and give what the first one made.
KeptHeap KeepProcessMemory();

// The buffer of one kind of reader (`Kind`, any type naming it), kept by
// each thread from one reading to the next and grown when a reading needs
// more; a reading begun while the thread's buffer is in use (from inside
// another) gets one of its own.
template <typename Kind>
class KeptBuffer {
 public:
  explicit KeptBuffer(std::size_t size) {
    static thread_local std::vector<char> kept;
    static thread_local bool busy = false;
    if (busy) {
      buffer_ = &own_;
    } else {
      busy = true;
      busy_ = &busy;
      buffer_ = &kept;
    }
    if (buffer_->size() < size) buffer_->resize(size);
  }
  ~KeptBuffer() {
    if (busy_) *busy_ = false;
  }
  KeptBuffer(const KeptBuffer&) = delete;
  KeptBuffer& operator=(const KeptBuffer&) = delete;

  char* data() { return buffer_->data(); }
  std::size_t size() const { return buffer_->size(); }

 private:
  std::vector<char> own_;
  std::vector<char>* buffer_ = nullptr;
  bool* busy_ = nullptr;
};

}  // namespace kv
