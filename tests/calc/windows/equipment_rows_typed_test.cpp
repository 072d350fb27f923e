// The equipment edition as it ships: the program folder's definitions and
// default layout in the editor window. An estimator types two priced rows
// with their marks, inserts an 諸経費計算行 and a 消耗品雑材行 from the
// calculation-row menu, types their marks' formulas and rates where the
// manual says (規格 and 単位), and presses Shift+F2: both rows are computed,
// without a message, and a recording of the sheet leaves them as they are.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <filesystem>

#include "calc/calc_engine.h"
#include "calc/equipment/equipment_definitions.h"
#include "core/window_services.h"
#include "editor/windows/edtsheet_frm.h"
#include "platform/grid/grid_keys.h"
#include "platform/qt/qt_ui.h"
#include "sheet/sheet_fields.h"
#include "state/program_state.h"
#include "state/sheet_services.h"
#include "storage/file_commands.h"
#include "storage/program_copy.h"
#include "storage/windows/file_commands_wiring.h"
#include "support/noting_ui.h"
#include "support/qt_test_app.h"
#include "support/sheet_typing.h"
#include "support/temp_folder.h"

namespace kv::equipment_rows_typed {
namespace {

// Columns of level 1 of the default layout.
constexpr int kName = 1, kSpec = 2, kQty = 4, kUnit = 5, kPrice = 6, kAmount = 7, kNote = 8;

// Any message box is noted and closed; a name asked for is `saveAs`.
class NamingUi : public test::NotingUi {
 public:
  std::string saveAs;
  std::optional<std::string> SaveFileDialog(const FileDialogRequest&) override { return saveAs; }
};

class EquipmentRowsTyped : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApp();
    test::CopyProgramFolder(app.path());
    st.MachineName = "MACHINE-A";
    st.calc = &engine;
    test::StartProgram(st, app.path());
    st.SystemKind = 1;
    SbClearDefinitions(st);
    SbLoadDefinitions(st, st.AppPath + "/VEZ_SIKI.DAT");
    st.ReCalcFlag = true;
    st.AutoDownFlag = 0;
    st.EditWinWidth = 16000;
    st.EditWinHeight = 8000;
    for (std::string& r : st.SheetRows) r.assign(static_cast<size_t>(st.DataLen), ' ');
    st.SheetTotalRecord.assign(static_cast<size_t>(st.DataLen), ' ');
    st.SheetTotalRecord[2] = 'G';
    WireFileCommands(ui, st, files);
    RegisterEditorWindow(ui, st, hooks);
    ui.ShowModeless(kEditWindow);
    w = dynamic_cast<EDTSHEET_FRM*>(ui.LoadedWindow(kEditWindow));
    ASSERT_NE(w, nullptr);
    st.SheetLoading = true;
    st.sheetEngine->SheetGridInit(st, 1);
    st.SheetLoading = false;
    test::Settle();
  }
  void TearDown() override {
    delete ui.LoadedWindow(kEditWindow);
    test::Settle();
  }
  void Type(int col, int row, const std::string& text) {
    ASSERT_TRUE(test::TypeIntoGridCell(w->EdtSheet(), col, row, text)) << col << "," << row;
    test::Settle();
  }
  void Menu3(int index, int row) {
    w->EdtSheet().SetCursor(kName, row);
    emit w->MenuAction("Menu_3", 3)->menu()->aboutToShow();
    QAction* item = w->MenuAction("Menu_3Sub", index);
    ASSERT_TRUE(item != nullptr && item->isVisible() && item->isEnabled()) << index;
    item->trigger();
    test::Settle();
  }
  std::string Cell(int row, int col) const { return test::TrimmedCell(st, st.SheetRows[size_t(row)], col, 1); }

  test::TempFolder app;
  NamingUi ui;
  ProgramState st{ui};
  CalcEngine engine;
  FileCommands files;
  EditorWindowHooks hooks;
  EDTSHEET_FRM* w = nullptr;
};

TEST_F(EquipmentRowsTyped, OverheadAndConsumablesRowsComputeFromWhatIsTyped) {
  Type(kName, 1, "配管");
  Type(kQty, 1, "10");
  Type(kPrice, 1, "1000");
  Type(kNote, 1, "A");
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
