/*
 * Reads one level of the reference into RefSheetRows, lays out the reference grid for it, and
 * paints its rows and totals line. LevelShow lays out the grid and checks the level-1 file. It
 * then takes the sheet read by ReadRows, or one handed over from RefLevelRows, and fills the rows.
 * If the last record is a closing record, it moves to RefTotalRecord. RefRowDisplay paints rows
 * from RefSheetRows, and RefSheetRedisplay paints them in blocks with the visible part first.
 * During layout, ScopedValue silences the grid's events and lends the reference's two-line flag to
 * the shared measuring code.
 */
#include "reference/ref_sheet.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>

#include "core/record_file.h"
#include "core/sjis_text.h"
#include "core/stored_number.h"
#include "platform/codepage.h"
#include "platform/grid/grid_api.h"
#include "platform/grid/grid_model.h"
#include "platform/ui.h"
#include "reference/ref_columns.h"
#include "reference/ref_record_form.h"
#include "reference/ref_tree.h"
#include "sheet/grid_setup.h"
#include "sheet/sheet_fields.h"
#include "sheet/wide_text_cells.h"
#include "state/column_numbers.h"
#include "state/file_exist_check.h"
#include "state/float_windows.h"
#include "state/layout_file.h"
#include "state/program_state.h"
#include "state/warn_msg_box.h"
#include "storage/level_chain.h"
#include "storage/level_files.h"
#include "storage/level_read.h"
#include "storage/row_record.h"

