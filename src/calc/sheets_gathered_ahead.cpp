#include "calc/sheets_gathered_ahead.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstring>

#include "core/stored_number.h"

namespace kv {

namespace {

// A wait for the other thread: a few pauses, then the processor given up,
// then short sleeps, so that a wait while the walk stands (a message shown)
// does not keep a processor busy.
void Pause(unsigned& spins) {
  ++spins;
  if (spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  } else if (spins < 4096) {  // some milliseconds: longer than the walk takes over a sheet
    ::sched_yield();
  } else {
    const timespec nap{0, 50'000};
    ::nanosleep(&nap, nullptr);
  }
}

}  // namespace

size_t SheetsGatheredAhead::RoomFor(const std::vector<SheetToGather>& order, size_t rowBytes) {
  size_t most = 0;
  for (const SheetToGather& s : order) most = std::max(most, s.chain->size());
  return kAhead * most * rowBytes;
}

bool SheetsGatheredAhead::Gathers(const std::vector<int>* children, size_t records, size_t i) {
  return i + 1 < records && (children == nullptr || (*children)[i] == kNoRecord);
}

SheetsGatheredAhead::SheetsGatheredAhead(std::vector<SheetToGather> order, size_t recordLength, size_t rowBytes,
                                         char* room, size_t roomBytes)
    : order_(std::move(order)), len_(recordLength), rowBytes_(rowBytes), room_(room) {
  state_ = std::make_unique<std::atomic<unsigned char>[]>(order_.size());
  for (size_t s = 0; s < order_.size(); ++s) state_[s].store(kFree, std::memory_order_relaxed);
  slotBytes_ = roomBytes / kAhead;
  if (order_.empty() || roomBytes < RoomFor(order_, rowBytes_)) {
    stopped_ = true;
    return;
  }
  worker_ = std::make_unique<SideWork>(&SheetsGatheredAhead::Work, this);
}

SheetsGatheredAhead::~SheetsGatheredAhead() { Stop(); }

void SheetsGatheredAhead::Stop() {
  stop_.store(true, std::memory_order_relaxed);
  if (worker_) worker_->Wait();
  stopped_ = true;
}

void SheetsGatheredAhead::Work(void* self) { static_cast<SheetsGatheredAhead*>(self)->Gather(); }

void SheetsGatheredAhead::Gather() {
  for (size_t s = 0; s < order_.size(); ++s) {
    // Room: the sheet kAhead before this one is done with.
    for (unsigned spins = 0; s >= taken_.load(std::memory_order_acquire) + kAhead;) {
      if (stop_.load(std::memory_order_relaxed)) return;
      Pause(spins);
    }
    if (stop_.load(std::memory_order_relaxed)) return;
    unsigned char free = kFree;
    if (!state_[s].compare_exchange_strong(free, kFilling, std::memory_order_acq_rel)) continue;  // the walk's
    const SheetToGather& sheet = order_[s];
    char* const slot = room_ + (s % kAhead) * slotBytes_;
    const std::vector<int>& chain = *sheet.chain;
    // Each record asked for from memory a few ahead of its copy, so that the
    // waits for them overlap.
    constexpr size_t kFetchAhead = 8;
    const auto fetch = [&](size_t i) {
      if (!Gathers(sheet.children, chain.size(), i)) return;
      const char* rec = sheet.image + static_cast<size_t>(chain[i] - 1) * len_;
      for (size_t at = 0; at < rowBytes_; at += 64) __builtin_prefetch(rec + at);
    };
    for (size_t i = 0; i < std::min(kFetchAhead, chain.size()); ++i) fetch(i);
    for (size_t i = 0; i < chain.size(); ++i) {
      if (i + kFetchAhead < chain.size()) fetch(i + kFetchAhead);
      if (Gathers(sheet.children, chain.size(), i))
        std::memcpy(slot + i * rowBytes_, sheet.image + static_cast<size_t>(chain[i] - 1) * len_, rowBytes_);
    }
    state_[s].store(kReady, std::memory_order_release);
  }
}

const char* SheetsGatheredAhead::Take(size_t s, const std::vector<int>* chain) {
  if (stopped_) return nullptr;
  if (s >= order_.size() || order_[s].chain != chain) {
    Stop();  // the walk goes its own way: what was gathered is not its
    return nullptr;
  }
  unsigned char state = kFree;
  if (state_[s].compare_exchange_strong(state, kWalks, std::memory_order_acq_rel)) {
    taken_.store(s + 1, std::memory_order_release);
    return nullptr;
  }
  for (unsigned spins = 0; state == kFilling; state = state_[s].load(std::memory_order_acquire)) Pause(spins);
  return room_ + (s % kAhead) * slotBytes_;
}

void SheetsGatheredAhead::Done(size_t s) { taken_.store(s + 1, std::memory_order_release); }

}  // namespace kv
