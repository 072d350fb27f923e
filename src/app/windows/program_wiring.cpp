/*
 * Wires the program together. ProgramServices points the state's calc, print and classify pointers
 * at its own members and wires the file commands. The step factories return StartupSteps,
 * ShutdownSteps and EditorWindowHooks, whose lambdas find the main window through LoadedEditWindow
 * and act only while it is loaded. RegisterProgramWindows registers a factory for each window with
 * the QtUi, registering the main window last and building it with the hooks. The ui and the state
 * captured by reference must outlive the returned steps, and the ProgramServices object must
 * outlive every use of the state's pointers.
 */
#include "app/windows/program_wiring.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>
#include <QTreeView>

#include "app/help_file.h"
#include "app/startup_init.h"
#include "app/windows/help_frm.h"
#include "app/windows/option_windows.h"
#include "app/windows/small_dialogs.h"
#include "app/windows/st_gamen.h"
#include "classify/windows/kv_siwa_window.h"
#include "classify/windows/sch_sheet_window.h"
#include "editor/toolbars/windows/frm_toolbar.h"
#include "editor/windows/frm_kouji_sht.h"
#include "editor/windows/frm_tname.h"
#include "editor/windows/msk_sheet_frm.h"
#include "editor/windows/unit2_frm.h"
#include "reference/windows/ref_sheet_frm.h"
#include "platform/grid/grid_api.h"
#include "platform/grid/qt/grid_view.h"
#include "platform/tree/qt/tree_view.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/window_helpers.h"
#include "print/windows/print_windows.h"
#include "sheet/last_used_row.h"
#include "state/float_windows.h"
#include "state/program_state.h"
#include "storage/lan_lock.h"
#include "storage/last_estimate_setting.h"
#include "storage/old_file_check.h"
#include "storage/recover_file_open.h"
#include "storage/recovery_jobs.h"
#include "storage/sheet_objects.h"
#include "storage/special_print_convert.h"
#include "storage/windows/file_commands_wiring.h"
#include "storage/windows/recovery_windows.h"