namespace kv {

namespace {

// Row kinds by their Shift-JIS byte.
constexpr std::string_view kMemoKinds = "123HD\xD2";     // ... ﾒ
// Compared against the upper-cased kind byte, so a lower-case 'k' also counts as a total row.
constexpr std::string_view kTotalKinds = "#%$\xB1\xB2\xB3K";  // # % $ ｱ ｲ ｳ K

// A zero byte never counts as a member of any set.
bool OneOf(std::string_view set, char c) { return c != '\0' && set.find(c) != std::string_view::npos; }

// Only ASCII a..z change; Shift-JIS bytes outside that range pass through unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Levels outside 1..8 have no columns, and the count is clamped to kMaxColumns so every column
// loop stays inside the per-level arrays.
int Columns(const ProgramState& st, int level) {
  return level >= 1 && level <= 8 ? std::clamp(st.RefColCount[level], 0, kMaxColumns) : 0;
}

bool Hex(const ProgramState& st) { return RefHex(st); }

bool AllBlank(std::string_view bytes) { return bytes.find_first_not_of(' ') == std::string_view::npos; }

std::string Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

// Gives a value for as long as the scope lasts: the grid's handlers are not
// raised while it is laid out, and CellTextExtent measures text columns by
// the two-line flag of the reference level, not the editor's.
template <typename T>
class ScopedValue {
 public:
  // The old value is moved into saved_ before the new one is assigned. The destructor moves it
  // back, also when the scope is left by an exception. Copying is deleted so the value is restored
  // exactly once.
  ScopedValue(T& target, T value) : target_(target), saved_(std::move(target)) { target_ = std::move(value); }
  ~ScopedValue() { target_ = std::move(saved_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& target_;
  T saved_;
};

// Rows run from 0 (captions) through 1..imax (data) to imax + 1 (the totals line). Rows are twice
// as high, less 2, when the level has a two-line column; for example, rowH 16 gives 30 instead of
// 17.
void GridSetup(ProgramState& st, GridModel& grid, int level, int imax) {
  ScopedValue<GridEvents> quiet(grid.events, GridEvents{});
  grid.SetRedraw(false);
  grid.SetVisible(false);
  const int cols = Columns(st, level);
  grid.SetTotalsLine(true);
  grid.SetColCount(cols);
  grid.SetRowCount(imax + 1);
  grid.SetZoom(st.RefZoom);
  grid.SetFontName(st.FontName);
  const int fs = grid.FontSize();
  const int rowH = PointToHeight32(grid, fs);
  const int charW = PointToWidth32(grid, fs);
  for (int r = 0; r <= imax + 1; ++r) SetRowHeight32(grid, r, st.RefHasWColumn ? 2 * rowH - 2 : rowH + 1);
  SetColWidth32(grid, 0, 2 * charW);

  // Nothing of an earlier sheet stays: the rows below only write what they hold.
  for (int r = 1; r <= imax + 1; ++r) {
    // The grid may still hold another level's texts, memo flags and colours, so only the cells
    // that differ are cleared.
    if (grid.MemoRow(r)) SetMemoRow32(grid, r, 0);
    for (int c = 1; c <= cols; ++c) {
      if (!grid.CellText(c, r).empty()) grid.SetCellText(c, r, "");
      if (grid.CellColour(c, r) != 0) SetCellTextColor32(grid, c, r, 0);
    }
  }
  // Every header cell, the caption row included, starts grey (colour 7) with its number.
  // RefRowDisplay recolours the used rows later.
  for (int r = 0; r <= imax; ++r) {
    SetCellTextColor32(grid, 0, r, 7);
    grid.SetCellText(0, r, RowNumberText(r) + " ");
  }
  SetCellTextColor32(grid, 0, imax + 1, 0);
  grid.SetCellText(0, imax + 1, "計 ");

  // Kept for the rest of GridSetup, so every CellTextExtent call below measures by the reference's
  // flag.
  ScopedValue<bool> wide(st.HasWideColumn, st.RefHasWColumn);
  for (int c = 1; c <= cols; ++c) {
    if (!RefColumnShown(st, level, c)) {
      // A hidden column stays in the grid with width 2 and no caption, so column numbers still
      // match the level's definitions.
      SetColWidth32(grid, c, 2);
      grid.SetCellText(c, 0, "");
      continue;
    }
    const int width = st.RefColWidth[level][c];
    const char type = st.RefColType[level][c];
    const bool numeric = RefColumnNumeric(st, level, c);
    int chars = 0;
    bool flag = numeric;
    if (numeric) {
      chars = static_cast<int>(MakeColumnMask(width, st.RefColTypeCode[level][c]).size());
    } else {
      if (type == 'W') {
        // A two-line column holds about half its bytes per line. nearbyint rounds halves to even,
        // so width 21 gives 10 characters and width 23 also gives 10.
        chars = static_cast<int>(std::nearbyint((width - 2) / 2.0));
        grid.SetCurrentCol(c);
        grid.SetColumnTextMode(3);
      } else {
        chars = width;
      }
      // For text columns, the measuring flag is set only for type 'I'; numeric columns always pass
      // true.
      flag = type == 'I';
    }
    SetColWidth32(grid, c, CellTextExtent(st, flag, chars, grid.FontName(), grid.FontSize(), grid.Zoom()));
    // The caption is the slice of the level's caption line that starts at the column's start byte
    // and is as wide as the column.
    std::string caption = MidAnsi(st.RefLevelCaption[level], st.RefColStart[level][c], width);
    if (type == 'W') {
      caption = RTrimBlanks(caption);
      CaptionWidthFit(caption, width);
    }
    grid.SetCellText(c, 0, caption);
    grid.SetColAlign(c, numeric ? 2 : 0);
  }
}

// Called after the rows are filled, so showing the grid and restoring redraw come last. The split
// position is the one kept for this level.
void GridFinish(ProgramState& st, GridModel& grid, int level) {
  ScopedValue<GridEvents> quiet(grid.events, GridEvents{});
  grid.SetVisible(true);
  grid.SetMouseMode(st.EditCursor);
  grid.SetCursorShown(true);
  grid.SetHeaderClickSelects(false);
  grid.SetRedraw(true);
  grid.SetZoom(st.RefZoom);
  grid.SetEditMode(3);
  SetDivide32(grid, st.RefDivideX[level], st.RefDivideY[level]);
}

// While a reference file is open its level-1 file must be there: Retry asks
// again, Cancel falls back to the untitled reference.
void LevelOneCheck(ProgramState& st) {
  // The untitled reference has no level file to wait for.
  if (IsUntitledName(st.RefWorkFileBase)) return;
  while (!FileExistChk(st, LevelFilePath(st, st.RefWorkFileBase, 1).string())) {
    FloatWindowsTopMostSet(st, false);
    const int answer = st.ui.MsgBox(kRefMissingFileText, vbRetryCancel, kRefTitle);
    FloatWindowsTopMostSet(st, true);
    if (answer == vbRetry) continue;
    // After the warning, the reference becomes the untitled one and its tree is rebuilt, so
    // nothing still points at the missing files.
    WarnMsgBox(st, kRefResetText);
    st.RefWorkFileBase = RefUntitledBase(st);
    st.RefFilePath = st.RefWorkFileBase;
    st.ui.SetWindowText("RefSheet_Frm", "", "参考画面-1");
    RefTreeBuild(st);
    return;
  }
}

// Reads the level's sheet with the checked reader; false after a report.
bool ReadRows(ProgramState& st, int level, int imax, SheetChain& chain) {
  const std::filesystem::path path = LevelFilePath(st, st.RefWorkFileBase, level);
  // An unreadable record length is reported before any file is opened.
  if (!IsValidRecordLength(st.RefDataLen)) {
    LevelFileErrorShow(st, path, "DataLen " + std::to_string(st.RefDataLen));
    return false;
  }
  int first = 1;
  int holder = 0;  // the record of the level above whose breakdown the sheet is
  if (level > 1) {
    const std::string& parent = st.RefParentRows[static_cast<size_t>(level - 1)];
    // holder is the parent row's own record number, used to check that the breakdown belongs to
    // it. It is 0 when there is no parent row or its number does not read.
    holder = parent.empty() ? 0 : ReadStoredLink(LinkField(parent, kOwnPos), Hex(st)).value_or(0);
    const std::optional<int> link =
        parent.empty() ? std::optional<int>(kNoRecord) : ReadStoredLink(LinkField(parent, kChildPos), Hex(st));
    if (!link) {
      LevelFileFaultShow(st, LevelFilePath(st, st.RefWorkFileBase, level - 1), {LevelFault::BadNumber, 0});
      return false;
    }
    // A parent with no breakdown (link below 1), or no parent row, gives an empty sheet without
    // opening the level file.
    first = *link >= 1 ? *link : kNoRecord;
    if (first == kNoRecord) return true;
  }
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // A breakdown into a level file that is not there; level 1 reads as empty.
    if (level > 1) {
      LevelFileFaultShow(st, path, {LevelFault::LinkPastEnd, 0});
      return false;
    }
    return true;
  }
  try {
    RecordFile file(path, st.RefDataLen, RecordFileMode::ReadOnly);
    FileRecords source(file);
    // As the editor reads a sheet: one longer than a sheet holds is refused,
    // not cut, its rows told.
    LevelFileProblem p = BreakdownProblem(ReadSheetChain(source, level == 1, first, Hex(st), imax + 2, chain), holder);
    if (!p && static_cast<int>(chain.records.size()) > imax + 1)
      p = LongSheetProblem(source, level == 1, first, Hex(st));
    // The breakdown links of this sheet are checked only when a level exists below it.
    if (!p && level < st.LevelCount) p = SheetBreakdownsCheck(chain, Hex(st));
    if (!p)
      p = BreakdownOwnersCheck([&](int k) { return LevelFilePath(st, st.RefWorkFileBase, k); }, st.RefDataLen, level,
                               first, Hex(st));
    if (p) {
      LevelFileFaultShow(st, path, p);
      return false;
    }
  } catch (const RecordFileError& e) {
    LevelFileErrorShow(st, path, e.what());
    return false;
  }
  return true;
}

}  // namespace

// A configured folder name is appended to AppPath as given, with no separator added.
std::string RefWorkFolder(const ProgramState& st) {
  return st.AppPath + (st.RefWorkFolderName.empty() ? std::string("/WORK2") : st.RefWorkFolderName);
}

std::string RefUntitledBase(const ProgramState& st) { return RefWorkFolder(st) + "/無題"; }

namespace {

// RefLevelRead; with `rows` the sheet read before by RefLevelRows instead of
// reading it here.
bool LevelShow(ProgramState& st, GridModel& grid, int level, SheetChain* rows) {
  if (level < 1 || level > kMaxLevels) return false;
  st.ui.SetBusyPointer(true);
  const int imax = SheetRowLimit(st);
  const size_t len = static_cast<size_t>(std::max(st.RefDataLen, 0));
  const std::string blank(len, ' ');
  // The rows are filled below: the read's records taken over, every other
  // row blanked (most already are, and looking costs less than writing).
  st.RefSheetRows.resize(static_cast<size_t>(imax) + 2);
  st.RefUsedRows = 0;
  st.RefTotalRecord = FitRecord(st.RefTotalRecordDefaults[level], st.RefDataLen);
  st.RefSheetObjNo.clear();
  st.RefHasWColumn = RefLevelHasWColumn(st, level);

  GridSetup(st, grid, level, imax);
  LevelOneCheck(st);
  grid.SetSelectionColour(11);

  SheetChain chain;
  bool ok = true;
  // The caller's chain is moved from, so it is left empty or unspecified; ok stays true because
  // that sheet was checked when it was read.
  if (rows != nullptr)
    chain = std::move(*rows);
  else
    ok = ReadRows(st, level, imax, chain);
  // At most imax + 1 records are taken, a full sheet plus its closing record; anything past that
  // is ignored.
  int used = std::min(static_cast<int>(chain.records.size()), imax + 1);
  for (int i = 1; i <= used; ++i) {
    std::string& rec = chain.records[static_cast<size_t>(i) - 1];
    // Records that already have RefDataLen bytes are swapped in to avoid a copy, and the others
    // are cut or padded.
    if (rec.size() == len)
      st.RefSheetRows[static_cast<size_t>(i)].swap(rec);
    else
      st.RefSheetRows[static_cast<size_t>(i)] = FitRecord(rec, st.RefDataLen);
  }
  // Row 0 and every row past the read ones are blanked, so rows from an earlier level do not stay.
  for (size_t i = 0; i < st.RefSheetRows.size(); ++i)
    if ((i == 0 || i > static_cast<size_t>(used)) && st.RefSheetRows[i] != blank) st.RefSheetRows[i] = blank;
  // A closing record as the last record becomes the level's totals and leaves the rows. For
  // example, 12 records ending in a closing record give 11 used rows.
  if (used > 0 && RecordByte(st.RefSheetRows[static_cast<size_t>(used)], kKindPos) == kClosingKind) {
    st.RefTotalRecord = st.RefSheetRows[static_cast<size_t>(used)];
    st.RefSheetRows[static_cast<size_t>(used)] = blank;
    --used;
  }
  // A chain longer than the sheet: its first Imax rows.
  if (used > imax) {
    st.RefSheetRows[static_cast<size_t>(imax) + 1] = blank;
    used = imax;
  }
  st.RefUsedRows = used;
  // The start is clamped, so a total record shorter than the object field's position gives an
  // empty object number instead of throwing.
  st.RefSheetObjNo = Trim(st.RefTotalRecord.substr(std::min(st.RefTotalRecord.size(), size_t{kObjectPos - 1}),
                                                   kObjectWidth));

  GridFinish(st, grid, level);
  st.ui.SetBusyPointer(false);
  // The grid is finished and shown even when the read failed, with whatever records the chain
  // holds.
  return ok;
}

}  // namespace

bool RefLevelRead(ProgramState& st, GridModel& grid, int level) { return LevelShow(st, grid, level, nullptr); }

// Reads and checks a level without touching the grid. The result is meant for RefLevelShowRows,
// which moves out of it.
bool RefLevelRows(ProgramState& st, int level, SheetChain& rows) {
  if (level < 1 || level > kMaxLevels) return false;
  rows = SheetChain{};
  return ReadRows(st, level, SheetRowLimit(st), rows);
}

void RefLevelShowRows(ProgramState& st, GridModel& grid, int level, SheetChain& rows) {
  LevelShow(st, grid, level, &rows);
}

// The fraction is the last decimals + 1 characters, point included. The sign is taken off before
// grouping. For example, "  -1234567.89" with 2 decimals splits into "1234567" and ".89", and the
// integer is padded to 9 characters, grouped as "  1,234,567" and trimmed. The result is
// "-1,234,567.89". Integers with 3 or fewer digits, or more than 15, are not grouped.
std::string RefNumberText(std::string_view t, int decimals) {
  std::string integer;
  std::string fraction;
  if (decimals > 0) {
    // When t is no longer than decimals + 1 characters, the cut is 0 and the whole text is taken
    // as the fraction.
    const size_t cut = t.size() > static_cast<size_t>(decimals) + 1 ? t.size() - static_cast<size_t>(decimals) - 1 : 0;
    integer = Trim(t.substr(0, cut));
    fraction = std::string(t.substr(cut));
  } else {
    integer = Trim(t);
  }
  std::string sign;
  if (!integer.empty() && integer.front() == '-') {
    sign = "-";
    integer.erase(0, 1);
  }
  const size_t n = integer.size();
  if (n >= 4 && n <= 15) {
    const size_t padded = (n + 2) / 3 * 3;
    const std::string p = std::string(padded - n, ' ') + integer;
    std::string grouped;
    for (size_t i = 0; i < padded; i += 3) {
      if (i > 0) grouped += ',';
      grouped += p.substr(i, 3);
    }
    integer = Trim(grouped);
  }
  return sign + integer + fraction;
}

void RefRowDisplay(ProgramState& st, GridModel& grid, int first, int last) {
  st.ui.SetBusyPointer(true);
  const int level = st.RefCurrentLevel;
  const int imax = SheetRowLimit(st);
  const int cols = Columns(st, level);
  const int rows = static_cast<int>(st.RefSheetRows.size()) - 1;
  // Rows are limited to 1..imax and to the rows actually held, so a range past the sheet paints
  // nothing there.
  for (int i = std::max(first, 1); i <= last && i <= imax && i <= rows; ++i) {
    const std::string& rec = st.RefSheetRows[static_cast<size_t>(i)];
    const char mark = RecordByte(rec, kPrintMarkPos);
    const char kind = RecordByte(rec, kKindPos);
    const int child = BaseStrToNum(LinkField(rec, kChildPos), Hex(st));

    // A 'U' print mark shows "  ." instead of the row number. A row with a breakdown (child link
    // above 0) gets header colour 14 and a blank in place of its kind character.
    const std::string number = mark == 'U' ? std::string("  .") : RowNumberText(i);
    SetCellTextColor32(grid, 0, i, child > 0 ? 14 : 0);
    grid.SetCellText(0, i, child > 0 ? number + " " : number + FromSjis(std::string_view(&kind, 1)));

    // A memo row is shown as one memo cell holding RefMemoRowMax bytes from the column data, with
    // no column split and no colour.
    if (OneOf(kMemoKinds, kind)) {
      SetMemoRow32(grid, i, 1);
      SetTextData32(grid, 1, i, MidAnsi(rec, kColumnDataPos, st.RefMemoRowMax));
      continue;
    }
    // Colour precedence: print mark 'U', then 'I', then total kinds, then 'Q'. A colour of -1
    // leaves the cells' colour as it is.
    int colour = -1;
    if (mark == 'U')
      colour = 2;
    else if (mark == 'I')
      colour = 5;
    else if (OneOf(kTotalKinds, Upper(kind)))
      colour = 3;
    else if (Upper(kind) == 'Q')
      colour = 4;
    for (int c = 1; c <= cols; ++c) {
      if (colour >= 0) SetCellTextColor32(grid, c, i, colour);
      const std::string_view bytes = RefFieldBytes(st, rec, level, c);
      if (AllBlank(bytes)) continue;
      std::string text;
      // A 'Q' row shows its numeric columns as raw text, without grouping.
      if (Upper(kind) != 'Q' && RefColumnNumeric(st, level, c))
        text = RefNumberText(bytes, st.RefColDecimals[level][c]);
      else if (st.RefColType[level][c] == 'W')
        text = RTrimBlanks(FromSjis(CellTextSplit(bytes, st.RefColWidth[level][c])));
      else
        text = FromSjis(bytes);
      grid.SetCellText(c, i, text);
    }
  }
  // Rows past the used ones get the grey header colour again, undoing marks left by a longer
  // sheet.
  for (int r = std::max(st.RefUsedRows, 0) + 1; r <= imax; ++r) SetCellTextColor32(grid, 0, r, 7);
  st.ui.SetBusyPointer(false);
}

// Paints the first block of 51 rows, lets the window process events, scrolls to top, and then
// paints the rest. For example, top 1 and last 120 paint rows 1..51, then rows 52..120.
void RefSheetRedisplay(ProgramState& st, GridModel& grid, int top, int last) {
  constexpr int kBlock = 50;
  top = std::max(top, 1);
  if (top == 1) {
    if (last - 1 >= kBlock) {
      RefRowDisplay(st, grid, 1, 1 + kBlock);
      st.ui.ProcessEvents();
      SetTopCell32(grid, 0, 1, top);
      RefRowDisplay(st, grid, 2 + kBlock, last);
    } else {
      RefRowDisplay(st, grid, 1, last);
    }
  } else {
    // When top is past row 1, the rows from top are painted and shown first, and the rows above
    // top are painted last.
    if (last - top >= kBlock) {
      RefRowDisplay(st, grid, top, top + kBlock);
      st.ui.ProcessEvents();
      SetTopCell32(grid, 0, 1, top);
      RefRowDisplay(st, grid, top + kBlock + 1, last);
    } else {
      RefRowDisplay(st, grid, top, last);
      st.ui.ProcessEvents();
      SetTopCell32(grid, 0, 1, top);
    }
    RefRowDisplay(st, grid, 1, top - 1);
  }

  // The totals row is filled only when the grid shows its totals line.
  if (!grid.TotalsLine()) return;
  const int level = st.RefCurrentLevel;
  const int totals = SheetRowLimit(st) + 1;
  for (int c = 1; c <= Columns(st, level); ++c) {
    // Columns with no start or no width have no field in the total record.
    if (st.RefColStart[level][c] == 0 || st.RefColWidth[level][c] == 0) continue;
    std::string t(RefFieldBytes(st, st.RefTotalRecord, level, c));
    // Only columns that have a total kind and are shown are formatted with commas; the others show
    // the total record's bytes as they are.
    if (!IsBlank(st.RefColTotalKind[level][c]) && RefColumnShown(st, level, c)) NumCommaFormat(t, RefNumColumn(st, level, c));
    grid.SetCellText(c, totals, FromSjis(t));
  }
}

}  // namespace kv
