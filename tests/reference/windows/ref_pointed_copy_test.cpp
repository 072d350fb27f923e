// The reference window copies what the user points at with the mouse, in the
// whole program with the sample estimate open and a packed copy of it as the
// reference, the clicks sent to the reference grid's view as the user makes
// them: a click on row header "5" (防水工事) and 行コピー copy row 5; a double
// click on row 5's 単価, then a right click on row 9's 単価 and セルコピー from
// the popup copy row 9's price (12,380,000); Esc on the offer to copy a
// copied row's breakdown answers No. The program ends the process, so the
// run happens in a child process.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "core/settings_text.h"
#include "core/stored_number.h"
#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/menu_bar_view.h"
#include "platform/grid/grid_api.h"
#include "platform/grid/qt/grid_view.h"
#include "reference/ref_window.h"
#include "reference/windows/ref_dm_copy_dialog.h"
#include "reference/windows/ref_sheet_frm.h"
#include "reference/windows/sample_reference.h"
#include "reference/windows/reference_from_menu.h"
#include "state/float_windows.h"
#include "storage/row_record.h"
#include "support/qt_test_app.h"
#include "support/whole_program.h"

#ifdef KORVANE_HAVE_QT_TEST
#include <QTest>

namespace kv {
namespace {

enum : int {
  kBoxShown = 3,
  kNoWindows,
  kNotOpened,
  kNotInView,
  kWrongRow,
  kEscIgnored,
  kBreakdownCopied,
  kWrongCell,
};

constexpr int kPriceCol = 6;  // 単価

// The centre of a cell (column 0: the row header) in the view's viewport.
QPoint CellCentre(const GridModel& g, int col, int row) {
  GridRect r;
  if (!g.CellRect(1, col, row, r)) std::_Exit(kNotInView);
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The program started: the reference window opened from the editor's menu,
// wide enough to show 単価 beside the tree, with `reference` read into it.
RefSheet_Frm* OpenReference(test::WholeProgram& program, const std::string& reference, EDTSHEET_FRM*& editor) {
  editor = LoadedEditWindow(program.qt);
  if (editor == nullptr) std::_Exit(kNoWindows);
  editor->setGeometry(0, 30, 1000, 640);
  RefSheet_Frm* ref = test::ReferenceFromMenu(program, *editor, reference, QRect(0, 30, 1600, 700));
  if (ref == nullptr) std::_Exit(kNoWindows);
  return ref;
}

[[noreturn]] void CopyWhatIsPointedAt(const std::string& prog, const std::string& sample,
                                      const std::string& reference) {
  test::WholeProgram program(prog, sample);
  ProgramState& st = program.st;
  // The user: Esc on the offer to copy the lower levels (No pressed when
  // Esc is ignored three times); any other box or the depth dialog is
  // counted and closed.
  int offers = 0, escPresses = 0, otherBoxes = 0, depthDialogs = 0;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      if (!box->text().contains(QString::fromUtf8("下階層も複写しますか"))) {
        ++otherBoxes;
        box->accept();
      } else if (escPresses < 3) {
        if (escPresses++ == 0) ++offers;
        test::PressKey(box, Qt::Key_Escape);
      } else {
        escPresses = -100;
        for (QAbstractButton* b : box->buttons())
          if (b->text() == QString::fromUtf8("いいえ")) b->click();
      }
    } else if (auto* dlg = dynamic_cast<RefDMCopy_Frm*>(w)) {
      ++depthDialogs;
      dlg->findChild<QPushButton*>("Cansel")->click();
    }
  });
  user.start(10);
  program.Start();
  EDTSHEET_FRM* editor = nullptr;
  RefSheet_Frm* ref = OpenReference(program, reference, editor);
  GridModel& g = ref->RefSheet();
  QWidget* port = ref->RefSheetView()->viewport();
  if (otherBoxes > 0 || st.RefFilePath != reference || TrimBlanks(g.CellText(1, 5)) != "防水工事" ||
      TrimBlanks(g.CellText(kPriceCol, 9)) != "12,380,000")
    std::_Exit(kNotOpened);
  GridModel& e = editor->EdtSheet();
  const int at = st.UsedRows + 1;

