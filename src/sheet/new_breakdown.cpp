#include "sheet/new_breakdown.h"

#include <algorithm>
#include <optional>

#include "core/record_file.h"
#include "core/stored_number.h"
#include "sheet/last_used_row.h"
#include "sheet/sheet_fields.h"
#include "sheet/wide_text_cells.h"
#include "state/calc_services.h"
#include "state/program_state.h"
#include "storage/level_chain.h"
#include "storage/level_files.h"
#include "storage/row_record.h"

namespace kv {
namespace {

// The heading columns copied from a parent row into its breakdown's first row.
template <typename Each>
void ForEachHeadingColumn(const ProgramState& st, Each each) {
  for (int c = std::max(st.DownCopyColmun1, 1); c <= std::min(st.DownCopyColmun2, kMaxColumns); ++c) each(c);
}

// The row has a breakdown by its child link.
bool HasBreakdownLink(const ProgramState& st, const std::string& rec) {
  const std::optional<int> link = ReadStoredLink(LinkField(rec, kChildPos), IsHexBase(st.H_Link));
  return link && *link >= 1;
}

// The parent row of the sheet of `level` has no breakdown in memory and, read
// by its own number, none in its level file either. A file that cannot be
// read or a record that is not the row's answers no: the sheet is then
// recorded as any other, and its recording tells what is wrong.
bool ParentWithoutBreakdown(const ProgramState& st, int level) {
  const std::string& parent = st.ParentRows[static_cast<size_t>(level - 1)];
  if (parent.empty() || HasBreakdownLink(st, parent)) return false;
  const std::optional<int> own = ReadStoredLink(LinkField(parent, kOwnPos), IsHexBase(st.H_Link));
  if (!own || *own < 1) return false;
  std::string stored;
  try {
    if (LevelRecordRead(st, level - 1, *own, stored)) return false;
  } catch (const RecordFileError&) {
    return false;
  }
  return !HasBreakdownLink(st, stored);
}

}  // namespace

std::string BreakdownHeadingRow(const ProgramState& st, const std::string& parent, int parentLevel,
                                std::string* caption) {
  std::string first(static_cast<size_t>(std::max(st.DataLen, 0)), ' ');
  ForEachHeadingColumn(st, [&](int c) {
    const std::string field(FieldBytes(st, parent, c, parentLevel));
    FieldStore(st, first, c, parentLevel, field);
    if (caption) *caption += WColumnTextFit(st, field, parentLevel, c);
  });
  return first;
}

bool HeadingFollowsParent(const ProgramState& st, std::string& row, const std::string& parent, int parentLevel) {
  if (st.DownCopyColmunSw == 0) return false;
  const int down = parentLevel + 1;
  bool changed = false;
  ForEachHeadingColumn(st, [&](int c) {
    const std::string parentField = FitBytes(FieldBytes(st, parent, c, parentLevel), st.ColWidth[down][c]);
    if (st.ColStart[down][c] < 1 || FieldBytes(st, row, c, down) == parentField) return;
    FieldStore(st, row, c, down, parentField);
    changed = true;
  });
  return changed;
}

LevelFileProblem LevelRecordRead(const ProgramState& st, int level, int n, std::string& rec) {
  RecordFile file(LevelFilePath(st, st.WorkFileBase, level), st.DataLen, RecordFileMode::ReadOnly);
  FileRecords src(file);
  int count = 0;
  LevelFileProblem p = CountRecords(src, count);
  if (!p && (n < 1 || n > count || !src.Get(n, rec))) p = {LevelFault::LinkPastEnd, n};
  if (!p) p = CheckRecordNumbers(rec, n, count, IsHexBase(st.H_Link));
  return p;
}

bool UntouchedNewBreakdown(ProgramState& st) {
  const int level = st.CurrentLevel;
  if (level < 2 || level > kMaxLevels) return false;
  if (st.EditGridObjectsLastRow && st.EditGridObjectsLastRow() > 0) return false;
  const int used = LastUsedRow(st);
  if (used > 1 || !ParentWithoutBreakdown(st, level)) return false;
  if (used == 0) return true;
  // The first row as the move down leaves it on a sheet read empty.
  const std::string& parent = st.ParentRows[static_cast<size_t>(level - 1)];
  std::string heading = BreakdownHeadingRow(st, parent, level - 1);
  if (st.CustomerVariant2 && st.ReCalcFlag && st.calc) st.calc->RowCalc(st, heading);
  HeadingFollowsParent(st, heading, parent, level - 1);
  return FitRecord(st.SheetRows[1], st.DataLen) == heading;
}

}  // namespace kv
