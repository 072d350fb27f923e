#include "sheet/undo_clear.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/stored_number.h"
#include "platform/codepage.h"
#include "platform/grid/grid_api.h"
#include "platform/grid/grid_model.h"
#include "sheet/cell_commit.h"
#include "sheet/cell_entry_rule.h"
#include "sheet/column_links.h"
#include "sheet/grid_setup.h"
#include "sheet/last_used_row.h"
#include "sheet/sheet_fields.h"
#include "sheet/sheet_painting.h"
#include "state/calc_services.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "storage/level_files.h"
#include "storage/level_read.h"
#include "storage/row_record.h"
#include "storage/sheet_objects.h"

namespace kv {
namespace {

constexpr size_t kUndoTotalSlot = kMaxSheetRows + 1;
constexpr int kMemoTextStart = 20;

// Blanks bytes start .. start + width - 1 of a memo-type row, whose text runs
// from byte 20 across the column fields: a double-byte character of the text
// that straddles either edge of the range is blanked whole.
void BlankMemoRange(std::string& rec, int start, int width) {
  if (start < 1 || width < 1 || static_cast<size_t>(start) > rec.size()) return;
  size_t from = static_cast<size_t>(start) - 1;
  size_t to = std::min(rec.size(), from + static_cast<size_t>(width));  // exclusive
  for (size_t i = kMemoTextStart - 1; i < to;) {
    const bool wide = IsSjisLeadByte(static_cast<unsigned char>(rec[i])) && i + 1 < rec.size();
    const size_t next = i + (wide ? 2 : 1);
    if (i < from && next > from) from = i;
    if (i < to && next > to) to = next;
    i = next;
  }
  std::fill(rec.begin() + static_cast<std::ptrdiff_t>(from), rec.begin() + static_cast<std::ptrdiff_t>(to), ' ');
}

// The first record of the breakdown a row names, 0 for none.
int BreakdownOf(const std::string& rec, bool hex) {
  const std::optional<int> link = ReadStoredLink(LinkField(rec, kChildPos), hex);
  return link && *link >= 1 ? *link : 0;
}

// A code column ("I") with its name column at its right, which holds the
// name of the code.
bool CodeWithName(const ProgramState& st, int level, int col) {
  const std::string& type = st.ColType[level][col];
  return !type.empty() && type.front() == 'I' && IsLevelColumn(st, level, col + 1);
}

void StatusUsedRows(ProgramState& st) {
  if (st.sheetEngine != nullptr) st.sheetEngine->StatusPanelSet(st, 2, StrNum(st.UsedRows) + " 行");
}

std::vector<uint64_t> ObjectSerials(const GridModel& grid) {
  std::vector<uint64_t> serials;
  for (int i = 1; i <= grid.ItemCount(); ++i) serials.push_back(grid.ItemSerial(i));
  return serials;
}

// An object's place and size (everything but its data).
bool SamePlace(const GridItem& a, const GridItem& b) {
  return a.col1 == b.col1 && a.row1 == b.row1 && a.col2 == b.col2 && a.row2 == b.row2 && a.left == b.left &&
         a.top == b.top && a.width == b.width && a.height == b.height && a.kind == b.kind && a.flags == b.flags &&
         a.reserved == b.reserved;
}

void PlaceOf(GridItem& to, const GridItem& from) {
  std::string data = std::move(to.data);
  to = from;  // the data of an object whose serial stays is the same
  to.data = std::move(data);
}

// The grid's objects into the undo copy: the data of each object only when
// the grid holds other objects than at the last copy.
void UndoObjectsSave(ProgramState& st, const GridModel& grid) {
  std::vector<uint64_t> serials = ObjectSerials(grid);
  if (st.UndoObjectsTaken && serials == st.UndoObjectSerials) {
    for (int i = 1; i <= grid.ItemCount(); ++i) PlaceOf(st.UndoObjects.items[static_cast<size_t>(i) - 1], grid.Item(i));
    st.UndoObjects.header = grid.CopyItems().header;
  } else {
    st.UndoObjects = grid.CopyItems();
    st.UndoObjectSerials = std::move(serials);
  }
  st.UndoObjectsTaken = true;
}

// Whether the grid's objects are those of the undo copy, each where it was.
bool ObjectsAsCopied(const ProgramState& st, const GridModel& grid) {
  if (ObjectSerials(grid) != st.UndoObjectSerials) return false;
  for (int i = 1; i <= grid.ItemCount(); ++i)
    if (!SamePlace(grid.Item(i), st.UndoObjects.items[static_cast<size_t>(i) - 1])) return false;
  return true;
}

// The undo copy's objects into the grid; their serials noted, so that the next
// copy takes their data from the copy it has.
void UndoObjectsRestore(ProgramState& st, GridModel& grid) {
  st.SelectedObjectItem = -1;
  st.RefSelectedObjectItem = -1;
  grid.PutItems(st.UndoObjects);
  st.UndoObjectSerials = ObjectSerials(grid);
  st.SheetObjectCount = grid.ItemCount();
}

// The copy's closing record as it stands now: its own record number and its
// object file number are those of the closing record in memory. A recording
// since the copy may have moved the record and given the sheet its object
// file; the copy's values would name a record that is a row now and leave the
// object file unnamed.
std::string ClosingFromCopy(const std::string& copy, const std::string& now) {
  std::string rec = copy;
  for (const auto& [pos, width] : {std::pair{kOwnPos, 4}, std::pair{kObjectPos, kObjectWidth}}) {
    const size_t at = static_cast<size_t>(pos - 1), n = static_cast<size_t>(width);
    if (rec.size() >= at + n && now.size() >= at + n) rec.replace(at, n, now, at, n);
  }
  return rec;
}

}  // namespace

void UndoSaveSheetShown(ProgramState& st, const GridModel& grid) {
  UndoSave(st, grid);
  st.UndoObjectsTaken = false;
  st.UndoObjects = {};
  st.UndoObjectSerials.clear();
}

void UndoSave(ProgramState& st, const GridModel& grid) {
  const int rows = std::clamp(st.UsedRows, 0, kMaxSheetRows);
  for (int r = 1; r <= rows; ++r) st.UndoRows[static_cast<size_t>(r)] = st.SheetRows[static_cast<size_t>(r)];
  st.UndoRows[kUndoTotalSlot] = st.SheetTotalRecord;
  st.UndoCursorCol = st.CurrentCol;
  st.UndoCursorRow = st.CurrentRow;
  st.UndoRowCount = rows;
  st.UndoTaken = true;
  GetTopCell32(grid, 0, st.UndoTopCell.col, st.UndoTopCell.row);
  UndoObjectsSave(st, grid);
}

void UndoRestore(ProgramState& st, GridModel& grid) {
  if (!st.UndoTaken) return;
  const int limit = SheetRowLimit(st);
  const int rows = std::min(st.UndoRowCount, kMaxSheetRows);
  // Whether the restore changes the sheet at all: an Undo that changes
  // nothing leaves the sheet as modified as it was.
  const std::string closing = ClosingFromCopy(st.UndoRows[kUndoTotalSlot], st.SheetTotalRecord);
  bool changed = st.SheetTotalRecord != closing;
  // The objects as the copy has them differ from those shown: they are
  // saved with the sheet (the grid's set-up below clears them).
  const bool objectsBack = st.UndoObjectsTaken && !ObjectsAsCopied(st, grid);
  if (objectsBack) {
    changed = true;
    st.OleObjectsChanged = true;
  }
  // Puts a row back; true when that changed it.
  const auto restore = [&](int r, std::string rec) {
    std::string& row = st.SheetRows[static_cast<size_t>(r)];
    if (row == rec) return false;
    // A recording since the copy left the copy's rows without their record
    // numbers: a row that is still the same keeps the number it has now.
    const size_t own = static_cast<size_t>(kOwnPos - 1);
    if (LinkField(rec, kOwnPos) == "    " && row.size() == rec.size() && row.size() > own + 4 &&
        row.compare(0, own, rec, 0, own) == 0 && row.compare(own + 4, std::string::npos, rec, own + 4) == 0)
      return false;
    row = std::move(rec);
    return true;
  };
  // The rows that hold a breakdown now, by its first record.
  const bool hex = IsHexBase(st.H_Link);
  std::map<int, int> holders;
  for (int r = 1; r <= limit; ++r)
    if (const int child = BreakdownOf(st.SheetRows[static_cast<size_t>(r)], hex); child >= 1) holders.emplace(child, r);
  std::vector<bool> restored(static_cast<size_t>(limit) + 1, false);
  for (int r = 1; r <= limit; ++r) {
    std::string rec = r <= rows ? st.UndoRows[static_cast<size_t>(r)] : std::string(static_cast<size_t>(st.DataLen), ' ');
    restored[static_cast<size_t>(r)] = restore(r, std::move(rec));
  }
  changed = changed || std::find(restored.begin(), restored.end(), true) != restored.end();
  // A breakdown belongs to one row. A row brought back naming a breakdown
  // that another row holds now, and still holds after the restore (a copy
  // older than the sheet's file, or than a command that handed the
  // breakdown on), comes back without that link: the breakdown stays with
  // its row, and the file never has one record reached from two rows.
  std::map<int, int> keeper;  // breakdown -> the row that keeps it
  for (const auto& [child, r] : holders)
    if (BreakdownOf(st.SheetRows[static_cast<size_t>(r)], hex) == child) keeper.emplace(child, r);
  for (int r = 1; r <= limit; ++r) {
    if (!restored[static_cast<size_t>(r)]) continue;
    std::string& row = st.SheetRows[static_cast<size_t>(r)];
    const int child = BreakdownOf(row, hex);
    if (child < 1) continue;
    const auto [kept, added] = keeper.emplace(child, r);
    if (!added && kept->second != r) SetLinkField(row, kChildPos, kNoRecord, hex);
  }
  st.SheetTotalRecord = closing;
  const int level = st.CurrentLevel;
  for (int c = 1; IsLevelColumn(st, level, c); ++c)
    SetTextData32(grid, c, limit + 1, FieldText(st, st.SheetTotalRecord, c, level));

  st.SheetLoading = true;
  SheetGridInit(st, grid, level);
  st.SheetLoading = false;
  if (st.UndoObjectsTaken)
    UndoObjectsRestore(st, grid);
  else
    LoadSheetObjects(st, st.WorkFileBase, st.SheetObjNo, grid);
  // The rows reach down to the objects put back, not to where the command
  // undone had moved them.
  st.UsedRows = LastUsedRow(st);
  SheetRedisplay(st, grid, 1, st.UsedRows);
  // A copy taken while the automatic totals were off holds totals older than
  // its rows: with the totals on they are worked out again (for a copy taken
  // with them on this changes nothing).
  if (st.ReCalcFlag && st.calc != nullptr) st.calc->LevelRecalcAndShow(st, st.SheetTotalRecord, 1, st.UsedRows);

  SetTopCell32(grid, 0, st.UndoTopCell.col, st.UndoTopCell.row);
  SetSheetLocate32(grid, st.UndoCursorCol, st.UndoCursorRow);
  // Rows the restore changed differ from what was last recorded, whatever the
  // flag said before; a restore that changed nothing keeps the flag, so that
  // an Undo on a sheet just read asks nothing and records nothing.
  if (changed) st.SheetModified = true;
}

void ClearSelCells(ProgramState& st, GridModel& grid) {
  // Each row cleared reads its breakdown for an equipment pair: a level file
  // damaged under several of them is told once.
  const LevelWarningsOnce once;
  const int oldUsed = st.UsedRows;
  UndoSave(st, grid);
  const int level = st.CurrentLevel;
  const int limit = SheetRowLimit(st);
  const int top = std::max(st.SelTop, 1);
  const int bottom = std::min(st.SelBottom, limit + 1);
  const int left = std::max(st.SelLeft, 1);
  for (int r = top; r <= bottom; ++r) {
    std::string& rec = r <= limit ? st.SheetRows[static_cast<size_t>(r)] : st.SheetTotalRecord;
    const bool memoText = r <= limit && IsMemoTextRow(rec);
    for (int c = left; c <= st.SelRight; ++c) {
      if (!IsLevelColumn(st, level, c) || !st.ColFormula[level][c].empty()) {
        // A computed cell stays: it is recomputed below.
      } else if (memoText) {
        BlankMemoRange(rec, st.ColStart[level][c], st.ColWidth[level][c]);
        SetTextData32(grid, c, r, "");
      } else if (!CellEntryRefused(st, level, r, c)) {
        // The cells typing refuses stay as they are; a code goes with its
        // name, as when it is typed away.
        const int last = CodeWithName(st, level, c) ? c + 1 : c;
        for (int k = c; k <= last; ++k) {
          FieldStore(st, rec, k, level, "");
          SetTextData32(grid, k, r, "");
        }
      }
      if (st.SystemKind == 1 && st.calc != nullptr) st.calc->ZokuPairUpdate(st, rec, level, c, r);
    }
    // A memo row shows its whole text in column 1: show what is left of it.
    if (memoText) RowDisplay(st, grid, r, r);
  }
  for (int c = left; c <= st.SelRight; ++c) RowsFormulaCalc(st, grid, top, bottom, c, -1);
  if (st.ReCalcFlag && st.calc != nullptr)
    st.calc->LevelRecalcAndShow(st, st.SheetTotalRecord, st.CurrentRow + 1, st.UsedRows);
  st.SheetModified = true;
  ClearSelect32(grid);
  // Counted again, the rows reach down to an embedded object lying below them.
  st.UsedRows = LastUsedRow(st);
  UsedRowsHeadersFollow(st, grid, oldUsed);
  StatusUsedRows(st);
}

}  // namespace kv
