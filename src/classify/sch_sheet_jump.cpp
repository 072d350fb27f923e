// The jump from a hit of the result grid to its sheet, in the editor or in
// the reference window. A hit names its sheet only by record numbers, which
// later recorded changes can make stale; so the parents on its path are read
// and checked before anything changes, and a sheet that cannot be read puts
// everything back as it was.
#include <algorithm>
#include <filesystem>

#include "classify/sch_sheet_frm.h"
#include "core/record_file.h"
#include "core/stored_number.h"
#include "platform/codepage.h"
#include "platform/grid/grid_api.h"
#include "platform/grid/grid_model.h"
#include "reference/ref_columns.h"
#include "reference/ref_record_form.h"
#include "reference/ref_window.h"
#include "sheet/level_bar_layout.h"
#include "sheet/sheet_fields.h"
#include "state/float_windows.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "storage/level_files.h"
#include "storage/level_read.h"
#include "storage/row_record.h"
#include "storage/sheet_objects.h"

namespace kv {

namespace {

enum class PathCheck { Ok, Stale, Damaged };

// Reads the parent rows of a hit on `level` from the level files of
// `workBase` into parents[1 .. level - 1], each through the checked chain
// reader: the record must be on the sheet its parent's breakdown begins (level
// 1: the top sheet) and must not be a closing record, and the last parent
// must own a breakdown. A damaged level file is told here (a breakdown link
// past the end of the level below at the record holding it).
PathCheck ReadHitParents(ProgramState& st, const std::string& workBase, int dataLen, bool hex,
                         const std::array<int, kHitNumberCount>& nums, int level, std::array<std::string, 9>& parents) {
  const int limit = SheetRowLimit(st) + 1;
  int first = 1;
  int holder = 0;  // the record of the level above whose breakdown the sheet is
  for (int o = 1; o < level; ++o) {
    const std::filesystem::path path = LevelFilePath(st, workBase, o);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return PathCheck::Stale;
    SheetChain chain;
    try {
      RecordFile file(path, dataLen, RecordFileMode::ReadOnly);
      FileRecords source(file);
      if (LevelFileProblem p = BreakdownProblem(ReadSheetChain(source, o == 1, first, hex, limit, chain), holder)) {
        LevelFileFaultShow(st, path, p);
        return PathCheck::Damaged;
      }
    } catch (const RecordFileError& e) {
      LevelFileErrorShow(st, path, e.what());
      return PathCheck::Damaged;
    }
    const int want = nums[static_cast<size_t>(o)];
    bool found = false;
    for (size_t i = 0; i < chain.records.size() && !found; ++i) {
      const int recNo = o == 1 ? static_cast<int>(i) + 1 : (i < chain.recNos.size() ? chain.recNos[i] : 0);
      if (recNo != want) continue;
      if (RecordByte(chain.records[i], kKindPos) == kClosingKind) return PathCheck::Stale;
      parents[static_cast<size_t>(o)] = chain.records[i];
      found = true;
    }
    if (!found) return PathCheck::Stale;
    const std::optional<int> child = ReadStoredLink(LinkField(parents[static_cast<size_t>(o)], kChildPos), hex);
    if (!child || *child < 1) return PathCheck::Stale;
    first = *child;
    holder = want;
  }
  return PathCheck::Ok;
}

// ReadHitParents over the level files of `workBase` (records of `dataLen`
// bytes, links hexadecimal when `hex`), telling the user of a stale hit;
// true when the path holds.
bool HitParents(ProgramState& st, const std::string& workBase, int dataLen, bool hex,
                const std::array<int, kHitNumberCount>& nums, int level, std::array<std::string, 9>& parents) {
  const PathCheck check = ReadHitParents(st, workBase, dataLen, hex, nums, level, parents);
  if (check == PathCheck::Stale) {
    FloatWindowsTopMostSet(st, false);
    st.ui.MsgBox(kStaleHitText, vbOKOnly | vbExclamation, kSearchTitle);
    FloatWindowsTopMostSet(st, true);
  }
  return check == PathCheck::Ok;
}

}  // namespace

int HitLevel(const std::array<int, kHitNumberCount>& nums, int levelCount) {
  if (nums[0] >= 1) return 1;
  const int last = std::min(kHitNumberCount - 1, levelCount);
  int level = 0;
  for (int e = 1; e <= last && nums[static_cast<size_t>(e)] != 0; ++e) level = e;
  return level;
}

void SchSheet_Frm::SchSheet_DblClk(int, int row) {
  if (row > Hits.HitCount) return;
  if (ForReference()) {
    if (row >= 0) JumpToReferenceHit(row);
    if (st_.sheetEngine) st_.sheetEngine->UndoSave(st_);
    if (st_.ui.GetWindowState(kRefWindow) != WindowState::Minimized && port_.RefGridFocus) port_.RefGridFocus();
  } else {
    if (row >= 0) JumpToEstimateHit(row);
    if (st_.sheetEngine) st_.sheetEngine->UndoSave(st_);
    if (st_.ui.GetWindowState(kEditWindow) != WindowState::Minimized && port_.EditorGridFocus)
      port_.EditorGridFocus();
  }
}

void SchSheet_Frm::CommandJump_Click() { SchSheet_DblClk(ResultCol, ResultRow); }

void SchSheet_Frm::JumpToEstimateHit(int hit) {
  if (IsUntitledName(st_.WorkFileBase)) return;
  if (st_.SheetModified) {
    if (Msg(kJumpRecordText, vbOKCancel | vbExclamation) != vbOK) return;
    if (st_.sheetEngine == nullptr || !st_.sheetEngine->LevelSheetRecord(st_)) return;
    st_.SheetModified = false;
    st_.PackPending = true;
    // The hits may have moved: the search runs again, for what it looked
    // for before (its text, its column or its compound conditions), and
    // nothing jumps.
    SearchText = lastSearch_.text;
    Changed();
    RunSearch(lastSearch_);
    return;
  }
  const auto& nums = Hits.HitNums[static_cast<size_t>(hit)];
  const int level = HitLevel(nums, st_.LevelCount);
  if (level == 0) return;
  std::array<std::string, 9> parents;
  if (!HitParents(st_, st_.WorkFileBase, st_.DataLen, IsHexBase(st_.H_Link), nums, level, parents)) return;

  // The sheet is read before anything of it is shown: a refused sheet (the
  // user told while the message is up) leaves the editor on the sheet it
  // showed, with its level, path, level bar and grid.
  if (!LevelReadOnPath(st_, level, parents)) return;
  SheetServices* engine = st_.sheetEngine;
  GridModel* sheet = engine ? engine->EdtSheetGrid(st_) : nullptr;
  for (int o = 1; o < level; ++o)
    if (port_.EditorLevelCaption) port_.EditorLevelCaption(o, LevelPathLabel(st_, parents[static_cast<size_t>(o)], o));
  if (engine) {
    engine->DMButtonsLayout(st_);
    engine->EdtSheet_Pos(st_);
  }
  const int col0 = st_.CurrentCol;
  st_.CurrentRow = 1;
  if (sheet) SetSheetLocate32(*sheet, col0, 1);
  if (engine) {
    st_.SheetLoading = true;
    engine->SheetGridInit(st_, level);
    st_.SheetLoading = false;
    st_.ui.SetBusyPointer(true);
    engine->SheetRedisplay(st_, 1, st_.UsedRows);
  }
  if (sheet) LoadSheetObjects(st_, st_.WorkFileBase, st_.SheetObjNo, *sheet);
  st_.ui.SetBusyPointer(false);
  const int r = level == 1 ? nums[0] : nums[static_cast<size_t>(level)];
  if (sheet) {
    if (r >= 1) {
      SetTopCell32(*sheet, 0, 1, r);
      sheet->SetCurrentRow(r);
    }
    sheet->SetCurrentCol(col0);
    st_.CurrentCol = sheet->CurrentCol();
    st_.CurrentRow = sheet->CurrentRow();
  } else {
    st_.CurrentCol = col0;
    st_.CurrentRow = r >= 1 ? r : 1;
  }
}

void SchSheet_Frm::JumpToReferenceHit(int hit) {
  if (IsUntitledName(st_.RefWorkFileBase)) return;
  const auto& nums = Hits.HitNums[static_cast<size_t>(hit)];
  const int level = HitLevel(nums, st_.LevelCount);
  if (level == 0) return;
  RefSheetWindow* ref = port_.RefWindow ? port_.RefWindow() : nullptr;
  if (ref == nullptr) return;
  std::array<std::string, 9> parents;
  // The reference's files are read in its own form, its rows through its own columns.
  if (!HitParents(st_, st_.RefWorkFileBase, st_.RefDataLen, RefHex(st_), nums, level, parents)) return;
  std::array<std::string, 9> labels;
  for (int o = 1; o < level; ++o)
    labels[static_cast<size_t>(o)] = RefPathLabel(st_, parents[static_cast<size_t>(o)], o);
  ref->ShowSearchHit(level, parents, labels, level == 1 ? nums[0] : nums[static_cast<size_t>(level)]);
}

}  // namespace kv
