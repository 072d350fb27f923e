#include "calc/row_definition_reads.h"

#include <string>

#include "calc/calc_cells.h"
#include "calc/formula_evaluate.h"
#include "core/column_letter.h"
#include "core/number_text.h"
#include "state/column_numbers.h"
#include "state/program_state.h"

namespace kv {

std::optional<std::uint64_t> RowDefinitionsReading(const ProgramState& st, int level, int changedCol) {
  if (st.SystemKind == 1 || st.CustomerVariant) return std::nullopt;
  if (changedCol < 0 || changedCol > kMaxColumns) return std::nullopt;
  // The computed columns as the recomputation finds them.
  const int count = CalcColumns(st, level);
  std::uint64_t computed = 0;
  for (int c = 1; c <= count; ++c)
    if (IsNumericColumn(st, level, c) && !st.ColFormula[level][c].empty()) computed |= std::uint64_t{1} << c;
  // A definition is found reading a column by the column's "[[" name within
  // its text, as the recomputation finds it.
  const auto names = [&](const std::string& def, int col) {
    return def.find("[[" + ColNumToLetter(col)) != std::string::npos;
  };
  std::uint64_t reading = 0;
  for (int d = 1; d <= count; ++d) {
    if (!(computed >> d & 1)) continue;
    const std::string& def = st.ColFormula[level][d];
    const std::optional<std::uint64_t> reads = PureFormulaColumns(def);
    if (!reads || (*reads & computed) != 0) return std::nullopt;
    for (int e = 1; e <= count; ++e)
      if ((computed >> e & 1) && names(def, e)) return std::nullopt;
    if (names(def, changedCol)) reading |= std::uint64_t{1} << d;
  }
  return reading;
}

void RowDefinitionsCompute(ProgramState& st, const LevelContext& ctx, std::string& rec, std::uint64_t definitions) {
  const int level = ctx.level;
  const int count = CalcColumns(st, level);
  std::string fitted;
  for (int col = 1; col <= count; ++col) {
    if (!(definitions >> col & 1)) continue;
    // A sum of products is fitted from its value, not from its text read
    // back; the stored bytes are the same.
    if (const std::optional<Currency> value = ProductSumValue(st, ctx, rec, st.ColFormula[level][col])) {
      NumFitValue(fitted, *value, NumColumnOf(st, level, col));
      StoreCell(st, rec, level, col, fitted);
      continue;
    }
    std::string result = FormulaEvaluate(st, ctx, rec, st.ColFormula[level][col]);
    if (!IsFormulaError(result))
      StoreCell(st, rec, level, col, FitToColumn(st, level, col, std::move(result)));
    else if (st.FormulaRangeSign != 0)
      StoreCell(st, rec, level, col, FitAnswer(st, rec, level, col, std::move(result)));
    else
      StoreCell(st, rec, level, col, "");
  }
}

}  // namespace kv
