#pragma once
// The rows of the sheets an all-levels recalculation is about to calculate,
// gathered by a kept worker (spread_work.h) a few sheets ahead of the walk,
// each sheet's rows into one run of memory.
//
// The records of a breakdown sheet lie anywhere in its level file, so the
// walk's copy of a sheet into its rows waits on the memory for each record
// in turn; copied from one run it streams. The worker reads only what the
// walk does not write before it comes to the sheet: not a chain's last
// record (the walk puts the closing record) and not a row with a breakdown
// (the breakdown's carry is put into it first). A sheet the worker has not
// begun when the walk comes to it is the walk's own: the walk gathers it as
// before, and the worker leaves it.
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "core/spread_work.h"

namespace kv {

// A sheet of the walk's order.
struct SheetToGather {
  const char* image = nullptr;                // the bytes of its level file
  const std::vector<int>* chain = nullptr;    // its record numbers, the last one ending it
  const std::vector<int>* children = nullptr; // the breakdown link of each, or null: no breakdown is walked
};

class SheetsGatheredAhead {
 public:
  // `order`: the sheets as the walk will come to them; each record
  // `recordLength` bytes, of which the first `rowBytes` are gathered. The
  // worker begins at once when one is free; the images must stay where they
  // are, and the gathered records as they are, until `Stop`.
  SheetsGatheredAhead(std::vector<SheetToGather> order, size_t recordLength, size_t rowBytes, char* room,
                      size_t roomBytes);
  ~SheetsGatheredAhead();
  SheetsGatheredAhead(const SheetsGatheredAhead&) = delete;
  SheetsGatheredAhead& operator=(const SheetsGatheredAhead&) = delete;

  // The memory the gathering needs for `order` (the caller keeps it).
  static size_t RoomFor(const std::vector<SheetToGather>& order, size_t rowBytes);
  // Whether row i (0-based) of a sheet of `records` records whose breakdown
  // links are `children` is one the worker gathers.
  static bool Gathers(const std::vector<int>* children, size_t records, size_t i);
  // The same for row i of sheet `s` of the order.
  bool Gathers(size_t s, size_t i) const { return Gathers(order_[s].children, order_[s].chain->size(), i); }

  // The walk comes to sheet `s` of the order, whose chain is `chain`: its
  // gathered rows, row i at `rowBytes` * i; null when the walk is to gather
  // the sheet itself (not gathered in time, or the walk left the order: the
  // gathering then stops). The walk tells `Done(s)` when it no longer reads
  // what it was given.
  const char* Take(size_t s, const std::vector<int>* chain);
  void Done(size_t s);

  // The worker stops, and is waited for; before anything the worker reads
  // moves or is written.
  void Stop();

 private:
  static void Work(void* self);
  void Gather();

  enum : unsigned char { kFree, kFilling, kReady, kWalks };
  static constexpr size_t kAhead = 4;  // sheets gathered and not yet taken at most

  const std::vector<SheetToGather> order_;
  const size_t len_;
  const size_t rowBytes_;
  size_t slotBytes_ = 0;
  char* room_;
  std::unique_ptr<std::atomic<unsigned char>[]> state_;
  std::atomic<size_t> taken_{0};  // sheets before it are done with
  std::atomic<bool> stop_{false};
  bool stopped_ = false;
  std::unique_ptr<SideWork> worker_;
};

}  // namespace kv
