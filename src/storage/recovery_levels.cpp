#include "storage/recovery_levels.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/record_file.h"
#include "core/stored_number.h"
#include "platform/fs.h"
#include "storage/recovery_context.h"
#include "storage/row_record.h"

namespace kv {

namespace stdfs = std::filesystem;

namespace {

std::string LevelExt(int level) { return ".Y" + std::to_string(level); }

// The rows above a sheet, from level 1 down.
using RowPath = std::vector<int>;

// The repair of one job: the job's level files opened for reading and the
// restored ones for writing, each once, when first needed.
class LevelRepair {
 public:
  explicit LevelRepair(RecoveryContext& ctx)
      : ctx_(ctx), hex_(ctx.JobHex), length_(ctx.JobDataLen), limit_(RecoveredRecordLimit(ctx.JobHex)) {}

  void TopLevel(const std::function<void()>& betweenRows) {
    const RecordFile& source = Source(1);
    int count = source.RecordCount();
    // Level 1 keeps its records in place; those past the last number are
    // left out.
    if (count > limit_) {
      Lose({1, {}, limit_, RecLossKind::TooManyRecords});
      count = limit_;
    }
    std::string rec;
    bool chainCut = false;
    for (int r = 1; r <= count; ++r) {
      if (!source.GetRecordText(r, rec)) break;

      // A level-1 record names its own position; a record that does not is
      // set right, so that the restored file reads.
      std::optional<int> own = ReadStoredLink(LinkField(rec, kOwnPos), hex_);
      if (!own || *own != r) Lose({1, {}, 0, RecLossKind::Renumbered, r});

      // Level 1 is stored in record order: each record's successor is the next record.
      int next = kNoRecord;
      std::optional<int> link = ReadStoredLink(LinkField(rec, kNextPos), hex_);
      if (link && *link == r + 1 && r + 1 <= count && OwnOf(source, r + 1) == r + 1) {
        next = r + 1;
      } else if ((!link || *link != kNoRecord) && !chainCut) {
        // The sheet, read along its chain, ends here.
        chainCut = true;
        Lose({1, {}, r, RecLossKind::Damaged});
      }

      int child = kNoRecord;
      std::optional<int> childLink = ReadStoredLink(LinkField(rec, kChildPos), hex_);
      if (!childLink)
        Lose({2, {r}, 0, RecLossKind::Damaged});
      else if (*childLink != kNoRecord)
        child = RepairLinks(2, *childLink, {r}, r);

      SetLinkField(rec, kOwnPos, r, hex_);
      SetLinkField(rec, kNextPos, next, hex_);
      SetLinkField(rec, kChildPos, child, hex_);
      Target(1).PutRecordText(++ctx_.RecLevelRecCount[1], rec);
      betweenRows();
    }
  }

  void Close() {
    for (auto& t : targets_)
      if (t) t->Close();
  }

 private:
  // Copies the breakdown sheet whose first record in the job's level file is
  // `first`, and everything below it, into the restored file of `level`. The
  // new first record, or kNoRecord when nothing of the sheet could be
  // restored. `rows`: the rows above the sheet; `holder`: the record of the
  // job's level above whose breakdown it is.
  int RepairLinks(int level, int first, const RowPath& rows, int holder) {
    if (level > kRecMaxLevels || level > ctx_.RecLevelCount) {
      Lose({level, rows, 0, RecLossKind::LevelUnsound});
      return kNoRecord;
    }
    const RecordFile& source = Source(level);
    const int count = source.RecordCount();
    // A link to a record that is not there, or was never written, loses the
    // whole breakdown.
    if (first < 1 || first > count || OwnOf(source, first) != first) {
      Lose({level, rows, 0, RecLossKind::Damaged});
      return kNoRecord;
    }

    // The sheet's records up to its end or its first broken link; the walk
    // visits each record once, so a link back into the sheet is cut.
    std::vector<std::string> sheet;
    std::vector<int> numbers;  // each record's number in the job's file
    std::unordered_set<int> passed;
    bool cut = false;
    for (int cur = first;;) {
      passed.insert(cur);
      std::string& rec = sheet.emplace_back();
      if (!source.GetRecordText(cur, rec)) {  // cannot happen: cur is checked
        sheet.pop_back();
        cut = true;
        break;
      }
      numbers.push_back(cur);
      std::optional<int> link = ReadStoredLink(LinkField(rec, kNextPos), hex_);
      if (link && *link == kNoRecord) break;
      if (!link || *link > count || passed.count(*link) || OwnOf(source, *link) != *link) {
        cut = true;
        break;
      }
      cur = *link;
    }

    // A sheet comes back whole or not at all when the numbers run out: the
    // restored file never holds a sheet cut short for want of numbers.
    std::int32_t& written = ctx_.RecLevelRecCount[level];
    const int size = static_cast<int>(sheet.size());
    if (size == 0 || size > limit_ - written) {
      Lose({level, rows, 0, size == 0 ? RecLossKind::Damaged : RecLossKind::TooManyRecords});
      return kNoRecord;
    }
    if (cut) Lose({level, rows, size, RecLossKind::Damaged});
    if (const RowPath* other = SharedWith(level, numbers, rows, holder))
      Lose({level, rows, size, RecLossKind::SharedCopied, 0, *other});
    const int newFirst = written + 1;
    written += size;

    RowPath childRows = rows;
    childRows.push_back(0);
    for (int i = 0; i < size; ++i) {
      std::string& rec = sheet[static_cast<size_t>(i)];
      const int pos = newFirst + i;
      const bool last = i + 1 == size;

      int child = kNoRecord;
      childRows.back() = i + 1;
      std::optional<int> childLink = ReadStoredLink(LinkField(rec, kChildPos), hex_);
      if (!childLink)
        Lose({level + 1, childRows, 0, RecLossKind::Damaged});
      else if (*childLink != kNoRecord)
        child = RepairLinks(level + 1, *childLink, childRows, numbers[static_cast<size_t>(i)]);

      SetLinkField(rec, kOwnPos, pos, hex_);
      SetLinkField(rec, kNextPos, last ? kNoRecord : pos + 1, hex_);
      SetLinkField(rec, kChildPos, child, hex_);
      Target(level).PutRecordText(pos, rec);
    }
    return newFirst;
  }

