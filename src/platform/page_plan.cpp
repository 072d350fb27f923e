#include "platform/page_plan.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>
#include <span>
#include <unordered_map>
#include <utility>

#include "core/level_links.h"
#include "core/stored_number.h"

namespace kv {

namespace {

// What the walk needs of a record besides its links, read once for every
// record of a level file in file order: the chains lie scattered through
// their files, and following them through the records themselves costs a
// cache miss a record.
struct RecordInfo {
  std::uint8_t flags = 0;
};
constexpr std::uint8_t kLeftOut = 1;   // "x" in byte 1
constexpr std::uint8_t kNoPrintRow = 2;    // "U" in byte 2
constexpr std::uint8_t kNoPrintLevel = 16; // "I" in byte 2
constexpr std::uint8_t kClosing = 4;   // "G" in byte 3

}  // namespace

class PagePlanBuilder::Walk {
 public:
  Walk(size_t levels, const PagePlanRule& rule)
      : rule_(rule),
        levels_(levels, std::vector<RecordInfo>(1)),
        links_(levels),
        badLength_(levels, false),
        lengths_(levels, 0),
        in_(levels),
        chains_(levels),
        entered_(levels) {}

  void Level(size_t lv, std::int64_t length) {
    const std::int64_t len = rule_.recordLength;
    // A level file that is not a whole number of records is refused as
    // the level reader refuses it.
    badLength_[lv] = length % len != 0;
    lengths_[lv] = length;
    const size_t count = badLength_[lv] || length < 0 ? 0 : static_cast<size_t>(length / len);
    levels_[lv].assign(count + 1, RecordInfo{});
    links_[lv].Reset(static_cast<int>(count), rule_.hex);
  }

  void Records(size_t lv, int first, const char* bytes, size_t count, char* pageFields) {
    const size_t len = static_cast<size_t>(rule_.recordLength);
    std::vector<RecordInfo>& info = levels_[lv];
    if (first < 1 || static_cast<size_t>(first) >= info.size()) return;
    count = std::min(count, info.size() - static_cast<size_t>(first));  // none past the file's length
    // The links and the marks taken a block of records at a time, so that
    // the second look at a record finds it still in the cache; a block large
    // enough that the records fetched ahead of the links' reading seldom
    // stop at its end.
    constexpr size_t kBlock = 1024;
    for (size_t from = 0; from < count; from += kBlock) {
      const size_t n = std::min(kBlock, count - from);
      const char* rec = bytes + from * len;
      links_[lv].AddMany(first + static_cast<int>(from), rec, n, len);
      for (size_t k = from; k < from + n; ++k, rec += len) {
        const char printMark = rec[kPagePrintMarkPos - 1];
        info[static_cast<size_t>(first) + k].flags =
            static_cast<std::uint8_t>((rec[kPageMarkPos - 1] == 'x' ? kLeftOut : 0) |
                                      (printMark == 'U' ? kNoPrintRow : 0) | (printMark == 'I' ? kNoPrintLevel : 0) |
                                      (rec[kPageKindPos - 1] == 'G' ? kClosing : 0));
        if (pageFields) std::memcpy(pageFields + k * kPageFieldWidth, rec + kPageFieldPos - 1, kPageFieldWidth);
      }
    }
  }

