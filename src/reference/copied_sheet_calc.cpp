/*
 * Computes the sheets that a reference copy brings, reusing the program's own sheet state as
 * working space. `SheetSetAside` snapshots that state and sets `CalcNoDisplay` for its lifetime,
 * restoring both when destroyed. `CopiedSheetCalc` takes one sheet's records: its constructor
 * settles the closing record and computes each item row that `CopiedRowComputed` accepts. `Carry`
 * then brings each breakdown's totals into its row through `CopiedTotalsCarry`, which briefly
 * substitutes the path entries for parent and closing record. `Close` loads the rows into
 * `SheetRows`, runs the level calculation, and copies the results back. Every computing step does
 * nothing when `st.calc` is null.
 */
#include "reference/copied_sheet_calc.h"

#include <algorithm>

#include "calc/row_calc.h"
#include "sheet/sheet_fields.h"
#include "state/calc_services.h"
#include "state/level_context.h"
#include "state/program_state.h"
#include "storage/row_record.h"
#include "storage/total_carry.h"

namespace kv {

bool CopiedRowComputed(std::string_view row) {
  // A row shorter than `kColumnDataPos` counts as blank, as does one whose bytes from that
  // position on are all blank.
  const bool blank = row.size() < static_cast<size_t>(kColumnDataPos) ||
                     IsBlank(row.substr(static_cast<size_t>(kColumnDataPos - 1)));
  return RecordByte(row, kKindPos) == ' ' && !IsMemoTextRow(row) && !blank;
}

void CopiedTotalsCarry(ProgramState& st, int level, const std::string& totals, std::string& row,
                       const std::string& parent, const std::string& closing) {
  // Level 1 has no parent slot in `ParentRows`, so it is refused along with levels past the
  // tables.
  if (st.calc == nullptr || totals.empty() || level < 2 || level > kMaxLevels) return;
  // The carry computes the row in the context of its own sheet: the row
  // owning that sheet and the sheet's closing record, taken from the path.
  std::string& pathParent = st.ParentRows[static_cast<size_t>(level - 2)];
  std::string& pathClosing = st.PathTotalRecords[static_cast<size_t>(level - 1)];
  // The two path entries are restored after the carry, so the sheet's path is unchanged
  // afterwards.
  const std::string keptParent = pathParent, keptClosing = pathClosing;
  // At level 2 the parent slot is left as it is; a parent is substituted only from level 3 on.
  if (level >= 3) pathParent = parent;
  pathClosing = closing;
  CarryTotals(st, level, totals, row);
  pathParent = keptParent;
  pathClosing = keptClosing;
}

// The snapshot and the old `CalcNoDisplay` are taken before the flag is changed. The destructor
// restores the snapshot first, then the flag.
SheetSetAside::SheetSetAside(ProgramState& st) : st_(st), kept_(st), noDisplay_(st.CalcNoDisplay) {
  st_.CalcNoDisplay = true;  // nothing of the copied sheets is painted
}

SheetSetAside::~SheetSetAside() {
  kept_.Restore(st_);
  st_.CalcNoDisplay = noDisplay_;
}

CopiedSheetCalc::CopiedSheetCalc(ProgramState& st, int level, std::vector<std::string>& records, std::string parent)
    : st_(st),
      level_(level),
      records_(records),
      parent_(std::move(parent)),
      closed_(!records.empty() && RecordByte(records.back(), kKindPos) == kClosingKind) {
  if (closed_) {
    closing_ = records_.back();
  } else {
    // A chain without a closing record is read with one of the level's defaults.
    closing_ = FitRecord(st.TotalRecordDefaults[static_cast<size_t>(level)], st.DataLen);
    // The first `kColumnDataPos - 1` bytes (the links) are blanked and the kind byte is set, so
    // the default reads as a closing record.
    closing_.replace(0, static_cast<size_t>(kColumnDataPos - 1), static_cast<size_t>(kColumnDataPos - 1), ' ');
    SetRecordByte(closing_, kKindPos, kClosingKind);
  }
  if (st_.calc == nullptr) return;
  const LevelContext ctx{level_, level_ >= 2 ? std::string_view(parent_) : std::string_view(), closing_};
  // The closing record, when present, is last and is not an item row.
  const size_t rows = records_.size() - (closed_ ? 1 : 0);
  for (size_t i = 0; i < rows; ++i)
    if (CopiedRowComputed(records_[i])) RowCalc(st_, ctx, records_[i]);
}

void CopiedSheetCalc::Carry(size_t i, const std::string& totals) {
  if (level_ >= kMaxLevels || i >= records_.size()) return;
  CopiedTotalsCarry(st_, level_ + 1, totals, records_[i], parent_, closing_);
}

std::string CopiedSheetCalc::Close() {
  if (st_.calc == nullptr) return {};
  const int rows = static_cast<int>(records_.size()) - (closed_ ? 1 : 0);
  // `SheetRows` is 1-based: records 0..rows-1 go into rows 1..rows, and `UsedRows` bounds the
  // level calculation.
  for (int r = 1; r <= rows; ++r) st_.SheetRows[static_cast<size_t>(r)] = records_[static_cast<size_t>(r - 1)];
  st_.UsedRows = rows;
  // This is the same slot that `CopiedTotalsCarry` fills at `level_ + 1` (index `level_ - 1`), and
  // it likewise holds a parent only from level 2 on.
  if (level_ >= 2) st_.ParentRows[static_cast<size_t>(level_ - 1)] = parent_;
  st_.calc->LevelCalc(st_, level_, closing_, 1, rows);
  for (int r = 1; r <= rows; ++r) records_[static_cast<size_t>(r - 1)] = st_.SheetRows[static_cast<size_t>(r)];
  // A chain without a closing record gets none appended; the computed record is only returned.
  if (closed_) records_.back() = closing_;
  return closing_;
}

}  // namespace kv