  // The records `numbers` of the job's file of `level`, copied as the
  // breakdown of record `holder` of the level above (under `rows`): the rows
  // above another sheet copied before that holds one of them, the breakdown
  // of another record; null when none does. A sheet copied again below a
  // breakdown copied twice is the breakdown of the same record each time.
  const RowPath* SharedWith(int level, const std::vector<int>& numbers, const RowPath& rows, int holder) {
    std::map<int, int>& copiedBy = copiedBy_[static_cast<size_t>(level)];
    std::map<int, RowPath>& holders = holders_[static_cast<size_t>(level)];
    holders.emplace(holder, rows);
    const RowPath* other = nullptr;
    for (int n : numbers) {
      const auto [at, fresh] = copiedBy.emplace(n, holder);
      if (!fresh && at->second != holder && other == nullptr) other = &holders.at(at->second);
    }
    return other;
  }

  // The own number of record n, or nullopt when there is no such record or
  // its field does not hold a record number.
  std::optional<int> OwnOf(const RecordFile& file, int n) const {
    std::string rec;
    if (n < 1 || !file.GetRecordText(n, rec)) return std::nullopt;
    std::optional<int> own = ReadStoredLink(LinkField(rec, kOwnPos), hex_);
    if (!own || *own == kNoRecord) return std::nullopt;
    return own;
  }

  const RecordFile& Source(int level) {
    auto& f = sources_[level];
    if (!f) {
      stdfs::path path = fs::ResolveNoCase(stdfs::path(ctx_.RecWorkFolder) / (ctx_.RecJobName + LevelExt(level)));
      f = std::make_unique<RecordFile>(path, length_, RecordFileMode::ReadOnly);
    }
    return *f;
  }

  RecordFile& Target(int level) {
    auto& f = targets_[level];
    if (!f) f = std::make_unique<RecordFile>(ctx_.RecOutBase + LevelExt(level), length_, RecordFileMode::ReadWrite);
    return *f;
  }

  void Lose(RecoveryLoss loss) {
    if (ctx_.RecResult == kRecAll) ctx_.RecResult = kRecPartial;
    ctx_.RecLosses.push_back(std::move(loss));
  }

  RecoveryContext& ctx_;
  const bool hex_;
  const int length_;
  const int limit_;
  std::array<std::unique_ptr<RecordFile>, kRecMaxLevels + 1> sources_;
  std::array<std::unique_ptr<RecordFile>, kRecMaxLevels + 1> targets_;
  // By level: the record of the level above each record of the job's file
  // was first copied under, and the rows above each such copy.
  std::array<std::map<int, int>, kRecMaxLevels + 1> copiedBy_;
  std::array<std::map<int, RowPath>, kRecMaxLevels + 1> holders_;
};

}  // namespace

int RecoveredRecordLimit(bool hex) { return hex ? 0xEEEE - 1 : 9999; }

bool FindLeftoverLevels(RecoveryContext& ctx, const std::string& workName, int recordLength) {
  for (int level = 1; level <= kRecMaxLevels; ++level) {
    std::optional<stdfs::path> file = fs::FindNoCase(ctx.RecWorkFolder, workName + LevelExt(level));
    std::error_code ec;
    if (!file || !stdfs::is_regular_file(*file, ec)) return true;
    std::uintmax_t size = stdfs::file_size(*file, ec);
    if (ec || size == 0 || recordLength <= 0 || size % static_cast<std::uintmax_t>(recordLength) != 0) {
      ctx.RecLevelCount = level - 1;
      return false;
    }
    ctx.RecLevelCount = level;
  }
  return true;
}

void RecoverJobLevels(RecoveryContext& ctx, const std::function<void()>& betweenRows) {
  LevelRepair repair(ctx);
  repair.TopLevel(betweenRows);
  repair.Close();
}

}  // namespace kv
