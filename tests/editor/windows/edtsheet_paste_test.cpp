// Ctrl+C and Ctrl+V pressed in the running editor on the sample estimate:
// the paste passes over the cells typing refuses (the price of 小計 and
// 大計), what is recorded is what the sheet showed, Ctrl+Z takes a paste
// back, and a text from another program that a column cannot hold whole is
// left out and told.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <optional>
#include <string>

#include "core/record_file.h"
#include "core/settings_text.h"
#include "core/stored_number.h"
#include "editor/windows/sample_editor_fixture.h"
#include "platform/codepage.h"
#include "sheet/clipboard.h"
#include "sheet/sheet_fields.h"
#include "storage/row_record.h"
#include "support/grid_cell_point.h"

#ifdef KORVANE_HAVE_QT_TEST
namespace kv {
namespace {

constexpr int kFormula = 3, kQty = 4, kPrice = 6, kAmount = 7, kNote = 8;
constexpr int kEarthwork = 2, kWaterproofing = 5, kSubtotal = 11, kGrandTotal = 13;

class EdtSheetPaste : public test::SampleEditor {
 public:
  void SetUp() override {
    test::SampleEditor::SetUp();
    w->show();
    QApplication::setActiveWindow(w);
    w->EdtSheetView()->setFocus();
    test::Settle();
  }

  void Click(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QPoint at;
    ASSERT_TRUE(test::GridCellPoint(w->EdtSheetView(), col, row, at, [] { test::Settle(); }));
    QTest::mouseClick(w->EdtSheetView()->viewport(), Qt::LeftButton, modifiers, at);
    test::Settle();
  }
  void Ctrl(Qt::Key key) {
    QTest::keyClick(w->EdtSheetView(), key, Qt::ControlModifier);
    test::Settle();
  }

  // A cell of a record of level 1, without blanks at either end.
  std::string CellOf(const std::string& rec, int col) const {
    return FromSjis(TrimBlanks(FieldBytes(st, rec, col, 1)));
  }
  std::string Cell(int row, int col) const { return CellOf(st.SheetRows[size_t(row)], col); }
  // The same cell as the level file holds the row.
  std::string Recorded(int row, int col) const {
    const std::optional<int> own = ReadStoredLink(LinkField(st.SheetRows[size_t(row)], kOwnPos), IsHexBase(st.H_Link));
    if (!own) return "<no record>";
    RecordFile f(st.WorkFileBase + st.LevelExt[1], st.DataLen);
    std::string rec;
    return f.GetRecordText(*own, rec) ? CellOf(rec, col) : "<unread>";
  }
};

TEST_F(EdtSheetPaste, TheTotalRowsKeepTheirCellsAndTheRecordHoldsThem) {
  // 土工事's price and amount, as the user selects and copies them.
  Click(kPrice, kEarthwork);
  Click(kAmount, kEarthwork, Qt::ShiftModifier);
  Ctrl(Qt::Key_C);
  ASSERT_EQ(QGuiApplication::clipboard()->text().toStdString(), "     4185000\t       4185000\r\n");

  for (const int row : {kSubtotal, kGrandTotal}) {
    Click(kPrice, row);
    Ctrl(Qt::Key_V);
  }
  EXPECT_EQ(Cell(kSubtotal, kPrice), "");
  EXPECT_EQ(Cell(kGrandTotal, kPrice), "");
  EXPECT_EQ(Cell(kSubtotal, kAmount), "102072200");
  EXPECT_EQ(Cell(kGrandTotal, kAmount), "115872200");
  EXPECT_EQ(w->EdtSheet().CellText(kPrice, kSubtotal), "");

  // Into an item row it is pasted, and Ctrl+Z takes it back.
  Click(kPrice, kWaterproofing);
  Ctrl(Qt::Key_V);
  EXPECT_EQ(Cell(kWaterproofing, kPrice), "4185000");
  EXPECT_EQ(Cell(kGrandTotal, kAmount), "117577200");
  Ctrl(Qt::Key_Z);
  EXPECT_EQ(Cell(kWaterproofing, kPrice), "2480000");
  EXPECT_EQ(Cell(kGrandTotal, kAmount), "115872200");

  w->MenuAction("Menu_1Sub", 3)->trigger();  // 上書き保存
  test::Settle();
  EXPECT_EQ(Recorded(kSubtotal, kPrice), "");
  EXPECT_EQ(Recorded(kGrandTotal, kPrice), "");
  EXPECT_EQ(Recorded(kSubtotal, kAmount), "102072200");
  EXPECT_EQ(Recorded(kWaterproofing, kPrice), "2480000");
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

// Another program's text: a formula wider than 計算式 and a note with a
// character Shift-JIS lacks are left as they were, and told with their
// counts; the quantity beside them is pasted.
TEST_F(EdtSheetPaste, WhatTheColumnsCannotHoldIsLeftAndTold) {
  const std::string formula = "520*1+0+0+0+0+0+0+0+0+0+0+0+0+0";  // 31 bytes; the column holds 30
  QGuiApplication::clipboard()->setText(QString::fromStdString(formula + "\t2\n1+1\t2\n"));
  Click(kFormula, 1);
  Ctrl(Qt::Key_V);
  QGuiApplication::clipboard()->setText(QString::fromStdString("備考😀\n短い備考\n"));
  Click(kNote, 1);
  Ctrl(Qt::Key_V);
  EXPECT_EQ(ui.messages, (std::vector<std::string>{PasteFailedMessage(0, 0, 1, 0), PasteFailedMessage(0, 0, 0, 1)}));
  EXPECT_EQ(Cell(1, kFormula), "");
  EXPECT_EQ(Cell(1, kQty), "2.00");
  EXPECT_EQ(Cell(1, kNote), "");
  EXPECT_EQ(Cell(2, kFormula), "1+1");
  EXPECT_EQ(Cell(2, kQty), "2.00");
  EXPECT_EQ(Cell(2, kNote), "短い備考");
}

}  // namespace
}  // namespace kv
#endif
