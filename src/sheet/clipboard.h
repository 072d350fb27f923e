#pragma once
// Cells between the sheet and the system clipboard as plain text: rows as
// lines ended by CR LF, cells separated by Tab, a two-line cell as line 1,
// LF, line 2. The cell texts are built and read in Shift-JIS bytes; the
// conversion to and from display text happens at the clipboard call.
#include <string>

namespace kv {

struct ProgramState;
class GridModel;

inline constexpr const char* kPasteRangeMessage = "編集画面の範囲をｵｰﾊﾞｰしてます.";

// The message that ends a paste which left cells as it could not paste
// them, a line for each kind with its count: `formulas` pasted formulas of
// numeric columns that could not be evaluated and `tooWide` numbers larger
// than their columns hold, both left blank; `tooLong` texts, formulas and
// codes their columns cannot hold whole and `unstorable` cells holding a
// character that has no Shift-JIS form, both left as they were. Empty when
// there were none.
std::string PasteFailedMessage(int formulas, int tooWide, int tooLong = 0, int unstorable = 0);

// Puts the selection SelLeft .. SelRight x SelTop .. SelBottom of the
// current level on the clipboard, each cell its field as stored (blanks
// kept, an all-blank field empty). An error is reported with its
// description and "(ClipboardPutErr ｴﾗｰNo n)"; the clipboard is then left
// empty.
void ClipboardPut(ProgramState& st);

// Pastes the clipboard's text at the cursor cell, each cell stored as typing
// would store it: the cells typing refuses (CellEntryRefused: computed
// columns, the numeric and formula cells of total rows, name columns ...)
// are passed over without a word, as are memo-type rows and closing records;
// texts are laid out as typing lays them out (lines joined, or broken into
// the two lines of a "W" column); numbers are fitted to their columns (a
// text of a numeric column that is no number as a whole is evaluated as a
// typed formula; those that fail, and numbers the column cannot hold, are
// left blank); codes are looked up, links and row formulas brought up to
// date. A text, formula or code its column cannot hold whole, and a cell
// holding a character without a Shift-JIS form, is left as it was, never
// cut. The cells left are counted in one message at the end. One line with
// several rows selected fills every selected row. A text that reaches below
// the sheet or right of the level's last column is refused before anything
// is written. A text with LF line ends and no CR (from another program)
// takes each LF as a line end; control characters other than Tab, CR and LF
// paste as blanks.
void ClipboardPaste(ProgramState& st, GridModel& grid);

}  // namespace kv
