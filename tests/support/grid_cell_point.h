#pragma once
// Window tests: the point a user clicks to hit a cell of a grid view, the
// view scrolled to the cell first as the user drags its scroll bars.
#include <QPoint>
#include <QScrollBar>
#include <algorithm>

#include "platform/grid/grid_model.h"
#include "platform/grid/qt/grid_view.h"

namespace kv::test {

// The centre of the cell (column 0: the row header) in the view's viewport;
// false when it cannot be shown there. `settle` lets the view catch up after
// a scroll.
template <typename Settle>
bool GridCellPoint(GridView* view, int col, int row, QPoint& at, Settle&& settle) {
  GridModel& g = view->model();
  int first = 0, last = 0;
  g.VisibleRows(first, last);
  if (row >= 1 && row <= g.LastBodyRow() && (row < first || row > last)) {
    view->verticalScrollBar()->setValue(std::max(1, row - 3));
    settle();
  }
  GridRect r;
  if (!g.CellRect(0, col, row, r)) return false;
  if (col >= 1 && (r.right > g.ViewportWidth() || r.left < g.HeaderWidth())) {
    view->horizontalScrollBar()->setValue(std::max(1, col - 1));
    settle();
    if (!g.CellRect(0, col, row, r)) return false;
  }
  at = QPoint((r.left + std::min(r.right, g.ViewportWidth() - 1)) / 2, (r.top + r.bottom) / 2);
  return at.x() >= 0 && at.y() >= 0 && at.x() < g.ViewportWidth() && at.y() < g.ViewportHeight();
}

}  // namespace kv::test
