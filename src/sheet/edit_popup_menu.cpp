/*
 * Carries out the sheet's popup edit menu by item index. Indexes 0 to 3 work on the selected
 * cells, through the clipboard or by clearing them, and 5, 6, 8 and 9 work on whole rows. Any
 * other index does nothing.
 */
#include "sheet/edit_popup_menu.h"

#include "platform/grid/grid_api.h"
#include "platform/ui.h"
#include "sheet/clipboard.h"
#include "sheet/row_commands.h"
#include "sheet/selection_helpers.h"
#include "sheet/undo_clear.h"
#include "state/program_state.h"

namespace kv {

void mnuSysInfo_Click(ProgramState& st, GridModel& grid, int index) {
  // The rows as they were before any command, taken first so the row commands can pass them to
  // RowsChangedTreeRefresh afterwards.
  const SheetRowsBefore before = st.SheetRows;
  switch (index) {
    case 0:
    case 1:
    case 2:
      // The selection is stored first, because ClipboardPut reads it from SelLeft .. SelBottom.
      SelRectStore(st, grid);
      st.ui.SetBusyPointer(true);
      if (index == 2) {
        ClipboardPaste(st, grid);
      } else {
        ClipboardPut(st);
        // Index 0 blanks the cells only after they are on the clipboard.
        if (index == 0) ClearSelCells(st, grid);
      }
      st.ui.SetBusyPointer(false);
      ClearSelect32(grid);
      break;
    case 3:
      SelRectStore(st, grid);
      st.ui.SetBusyPointer(true);
      ClearSelCells(st, grid);
      KeepSelVisible(grid);
      st.ui.SetBusyPointer(false);
      break;
    case 5:
      SelRectStore(st, grid);
      // RowCopy runs before RowDelete, while the selected rows are still there.
      RowCopy(st);
      RowDelete(st, grid);
      KeepSelVisible(grid);
      RowsChangedTreeRefresh(st, before);
      break;
    case 6:
      SelRectStore(st, grid);
      RowInsert(st, grid);
      KeepSelVisible(grid);
      RowsChangedTreeRefresh(st, before);
      break;
    case 8:
      SelRectStore(st, grid);
      RowCopy(st);
      break;
    case 9:
      RowPaste(st, grid);
      RowsChangedTreeRefresh(st, before);
      break;
    default:
      break;
  }
}

}  // namespace kv
