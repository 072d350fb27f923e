// The equipment edition as it ships: the program folder's definitions and
// the equipment layout in the editor window. An estimator types two priced
// rows with their marks in 集計記号, inserts an 諸経費計算行 and a 消耗品雑材行 from the
// calculation-row menu, types their marks' formulas and rates where the
// manual says (規格 and 単位), and presses Shift+F2: both rows are computed,
// without a message, and a recording of the sheet leaves them as they are.
#include "calc/windows/equipment_window_fixture.h"
#include "platform/grid/grid_keys.h"

namespace kv::equipment_rows_typed {
namespace {

using namespace test::equipment_columns;

class EquipmentRowsTyped : public test::EquipmentWindowFixture {
 protected:
  void SetUp() override {
    EquipmentWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    st.SheetLoading = true;
    st.sheetEngine->SheetGridInit(st, 1);
    st.SheetLoading = false;
    test::Settle();
  }
};

TEST_F(EquipmentRowsTyped, OverheadAndConsumablesRowsComputeFromWhatIsTyped) {
  Type(kName, 1, "配管");
  Type(kQty, 1, "10");
  Type(kPrice, 1, "1000");
  Type(kCode, 1, "A");
  Type(kName, 2, "器具");
  Type(kQty, 2, "2");
  Type(kPrice, 2, "2500");
  ASSERT_EQ(Cell(1, kAmount), "10000");
  ASSERT_EQ(Cell(2, kAmount), "5000");

  // 諸経費計算行: 10 % of every row above.
  Menu3(17, 3);
  ASSERT_EQ(st.SheetRows[3][2], 'Z');
  Type(kSpec, 3, "#");
  Type(kUnit, 3, "10");
  // 消耗品雑材行: 5 % of the rows marked "A", brought up to the thousand.
  Menu3(18, 4);
  ASSERT_EQ(st.SheetRows[4][2], 'S');
  Type(kSpec, 4, "A");
  Type(kUnit, 4, "5");
  EXPECT_EQ(Cell(3, kSpec), "#");
  EXPECT_EQ(Cell(4, kSpec), "A");

  w->EdtSheet().KeyDown(gridkey::kF2, true, false);  // Shift+F2: 集計再計算
  test::Settle();
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
  // (10000 + 5000) x 10 % at quantity 1.
  EXPECT_EQ(Cell(3, kPrice), "1500");
  EXPECT_EQ(Cell(3, kQty), "1.00");
  EXPECT_EQ(Cell(3, kAmount), "1500");
  // 10000 x 5 % = 500; the rows above and it, 17000, are a whole thousand.
  EXPECT_EQ(Cell(4, kSpec), "A+(0)");
  EXPECT_EQ(Cell(4, kPrice), "500");
  EXPECT_EQ(Cell(4, kAmount), "500");
  EXPECT_EQ(RTrimBlanks(w->EdtSheet().CellText(kAmount, st.Imax + 1)), "17,000");

  // Recording the sheet (it is named first) calculates it again and finds
  // nothing to change.
  const auto rows = st.SheetRows;
  ui.saveAs = (app.path() / "設備見積.YZH").string();
  ASSERT_TRUE(st.sheetEngine->LevelSheetRecord(st));
  test::Settle();
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
  // The columns (from byte 20; the links before them are the file's).
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(st.SheetRows[size_t(r)].substr(19), rows[size_t(r)].substr(19)) << "row " << r;
}

}  // namespace
}  // namespace kv::equipment_rows_typed