  // Row header "5", then 行コピー: row 5 arrives, with no offer (no breakdown).
  SetSheetLocate32(e, 1, at);
  QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, CellCentre(g, 1, 1));
  QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, CellCentre(g, 0, 5));
  test::Settle();
  if (st.RefCurrentLevel != 1) std::_Exit(kWrongRow);
  ref->Menus().Action("MnuEItem", 1)->trigger();
  test::Settle();
  if (TrimBlanks(e.CellText(1, at)) != "防水工事" || offers != 0 || otherBoxes > 0) std::_Exit(kWrongRow);

  // A cell of row 1 (which owns a breakdown), then 行コピー: Esc on the offer
  // is No, and the row arrives alone.
  SetSheetLocate32(e, 1, at + 1);
  QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, CellCentre(g, 1, 1));
  ref->Menus().Action("MnuEItem", 1)->trigger();
  test::Settle();
  if (escPresses < 0) std::_Exit(kEscIgnored);
  if (offers != 1 || depthDialogs != 0 || TrimBlanks(e.CellText(1, at + 1)) != "仮設工事" ||
      BaseStrToNum(LinkField(st.SheetRows[size_t(at + 1)], kChildPos), IsHexBase(st.H_Link)) > 0)
    std::_Exit(kBreakdownCopied);

  // 単価 of row 5 double-clicked (copied onto itself), the editor's cursor
  // on 建具工事's 単価, a right click on row 9's 単価 and セルコピー.
  SetSheetLocate32(e, kPriceCol, 5);
  // A double click: the first press puts the cursor on the cell.
  QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, CellCentre(g, kPriceCol, 5));
  QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, CellCentre(g, kPriceCol, 5));
  test::Settle();
  SetSheetLocate32(e, kPriceCol, 8);
  if (TrimBlanks(e.CellText(1, 8)) != "建具工事") std::_Exit(kWrongCell);
  QTest::mouseClick(port, Qt::RightButton, Qt::NoModifier, CellCentre(g, kPriceCol, 9));
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (popup == nullptr || popup->actions().isEmpty()) std::_Exit(kWrongCell);
  QAction* cellCopy = popup->actions().front();
  popup->close();
  cellCopy->trigger();
  test::Settle();
  if (TrimBlanks(e.CellText(kPriceCol, 8)) != "12,380,000" || TrimBlanks(e.CellText(kPriceCol, 5)) != "2,480,000" ||
      otherBoxes > 0)
    std::_Exit(kWrongCell);
  std::_Exit(0);
}

// A memo row being typed in the editor when the reference copies a row in
// at it: the typed text is stored in the memo row before the rows move, and
// the copied row shows its name. (Left open, the memo edit was stored after
// the copy into the copied row's place, which is no memo: the text was lost
// and the row's whole record shown as its name.)
[[noreturn]] void CopyWhileAMemoIsTyped(const std::string& prog, const std::string& sample,
                                        const std::string& reference) {
  test::WholeProgram program(prog, sample);
  ProgramState& st = program.st;
  int boxes = 0;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ++boxes;
      box->accept();
    }
  });
  user.start(10);
  program.Start();
  EDTSHEET_FRM* editor = nullptr;
  RefSheet_Frm* ref = OpenReference(program, reference, editor);
  GridModel& g = ref->RefSheet();
  if (boxes > 0 || TrimBlanks(g.CellText(1, 5)) != "防水工事") std::_Exit(kNotOpened);

  // A memo row inserted above row 3 of the estimate, "AB" typed into it.
  GridModel& e = editor->EdtSheet();
  SetSheetLocate32(e, 1, 3);
  QApplication::setActiveWindow(editor);
  editor->EdtSheetView()->setFocus();
  test::Settle();
  editor->MenuAction("Tokusyusub", 2)->trigger();
  test::Settle();
  if (!editor->MemoEditor().Visible() || !IsMemoTextRow(st.SheetRows[3])) std::_Exit(kWrongRow);
  if (QApplication::focusWidget() == nullptr) std::_Exit(kWrongRow);
  QTest::keyClicks(QApplication::focusWidget(), "AB");

  // Row header "5" of the reference, then 行コピー.
  QWidget* port = ref->RefSheetView()->viewport();
  QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, CellCentre(g, 0, 5));
  ref->Menus().Action("MnuEItem", 1)->trigger();
  test::Settle();
  int memos = 0, copies = 0;
  for (int r = 1; r <= st.UsedRows; ++r) {
    const std::string name = e.CellText(1, r);
    if (IsMemoTextRow(st.SheetRows[size_t(r)]) &&
        st.SheetRows[size_t(r)].compare(size_t(kColumnDataPos - 1), 3, "AB ") == 0)
      ++memos;
    if (name.find("防水工事") == std::string::npos) continue;
    if (TrimBlanks(name) != "防水工事") std::_Exit(kWrongCell);
    ++copies;
  }
  // The sample's own 防水工事 and the copy.
  if (memos != 1 || copies != 2 || boxes > 0) std::_Exit(kBreakdownCopied);
  std::_Exit(0);
}

TEST(RefPointedCopy, RowHeaderRightClickAndEscActOnWhatThePointerShows) {
  test::EnsureQtApp();
  const test::SampleWithReference files;
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(CopyWhatIsPointedAt(files.prog, files.sample, files.reference), ::testing::ExitedWithCode(0), "");
}


TEST(RefPointedCopy, ARowCopiedWhileAMemoIsTypedLeavesTheMemoAndTheNameInPlace) {
  test::EnsureQtApp();
  const test::SampleWithReference files;
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(CopyWhileAMemoIsTyped(files.prog, files.sample, files.reference), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kv
#endif
