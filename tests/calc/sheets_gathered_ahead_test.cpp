// The rows of the sheets a walk is about to calculate, gathered ahead by a
// worker: what the walk is given is each gathered row's bytes as its record
// holds them, never a row with a breakdown or a sheet's last record, and
// never changed while the walk holds it; a walk that leaves the order, or a
// gathering stopped, gives the walk nothing more.
#include "calc/sheets_gathered_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/stored_number.h"

namespace kv {
namespace {

constexpr size_t kLen = 64, kRowBytes = 40;

// An image of `records` records, each its own bytes, and sheets over it
// whose chains take its records in a shuffled order; every third row of a
// sheet has a breakdown.
struct Sheets {
  std::string image;
  std::vector<std::vector<int>> chains, children;
  std::vector<SheetToGather> order;

  explicit Sheets(int count, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<int> sizes;
    int records = 0;
    for (int s = 0; s < count; ++s) records += sizes.emplace_back(1 + static_cast<int>(gen() % 30));
    for (int n = 1; n <= records; ++n)
      for (size_t b = 0; b < kLen; ++b) image += static_cast<char>('A' + (n * 7 + static_cast<int>(b)) % 53);
    std::vector<int> numbers(static_cast<size_t>(records));
    for (int n = 0; n < records; ++n) numbers[static_cast<size_t>(n)] = n + 1;
    std::shuffle(numbers.begin(), numbers.end(), gen);
    size_t next = 0;
    for (int size : sizes) {
      std::vector<int>& chain = chains.emplace_back();
      std::vector<int>& links = children.emplace_back();
      for (int r = 0; r < size; ++r) {
        chain.push_back(numbers[next++]);
        links.push_back(r % 3 == 2 ? 1 : kNoRecord);
      }
    }
    for (size_t s = 0; s < chains.size(); ++s)
      order.push_back({image.data(), &chains[s], s % 4 == 0 ? nullptr : &children[s]});
  }

  std::string Row(int n) const { return image.substr(static_cast<size_t>(n - 1) * kLen, kRowBytes); }
};

TEST(SheetsGatheredAhead, TheWalkIsGivenEachGatheredRowAsItsRecordHoldsIt) {
  for (unsigned seed : {1u, 2u, 3u}) {
    Sheets sheets(300, seed);
    std::vector<char> room(SheetsGatheredAhead::RoomFor(sheets.order, kRowBytes));
    SheetsGatheredAhead gather(sheets.order, kLen, kRowBytes, room.data(), room.size());
    std::mt19937 gen(seed);
    size_t given = 0;
    for (size_t s = 0; s < sheets.chains.size(); ++s) {
      // A walk that sometimes lingers (the worker gets ahead) and sometimes hurries.
      if (gen() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(gen() % 300));
      const std::vector<int>& chain = sheets.chains[s];
      const char* rows = gather.Take(s, &chain);
      if (rows == nullptr) continue;
      ++given;
      const std::vector<int>* children = sheets.order[s].children;
      std::vector<std::string> held;
      for (size_t i = 0; i < chain.size(); ++i) {
        const bool gathers = gather.Gathers(s, i);
        EXPECT_EQ(gathers, i + 1 < chain.size() && (children == nullptr || (*children)[i] == kNoRecord))
            << "sheet " << s << " row " << i;
        if (!gathers) continue;
        held.emplace_back(rows + i * kRowBytes, kRowBytes);
        EXPECT_EQ(held.back(), sheets.Row(chain[i])) << "sheet " << s << " row " << i;
      }
      if (gen() % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));  // the worker runs on meanwhile
      for (size_t i = 0, k = 0; i < chain.size(); ++i) {
        if (!gather.Gathers(s, i)) continue;
        EXPECT_EQ(std::string(rows + i * kRowBytes, kRowBytes), held[k++]) << "changed while held";
      }
      gather.Done(s);
    }
    if (SpreadWidth() > 1) {
      EXPECT_GT(given, 0u) << "seed " << seed;  // a worker gathered
    }
  }
}

TEST(SheetsGatheredAhead, AWalkLeavingTheOrderOrAStoppedGatheringIsGivenNothing) {
  Sheets sheets(40, 7);
  std::vector<char> room(SheetsGatheredAhead::RoomFor(sheets.order, kRowBytes));
  {
    SheetsGatheredAhead gather(sheets.order, kLen, kRowBytes, room.data(), room.size());
    const std::vector<int> other = sheets.chains[3];  // the same records, not the chain of the order
    for (size_t s = 0; s < 3; ++s)
      if (gather.Take(s, &sheets.chains[s]) != nullptr) gather.Done(s);
    EXPECT_EQ(gather.Take(3, &other), nullptr);
    for (size_t s = 4; s < sheets.chains.size(); ++s) EXPECT_EQ(gather.Take(s, &sheets.chains[s]), nullptr) << s;
  }
  {
    SheetsGatheredAhead gather(sheets.order, kLen, kRowBytes, room.data(), room.size());
    gather.Stop();
    for (size_t s = 0; s < sheets.chains.size(); ++s) EXPECT_EQ(gather.Take(s, &sheets.chains[s]), nullptr) << s;
  }
  {
    SheetsGatheredAhead gather(sheets.order, kLen, kRowBytes, room.data(), room.size() - 1);  // too little room
    EXPECT_EQ(gather.Take(0, &sheets.chains[0]), nullptr);
  }
}

}  // namespace
}  // namespace kv
