/*
 * Counts the whole records in level work files and compares them with a cap for levels 3 and
 * deeper, set by the record number base. Commands that add records check it before writing.
 * LevelsPastLimitWarn stores in LevelRecordsOpenedPast the counts of levels already past the cap
 * at opening, and LevelsPastLimitText with grownOnly uses them to name only levels that have grown
 * since.
 */
#include "storage/level_record_limit.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "state/program_state.h"
#include "state/stored_number_base.h"
#include "state/warn_msg_box.h"
#include "storage/level_files.h"
#include "storage/split_path.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

constexpr int kDecimalRecordLimit = 9800;
constexpr int kHexRecordLimit = 32000;

int RecordsOfFile(const ProgramState& st, const stdfs::path& path) {
  std::error_code ec;
  const std::uintmax_t length = stdfs::file_size(path, ec);
  // A missing or unmeasurable file, or a record length below 1, counts as zero records, which also
  // keeps the division from dividing by zero.
  if (ec || st.DataLen < 1) return 0;
  return static_cast<int>(std::min<std::uintmax_t>(length / static_cast<std::uintmax_t>(st.DataLen), 0x7FFFFFFF));
}

// 32005 as "32,005".
std::string Grouped(int n) {
  std::string digits = std::to_string(n);
  // Commas go in from the right every three digits: for 32005, i starts at 2 and gives "32,005";
  // for 999, i starts at 0 and no comma is added.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return digits;
}

}  // namespace

int LevelRecordLimit(const ProgramState& st, int level) {
  if (level < 3) return 0;
  return IsHexBase(st.H_Link) ? kHexRecordLimit : kDecimalRecordLimit;
}

int LevelFileRecords(const ProgramState& st, int level) {
  return RecordsOfFile(st, LevelFilePath(st, st.WorkFileBase, level));
}

bool RecordsFitIn(ProgramState& st, int level, int count, int adding) {
  const int limit = LevelRecordLimit(st, level);
  // The sum is taken in 64 bits so it cannot overflow: 9799 + 1 fits the decimal limit of 9800,
  // but 9799 + 2 does not.
  if (adding <= 0 || limit == 0 || static_cast<std::int64_t>(count) + adding <= limit) return true;
  WarnMsgBox(st, kRecordLimitText);
  return false;
}

bool RecordsFitIn(ProgramState& st, int level, int adding) {
  if (adding <= 0 || LevelRecordLimit(st, level) == 0) return true;
  return RecordsFitIn(st, level, LevelFileRecords(st, level), adding);
}

int SheetRecordsAdded(const ProgramState& st, int level, int usedRows) {
  if (level <= 1) return 0;
  int pooled = 0;
  while (pooled + 1 <= kMaxSheetRows + 1 && st.RowRecNos[static_cast<size_t>(pooled + 1)] >= 1) ++pooled;
  // The leading record numbers in RowRecNos are reused, and the used rows and closing record
  // beyond them are appended: 10 rows with 7 numbers held give 10 + 1 - 7 = 4.
  return std::max(usedRows + 1 - pooled, 0);
}

std::string LevelsPastLimitText(const ProgramState& st, const std::string& workBase, bool grownOnly) {
  std::string text;
  for (int level = 3; level <= std::min(st.LevelCount, kMaxLevels); ++level) {
    const stdfs::path path = LevelFilePath(st, workBase, level);
    const int count = RecordsOfFile(st, path);
    const int limit = LevelRecordLimit(st, level);
    if (count <= limit) continue;
    if (grownOnly && count <= st.LevelRecordsOpenedPast[static_cast<size_t>(level)]) continue;
    if (!text.empty()) text += "\r\n";
    text += "第" + std::to_string(level) + "階層のファイル [ " + path.filename().string() + " ] は " + Grouped(count) +
            " レコードあり、記録できる " + Grouped(limit) + " レコードを越えています。";
  }
  return text;
}

void LevelsPastLimitWarn(ProgramState& st) {
  st.LevelRecordsOpenedPast.fill(0);
  if (IsUntitledName(st.WorkFileBase)) return;
  const std::string past = LevelsPastLimitText(st, st.WorkFileBase);
  if (past.empty()) return;
  for (int level = 3; level <= std::min(st.LevelCount, kMaxLevels); ++level) {
    const int count = LevelFileRecords(st, level);
    if (count > LevelRecordLimit(st, level)) st.LevelRecordsOpenedPast[static_cast<size_t>(level)] = count;
  }
  WarnMsgBox(st, "見積データ [ " + SplitPath(st, st.CurrentFilePath).name + " ] の" + past +
                     "\r\nその階層には行を増やす記録ができません。行を減らしてください。");
}

}  // namespace kv
