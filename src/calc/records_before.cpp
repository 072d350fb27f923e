#include "calc/records_before.h"

#include <sys/mman.h>

#include <algorithm>

namespace kv {
namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

// Room for `size` bytes in `out`, asked for in large pages where the system
// offers them (a hint): a walk that rewrites a whole file fills it all, and
// small pages would each cost a fault.
void ReserveLarge(std::string& out, std::size_t size) {
  out.reserve(size);
  const auto begin = reinterpret_cast<std::uintptr_t>(out.data());
  const std::uintptr_t first = (begin + kLargePage - 1) / kLargePage * kLargePage;
  const std::uintptr_t last = (begin + out.capacity()) / kLargePage * kLargePage;
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

void RecordsBefore::Reset(std::size_t recordLength, std::size_t readSize) {
  length_ = recordLength;
  readSize_ = readSize;
  slot_.clear();
  state_.clear();
  kept_.clear();
}

void RecordsBefore::Keep(std::string_view bytes, std::size_t at) {
  if (length_ == 0 || at >= readSize_ || at % length_ != 0) return;
  const std::size_t index = at / length_;
  if (slot_.empty()) {
    slot_.assign((readSize_ + length_ - 1) / length_, 0);
    state_.assign(slot_.size(), kNotKept);
    ReserveLarge(kept_, slot_.size() * length_);  // room for every record: never moved while it fills
  }
  if (slot_[index] != 0) {
    state_[index] = kUnknown;
    return;
  }
  const std::size_t n = std::min(length_, readSize_ - at);
  slot_[index] = static_cast<std::uint32_t>(kept_.size() / length_ + 1);
  state_[index] = kUnknown;
  kept_.append(bytes.substr(at, n));
  kept_.append(length_ - n, '\0');  // each copy in a slot of the record's length
}

void RecordsBefore::Replace(std::string& bytes, std::size_t at, std::string_view rec) {
  Keep(bytes, at);
  bytes.replace(at, rec.size(), rec);
  if (length_ == 0 || at >= readSize_ || at % length_ != 0 || rec.size() != length_) return;
  // Told now, while both are at hand, rather than all compared at the end.
  const std::size_t index = at / length_;
  const std::size_t n = std::min(length_, readSize_ - at);
  const std::string_view old = std::string_view(kept_).substr((slot_[index] - 1) * length_, n);
  state_[index] = rec.substr(0, n) == old ? kSame : kDiffers;
}

std::vector<std::pair<std::size_t, std::size_t>> RecordsBefore::Changed(std::string_view bytes) const {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (std::size_t index = 0; index < slot_.size(); ++index) {
    if (state_[index] == kNotKept || state_[index] == kSame) continue;
    const std::size_t at = index * length_;
    const std::size_t n = std::min(length_, readSize_ - at);
    if ((state_[index] == kDiffers && bytes.size() >= at + n) || bytes.size() <= at) {
      out.emplace_back(at, n);
      continue;
    }
    const std::string_view old = std::string_view(kept_).substr((slot_[index] - 1) * length_, n);
    if (bytes.substr(at, n) != old) out.emplace_back(at, n);
  }
  return out;
}

}  // namespace kv
