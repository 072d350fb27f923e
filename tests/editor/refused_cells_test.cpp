// The commands that write cells leave the cells typing refuses as they were:
// the numbers and formulas of the total and tax rows, the expense row's
// price, the computed amount. Each command runs over one column of a sheet
// that holds a row of every kind, as the user runs it on the grid; the cells
// hold their values in memory, after an undo, and in the level file once the
// sheet is recorded, while the item row takes what the command writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "calc/calc_engine.h"
#include "core/settings_text.h"
#include "editor/level_estimate.h"
#include "editor_grid_fixture.h"
#include "platform/grid/grid_api.h"
#include "platform/grid/grid_keys.h"
#include "sheet/edit_popup_menu.h"
#include "sheet/sheet_engine.h"
#include "sheet/sheet_painting.h"
#include "sheet/undo_clear.h"
#include "state/column_defs.h"
#include "storage/file_command_fixture.h"
#include "storage/level_read.h"
#include "storage/row_record.h"

namespace kv::test {
namespace {

constexpr int kFormula = 3, kQty = kLayoutQty, kPrice = kLayoutPrice, kAmount = kLayoutAmount;

// A row of the sheet: its kind, and the columns typing refuses on it.
struct KindRow {
  char kind;
  const char* name;
  std::vector<int> refused;
};
const KindRow kRows[] = {
    {' ', "土工事", {kAmount}},
    {'#', "小計", {kFormula, kQty, kPrice, kAmount}},
    {'%', "大計", {kFormula, kQty, kPrice, kAmount}},
    {'$', "$行", {kFormula, kQty, kPrice, kAmount}},
    {'\xB1', "ｱ行", {kFormula, kQty, kPrice, kAmount}},
    {'\xB2', "ｲ行", {kFormula, kQty, kPrice, kAmount}},
    {'\xB3', "ｳ行", {kFormula, kQty, kPrice, kAmount}},
    {'\xBC', "消費税", {kFormula, kQty, kPrice, kAmount}},
    {'K', "K行", {kFormula, kQty, kPrice, kAmount}},
    {'\xB9', "諸経費", {kPrice, kAmount}},  // its "A" columns take an entry
};
constexpr int kRowCount = static_cast<int>(std::size(kRows));

class RefusedCells : public ::testing::Test {
 public:
  TempFolder shared;
  Program p{"MACHINE-A"};
  ProgramState& st = p.st;
  CalcEngine calc;
  UiGridFontMetrics metrics{p.ui};
  GridModel grid, rowSheet;
  SheetEngine engine{grid, nullptr};
  CalcBoxDouble box;
  MemoDouble memo;
  EditorGrids g{st, grid, rowSheet, box, memo};
  std::vector<std::string> loaded;  // rows 1.. as recorded and read back

  void SetUp() override {
    grid.SetFontMetrics(&metrics);
    grid.SetTotalsLine(true);
    st.calc = &calc;
    st.ReCalcFlag = true;
    st.AutoDownFlag = 0;
    ASSERT_EQ(st.SystemKind, 2);
    ASSERT_FALSE(st.GovTaxMode);
    ASSERT_TRUE(SumColumnFind(st));
    st.sheetEngine = &engine;
    WireEditorGridEvents(g);
    std::filesystem::create_directories(shared.path() / "DATA");
    st.CurrentFilePath = (shared.path() / "DATA" / "見積.YZH").string();
    st.WorkFileBase = p.Work() + "/見積";
    st.KVData = (shared.path() / "DATA").string();
  }
  void TearDown() override {
    st.sheetEngine = nullptr;
    grid.SetFontMetrics(nullptr);
  }

