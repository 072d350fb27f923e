#pragma once
// Which cells of the sheet take an entry. Typing asks it before the grid
// opens a cell and again when the entry is committed, and every other
// command that writes cells (the paste, Delete, the series fill, the held
// text of the Home key) asks it of each cell it would write, so that no
// command writes a cell the user cannot type into.
namespace kv {

struct ProgramState;

// True when an entry into column `col` of sheet row `row` of `level` is
// refused, whatever is entered:
//   - a computed column (one with a row definition), but on a special memo
//     row ("Q"), which keeps whatever is typed;
//   - the customer variant's columns 11 and 12 (column 10 decides them);
//   - the numeric cells of an expense row ("ｹ") in the editions 2 and 4,
//     computed from its rate (its "A" column takes an entry);
//   - the numeric and formula-text ("S") cells of the computed total rows
//     ("#", "%", "$", "ｱ", "ｲ", "ｳ", "K", and the tax row "ｼ" but in the
//     government-office tax mode);
//   - a column that takes no text (a name column, filled from the code
//     column at its left), but on a special memo row;
//   - on the totals line below the sheet's rows (row `Imax` + 1): the
//     columns that hold a total;
//   - a column the level does not have, and a row outside the sheet.
// On the rows of the sheet the answer depends on the row's kind alone. The
// text columns of the total rows take an entry (their names). Memo-type
// rows are not refused here: their text is taken by the memo editor, and the
// commands deal with them in their own way.
bool CellEntryRefused(const ProgramState& st, int level, int row, int col);

}  // namespace kv
