#include "calc/equipment/equipment_row_defs.h"

#include <array>
#include <optional>
#include <string>

#include "calc/calc_cells.h"
#include "calc/equipment/equipment_definitions.h"
#include "calc/formula_evaluate.h"
#include "calc/row_def_readers.h"
#include "calc/value_fit.h"
#include "calc/zoku_unit_round.h"
#include "state/column_tables.h"
#include "state/program_state.h"

namespace kv {
namespace {

struct Chain {
  ProgramState& st;
  const LevelContext& ctx;
  std::string& rec;
  const RowDefinitionReaders& readers;
  std::array<bool, kMaxColumns + 1> onChain{};
};

// True when the unit rounding (ZokuUnitRoundAt) may change a value of the
// column: a unit pair rounds into it.
bool UnitRoundsInto(const ProgramState& st, int col) {
  for (int z = 1; z <= st.ZokuCount && z <= kMaxEquipEntries; ++z)
    if (st.ZokuValueCols[static_cast<size_t>(z)] == col) return true;
  return false;
}

// The fitted value of a definition that is a product sum of the row's cells
// and whose value nothing rounds: what evaluating it and fitting its answer
// gives. Empty for any other definition.
std::optional<std::string> ProductSumFitted(Chain& ch, int col) {
  const ProductSumForm* form = ch.readers.Form(col);
  if (!form || (ch.st.SystemKind == 1 && UnitRoundsInto(ch.st, col))) return std::nullopt;
  const std::optional<Currency> value = ProductSumFormValue(ch.st, ch.ctx, ch.rec, *form);
  if (!value) return std::nullopt;
  std::string fitted;
  FitValueToColumn(fitted, *value, ch.readers.Number(col));
  return fitted;
}

void Follow(Chain& ch, int changedCol) {
  ProgramState& st = ch.st;
  const int level = ch.ctx.level;
  for (const int col : ch.readers.Readers(changedCol)) {
    if (ch.onChain[static_cast<size_t>(col)]) continue;
    std::string fitted;
    if (std::optional<std::string> direct = ProductSumFitted(ch, col)) {
      fitted = std::move(*direct);
    } else if (std::string result = RowDefinitionAnswer(st, ch.ctx, ch.rec, st.ColFormula[level][col]);
               !IsFormulaError(result)) {
      if (st.SystemKind == 1) result = ZokuUnitRoundAt(st, ch.rec, result, col, level);
      fitted = FitToColumn(st, level, col, result);
    } else if (st.FormulaRangeSign != 0) {
      fitted = FitAnswer(st, ch.rec, level, col, std::move(result));  // the overflow mark
    } else {
      StoreCell(st, ch.rec, level, col, "");  // a failed definition: blank, followed no further
      continue;
    }
    StoreCell(st, ch.rec, level, col, fitted);
    ch.onChain[static_cast<size_t>(col)] = true;
    Follow(ch, col);
    ch.onChain[static_cast<size_t>(col)] = false;
  }
}

}  // namespace

void RowDefinitionsAfter(ProgramState& st, const LevelContext& ctx, std::string& rec, int changedCol,
                         const RowDefinitionReaders& readers) {
  Chain ch{st, ctx, rec, readers, {}};
  if (changedCol >= 0 && changedCol <= kMaxColumns) ch.onChain[static_cast<size_t>(changedCol)] = true;
  Follow(ch, changedCol);
}

}  // namespace kv
