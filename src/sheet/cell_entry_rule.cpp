#include "sheet/cell_entry_rule.h"

#include <string>
#include <string_view>

#include "core/sjis_text.h"
#include "sheet/column_links.h"
#include "state/column_numbers.h"
#include "state/program_state.h"
#include "storage/level_read.h"
#include "storage/row_record.h"

namespace kv {
namespace {

// The computed total rows whose numeric and formula-text cells take no
// entry; in the government-office tax mode the tax row "ｼ" does.
std::string_view EntryRefusingKinds(const ProgramState& st) {
  return st.GovTaxMode ? std::string_view("#%$\xB1\xB2\xB3K") : std::string_view("#%$\xB1\xB2\xB3\xBCK");
}

bool HasRowDefinition(const ProgramState& st, int level, int col) { return !IsBlank(st.ColFormula[level][col]); }

}  // namespace

bool CellEntryRefused(const ProgramState& st, int level, int row, int col) {
  if (level < 1 || level > 8 || !IsLevelColumn(st, level, col)) return true;
  const int limit = SheetRowLimit(st);
  if (row < 1 || row > limit + 1) return true;
  if (row == limit + 1) return HasRowDefinition(st, level, col) || !IsBlank(st.ColTotalKind[level][col]);
  const char kind = RecordByte(st.SheetRows[static_cast<size_t>(row)], kKindPos);
  if (st.CustomerVariant && (col == 11 || col == 12)) return true;
  if (kind == 'Q') return false;  // a special memo row keeps what is typed
  if (HasRowDefinition(st, level, col)) return true;
  const bool numeric = IsNumericColumn(st, level, col);
  const char type = st.ColType[level][col].empty() ? ' ' : st.ColType[level][col].front();
  if ((st.SystemKind == 2 || st.SystemKind == 4) && kind == kKindExpense && numeric && type != 'A') return true;
  if ((numeric || type == 'S') && EntryRefusingKinds(st).find(kind) != std::string_view::npos)
    return true;
  return !numeric && std::string_view("CFSWI").find(type) == std::string_view::npos;
}

}  // namespace kv
