#pragma once
// Which special rows the running edition computes. Every edition computes
// the total rows, the tax row and an expense row that carries its rate in the
// formula column ("[@" and the rate, as the calculation-row command of kinds
// 2 and 4 writes it). The equipment edition's own rows (諸経費 "Z",
// 消耗品雑材 "S" and an expense row without such a rate, computed from the
// equipment definitions) are computed by the equipment edition only: the
// other editions keep their stored amounts, counted in the sums as stored,
// and name them once when the estimate opens.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct ProgramState;

// True when the expense row `rec` of `level` carries a rate the level
// calculation applies to the sum above it: the trimmed text of the level's
// formula column, of four bytes or more; in the equipment edition it must
// begin with "[@" too (its own expense rows take their rate from the
// equipment definitions).
bool ExpenseRateHeld(const ProgramState& st, int level, std::string_view rec);

// True when the formula column of the expense row `rec` begins with "[@":
// the row was made by the calculation-row command of kinds 2 and 4, whatever
// its rate. Such a row with too short a rate is passed over by those
// editions' calculation (its value stays and counts in no sum); an expense
// row without the mark was made by the equipment edition.
bool ExpenseRateMarked(const ProgramState& st, int level, std::string_view rec);

// The name of the row `rec` of `level` as the user knows it ("経費行",
// "諸経費行", "消耗品雑材行") when the running edition cannot compute it;
// nullptr when it can, or when it is no computed row. The kind is read as
// the level reader reads it (the older codes "K" and "}").
const char* RowEditionCannotCompute(const ProgramState& st, int level, std::string_view rec);

// A row of the estimate the running edition cannot compute.
struct RowOutOfEdition {
  int level = 0;
  std::string sheet;  // the name of the row whose breakdown it is in ("" on the top sheet)
  int row = 0;        // in its sheet, from 1
  std::string name;
};

// The rows of every sheet of the work set `workBase`, walked from the top
// sheet down over its breakdowns, that the running edition cannot compute.
// The walk reads through the checked chain reader and only reads: a sheet
// found damaged ends the walk (its own readers tell the damage when it is
// opened).
std::vector<RowOutOfEdition> RowsOutOfEdition(ProgramState& st, const std::string& workBase);

// The message naming `rows` (at most ten, then how many more), ending on
// what becomes of their amounts and of the sums that hold them.
std::string EditionRowsText(const std::vector<RowOutOfEdition>& rows);

// Once an estimate is open: when it holds rows the running edition cannot
// compute, one message names them (at most ten, then how many more) and
// says their amounts stay as stored.
void EditionRowsTell(ProgramState& st);

}  // namespace kv