  // Level 1 written afresh, every row with a quantity and a price and the
  // rows of the other kinds with a formula (an item row's would set its
  // quantity), so that a write into any of them shows; then read from its
  // file and shown, as the editor opens it.
  void Fresh() {
    std::vector<std::string> rows;
    for (const KindRow& k : kRows) {
      std::string rec = PricedRow(st, 1, k.name, "3", "500");
      if (k.kind != ' ') FieldStore(st, rec, kFormula, 1, "1+2");
      rec[kKindPos - 1] = k.kind;
      rows.push_back(rec);
    }
    WriteLevelSheet(p, 1, rows);
    Load();
    loaded.assign(st.SheetRows.begin() + 1, st.SheetRows.begin() + 1 + kRowCount);
  }
  void Load() {
    st.CurrentLevel = 1;
    ASSERT_TRUE(LevelRead(st, 1));
    SheetGridInit(st, grid, 1);
    SheetRedisplay(st, grid, 1, st.UsedRows);
    UndoSave(st, grid);
    st.SheetModified = false;
  }

  std::string Field(int row, int col) const {
    return FromSjis(FieldBytes(st, st.SheetRows[size_t(row)], col, 1));
  }
  std::string Loaded(int row, int col) const { return FromSjis(FieldBytes(st, loaded[size_t(row - 1)], col, 1)); }

  void ExpectRefusedCellsAsLoaded(int col, const char* when) {
    for (int r = 1; r <= kRowCount; ++r) {
      const KindRow& k = kRows[r - 1];
      if (std::find(k.refused.begin(), k.refused.end(), col) == k.refused.end()) continue;
      EXPECT_EQ(Field(r, col), Loaded(r, col)) << when << ": " << k.name << " column " << col;
    }
  }
};

struct Command {
  const char* name;
  bool undoable;
  bool blanks;  // what it writes: blanks, or "7"
  std::function<void(RefusedCells&, int col)> run;
};

TEST_F(RefusedCells, EveryCommandLeavesThemInMemoryAfterAnUndoAndInTheLevelFile) {
  const auto ranged = [](RefusedCells& t, int col) {
    t.grid.SetCursor(col, 1);
    SetSelect32(t.grid, col, 1, col, kRowCount);
  };
  const Command commands[] = {
      {"typing", false, false,
       [](RefusedCells& t, int col) {
         for (int r = 1; r <= kRowCount; ++r) {
           t.grid.SetCursor(col, r);
           if (t.grid.StartEditByTyping('7', "7")) t.grid.CommitEdit("7");
         }
       }},
      {"paste", true, false,
       [&](RefusedCells& t, int col) {
         std::string text;
         for (int r = 1; r <= kRowCount; ++r) text += "7\r\n";
         t.p.ui.clipboard = text;
         ranged(t, col);
         mnuSysInfo_Click(t.st, t.grid, 2);
       }},
      {"Delete", true, true,
       [&](RefusedCells& t, int col) {
         ranged(t, col);
         t.grid.KeyDown(gridkey::kDelete, false, false);
       }},
      {"Home", false, false,
       [](RefusedCells& t, int col) {
         t.st.HeldCellText = "7";
         for (int r = 1; r <= kRowCount; ++r) {
           t.grid.SetCursor(col, r);
           t.grid.KeyDown(gridkey::kHome, false, false);
         }
       }},
  };
  for (const Command& c : commands) {
    for (const int col : {kFormula, kQty, kPrice, kAmount}) {
      SCOPED_TRACE(std::string(c.name) + " into column " + std::to_string(col));
      Fresh();
      const auto before = st.SheetRows;
      c.run(*this, col);
      ExpectRefusedCellsAsLoaded(col, "in memory");
      // The item row took it (but for its computed amount).
      if (col != kAmount) {
        EXPECT_EQ(std::string(TrimBlanks(Field(1, col))), c.blanks ? "" : col == kQty ? "7.00" : "7");
      }
      if (c.undoable) {
        UndoRestore(st, grid);
        for (int r = 1; r <= kRowCount; ++r) EXPECT_EQ(st.SheetRows[size_t(r)], before[size_t(r)]) << "undone, row " << r;
        c.run(*this, col);
      }
      ASSERT_TRUE(LevelWrite(st, 1));
      ASSERT_TRUE(LevelRead(st, 1));
      ExpectRefusedCellsAsLoaded(col, "recorded");
    }
  }
  p.ui.ExpectAllAnswered();
}

}  // namespace
}  // namespace kv::test
