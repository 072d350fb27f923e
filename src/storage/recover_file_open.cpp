#include "storage/recover_file_open.h"

#include "state/calc_services.h"
#include "state/data_ini.h"
#include "state/editor_services.h"
#include "state/file_command_services.h"
#include "state/file_exist_check.h"
#include "state/layout_file.h"
#include "state/print_services.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "storage/estimate_file_names.h"
#include "storage/estimate_unpack.h"
#include "storage/file_command_steps.h"
#include "storage/lan_lock.h"
#include "storage/level_record_limit.h"
#include "storage/opened_layout.h"
#include "storage/sheet_objects.h"
#include "storage/split_path.h"
#include "storage/top_level_check.h"
#include "storage/work_files.h"

namespace kv {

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
  // opened, nor is one whose layout the user does not take or that cannot be
  // converted into the current one: the estimate shown stays, and the
  // restored file stays in DATA.
  const std::string base = WorkBaseOf(st, parts.name);
  const OpenedLayout layout = TopLevelReadable(st, base)
                                  ? ChooseOpenedLayout(st, base, parts.name, OpenedFrom::Recovery)
                                  : OpenedLayout::Refused;
  if (layout == OpenedLayout::Refused) {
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
  st.WorkFileBase = base;
  ApplyOpenedLayout(st, layout);
  // The estimate's own settings (tax, rounding, names) apply whatever the
  // layout, as when it is opened from the File menu.
  const std::string settings = st.WorkFileBase + ".INI";
  if (FileExistChk(st, settings)) DataIniLoad(st, settings);
  // A level already past its most records is told once, as it opens.
  LevelsPastLimitWarn(st);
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

  const std::string recent = PackedPathOf(st, p);
  if (addRecent)
    addRecent(st, recent);
  else if (st.fileCommands)
    st.fileCommands->AddRecentEstimate(st, recent);

  if (st.SystemKind == 1 && st.calc) st.IsSetubiSiwakeFile = st.calc->IsEquipmentSiwakeFile(st, st.WorkFileBase);
  if (st.calc) st.calc->EditionRowsTell(st);
  if (st.sheetEngine) st.sheetEngine->UndoSave(st);
  if (st.editor) st.editor->ToolBarStateSet(st, false);
  return true;
}

}  // namespace kv
