/*
 * Steps shared by the file commands. They build work-base names under AppPath + WorkFolderName,
 * ask the user with float windows lowered, and decide what happens to unsaved or
 * recorded-but-unpacked changes. They also record and pack through the injected services or the
 * storage fallbacks, and reload sheets into the grid. Three flags in ProgramState tie the steps
 * together: SheetModified (edits not recorded), PackPending (recorded, not yet packed) and
 * PackDeclined. A Yes records first, which sets PackPending, and PackEstimate clears PackDeclined
 * only when the pack succeeds.
 */
#include "storage/file_command_steps.h"

#include "platform/fs.h"
#include "sheet/last_used_row.h"
#include "state/data_ini.h"
#include "state/editor_services.h"
#include "state/float_windows.h"
#include "state/menu_rules.h"
#include "state/print_services.h"
#include "state/program_state.h"
#include "state/reference_services.h"
#include "state/sheet_services.h"
#include "state/warn_msg_box.h"
#include "storage/compact_work_files.h"
#include "storage/estimate_pack.h"
#include "storage/file_commands.h"
#include "storage/flush_levels.h"
#include "storage/lan_lock.h"
#include "storage/level_chain.h"
#include "storage/level_files.h"
#include "storage/level_read.h"
#include "storage/level_record_limit.h"
#include "storage/sheet_objects.h"
#include "storage/split_path.h"