namespace kv {

// Stores the addresses of its own members in the state, so those state pointers are valid only
// while this object lives. Copying is deleted, so the pointers can never refer to a copy.
ProgramServices::ProgramServices(QtUi& ui, ProgramState& st) {
  st.calc = &calc_;
  st.print = &print_;
  st.classify = &classify_;
  WireFileCommands(ui, st, files_);
}

// dynamic_cast yields null both when nothing is loaded under kEditWindow and when the loaded
// window is not an EDTSHEET_FRM. Every step below therefore tests the result and does nothing
// without a main window.
EDTSHEET_FRM* LoadedEditWindow(QtUi& ui) { return dynamic_cast<EDTSHEET_FRM*>(ui.LoadedWindow(kEditWindow)); }

StartupSteps ProgramStartupSteps(QtUi& ui) {
  StartupSteps steps;
  // The lambdas capture ui by reference and take the state as an argument at call time, so only
  // the QtUi has to outlive the returned steps.
  steps.Toolbar2ArrangementRestore = [&ui](ProgramState&) {
    if (EDTSHEET_FRM* w = LoadedEditWindow(ui)) w->Toolbar2ArrangementRestore();
  };
  steps.LanLockAcquire = [](ProgramState& st, const std::string& path) { return LanLockAcquire(st, path); };
  steps.LanLockRelease = [](ProgramState& st) { LanLockRelease(st); };
  steps.OldFileAndPageChk = [](ProgramState& st, const std::string& workBase) {
    return OldFileAndPageChk(st, workBase);
  };
  steps.SpecialPrintConvert = [](ProgramState& st, const std::string& workBase) {
    SpecialPrintConvert(st, workBase);
  };
  steps.RecoverFilesExist = [](ProgramState& st) {
    // What an interrupted save left half done is settled before the work
    // folder is looked at.
    SettleInterruptedSaves(st);
    return RecoverFilesExist(st);
  };
  steps.RecoverFileOpen = [&ui](ProgramState& st) {
    EDTSHEET_FRM* w = LoadedEditWindow(ui);
    // Without a loaded main window, recovery is still run, with a null grid pointer.
    RecoverFileOpen(st, {}, w ? &w->EdtSheet() : nullptr);
  };
  steps.LoadSheetObjects = [&ui](ProgramState& st) {
    if (EDTSHEET_FRM* w = LoadedEditWindow(ui))
      LoadSheetObjects(st, st.WorkFileBase, st.SheetObjNo, w->EdtSheet());
  };
  steps.GridOptionsSet = [&ui](ProgramState& st) {
    EDTSHEET_FRM* w = LoadedEditWindow(ui);
    if (!w) return;
    GridModel& g = w->EdtSheet();
    g.SetAutoScroll(false);
    g.SetHeaderClickSelects(false);
    g.SetGridLines(true);
    g.SetMouseMode(st.EditCursor);
    g.SetCursorShown(true);
    // The grid set-up of the sheet shows the grid again; without it the grid
    // stays shown.
    if (st.sheetEngine != nullptr) g.SetVisible(false);
    g.SetPageLineStyle(st.SheetPageLineStyle);
  };
  steps.TreeShowRowSheetHide = [&ui](ProgramState& st) {
    if (EDTSHEET_FRM* w = LoadedEditWindow(ui)) {
      // The tree pane is there when the splitter left room for it.
      w->TreeView1()->setVisible(st.TreeShown);
      w->RowSheet().SetVisible(false);
    }
  };
  // Column and row are passed straight to SetTextData32 with no range check here.
  steps.GridCellSet = [&ui](ProgramState&, int col, int row, const std::string& text) {
    if (EDTSHEET_FRM* w = LoadedEditWindow(ui)) SetTextData32(w->EdtSheet(), col, row, text);
  };
  steps.Toolbar1ButtonPress = [&ui](ProgramState&, const std::string& key) {
    EDTSHEET_FRM* w = LoadedEditWindow(ui);
    if (!w) return;
    // Every checkable action whose object name equals key gets checked. Non-checkable matches are
    // skipped, and a key that matches nothing changes nothing.
    for (QAction* a : w->Toolbar1()->actions())
      if (a->objectName() == ToQ(key) && a->isCheckable()) a->setChecked(true);
  };
  steps.SheetLocate = [&ui](ProgramState&, int col, int row) {
    EDTSHEET_FRM* w = LoadedEditWindow(ui);
    // A column below 1, such as 0, is ignored and the sheet cursor stays put. The row is not
    // checked.
    if (w && col >= 1) SetSheetLocate32(w->EdtSheet(), col, row);
  };
  steps.SheetFocusCombosFront = [&ui](ProgramState&) {
    EDTSHEET_FRM* w = LoadedEditWindow(ui);
    if (!w) return;
    // The keyboard to the sheet: the window asks for it, as no window manager
    // may give it to a window shown by a program (nor take it back from the
    // title screen), and the menus' shortcut keys act only in the active window.
    w->activateWindow();
    w->EdtSheetView()->setFocus();
    // raise() puts each combo above its overlapping siblings in stacking order.
    w->cmbZoom()->raise();
    w->cmbYosi()->raise();
  };
  return steps;
}

ShutdownSteps ProgramShutdownSteps(QtUi& ui) {
  ShutdownSteps steps;
  steps.LanLockRelease = [](ProgramState& st) { LanLockRelease(st); };
  steps.WindowPlacement = [&ui](ProgramState&) {
    MainWindowPlacement placement;
    // Defaults to minimized, so the placement reports minimized when no main window is loaded. A
    // loaded window's own Placement replaces the default whole.
    placement.minimized = true;
    if (EDTSHEET_FRM* w = LoadedEditWindow(ui)) placement = w->Placement();
    return placement;
  };
  steps.GridRelease = [&ui](ProgramState&) {
    // This only turns auto scroll off; nothing is freed here.
    if (EDTSHEET_FRM* w = LoadedEditWindow(ui)) w->EdtSheet().SetAutoScroll(false);
  };
  return steps;
}

EditorWindowHooks ProgramEditorHooks(QtUi& ui, ProgramState& st, const ShutdownSteps& shutdown) {
  EditorWindowHooks hooks;
  // st is captured by reference, so these hooks must not outlive the state.
  hooks.SplashProgress = [&st](int step) { SplashProgress(st, step); };
  hooks.closeSteps.LastUsedRow = [](ProgramState& s) { return LastUsedRow(s); };
  hooks.closeSteps.SaveSheetObjects = [&ui](ProgramState& s, const std::string& workBase) {
    if (EDTSHEET_FRM* w = LoadedEditWindow(ui)) SaveSheetObjects(s, workBase, w->EdtSheet());
  };
  hooks.closeSteps.SaveLastEstimateSetting = [](ProgramState& s, const std::string& path,
                                                const std::string& workBase) {
    SaveLastEstimateSetting(s, path, workBase);
  };
  // shutdown is captured by value, so the hooks keep their own copy of the steps. ok starts false
  // and is returned as AppShutdown leaves it.
  hooks.closeSteps.AppShutdown = [shutdown](ProgramState& s) {
    bool ok = false;
    AppShutdown(s, ok, shutdown);
    return ok;
  };
  return hooks;
}

void RegisterProgramWindows(QtUi& ui, ProgramState& st, const std::string& programFolder,
                            const EditorWindowHooks& hooks) {
  RegisterSmallDialogs(ui, st);
  RegisterTitleScreen(ui, st, programFolder);
  RegisterOptionWindows(ui, st);
  RegisterRecoveryWindows(ui, st);
  RegisterMaskWindow(ui, st);
  RegisterTotalNamesWindow(ui, st);
  RegisterFloatingToolbars(ui, st);
  RegisterUnitWindow(ui, st);
  RegisterRefWindow(ui, st);
  RegisterKoujiWindow(ui, st);
  RegisterPrintWindows(ui, st);
  RegisterSiwaWindow(ui, st);
  RegisterSearchWindows(ui, st);
  RegisterHelpWindow(ui, st);
  // The factory captures st by reference and hooks by value. Each call builds a new EDTSHEET_FRM,
  // wires the option menus and the two help items, and returns the window.
  ui.RegisterWindow(kEditWindow, [&st, hooks] {
    auto* w = new EDTSHEET_FRM(st, hooks);
    WireOptionMenus(*w, st);
    // The manual: at its contents, or with the keyword index in front.
    w->WireMenu(
        "HelpIndex", [&st](int) { HelpOpen(st); }, -1);
    // HelpUsage is wired to HelpIndexOpen, while HelpIndex goes to HelpOpen. The handlers ignore
    // their int argument.
    w->WireMenu(
        "HelpUsage", [&st](int) { HelpIndexOpen(st); }, -1);
    return w;
  });
}

}  // namespace kv
