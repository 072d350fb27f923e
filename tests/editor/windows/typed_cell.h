#pragma once
// Window tests: typing into a cell of the editor's sheet as the user does.
#include <QString>

#include "editor/windows/edtsheet_frm.h"
#include "platform/grid/qt/grid_view.h"
#include "support/qt_test_app.h"

#ifdef KORVANE_HAVE_QT_TEST
#include <QTest>

namespace kv::test {

// Puts the cursor on the cell, types `ascii` (its first key opens the cell
// editor) and ends the entry with Enter. False when no cell editor opened.
inline bool TypeIntoCell(EDTSHEET_FRM& w, int col, int row, const char* ascii) {
  w.EdtSheet().SetCursor(col, row);
  Settle();
  GridView* view = w.EdtSheetView();
  QTest::keyClick(view, ascii[0]);
  Settle();
  if (view->cellEditor() == nullptr) return false;
  QTest::keyClicks(view->cellEditor(), QString::fromLatin1(ascii + 1));
  QTest::keyClick(view->cellEditor(), Qt::Key_Return);
  Settle();
  return true;
}

}  // namespace kv::test
#endif