namespace kv {

std::string UntitledBase(const ProgramState& st) { return st.AppPath + st.WorkFolderName + "/無題"; }

std::string WorkBaseOf(const ProgramState& st, const std::string& name) {
  return st.AppPath + st.WorkFolderName + "/" + name;
}

std::string NameOf(const ProgramState& st, const std::string& path) { return SplitPath(st, path).name; }

// Work names match without regard to letter case, so "Abc" and "ABC" name the same work set.
bool SameWorkName(const std::string& a, const std::string& b) { return fs::NameEqualsNoCase(a, b); }

// With an editor, its ToolBarStateSet takes the busy change. Otherwise the flag is set directly.
// The pointer changes in both cases.
void CommandBusySet(ProgramState& st, bool busy) {
  if (st.editor)
    st.editor->ToolBarStateSet(st, busy);
  else
    st.CommandBusy = busy;
  st.ui.SetBusyPointer(busy);
}

// Does nothing when the command already cleared busy. If the reset throws, the flag is still
// cleared so that no exception leaves the destructor.
CommandEnd::~CommandEnd() {
  if (!st_.CommandBusy) return;
  try {
    CommandBusySet(st_, false);
  } catch (...) {
    st_.CommandBusy = false;
  }
}

int AskUser(ProgramState& st, std::string_view text, int style, std::string_view title) {
  FloatWindowsTopMostSet(st, false);
  const int answer = st.ui.MsgBox(text, style, title);
  FloatWindowsTopMostSet(st, true);
  return answer;
}

std::string NoDataToSaveText() {
  return "保存する見積データが入力されていません。データを入力してからやり直してください。";
}

namespace {

// Yes to a save question over a modified sheet: the sheet recorded, a pack
// pending. False when it cannot be recorded.
bool RecordOnYes(ProgramState& st) {
  // An untitled top sheet with no used rows has nothing to record, so the user is told and the Yes
  // fails.
  if (IsUntitledName(st.WorkFileBase) && st.CurrentLevel == 1 && LastUsedRow(st) == 0) {
    AskUser(st, NoDataToSaveText(), vbOKOnly + vbExclamation);
    return false;
  }
  if (!RecordSheet(st)) return false;
  st.SheetModified = false;
  st.PackPending = true;
  return true;
}

}  // namespace

// Gives true when the caller may go on: Yes after a successful record, or No, which clears
// SheetModified and sets *declined when it is given. Cancel or a failed record gives false.
bool AskToRecord(ProgramState& st, const std::string& text, std::string_view title, bool* declined) {
  const int answer = AskUser(st, text, vbYesNoCancel + vbExclamation, title);
  if (answer == vbYes) {
    if (!RecordOnYes(st)) return false;
    st.PackDeclined = false;  // the user wants the estimate saved
    return true;
  }
  if (answer == vbNo) {
    st.SheetModified = false;
    if (declined) *declined = true;
    return true;
  }
  return false;
}

LeaveAnswer AskToLeave(ProgramState& st, const std::string& question, int style) {
  // Recorded changes of a named estimate that are still unpacked count as pending. With neither
  // edits nor such changes, no question is asked and Save is returned.
  const bool recorded = st.PackPending && !IsUntitledName(st.WorkFileBase);
  if (!st.SheetModified && !recorded) return LeaveAnswer::Save;
  const int answer = AskUser(st, question, style);
  if (answer == vbYes) {
    // A Yes with no edits only leaves the pending pack, so nothing is recorded.
    if (st.SheetModified && !RecordOnYes(st)) return LeaveAnswer::Stay;
    st.PackDeclined = false;  // the user wants the estimate saved
    return LeaveAnswer::Save;
  }
  if (answer == vbNo) {
    st.SheetModified = false;
    return LeaveAnswer::Discard;
  }
  return LeaveAnswer::Stay;
}

// keepEdits_ is set when a No drops edits that were there. The destructor then marks the sheet
// modified again unless Closed was called, so a leave that did not happen keeps the edits flagged.
LeavingEstimate::LeavingEstimate(ProgramState& st)
    : st_(st), wasModified_(st.SheetModified), answer_(AskToLeave(st, PendingChangesQuestion(st))),
      keepEdits_(answer_ == LeaveAnswer::Discard && wasModified_) {}

LeavingEstimate::~LeavingEstimate() {
  if (keepEdits_) st_.SheetModified = true;
}

// Packs only after Save, with a record pending, for an estimate that has a name.
bool LeavingEstimate::Packs() const {
  return answer_ == LeaveAnswer::Save && st_.PackPending && !IsUntitledName(st_.WorkFileBase);
}

void LeavingEstimate::Closed() {
  keepEdits_ = false;
  // Leaving took place, so a Discard also drops the recorded pack.
  if (answer_ == LeaveAnswer::Discard) st_.PackPending = false;
}

std::string PendingChangesQuestion(const ProgramState& st) {
  return "見積データ [ " + NameOf(st, st.CurrentFilePath) + " ] の内容は変更されています。\n保存しますか？";
}

DeclinedPack AskAboutDeclinedPack(ProgramState& st) {
  // The question is asked only when a named estimate has a pending pack the user declined before.
  // Yes clears the decline and packs, No leaves without packing, and Cancel stops.
  if (!st.PackPending || !st.PackDeclined || IsUntitledName(st.WorkFileBase)) return DeclinedPack::Pack;
  const int answer = AskUser(st, PendingChangesQuestion(st), vbYesNoCancel + vbExclamation);
  if (answer == vbYes) {
    st.PackDeclined = false;
    return DeclinedPack::Pack;
  }
  return answer == vbNo ? DeclinedPack::Leave : DeclinedPack::Stop;
}

bool RecordSheet(ProgramState& st) {
  if (st.sheetEngine) return st.sheetEngine->LevelSheetRecord(st);
  // Without a sheet engine, page numbers are written only after the level files flush.
  if (!FlushLevels(st)) return false;
  if (st.editor) st.editor->PageNumbersWrite(st);
  return true;
}

bool CompactEstimate(ProgramState& st, const std::string& workBase) {
  return st.fileCommands ? st.fileCommands->CompactWorkFiles(st, workBase) : CompactWorkFiles(st, workBase);
}

int PackEstimate(ProgramState& st, const std::string& path) {
  const int result = st.fileCommands ? st.fileCommands->PackEstimateFile(st, path, false)
                                     : PackEstimateFile(st, path, false);
  // A refused or failed pack keeps PackDeclined as it was.
  if (result == kEstimatePacked) st.PackDeclined = false;
  return result;
}

bool PackLockCheck(ProgramState& st) {
  if (LanLockTestForPack(st)) return true;
  const std::string name = NameOf(st, st.WorkFileBase);
  // The reason is chosen in order: the folder is gone, then the lock was taken over, then the
  // estimate is in use. The first and last add the advice to save under another name.
  const std::string why = EstimateFolderGone(st) ? FolderGoneText(st, name) + "\r名前を変えて保存を行って下さい。"
                          : LanLockTakenOver(st) ? TakenOverText(name)
                                                 : InUseNotSavedText(name) + "\r名前を変えて保存を行って下さい。";
  AskUser(st, why, vbOKOnly + vbExclamation);
  return false;
}

std::string InUseNotSavedText(const std::string& workName) {
  return "見積データ [ " + workName + " ] は他のユーザによって編集されています。\r" +
         "保存することが出来ませんでした。";
}

std::string PackRefusedText(const std::string& workName) {
  return "ディスクの残り容量が少ない為、見積データ [ " + workName + " ] を保存することが出来ません。\r" +
         "名前を変えて別のドライブに保存して下さい";
}

std::string PackFailedText(const std::string& workName) {
  return "見積データ [ " + workName + " ] を保存することが出来ませんでした。\r" +
         "名前を変えて保存を行って下さい。";
}

std::string ReadOnlyFileText(const std::string& path) {
  return "このﾌｧｲﾙは読取専用か、ﾃﾞｨｽｸがﾗｲﾄﾌﾟﾛﾃｸﾄされています。\r\r(" + path + ")";
}

// kEstimatePacked and any other code show nothing.
void PackResultShow(ProgramState& st, int result, const std::string& workName) {
  if (result == kEstimatePackRefused)
    AskUser(st, PackRefusedText(workName), vbOKOnly + vbExclamation);
  else if (result == kEstimatePackFailed)
    AskUser(st, PackFailedText(workName), vbOKOnly + vbExclamation);
}

DiskProbe FileSystemProbe(ProgramState& st) {
  FileCommands* files = FileCommandsOf(st);
  return files ? files->probe : SystemDiskProbe();
}

GridModel* EditorGrid(ProgramState& st) {
  FileCommands* files = FileCommandsOf(st);
  return files ? files->sheetGrid : nullptr;
}

void OpenedEstimateSettings(ProgramState& st, OpenedLayout layout) {
  ApplyOpenedLayout(st, layout);
  // An own layout while the reference window is open closes that window after a warning, through
  // the reference service when there is one. The settings file is then loaded from the work base.
  if (layout == OpenedLayout::Own && st.RefWindowOpen) {
    WarnMsgBox(st, "編集画面と参考画面のシステム設定の形式が異なりますので\r一旦参考画面を閉じます。");
    if (st.reference)
      st.reference->Unload(st);
    else
      st.ui.UnloadWindow(kRefWindow);
  }
  DataIniLoad(st, st.WorkFileBase + ".INI");
  // A level already past its most records is told once, as it opens.
  LevelsPastLimitWarn(st);
}

void SettingsDependentsRefresh(ProgramState& st) {
  if (st.editor) {
    st.editor->MaskMenuCaptionSet(st);
    if (EditorMenus* menus = st.editor->Menus()) {
      FontMenuCaptionSet(*menus, st.FontName);
      st.editor->MenusChanged(st);
    }
  }
  if (st.sheetEngine) {
    st.sheetEngine->PageLinesDraw(st);
    st.sheetEngine->StatusPanelSet(st, 6, st.FontName);  // the settings just loaded name the font
  }
  if (st.print) {
    st.print->UpdatePaperMenu(st);
    st.print->FillPaperCombo(st);
  }
}

namespace {

// The sheet in memory into the grid with its objects.
void SheetIntoGrid(ProgramState& st) {
  // SheetLoading stays true while the grid is filled and the objects are loaded, and is false
  // again afterwards.
  st.SheetLoading = true;
  if (st.sheetEngine) st.sheetEngine->SheetGridInit(st, st.CurrentLevel);
  // Objects load only when the file commands give a grid.
  if (GridModel* grid = EditorGrid(st)) LoadSheetObjects(st, st.WorkFileBase, st.SheetObjNo, *grid);
  st.SheetLoading = false;
}

}  // namespace

bool TopSheetLoad(ProgramState& st) {
  // The level is set to 1 before reading. A failed read fills level 1 from an empty chain and
  // gives false, so the sheet still shows.
  st.CurrentLevel = 1;
  if (LevelRead(st, 1)) return true;
  SheetFromChain(st, 1, 1, SheetChain{});
  return false;
}

bool ShowLevelOne(ProgramState& st) {
  const bool ok = TopSheetLoad(st);
  // The grid is filled and redisplayed even when the read failed.
  SheetIntoGrid(st);
  if (st.sheetEngine) {
    st.sheetEngine->DMButtonsLayout(st);
    st.sheetEngine->EdtSheet_Pos(st);
    st.sheetEngine->SheetRedisplay(st, 1, st.UsedRows);
    st.sheetEngine->EditTreeBuild(st);
  }
  return ok;
}

void ShowCurrentLevelAgain(ProgramState& st) {
  // A sheet that cannot be read again stays as it was: it is this level's.
  LevelRead(st, st.CurrentLevel);
  SheetIntoGrid(st);
  if (st.sheetEngine) {
    st.sheetEngine->SheetRedisplay(st, 1, st.UsedRows);
    st.sheetEngine->EditTreeBuild(st);
  }
}

}  // namespace kv
