#include "sheet/sheet_engine.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/grid/grid_model.h"
#include "sheet/edit_tree.h"
#include "sheet/grid_setup.h"
#include "sheet/level_bar_layout.h"
#include "sheet/level_navigation.h"
#include "sheet/last_used_row.h"
#include "sheet/sheet_painting.h"
#include "sheet/undo_clear.h"
#include "state/calc_services.h"
#include "state/editor_services.h"
#include "state/file_command_services.h"
#include "state/program_state.h"
#include "storage/flush_levels.h"
#include "storage/level_files.h"
#include "storage/row_record.h"

namespace kv {
namespace {

// The values of the sheet in memory: each row's columns, the closing
// record's last.
std::vector<std::string> SheetValues(const ProgramState& st) {
  std::vector<std::string> values;
  const auto columns = [](const std::string& rec) {
    return rec.size() >= static_cast<size_t>(kColumnDataPos) ? rec.substr(kColumnDataPos - 1) : std::string();
  };
  for (int r = 1; r <= std::min(st.UsedRows, kMaxSheetRows); ++r)
    values.push_back(columns(st.SheetRows[static_cast<size_t>(r)]));
  values.push_back(columns(st.SheetTotalRecord));
  return values;
}

// The rows and the totals line whose values differ from `shown` painted again.
void MovedValuesRepaint(ProgramState& st, GridModel& grid, const std::vector<std::string>& shown) {
  const std::vector<std::string> now = SheetValues(st);
  if (now == shown) return;
  const size_t rowsShown = shown.size() - 1;
  for (size_t i = 0; i + 1 < now.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    if (i >= rowsShown || now[i] != shown[i]) RowDisplay(st, grid, row, row);
  }
  if (now.back() != shown.back()) TotalsLineRepaint(st, grid);
}

}  // namespace

SheetEngine::SheetEngine(GridModel& edtSheet, StatusBarPort* statusBar)
    : grid_(edtSheet), statusBar_(statusBar) {}

void SheetEngine::SheetGridInit(ProgramState& st, int level) {
  kv::SheetGridInit(st, grid_, level);
}

void SheetEngine::SheetRedisplay(ProgramState& st, int firstRow, int lastRow) {
  kv::SheetRedisplay(st, grid_, firstRow, lastRow);
}

void SheetEngine::PageLinesDraw(ProgramState& st) { kv::PageLinesDraw(st, grid_); }

void SheetEngine::StatusPanelSet(ProgramState&, int panel, const std::string& text) {
  if (statusBar_ != nullptr) statusBar_->StatusPanelSet(panel, text);
}

void SheetEngine::StatusPanelClear(ProgramState& st, int panel) {
  if (statusBar_ == nullptr) return;
  // While a marking mode lasts its text comes back when a passing message
  // (a read, a write) leaves panel 1: the user keeps seeing that a click
  // marks rows.
  if (panel == 1 && !st.MarkingModeText().empty())
    statusBar_->StatusPanelSet(panel, std::string(st.MarkingModeText()));
  else
    kv::StatusPanelClear(*statusBar_, panel);
}

void SheetEngine::StatusPageShow(ProgramState& st, int row) {
  StatusPanelSet(st, 4, StatusPageText(st, row));
}

bool SheetEngine::LevelSheetRecord(ProgramState& st) {
  const LevelWarningsOnce once;  // the write, the page numbers and the tree
  const int usedShown = st.UsedRows;
  st.UsedRows = LastUsedRow(st);
  if (st.UsedRows == 0 && st.CurrentLevel == 1) {
    if (!IsUntitledName(st.WorkFileBase) && st.fileCommands != nullptr)
      st.fileCommands->EmptyFileDiscard(st);
    return false;
  }
  StatusPanelSet(st, 1, "**  記録中 !  **");
  bool treeWasOpen = false;
  EditTreeSelectCurrent(st, treeWasOpen);
  if (st.calc != nullptr) st.calc->RecalcEquipmentTotals(st, true);
  // (Taken only where the write may move what is shown unpainted, below.)
  const std::vector<std::string> shown = st.SystemKind != 1 ? SheetValues(st) : std::vector<std::string>{};
  const bool recorded = FlushLevels(st);
  // The equipment totals are calculated again as each level is recorded,
  // without painting, and a second pass may move them (the overheads count
  // the tax row, and the tax the overheads): the sheet shows what was saved.
  if (recorded && st.SystemKind == 1) SheetRedisplay(st, 1, st.UsedRows);
  // Every edition works the sheet out as it writes it, unpainted. A sheet
  // still showing what another edition worked out (its sums counted expense
  // rows this one passes over) would go on showing other amounts than the
  // file holds: the rows the write moved are painted again, in place.
  if (recorded && st.SystemKind != 1 && st.ReCalcFlag) MovedValuesRepaint(st, grid_, shown);
  // The rows recorded count to the last embedded object of the grid too: rows
  // an object lies on below the rows shown used (an object inserted there, or
  // left when every row was deleted) are painted as the sheet's rows, rows no
  // longer used turn grey, so the headers say which rows the sheet holds.
  if (recorded) UsedRowsHeadersFollow(st, grid_, usedShown);
  if (recorded && st.editor != nullptr) st.editor->PageNumbersWrite(st);
  if (treeWasOpen) EditTreeSync(st);
  StatusPanelClear(st, 1);
  return recorded;
}

void SheetEngine::EditTreeBuild(ProgramState& st) { kv::EditTreeBuild(st); }

void SheetEngine::DMButtonsLayout(ProgramState& st) {
  if (levelBar_ != nullptr) kv::DMButtonsLayout(st, *levelBar_);
}

void SheetEngine::EdtSheet_Pos(ProgramState& st) {
  if (levelBar_ != nullptr) kv::EdtSheet_Pos(st, *levelBar_);
}

void SheetEngine::ShowParentLevelPath(ProgramState& st) {
  if (levelBar_ != nullptr) kv::ShowParentLevelPath(st, *levelBar_);
}

void SheetEngine::UndoSave(ProgramState& st) { kv::UndoSaveSheetShown(st, grid_); }

void SheetEngine::LevelJump(ProgramState& st, int level) { kv::LevelJump(st, level, levelBar_); }

}  // namespace kv
