/*
 * Paints the sheet held in ProgramState onto the grid model: RowDisplay turns row records into
 * header texts, colours and cell texts, and SheetRedisplay orders those repaints, blanks the rows
 * below UsedRows and paints the totals line from SheetTotalRecord. CalcRowsDisplay and
 * RowNumbersDisplay repaint only numeric cells after a calculation, and PageLinesDraw sets the
 * page breaks. Every function reads the current level's column tables (ColStart, ColWidth,
 * ColType, masks) and uses SheetRowLimit as the last sheet row, with the totals line one row below
 * it. Status texts go through st.sheetEngine.
 */
#include "sheet/sheet_painting.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/column_letter.h"
#include "core/number_text.h"
#include "core/sjis_text.h"
#include "platform/codepage.h"
#include "platform/grid/grid_api.h"
#include "platform/ui.h"
#include "sheet/sheet_fields.h"
#include "state/column_numbers.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "state/stored_number_base.h"
#include "storage/level_read.h"
#include "storage/row_record.h"

namespace kv {

namespace {

// Row kinds by their Shift-JIS byte.
constexpr std::string_view kMemoKinds = "123HD\xD2";                   // ... ﾒ
constexpr std::string_view kTotalKinds = "#%$\xB1\xB2\xB3\xB9\xBCSZ";  // # % $ ｱ ｲ ｳ ｹ ｼ S Z
constexpr std::string_view kCalcShownKinds = "#$%\xB1\xB2\xB3\xB9\xBCQSZ";

bool OneOf(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// Clamped so that every `c <= Columns(...)` loop stays inside the column tables; a level outside
// 1..8 gives 0 columns and paints nothing.
int Columns(const ProgramState& st, int level) {
  return level >= 1 && level <= 8 ? std::clamp(st.ColCount[level], 0, kMaxColumns) : 0;
}

// The child link is read in the stored number base; a value of 1 or more marks a row that has a
// breakdown.
int ChildLink(const ProgramState& st, std::string_view rec) {
  return BaseStrToNum(LinkField(rec, kChildPos), st);
}

// For example, row 5 gives "  5", while a row with print mark 'U' gives "  ." whatever its number.
std::string HeaderNumber(std::string_view rec, int row) {
  return RecordByte(rec, kPrintMarkPos) == 'U' ? "  ." : RowNumberText(row);
}

std::string KindText(char kind) { return FromSjis(std::string_view(&kind, 1)); }

// The column's stored number in its display form.
std::string NumberShown(const ProgramState& st, int level, std::string text, int col) {
  NumCommaFormat(st, level, text, col);
  return FromSjis(text);
}

// A row below the used rows holds nothing: whatever an earlier sheet left in
// the grid there goes.
void BlankRow(GridModel& grid, int row, int cols) {
  // Only cells that still hold text or a non-zero colour are written, so blanking a row that is
  // already blank makes no grid calls.
  if (grid.MemoRow(row)) SetMemoRow32(grid, row, 0);
  for (int c = 1; c <= cols; ++c) {
    if (!grid.CellText(c, row).empty()) SetTextData32(grid, c, row, "");
    if (grid.CellColour(c, row) != 0) SetCellTextColor32(grid, c, row, 0);
  }
}

void StatusPanelSet(ProgramState& st, int panel, const std::string& text) {
  // Without a sheet engine the status text is dropped.
  if (st.sheetEngine != nullptr) st.sheetEngine->StatusPanelSet(st, panel, text);
}

bool ColumnShown(const ProgramState& st, int level, int col) {
  // The mask screen index is clamped to the valid screens; a blank byte in MaskDef for that screen
  // means the column is shown.
  const int screen = std::clamp(st.XMASK[level], 0, kMaskScreens - 1);
  return st.MaskDef[level][col][static_cast<size_t>(screen)] == ' ';
}

bool HasTotal(const ProgramState& st, int level, int col) {
  return !IsBlank(st.ColTotalKind[level][col]);
}

// Stores the text typed into a totals-line cell.
void TotalsLineEdit(ProgramState& st, GridModel& grid) {
  const int level = st.CurrentLevel;
  const int col = st.CurrentCol;
  // A column outside the level's range stores nothing, but the busy pointer is still switched off.
  if (col >= 1 && col <= Columns(st, level)) {
    const int width = st.ColWidth[level][col];
    FieldStore(st, st.SheetTotalRecord, col, level,
               LeftByBytesAnsi(ToSjis(grid.CurrentText()), width));
    st.SheetModified = true;
  }
  st.ui.SetBusyPointer(false);
}

void TotalsLinePaint(ProgramState& st, GridModel& grid, int row) {
  const int level = st.CurrentLevel;
  for (int c = 1; c <= Columns(st, level); ++c) {
    const int width = st.ColWidth[level][c];
    const std::string bytes(FieldBytes(st, st.SheetTotalRecord, c, level));
    if (HasTotal(st, level, c) && ColumnShown(st, level, c)) {
      std::string text;
      // While automatic totals are off the stored total may be stale, so a stored value shows as a
      // run of '#' as wide as the column, and a blank one stays blank.
      if (st.ReCalcFlag)
        text = NumberShown(st, level, bytes, c);
      else
        text = std::string(static_cast<size_t>(std::max(width, 0)), IsBlank(bytes) ? ' ' : '#');
      grid.SetCellText(c, row, text);
      continue;
    }
    // The cell text is first set from the full field, then its data is set from the record's shown
    // width only.
    grid.SetCellText(c, row, FromSjis(bytes));
    // Stored back blank-padded; a "W" column shows its first line only.
    const int start = st.ColStart[level][c];
    const int shown = IsWTypeColumn(st, c, level) ? WColumnLineWidth(width) : width;
    // Rewrites only the shown bytes of the field: for a 40-byte "W" column only bytes start ..
    // start+18 are rewritten, and the bytes after them are left as stored.
    FieldStore(st.SheetTotalRecord, start, shown, bytes, st.DataLen);
    SetTextData32(grid, c, row, MidAnsi(st.SheetTotalRecord, start, shown));
  }
}

}  // namespace

void RowDisplay(ProgramState& st, GridModel& grid, int first, int last) {
  st.ui.SetBusyPointer(true);
  const int level = st.CurrentLevel;
  // Rows beyond the sheet's limit are never painted, whatever `last` says.
  const int imax = SheetRowLimit(st);
  const int cols = Columns(st, level);
  // What each cell's text depends on, looked up once for all the rows.
  struct ShownColumn {
    int start = 0, width = 0;
    bool numeric = false;
    bool wLines = false;
    NumColumn number;
  };
  // Indexed by column number; entry 0 (the header column) stays unused.
  std::array<ShownColumn, kMaxColumns + 1> shown;
  for (int c = 1; c <= cols; ++c) {
    ShownColumn& col = shown[static_cast<size_t>(c)];
    col.start = st.ColStart[level][c];
    col.width = st.ColWidth[level][c];
    col.numeric = IsNumericColumn(st, level, c);
    col.wLines = IsWColumn(st, c, level);
    if (col.numeric) col.number = NumColumnOf(st, level, c);
  }
  // Buffers used again for every cell: a repaint allocates no text.
  std::string text, number;
  for (int r = std::max(first, 1); r <= last && r <= imax; ++r) {
    const std::string& rec = st.SheetRows[static_cast<size_t>(r)];
    const char mark = RecordByte(rec, kPrintMarkPos);
    const char kind = RecordByte(rec, kKindPos);

    text = HeaderNumber(rec, r);
    // A row with a breakdown shows a blank instead of its kind, and its header turns colour 14.
    if (ChildLink(st, rec) >= 1) {
      text += ' ';
      grid.SetCellText(0, r, text);
      SetCellTextColor32(grid, 0, r, 14);
    } else {
      AppendFromSjis(std::string_view(&kind, 1), text);
      grid.SetCellText(0, r, text);
      SetCellTextColor32(grid, 0, r, 0);
    }

    // A memo-type row is painted as one text in column 1, and its column cells are skipped.
    if (OneOf(kMemoKinds, kind)) {
      SetMemoRow32(grid, r, 1);
      SetTextData32(grid, 1, r, MidAnsi(rec, kColumnDataPos, st.MemoRowMax));
      SetCellTextColor32(grid, 1, r, 0);
      continue;
    }
    // A row moved here may have been a memo row.
    if (grid.MemoRow(r)) SetMemoRow32(grid, r, 0);

    // The print mark comes first ('U' over 'I'), then the total kinds, then 'Q'.
    int colour = 0;
    if (mark == 'U')
      colour = 2;
    else if (mark == 'I')
      colour = 5;
    else if (OneOf(kTotalKinds, kind))
      colour = 3;
    else if (kind == 'Q')
      colour = 4;
    for (int c = 1; c <= cols; ++c) {
      const ShownColumn& col = shown[static_cast<size_t>(c)];
      SetCellTextColor32(grid, c, r, colour);
      const std::string_view bytes = FieldBytes(rec, col.start, col.width);
      text.clear();
      // On 'Q' rows the numeric columns show their raw bytes, without separators.
      if (col.numeric && kind != 'Q') {
        NumCommaFormatTo(bytes, col.number, number);
        AppendFromSjis(number, text);
      } else {
        AppendFromSjis(bytes, text);
        // For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // text is erased.
        if (col.wLines) text.erase(std::min(text.size(), text.find_last_not_of(' ') + 1));
      }
      SetTextData32(grid, c, r, text);
    }
  }
  // With UsedRows at 0 no header is greyed.
  if (st.UsedRows != 0)
    for (int r = st.UsedRows + 1; r <= imax; ++r) SetCellTextColor32(grid, 0, r, 7);
  st.ui.SetBusyPointer(false);
}

void UsedRowsHeadersFollow(ProgramState& st, GridModel& grid, int shownUsed) {
  // For example, with shownUsed 10 and UsedRows 12, rows 11..12 are painted; with UsedRows 8, rows
  // 9..10 turn grey.
  if (st.UsedRows > shownUsed) RowDisplay(st, grid, shownUsed + 1, st.UsedRows);
  for (int r = st.UsedRows + 1; r <= shownUsed; ++r) SetCellTextColor32(grid, 0, r, 7);
}

void SheetRedisplay(ProgramState& st, GridModel& grid, int top, int last) {
  const int imax = SheetRowLimit(st);
  // The row just past the sheet rows is the totals line: this call comes from an edit there and
  // stores the cell, painting nothing.
  if (top == imax + 1) {
    TotalsLineEdit(st, grid);
    return;
  }
  top = std::max(top, 1);
  constexpr int kBlock = 50;
  if (top == 1) {
    // For example, top 1 and last 120 paint rows 1..51, scroll to row 1, then paint rows 52..120.
    if (last - 1 >= kBlock) {
      RowDisplay(st, grid, 1, 1 + kBlock);
      SetTopCell32(grid, 0, 1, 1);
      RowDisplay(st, grid, 2 + kBlock, last);
    } else {
      RowDisplay(st, grid, 1, last);
    }
  } else {
    // For example, top 30 and last 200 paint rows 30..80, scroll to row 30, paint rows 81..200,
    // then paint rows 1..29 below.
    if (last - top >= kBlock) {
      RowDisplay(st, grid, top, top + kBlock);
      SetTopCell32(grid, 0, 1, top);
      RowDisplay(st, grid, top + kBlock + 1, last);
    } else {
      RowDisplay(st, grid, top, last);
      SetTopCell32(grid, 0, 1, top);
    }
    RowDisplay(st, grid, 1, top - 1);
  }

  const int cols = Columns(st, st.CurrentLevel);
  // Rows below UsedRows lose any text an earlier sheet left there; the max guards a negative
  // count.
  for (int r = std::max(st.UsedRows, 0) + 1; r <= imax; ++r) {
    grid.SetCellText(0, r, RowNumberText(r) + " ");
    BlankRow(grid, r, cols);
  }
  TotalsLinePaint(st, grid, imax + 1);
  StatusPanelSet(st, 2, StrNum(st.UsedRows) + " 行");
}

void TotalsLineRepaint(ProgramState& st, GridModel& grid) { TotalsLinePaint(st, grid, SheetRowLimit(st) + 1); }

void CalcRowsDisplay(ProgramState& st, GridModel& grid, int first, int last) {
  const int level = st.CurrentLevel;
  const int imax = SheetRowLimit(st);
  const int cols = Columns(st, level);
  first = std::max(first, 1);
  last = std::min(last, imax);
  const int formulaCol = level >= 1 && level <= 8 ? st.FormulaColumn[level] : 0;

  // Only item rows (kind blank) whose formula column holds something get their numeric cells
  // repainted.
  if (formulaCol >= 1) {
    for (int r = first; r <= last; ++r) {
      const std::string& rec = st.SheetRows[static_cast<size_t>(r)];
      if (RecordByte(rec, kKindPos) != ' ' || IsBlank(FieldBytes(st, rec, formulaCol, level)))
        continue;
      RowNumbersDisplay(st, grid, r);
    }
  }

  for (int r = first; r <= last; ++r) {
    const std::string& rec = st.SheetRows[static_cast<size_t>(r)];
    const char kind = RecordByte(rec, kKindPos);
    if (!OneOf(kCalcShownKinds, kind)) continue;
    int colour = 0;
    if (RecordByte(rec, kPrintMarkPos) == 'U')
      colour = 2;
    else if (OneOf(kTotalKinds, kind))
      colour = 3;
    else
      colour = 4;  // "Q"
    for (int c = 1; c <= cols; ++c) {
      if (!IsNumericColumn(st, level, c)) continue;
      SetCellTextColor32(grid, c, r, colour);
      // 'Q' rows only take the colour; their texts are left as they are.
      if (kind == 'Q') continue;
      std::string bytes(FieldBytes(st, rec, c, level));
      // Blanks are trimmed on both sides before formatting, and an all-blank field becomes empty
      // text.
      const size_t from = bytes.find_first_not_of(' ');
      bytes = from == std::string::npos
                  ? std::string()
                  : bytes.substr(from, bytes.find_last_not_of(' ') - from + 1);
      SetTextData32(grid, c, r, NumberShown(st, level, bytes, c));
    }
  }

  // Every total column is repainted here, with no check of the mask screen or of ReCalcFlag.
  for (int c = 1; c <= cols; ++c)
    if (HasTotal(st, level, c))
      grid.SetCellText(
          c, imax + 1,
          NumberShown(st, level, std::string(FieldBytes(st, st.SheetTotalRecord, c, level)), c));
}

void RowNumbersDisplay(ProgramState& st, GridModel& grid, int row) {
  const int level = st.CurrentLevel;
  // A row outside 1 .. the sheet limit is ignored.
  if (row < 1 || row > SheetRowLimit(st)) return;
  const std::string& rec = st.SheetRows[static_cast<size_t>(row)];
  for (int c = 1; c <= Columns(st, level); ++c)
    if (IsNumericColumn(st, level, c))
      SetTextData32(grid, c, row, NumberShown(st, level, std::string(FieldBytes(st, rec, c, level)), c));
}

void PageLinesDraw(const ProgramState& st, GridModel& grid) {
  const int form = st.PrnTypeNo;
  const int perPage =
      form >= 0 && form < static_cast<int>(st.PrintRows.size()) ? st.PrintRows[size_t(form)] : 0;
  const int imax = SheetRowLimit(st);
  // For example, 40 rows per page puts breaks under rows 40 and 80; a print form number out of
  // range gives 0 and clears every break.
  for (int r = 1; r <= imax; ++r) grid.SetPageBreak(r, perPage > 0 && r % perPage == 0);
}

std::string RowHeaderLabel(const ProgramState& st, GridModel& grid, int row,
                           std::string_view record) {
  const std::string number = HeaderNumber(record, row);
  // Unlike RowDisplay, only a breakdown row's header colour is set here; the colour of any other
  // row's header is left as it is.
  if (ChildLink(st, record) >= 1) {
    SetCellTextColor32(grid, 0, row, 14);
    return number + " ";
  }
  return number + KindText(RecordByte(record, kKindPos));
}

}  // namespace kv
