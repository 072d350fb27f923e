/*
 * Carries a breakdown sheet's column totals into its parent row. Each column of `level` that has a
 * carry definition names a parent column. The value is taken from the closing record, turned into
 * the parent column's form and stored. When a calculation engine is present, the parent row is
 * then recalculated for that column.
 */
#include "storage/total_carry.h"

#include <algorithm>

#include "core/column_letter.h"
#include "core/number_text.h"
#include "core/settings_text.h"
#include "sheet/sheet_fields.h"
#include "state/calc_services.h"
#include "state/column_numbers.h"
#include "state/program_state.h"
#include "storage/row_record.h"

namespace kv {

void CarryTotals(ProgramState& st, int level, std::string_view totals, std::string& parent) {
  // A level outside 2 .. kMaxLevels has no parent row, so `parent` is left exactly as it came.
  if (level < 2 || level > kMaxLevels) return;
  const int up = level - 1;
  // The parent is fitted first so that the column bounds test below is made against a record of
  // the full length.
  parent = FitRecord(parent, st.DataLen);
  const LevelContext parentLevel{up, up >= 2 ? std::string_view(st.ParentRows[static_cast<size_t>(up - 1)]) : std::string_view(),
                                 st.PathTotalRecords[static_cast<size_t>(up)]};
  const int columns = std::clamp(st.ColCount[level], 0, kMaxColumns);
  for (int c = 1; c <= columns; ++c) {
    const std::string& def = st.ColCarryDef[level][c];
    const size_t arrow = def.find("->");
    // The parent's column letter sits four bytes past the arrow: in "A->xyB" the arrow is at 1 and
    // the letter at 5. A shorter definition is skipped.
    if (arrow == std::string::npos || arrow + 4 >= def.size()) continue;
    const int target = ColLetterToNum(std::string_view(def).substr(arrow + 4, 1));
    if (target < 1 || target > std::min(st.ColCount[up], kMaxColumns)) continue;
    const int start = st.ColStart[up][target];
    const int width = st.ColWidth[up][target];
    // A target column that starts before the data bytes or runs past the record is skipped, and
    // the parent row is left unchanged for it.
    if (start < kColumnDataPos || width < 1 || start - 1 + width > static_cast<int>(parent.size())) continue;

    std::string value(FieldBytes(st, totals, c, level));
    if (IsOverflowMarkText(value)) {
      // A total that holds the overflow mark is carried as the mark (at the
      // parent column's width), never as a blank the totals above would
      // leave out.
      value.assign(static_cast<size_t>(width), TrimBlanks(value).front());
    } else {
      if (st.SystemKind == 1 && st.calc) value = st.calc->ZokuUnitRoundAt(st, parent, value, target, up);
      NumFitColumn(st, up, value, target);
    }
    FieldStore(st, parent, target, up, value);
    if (st.calc) {
      st.calc->RowFormulaCalc(st, parentLevel, parent, target);
      // The fit is made again because the formula evaluation may have changed the length of the
      // record.
      parent = FitRecord(parent, st.DataLen);
    }
  }
}

}  // namespace kv