  // Level lv's records are all in: the levels not walked yet are walked in
  // order up to the first still being read, here unless another thread is
  // walking them already (that one goes on to this level when it is done).
  void LevelIn(size_t lv) {
    in_[lv].store(true, std::memory_order_release);
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(walking_, std::try_to_lock);
        if (!lock.owns_lock()) return;
        size_t next = walked_.load(std::memory_order_relaxed);
        for (; next < levels_.size() && in_[next].load(std::memory_order_acquire); ++next) WalkLevel(next);
        walked_.store(next, std::memory_order_release);
      }
      // A level that came in after the look above, while this thread held
      // the walk: its thread found the walk taken.
      const size_t next = walked_.load(std::memory_order_acquire);
      if (next >= levels_.size() || !in_[next].load(std::memory_order_acquire)) return;
    }
  }

  PagePlan Run() {
    {
      // Every level is in by now: those not walked yet are walked here.
      std::lock_guard<std::mutex> lock(walking_);
      for (size_t next = walked_.load(std::memory_order_relaxed); next < levels_.size(); ++next) WalkLevel(next);
      walked_.store(levels_.size(), std::memory_order_relaxed);
    }
    if (planned_) Sheet(StartLevel(), StartRecord(), 0);
    plan_.pageCount = nextPage_ - 1;
    return std::move(plan_);
  }

 private:
  // The chains of one level's sheets, each walked once: by first record.
  struct LevelChains {
    std::unordered_map<int, size_t> at;  // first record -> index below
    std::vector<int> firsts;
    // Every chain's records one after another, chain i's at
    // records[recordsFrom[i] .. recordsFrom[i + 1]): a level holds many
    // short sheets, and one block for all spares a block (and its growth)
    // for each.
    std::vector<int> records;
    std::vector<size_t> recordsFrom;
    std::vector<LevelFileProblem> problems;
    // The breakdowns planned below the records of each chain, in row order:
    // chain i's are breakdowns[breakdownsFrom[i] .. breakdownsFrom[i + 1]).
    // A first record a record before named too is no breakdown of the
    // record's own: damage, told where the plan comes to it.
    struct Breakdown {
      int row;    // the record naming it
      int first;  // its first record
      bool shared;
    };
    std::vector<Breakdown> breakdowns;
    std::vector<size_t> breakdownsFrom;

    std::span<const int> Chain(size_t i) const {
      return std::span<const int>(records).subspan(recordsFrom[i], recordsFrom[i + 1] - recordsFrom[i]);
    }
  };

  int Count(size_t lv) const { return static_cast<int>(levels_[lv].size()) - 1; }

  // The rows of a walked sheet: its chain without a closing record.
  size_t RowCount(size_t lv, std::span<const int> chain) const {
    return !chain.empty() && (levels_[lv][static_cast<size_t>(chain.back())].flags & kClosing) ? chain.size() - 1
                                                                                                  : chain.size();
  }

  // Whether the breakdown below row n of level lv is planned: not kept out
  // by the row's print mark.
  bool Planned(size_t lv, int n) const {
    const std::uint8_t noBreakdown = rule_.ignoreLevelMarks ? kNoPrintRow : kNoPrintRow | kNoPrintLevel;
    return (levels_[lv][static_cast<size_t>(n)].flags & noBreakdown) == 0;
  }

  size_t StartLevel() const { return rule_.startLevel > 1 ? static_cast<size_t>(rule_.startLevel - 1) : 0; }
  int StartRecord() const { return StartLevel() == 0 ? 1 : rule_.startRecord; }

  // The records of every sheet the plan can reach from the sheet at the
  // rule's start, walked a level at a time before the plan is laid out: each
  // level as soon as its records are all in, while the levels below it are
  // still being read. This call walks level lv's sheets, whose first records
  // the level above found (or the start sheet), and finds the first records
  // of the next level's. Each chain is walked once by the one checked walk
  // (the level-1 sheet: its records in file order): a level's table of
  // links, 16 bytes a record, is small enough to stay in the processor's
  // cache, and a first pass fetching every chain's records side by side
  // (LevelLinks::WalkEach) cost more than it saved here. The plan below takes
  // them in print order, so its sheets and damage are those of walking each
  // sheet as it is reached.
  void WalkLevel(size_t lv) {
    std::vector<int>& firsts = firsts_;
    if (lv < StartLevel()) return;
    if (lv == StartLevel()) {
      planned_ = Count(lv) > 0 || badLength_[lv];
      firsts.assign(planned_ ? 1 : 0, StartRecord());
    }
    if (firsts.empty()) return;
    std::vector<int>& walked = walkedChain_;
    LevelChains& c = chains_[lv];
    c.firsts = std::move(firsts);
    firsts.clear();
    for (size_t i = 0; i < c.firsts.size(); ++i) c.at.emplace(c.firsts[i], i);
    const size_t sheets = c.firsts.size();
    c.recordsFrom.assign(sheets + 1, 0);
    c.problems.assign(sheets, {});
    if (badLength_[lv]) {
      for (LevelFileProblem& p : c.problems) p = CutFileProblem(lengths_[lv], rule_.recordLength);
    } else if (lv == 0) {
      for (size_t i = 0; i < sheets; ++i) {
        c.records.resize(c.records.size() + static_cast<size_t>(Count(lv)));
        std::iota(c.records.begin() + static_cast<std::ptrdiff_t>(c.recordsFrom[i]), c.records.end(), 1);
        c.recordsFrom[i + 1] = c.records.size();
      }
    } else {
      c.records.reserve(static_cast<size_t>(Count(lv)));  // each record in one sheet at most, unless damaged
      for (size_t i = 0; i < sheets; ++i) {
        c.problems[i] = links_[lv].Walk(c.firsts[i], INT32_MAX, walked);
        c.records.insert(c.records.end(), walked.begin(), walked.end());
        c.recordsFrom[i + 1] = c.records.size();
      }
    }
    if (lv + 1 >= levels_.size()) return;
    c.breakdownsFrom.assign(sheets + 1, 0);
    for (size_t i = 0; i < sheets; ++i) {
      c.breakdownsFrom[i] = c.breakdowns.size();
      if (c.problems[i]) continue;
      const std::span<const int> chain = c.Chain(i);
      const size_t rows = RowCount(lv, chain);
      for (size_t k = 0; k < chain.size(); ++k) {
        const int child = links_[lv].Child(chain[k]);
        if (child < 1) continue;
        // A breakdown belongs to one record: a first record named by a
        // second record (planned below it or not) is damage there.
        if (entered_[lv].Enter(child)) {
          c.breakdowns.push_back({chain[k], child, true});
          continue;
        }
        if (k >= rows || !Planned(lv, chain[k])) continue;
        c.breakdowns.push_back({chain[k], child, false});
        firsts.push_back(child);  // named once: entered above
      }
    }
    c.breakdownsFrom.back() = c.breakdowns.size();
  }

  void Sheet(size_t lv, int first, int parent) {
    const LevelChains& c = chains_[lv];
    const size_t at = c.at.at(first);
    if (c.problems[at]) {
      // Told in the file the damaged record lies in: a first record past the
      // end of the file is damage of the row naming it.
      const LevelFileProblem p = BreakdownProblem(c.problems[at], parent);
      plan_.damaged.push_back({static_cast<int>(lv) + 1 + p.levelShift, first, p.record, p.fault});
      return;
    }
    const std::span<const int> chain = c.Chain(at);
    const size_t rows = RowCount(lv, chain);
    const std::vector<RecordInfo>& info = levels_[lv];

    PagePlanSheet sheet;
    sheet.level = static_cast<int>(lv) + 1;
    sheet.firstRecord = first;
    sheet.firstPage = nextPage_;
    sheet.parentRecord = parent;
    if (rows < chain.size()) sheet.closingRecord = chain.back();
    // Pages and lines counted along the rows (no division a row); every
    // row counts when none is left out, and only the rows kept are looked at.
    const int perPage = rule_.rowsPerPage;
    int counted = 0, page = nextPage_, line = 0;
    const size_t looked = rule_.leaveOutX || !rule_.firstRowOnly ? rows : std::min<size_t>(rows, 1);
    if (looked < rows) counted = static_cast<int>(rows - looked);
    if (!rule_.leaveOutX && !rule_.firstRowOnly) {  // every row kept and counted: written in place
      sheet.rows.resize(rows);
      for (size_t k = 0; k < rows; ++k) {
        const int n = chain[k];
        if (line == perPage) {
          ++page;
          line = 0;
        }
        sheet.rows[k] = {n, page, ++line, (info[static_cast<size_t>(n)].flags & kNoPrintRow) != 0};
      }
      counted = static_cast<int>(rows);
    } else {
      sheet.rows.reserve(std::min<size_t>(rows, rule_.firstRowOnly ? 1 : rows));
    }
    for (size_t k = sheet.rows.size(); k < looked; ++k) {
      const int n = chain[k];
      const bool keep = k == 0 || !rule_.firstRowOnly;
      const std::uint8_t flags = info[static_cast<size_t>(n)].flags;
      if (rule_.leaveOutX && (flags & kLeftOut)) {
        if (keep) sheet.rows.push_back({n, 0, 0, (flags & kNoPrintRow) != 0});
        continue;
      }
      if (line == perPage) {
        ++page;
        line = 0;
      }
      ++line;
      if (keep) sheet.rows.push_back({n, page, line, (flags & kNoPrintRow) != 0});
      ++counted;
    }
    sheet.pageCount = (counted + perPage - 1) / perPage;
    nextPage_ += sheet.pageCount;
    plan_.sheets.push_back(std::move(sheet));

    if (lv + 1 >= levels_.size()) return;
    for (size_t b = c.breakdownsFrom[at]; b < c.breakdownsFrom[at + 1]; ++b) {
      const LevelChains::Breakdown& d = c.breakdowns[b];
      if (d.shared)
        plan_.damaged.push_back({static_cast<int>(lv) + 2, d.first, d.first, LevelFault::SharedRecord});
      else
        Sheet(lv + 1, d.first, d.row);
    }
  }

  const PagePlanRule rule_;
  std::vector<std::vector<RecordInfo>> levels_;  // per level, by record number (0 unused)
  std::vector<LevelLinks> links_;                // per level
  // Per level: not a whole number of records (bytes, not bits: the levels are
  // taken in by several threads at once).
  std::vector<std::uint8_t> badLength_;
  std::vector<std::int64_t> lengths_;            // per level: the file's length
  // Per level: all its records are in (LevelIn), and so it may be walked.
  std::vector<std::atomic<bool>> in_;
  std::mutex walking_;                           // held by the thread walking levels
  std::atomic<size_t> walked_{0};                // the levels before it are walked
  std::vector<LevelChains> chains_;              // per level: the chains walked for the plan
  std::vector<BreakdownsEntered> entered_;       // per level: the first records named below
  std::vector<int> firsts_;                      // the first records of the next level's sheets
  std::vector<int> walkedChain_;                 // the chain being walked, its room kept from sheet to sheet
  bool planned_ = false;                         // the start sheet is there to plan
  PagePlan plan_;
  int nextPage_ = 1;
};

