#include "storage/recover_file_open.h"

#include "platform/ui.h"
#include "state/calc_services.h"
#include "state/data_ini.h"
#include "state/editor_services.h"
#include "state/file_command_services.h"
#include "state/file_exist_check.h"
#include "state/float_windows.h"
#include "state/layout_file.h"
#include "state/print_services.h"
#include "state/program_state.h"
#include "state/settings_files.h"
#include "state/sheet_services.h"
#include "storage/estimate_unpack.h"
#include "storage/file_command_steps.h"
#include "storage/lan_lock.h"
#include "storage/sheet_objects.h"
#include "storage/split_path.h"
#include "storage/top_level_check.h"
#include "storage/work_files.h"

namespace kv {

namespace {

// The restored estimate's layout differs from the current one: the user
// chooses whose settings apply.
void LayoutQuestion(ProgramState& st, const std::string& name, const std::string& untitled) {
  FloatWindowsTopMostSet(st, false);
  const int answer = st.ui.MsgBox(
      "復旧した見積ファイル [ " + name + " ] は、現在使用しているシステム設定と形式が異なります。\n" +
          "[ はい ] を選ぶと、復旧した見積ファイル [ " + name + " ] のシステム設定の形式に変わります。\n" +
          "[ いいえ ] を選ぶと、現在のシステム設定の形式のままの状態で、復旧した見積ファイル [ " + name +
          " ] を開きます。",
      vbYesNo + vbQuestion, "復旧ファイル");
  FloatWindowsTopMostSet(st, true);
  if (answer == vbYes) {
    st.UsesCurrentSettings = false;
    LoadEditLayout(st, st.WorkFileBase);
  } else {
    CopySettingsFile(st, st.AppPath + "/DAVIROV.INI", st.WorkFileBase + ".INI");
    CopySettingsFile(st, LayoutFilePath(st, untitled), LayoutFilePath(st, st.WorkFileBase));
  }
}

}  // namespace

bool RecoverFileOpen(ProgramState& st, const RecentEstimateAdd& addRecent, GridModel* sheetGrid) {
  const std::string p = st.RecoveredFilePath;
  const SplitPathResult parts = SplitPath(st, p);
  // The restored file is open for editing like any other: its lock first, so
  // that another computer opening it is told it is in use. Given up to a
  // program that holds it, the file stays in DATA unopened.
  const std::string oldPath = st.CurrentFilePath;
  if (!LanLockAcquire(st, p)) return false;
  const auto giveBackLock = [&] {
    if (!SameLock(st, p, oldPath)) LanLockReleaseOf(st, p);
  };
  const UnpackResult unpacked = UnpackEstimateFile(st, p);
  if (!unpacked.ok()) {
    UnpackFailureShow(st, unpacked);
    giveBackLock();
    return false;
  }
  // A restored estimate whose top sheet cannot be read is told once and not
  // opened: the estimate shown stays.
  if (!TopLevelReadable(st, WorkBaseOf(st, parts.name))) {
    WorkFilesDelete(st, parts.name);
    giveBackLock();
    return false;
  }
  if (!SameLock(st, p, oldPath)) LanLockReleaseOf(st, oldPath);

  // The system settings first, as for any estimate being opened.
  const std::string untitled = st.AppPath + "/WORK/無題";
  DataIniLoad(st, st.AppPath + "/DAVIROV.INI");
  LoadEditLayout(st, untitled);

  st.KVData = parts.folder;
  st.CurrentFilePath = p;
  st.WorkFileBase = st.AppPath + st.WorkFolderName + "/" + parts.name;
  st.UsesCurrentSettings = true;

  if (FileExistChk(st, LayoutFilePath(st, st.WorkFileBase)) && LayoutsDiffer(st, st.WorkFileBase, untitled))
    LayoutQuestion(st, parts.name, untitled);
  // The estimate's own settings (tax, rounding, names) apply whatever the
  // layout, as when it is opened from the File menu.
  const std::string settings = st.WorkFileBase + ".INI";
  if (FileExistChk(st, settings)) DataIniLoad(st, settings);
  // The menus, lists and status bar that name a setting follow what was
  // loaded (the sheet font among them), as when it is opened from the File menu.
  SettingsDependentsRefresh(st);
  MakeNewFromTemplate(st, st.WorkFileBase);

  // Level 1 is shown.
  TopSheetLoad(st);
  st.SheetLoading = true;
  if (st.sheetEngine) st.sheetEngine->SheetGridInit(st, 1);
  if (sheetGrid) LoadSheetObjects(st, st.WorkFileBase, st.SheetObjNo, *sheetGrid);
  st.SheetLoading = false;
  if (st.sheetEngine) {
    st.sheetEngine->DMButtonsLayout(st);
    st.sheetEngine->EdtSheet_Pos(st);
    st.ui.SetBusyPointer(true);
    st.sheetEngine->SheetRedisplay(st, 1, st.UsedRows);
    st.ui.SetBusyPointer(false);
    st.sheetEngine->EditTreeBuild(st);
  }

  const std::string recent = parts.folder + "/" + parts.name + st.PackedExt;
  if (addRecent)
    addRecent(st, recent);
  else if (st.fileCommands)
    st.fileCommands->AddRecentEstimate(st, recent);

  if (st.SystemKind == 1 && st.calc) st.IsSetubiSiwakeFile = st.calc->IsEquipmentSiwakeFile(st, st.WorkFileBase);
  if (st.sheetEngine) st.sheetEngine->UndoSave(st);
  if (st.editor) st.editor->ToolBarStateSet(st, false);
  return true;
}

}  // namespace kv
