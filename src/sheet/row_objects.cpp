/*
 * Moves or deletes the grid's embedded items when whole sheet rows are inserted or deleted,
 * judging each item by the row of its top-left corner as the grid reports it; once any item moved
 * or went, the state takes the grid's item count and selection and the sheet counts as modified.
 */
#include "sheet/row_objects.h"

#include <algorithm>

#include "platform/grid/grid_model.h"
#include "state/program_state.h"
#include "storage/level_read.h"

namespace kv {
namespace {

int FirstRow(const GridModel& grid, int item) {
  int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
  grid.ItemGeometry(item, col1, row1, col2, row2);
  return row1;
}

int FirstCol(const GridModel& grid, int item) {
  int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
  grid.ItemGeometry(item, col1, row1, col2, row2);
  return col1;
}

// The objects changed: saved with the sheet, the selection the grid's own
// again (the numbers after a deleted object moved down).
void ObjectsChanged(ProgramState& st, GridModel& grid) {
  st.OleObjectsChanged = true;
  st.SheetModified = true;
  st.SheetObjectCount = grid.ItemCount();
  st.SelectedObjectItem = grid.SelectedItem();
}

}  // namespace

void ObjectsFollowRowInsert(ProgramState& st, GridModel& grid, int row, int count) {
  if (count < 1) return;
  const int last = SheetRowLimit(st);
  bool moved = false;
  for (int i = 1; i <= grid.ItemCount(); ++i) {
    const int first = FirstRow(grid, i);
    if (first < row) continue;
    // Clamped to the row limit unless the item already lies below it: with limit 100 and count 3,
    // an item on row 99 goes to 100 and one on row 105 stays on 105.
    grid.MoveItem(i, FirstCol(grid, i), std::min(first + count, std::max(last, first)));
    moved = true;
  }
  if (moved) ObjectsChanged(st, grid);
}

void ObjectsFollowRowDelete(ProgramState& st, GridModel& grid, int row, int count) {
  if (count < 1) return;
  bool changed = false;
  // Walked from the last item down, so that deleting an item does not renumber the items still to
  // be visited.
  for (int i = grid.ItemCount(); i >= 1; --i) {
    const int first = FirstRow(grid, i);
    if (first < row) continue;
    if (first < row + count)
      grid.DeleteItem(i);
    else
      grid.MoveItem(i, FirstCol(grid, i), first - count);
    changed = true;
  }
  if (changed) ObjectsChanged(st, grid);
}

}  // namespace kv