PagePlanBuilder::PagePlanBuilder(size_t levels, const PagePlanRule& rule)
    : walk_(rule.rowsPerPage < 1 || rule.recordLength < kPageFieldPos + kPageFieldWidth - 1
                ? nullptr
                : std::make_unique<Walk>(levels, rule)) {}
PagePlanBuilder::~PagePlanBuilder() = default;

void PagePlanBuilder::Level(size_t lv, std::int64_t length) {
  if (walk_) walk_->Level(lv, length);
}
void PagePlanBuilder::Records(size_t lv, int first, const char* bytes, size_t count, char* pageFields) {
  if (walk_) walk_->Records(lv, first, bytes, count, pageFields);
}
void PagePlanBuilder::LevelIn(size_t lv) {
  if (walk_) walk_->LevelIn(lv);
}
PagePlan PagePlanBuilder::Make() { return walk_ ? walk_->Run() : PagePlan{}; }

PagePlan PagePlanMake(const std::vector<std::string_view>& levelBytes, const PagePlanRule& rule) {
  PagePlanBuilder plan(levelBytes.size(), rule);
  const size_t len = rule.recordLength > 0 ? static_cast<size_t>(rule.recordLength) : 1;
  for (size_t lv = 0; lv < levelBytes.size(); ++lv) {
    plan.Level(lv, static_cast<std::int64_t>(levelBytes[lv].size()));
    if (levelBytes[lv].size() % len != 0) continue;
    plan.Records(lv, 1, levelBytes[lv].data(), levelBytes[lv].size() / len);
  }
  return plan.Make();
}

}  // namespace kv
