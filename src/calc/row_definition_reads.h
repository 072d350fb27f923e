#pragma once
// Which row definitions a recomputation after one changed cell evaluates,
// where that is all there is to know of them.
#include <cstdint>
#include <optional>
#include <string>

#include "state/level_context.h"

namespace kv {

struct ProgramState;

// The row definitions of the level that RowFormulaCalc for `changedCol`
// evaluates, one bit a column (bit c for column c), when every row
// definition of the level answers from the row's cells alone
// (PureFormulaColumns) and reads no column that a definition computes: then
// each definition reads cells no recomputation writes, and recomputing a
// row again for another column whose definitions are among those already
// computed stores the same bytes. Empty when that does not hold (a
// definition that is not pure or reads a computed cell, the equipment
// edition, the customer variant's split columns).
std::optional<std::uint64_t> RowDefinitionsReading(const ProgramState& st, int level, int changedCol);

// The row definitions `definitions` (as RowDefinitionsReading names them)
// evaluated on the item row `rec` and stored as RowFormulaCalc stores them,
// in column order, the calculator's column variables left as they are:
// where RowDefinitionsReading answers, RowFormulaCalc for that column
// stores the same bytes and differs only in the variables it sets.
void RowDefinitionsCompute(ProgramState& st, const LevelContext& ctx, std::string& rec, std::uint64_t definitions);

}  // namespace kv
