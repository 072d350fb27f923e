#include "storage/flush_levels.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui.h"
#include "sheet/last_used_row.h"
#include "sheet/new_breakdown.h"
#include "state/calc_services.h"
#include "state/file_command_services.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "storage/disk_space.h"
#include "storage/level_files.h"
#include "storage/level_read.h"
#include "storage/level_write.h"
#include "storage/row_record.h"

namespace kv {
namespace {

// The untitled estimate with an empty top sheet starts afresh.
bool RestartUntitled(ProgramState& st) {
  st.WorkFileBase = st.AppPath + st.WorkFolderName + "/無題";
  st.CurrentFilePath = st.WorkFileBase;
  st.SheetTotalRecord = std::string(static_cast<size_t>(st.DataLen > 0 ? st.DataLen : 0), ' ');
  bool ok = LevelRead(st, st.CurrentLevel);
  if (st.sheetEngine) {
    st.SheetLoading = true;
    st.sheetEngine->SheetGridInit(st, st.CurrentLevel);
    st.SheetLoading = false;
  }
  st.SheetModified = false;
  return ok;
}

// The column fields of a record (from byte 20), without its kind and links.
std::string_view ColumnBytes(std::string_view rec) {
  return rec.size() >= static_cast<size_t>(kColumnDataPos) ? rec.substr(kColumnDataPos - 1) : std::string_view();
}

// Reads the path from level 1 down to the current level.
bool ReadPathBack(ProgramState& st) {
  bool ok = true;
  for (int k = 1; k <= st.CurrentLevel && ok; ++k) ok = LevelRead(st, k);
  if (st.sheetEngine) st.sheetEngine->ShowParentLevelPath(st);
  return ok;
}

}  // namespace

bool FlushLevels(ProgramState& st, FileCommandServices* services, NewBreakdown untouched) {
  if (!services) services = st.fileCommands;
  st.UsedRows = LastUsedRow(st);
  if (st.CurrentLevel == 1 && st.UsedRows == 0) {
    if (IsUntitledName(st.WorkFileBase)) return RestartUntitled(st);
    return services && services->EmptyFileDiscard(st);
  }
  // Written, the heading row alone would carry blank totals into the parent
  // row: its price would go though the user typed nothing. The levels above
  // are as their files hold them, so nothing is written at all.
  if (untouched == NewBreakdown::Kept && UntouchedNewBreakdown(st)) return true;

  if (!FreeSpaceCheck(st)) return false;
  // Every sheet of the path is read back after the writes: a damaged one
  // stops the recording before anything is written (the user has been told).
  for (int k = 1; k <= st.CurrentLevel; ++k)
    if (!LevelChainCheck(st, k)) return false;
  st.ui.SetBusyPointer(true);
  // The levels of the path are written one after another: what they replace
  // is kept first, so that a process killed between two of them has the
  // whole path taken back at the next start.
  std::optional<PathWriteUndo> undo;
  if (st.CurrentLevel >= 2) undo.emplace(st);
  bool written = true;
  bool currentSheetWritten = false;
  // The current sheet as it stood once written: the sheet in memory goes back
  // to it when a sheet above cannot be read, so no other level's rows stay in
  // memory as the current level's.
  std::optional<SheetState> current;
  const std::string closingShown = st.SheetTotalRecord;
  bool pathUnread = false;
  for (int k = st.CurrentLevel; k >= 1; --k) {
    bool recorded = false;
    // The equipment edition brings the sheet's equipment totals up to date
    // before it is written (nothing is painted: the sheet may be a parent's).
    if (st.calc) st.calc->RecalcEquipmentTotals(st, false);
    const bool ok = LevelWrite(st, k, services, &recorded);
    if (k == st.CurrentLevel) {
      currentSheetWritten = recorded;
      if (ok && services) services->SaveSheetObjects(st, st.WorkFileBase);
      current = static_cast<const SheetState&>(st);
    }
    if (!ok) {
      written = false;
      break;
    }
    if (k > 1 && !LevelRead(st, k - 1)) {
      written = false;
      pathUnread = true;
      break;
    }
  }
  // The sheet in memory may be a parent's: read the path back, also when
  // only the pack after naming the estimate failed (the sheet is on disk).
  // When the current sheet itself was not written it is still in memory,
  // unsaved. A path that cannot be read (the user has been told) is not read
  // again: the current sheet comes back as written.
  bool readBack = true;
  if (currentSheetWritten && !pathUnread) readBack = ReadPathBack(st);
  // An emptied breakdown is not written (its parent row drops the link):
  // read back, the sheet gets the level's default closing record. The sheet
  // stays on screen, so its totals line shows that record, not the one the
  // user last saw, which no file holds any more.
  if (currentSheetWritten && readBack && st.CurrentLevel > 1 && st.UsedRows == 0 && st.sheetEngine &&
      ColumnBytes(st.SheetTotalRecord) != ColumnBytes(closingShown))
    st.sheetEngine->SheetRedisplay(st, 1, 0);
  // The file of the current sheet numbers its records afresh: the rows of the
  // undo copy carry the numbers of the file as it was, which may name other
  // rows now. Brought back by Undo they count as never recorded, so that a
  // move down records them first instead of reading another row's breakdown.
  if (currentSheetWritten && st.UndoTaken)
    for (int r = 1; r <= std::min(st.UndoRowCount, kMaxSheetRows); ++r) {
      std::string& row = st.UndoRows[static_cast<size_t>(r)];
      if (row.size() >= static_cast<size_t>(kOwnPos + 3)) row.replace(static_cast<size_t>(kOwnPos - 1), 4, "    ");
    }
  if ((pathUnread || !readBack) && current) static_cast<SheetState&>(st) = *current;
  st.ui.SetBusyPointer(false);
  return written && readBack;
}

}  // namespace kv
