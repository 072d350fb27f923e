#pragma once
// Copying cells and embedded objects from the reference window into the
// estimate being edited: the sheet in memory (`SheetRows` of `CurrentLevel`)
// at the editor's cursor, painted into the editor's grid.
//
// Every byte position comes from the estimate's column tables, read at the
// reference's level for the source and at the estimate's level for the
// destination (the copy menu only runs while both share one layout).
#include <string>

namespace kv {

struct ProgramState;
class GridModel;

inline constexpr const char* kRefOneColumnOnly = "１欄の指定のみ有効です";
inline constexpr const char* kRefBadDestination = "複写先の指定が無効です";
inline constexpr const char* kRefSourceDiffers = "複写元と複写先の指定が違います";
inline constexpr const char* kRefOleFileLimit = "本体側見積データにこれ以上 OLE Data File は作れません。";
inline constexpr const char* kRefOlePicLimit = "本体側見積データの明細にこれ以上 オブジェクトを挿入することが出来ません。";

// "ﾃﾞｰﾀが 200行を越えますので複写出来ません." (cell copy) and
// "見積ﾃﾞｰﾀが 200行を越えますので複写出来ません." (row copies) for Imax.
std::string RefCellRowsMessage(int imax);
std::string RefRowsMessage(int imax);

// The total row kinds ("#", "%", "$", "ｱ", "ｲ", "ｳ"): no number is copied into them.
bool IsRefTotalKind(char kind);

// Copies the one-column block selected in the reference grid (column
// `RefSelStart` or the selection's column) into the editor's current column
// from `CurrentRow` down. Only pairs of plain item rows are copied, and of
// those only the cells typing takes (CellEntryRefused); the others still use
// up their destination row and keep every cell. Refused with a message,
// nothing changed, for a block wider than one column, a destination cell
// typing refuses (a computed column, a name column, the customer variant's
// columns 11 and 12, a number into a total row ...), a source column of
// another type or width, and a block that would pass Imax. Each cell is
// stored as typing stores it: a text laid out for its column (the two lines
// of a "W" column), a code with its name in the column at its right, a number
// evaluated and fitted. A text or formula its column cannot hold whole is
// left as it was; a number that cannot be evaluated or does not fit is left
// blank; those cells are counted in one message at the end, as a paste tells
// them. Afterwards each row written is followed up by the destination
// column's type (the row recalculated, the column links applied), the totals
// recalculated and the cursor advanced. Both grids are refreshed.
void RefCellCopy(ProgramState& st, GridModel& ref, GridModel& edt);

// Moves a copy of the object selected in the reference grid into the
// editor's grid at its cursor cell, within the estimate's two object limits
// (each refused with its own message). Nothing without a selected object.
void RefOLEObjectCopy(ProgramState& st, GridModel& ref, GridModel& edt);

}  // namespace kv
