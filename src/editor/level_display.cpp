/*
 * Switches the editor sheet between three display forms chosen by menu index, refusing while
 * either non-print marking mode is on. The form goes into the program state, its menu item is
 * checked, and the sheet engine rebuilds and redraws the grid.
 */
#include "editor/level_display.h"

#include "sheet/selection_helpers.h"
#include "state/menu_model.h"
#include "state/menu_rules.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "state/warn_msg_box.h"
#include "storage/sheet_objects.h"

namespace kv {

void DM_Disp_Click(ProgramState& st, EditorMenus& menus, GridModel& sheet, int index) {
  SelRectStore(st, sheet);
  if (st.NotPrintLineMode) {
    WarnMsgBox(st, "非印刷行指定を解除して下さい.");
    return;
  }
  if (st.NotPrintLvlLineMode) {
    WarnMsgBox(st, "非印刷階層行の指定を解除して下さい.");
    return;
  }
  switch (index) {
    case 1: st.KVDisp = "縦"; break;
    case 2: st.KVDisp = "縦計"; break;
    case 3: st.KVDisp = "横"; break;
    default: return;
  }
  // Only index 2 turns the total flag on; indices 1 and 3 clear it.
  st.DMTotalFlag = index == 2;
  CheckOnly(menus, "DM_DISP", index);
  SheetServices* engine = st.sheetEngine;
  if (engine == nullptr) return;
  // Kept before the grid's new set-up, which clears its objects.
  const SheetObjectsKept objects(sheet);
  st.SheetLoading = true;
  engine->SheetGridInit(st, st.CurrentLevel);
  st.SheetLoading = false;
  engine->EdtSheet_Pos(st);
  engine->DMButtonsLayout(st);
  st.ui.SetBusyPointer(true);
  engine->SheetRedisplay(st, 1, st.UsedRows);
  objects.PutBack(st, sheet);
  st.ui.SetBusyPointer(false);
  engine->ShowParentLevelPath(st);
}

}  // namespace kv
