// The one-level undo copy (taken after a load and before a change, restored
// as often as asked, marking the sheet modified when it changed it) and clearing the selected
// cells (computed columns recomputed, the totals line, memo rows, the used
// rows).
#include "sheet/undo_clear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/stored_number.h"
#include "edit_fixture.h"
#include "sheet/cell_commit.h"
#include "storage/row_record.h"

namespace kv::test {
namespace {

class UndoTest : public EditFixture {
 protected:
  // A loaded sheet of two item rows and its closing record, the copy taken
  // as a load takes it.
  void Loaded() {
    Sheet({Row(' ', {{kName, "上"}, {kQty, "2"}, {kPrice, "10"}, {kAmount, "20"}}),
           Row(' ', {{kName, "下"}, {kQty, "3"}, {kPrice, "10"}, {kAmount, "30"}})});
    st.SheetTotalRecord = Row('G', {{kAmount, "50"}});
    Cursor(kQty, 2);
    engine.UndoSave(st);
    loaded_ = {st.SheetRows[1], st.SheetRows[2], st.SheetTotalRecord};
  }
  void ExpectLoadedSheet() {
    EXPECT_EQ(st.SheetRows[1], loaded_[0]);
    EXPECT_EQ(st.SheetRows[2], loaded_[1]);
    EXPECT_EQ(st.SheetTotalRecord, loaded_[2]);
    EXPECT_EQ(st.UsedRows, 2);
    for (int r = 3; r <= st.Imax; ++r) EXPECT_EQ(st.SheetRows[size_t(r)], Blank()) << r;
  }

 private:
  std::array<std::string, 3> loaded_;
};

TEST_F(UndoTest, NothingBeforeAnyCopy) {
  Sheet({Row(' ', {{kName, "上"}})});
  const std::string row = st.SheetRows[1];
  UndoRestore(st, grid);
  EXPECT_EQ(st.SheetRows[1], row);
  EXPECT_FALSE(st.SheetModified);
}

TEST_F(UndoTest, AfterALoadTheLoadedSheetComesBack) {
  Loaded();
  ASSERT_TRUE(CellCommit(st, grid, "7"));  // takes a copy of its own
  UndoRestore(st, grid);
  ExpectLoadedSheet();
  EXPECT_EQ(Shown(kQty, 2), "3.00");
  EXPECT_EQ(Shown(kAmount, 2), "30");
}

TEST_F(UndoTest, AfterAnEntryThatGrewTheSheetTheNewRowsGo) {
  Loaded();
  Cursor(kName, 6);
  ASSERT_TRUE(CellCommit(st, grid, ToSjis("追加")));
  ASSERT_EQ(st.UsedRows, 6);
  UndoRestore(st, grid);
  ExpectLoadedSheet();
  EXPECT_EQ(Shown(kName, 6), "");
  EXPECT_EQ(grid.CellColour(0, 6), 7);
  EXPECT_EQ(st.CurrentRow, 6);  // the cursor where the copy was taken
  EXPECT_EQ(grid.CurrentRow(), 6);
  EXPECT_EQ(bar.panels[2], " 2 行");
}

TEST_F(UndoTest, TheFirstEntryIntoAnEmptySheetIsUndone) {
  Sheet({});
  engine.UndoSave(st);  // as a load of the empty sheet takes it
  Cursor(kName, 1);
  ASSERT_TRUE(CellCommit(st, grid, ToSjis("最初")));
  ASSERT_EQ(st.UsedRows, 1);
  UndoRestore(st, grid);
  EXPECT_EQ(st.SheetRows[1], Blank());
  EXPECT_EQ(st.UsedRows, 0);
  EXPECT_EQ(Shown(kName, 1), "");
  EXPECT_TRUE(st.SheetModified);
}

// A copy taken while the automatic totals were off holds totals older than
// its rows. Brought back once the totals are on again, it shows the totals of
// its own rows, not those older ones.
TEST_F(UndoTest, WithTheTotalsOnARestoredCopyShowsTheTotalsOfItsRows) {
  Loaded();
  st.ReCalcFlag = false;
  Cursor(kQty, 1);
  ASSERT_TRUE(CellCommit(st, grid, "5"));  // 50; the total stays 50
  Cursor(kQty, 2);
  ASSERT_TRUE(CellCommit(st, grid, "4"));  // the copy: 50 and 30, the total still 50
  st.ReCalcFlag = true;
  UndoRestore(st, grid);
  EXPECT_EQ(Cell(2, kAmount), "30");
  EXPECT_EQ(Cell(0, kAmount), "80");
  EXPECT_EQ(Shown(kAmount, st.Imax + 1), "80");
  // With the totals off the copy comes back as it was taken.
  st.ReCalcFlag = false;
  Cursor(kQty, 1);
  ASSERT_TRUE(CellCommit(st, grid, "1"));  // the copy: 50 and 30, the total 80
  Cursor(kQty, 2);
  ASSERT_TRUE(CellCommit(st, grid, "1"));  // the copy: 10 and 30, the total 80
  UndoRestore(st, grid);
  EXPECT_EQ(Cell(1, kAmount), "10");
  EXPECT_EQ(Cell(0, kAmount), "80");
}

TEST_F(UndoTest, TwiceIsOnce) {
  Loaded();
  ASSERT_TRUE(CellCommit(st, grid, "7"));
  const std::string afterCommit1 = st.UndoRows[2];
  UndoRestore(st, grid);
  const std::string once = st.SheetRows[2];
  UndoRestore(st, grid);
  EXPECT_EQ(st.SheetRows[2], once);
  EXPECT_EQ(st.UndoRows[2], afterCommit1);
  ExpectLoadedSheet();
}

TEST_F(UndoTest, AfterARecordTheSheetIsModifiedAgain) {
  Loaded();
  ASSERT_TRUE(CellCommit(st, grid, "7"));
  st.SheetModified = false;  // the sheet was recorded with the 7
  UndoRestore(st, grid);
  EXPECT_TRUE(st.SheetModified);
}

// An Undo that restores what the sheet already holds (nothing done since the
// copy) is no edit: moving away afterwards asks nothing and records nothing.
TEST_F(UndoTest, AnUndoThatChangesNothingKeepsTheSheetUnmodified) {
  Loaded();
  st.SheetModified = false;
  UndoRestore(st, grid);
  EXPECT_FALSE(st.SheetModified);
  ExpectLoadedSheet();
}

TEST_F(UndoTest, TopCellAndCursorComeBack) {
  Loaded();
  grid.SetViewportSize(300, 120);
  SetTopCell32(grid, 0, 2, 2);
  Cursor(kPrice, 1);
  ASSERT_TRUE(CellCommit(st, grid, "5"));
  int col = 0, row = 0;
  GetTopCell32(grid, 0, col, row);
  const SheetTopCell saved = st.UndoTopCell;
  EXPECT_EQ(saved.col, col);
  EXPECT_EQ(saved.row, row);
  SetTopCell32(grid, 0, 1, 1);
  Cursor(kName, 2);
  UndoRestore(st, grid);
  GetTopCell32(grid, 0, col, row);
  EXPECT_EQ(col, saved.col);
  EXPECT_EQ(row, saved.row);
  EXPECT_EQ(grid.CurrentCol(), kPrice);
  EXPECT_EQ(grid.CurrentRow(), 1);
}

// A breakdown belongs to one row. A copy that no longer agrees with the
// files (taken of another estimate's sheet) may name, on a row it brings
// back, a breakdown that a row it leaves as it is holds: the row comes back
// without the link and the holder keeps it; a row brought back with the
// breakdown it holds keeps it.
TEST_F(UndoTest, ARowBroughtBackLosesABreakdownAnotherRowHolds) {
  const bool hex = IsHexBase(st.H_Link);
  const auto linked = [&](std::string rec, int child) {
    SetLinkField(rec, kChildPos, child, hex);
    return rec;
  };
  const auto breakdown = [&](int row) { return ReadStoredLink(LinkField(st.SheetRows[size_t(row)], kChildPos), hex); };
  Sheet({linked(Row(' ', {{kName, "上"}}), 5), linked(Row(' ', {{kName, "中"}}), 5), linked(Row(' ', {{kName, "下"}}), 7)});
  engine.UndoSave(st);
  Sheet({Row(' ', {{kName, "上2"}}), linked(Row(' ', {{kName, "中"}}), 5), linked(Row(' ', {{kName, "下2"}}), 7)});
  UndoRestore(st, grid);
  EXPECT_EQ(Cell(1, kName), "上");
  EXPECT_EQ(breakdown(1), kNoRecord);
  EXPECT_EQ(breakdown(2), 5);
  EXPECT_EQ(Cell(3, kName), "下");
  EXPECT_EQ(breakdown(3), 7);
  EXPECT_TRUE(st.SheetModified);
}

class ClearSelCellsTest : public UndoTest {
 protected:
  void Select(int left, int top, int right, int bottom) {
    st.SelLeft = left;
    st.SelTop = top;
    st.SelRight = right;
    st.SelBottom = bottom;
    SetSelect32(grid, left, top, right, bottom);
  }
};

TEST_F(ClearSelCellsTest, ComputedColumnsStayAndAreRecomputed) {
  Loaded();
  Cursor(kQty, 1);
  Select(kQty, 1, kAmount, 1);
  ClearSelCells(st, grid);
  EXPECT_EQ(Cell(1, kQty), "");
  EXPECT_EQ(Cell(1, kPrice), "");
  EXPECT_EQ(Cell(1, kAmount), "");  // its row definition now gives 0
  EXPECT_EQ(Cell(2, kAmount), "30");
  EXPECT_EQ(Cell(0, kAmount), "30");
  EXPECT_EQ(Shown(kAmount, st.Imax + 1), "30");
  EXPECT_EQ(Cell(1, kName), "上");
  EXPECT_TRUE(st.SheetModified);
  EXPECT_FALSE(grid.HasSelection());
  UndoRestore(st, grid);
  ExpectLoadedSheet();
}

TEST_F(ClearSelCellsTest, TotalsLineBlanksTheClosingRecordsColumn) {
  Loaded();
  st.SheetTotalRecord = Row('G', {{kName, "合計"}, {kAmount, "50"}});
  Select(kName, st.Imax + 1, kName, st.Imax + 1);
  ClearSelCells(st, grid);
  EXPECT_EQ(Cell(0, kName), "");
  EXPECT_EQ(Cell(0, kAmount), "50");
  EXPECT_EQ(Shown(kName, st.Imax + 1), "");
}

// Over rows of several kinds the cells typing refuses stay: the numbers
// and formula of a total and a tax row, a name column (its name goes with
// its code), a total on the totals line. Their names, and every cell of an
// item row and of a special memo row, are cleared. An undo brings back what
// was there.
TEST_F(ClearSelCellsTest, OverAMixedRangeTheCellsTypingRefusesStay) {
  st.ColTotalKind[1][kPrice] = "SUM";  // a total the totals line holds, not computed
  const auto filled = [&](char kind) {
    return Row(kind, {{kName, "名"}, {kDetail, "仕様"}, {kFormula, "1+2"}, {kQty, "3"}, {kPrice, "10"},
                      {kAmount, "30"}, {kCode, "A01"}, {kCodeName, "鉄骨"}, {kNote, "ﾒﾓ"}});
  };
  Sheet({filled(' '), filled('#'), filled(kTaxKind), filled('Q'), filled(' ')});
  st.SheetTotalRecord = Row('G', {{kName, "合計"}, {kPrice, "40"}, {kAmount, "120"}});
  st.ReCalcFlag = false;  // the totals as they stand
  const auto before = st.SheetRows;
  const std::string closing = st.SheetTotalRecord;

  Select(kName, 1, kNote, 4);
  ClearSelCells(st, grid);
  UndoRestore(st, grid);
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(st.SheetRows[size_t(r)], before[size_t(r)]) << "undone, row " << r;
  Select(kName, 1, kNote, 4);
  ClearSelCells(st, grid);
  Select(kCodeName, 5, kCodeName, 5);  // a name column alone
  ClearSelCells(st, grid);
  Select(kName, st.Imax + 1, kNote, st.Imax + 1);
  ClearSelCells(st, grid);

  struct Expected {
    int row;
    std::vector<int> kept;  // the other columns of kName .. kNote are blank
  };
  const Expected rows[] = {
      {1, {}},  // its computed amount recomputed from the cleared cells
      {2, {kFormula, kQty, kPrice, kAmount}},
      {3, {kFormula, kQty, kPrice, kAmount}},
      {4, {kAmount}},
      {5, {kName, kDetail, kFormula, kQty, kPrice, kAmount, kCode, kCodeName, kNote}},
  };
  for (const Expected& e : rows) {
    for (int c = kName; c <= kNote; ++c) {
      const bool kept = std::find(e.kept.begin(), e.kept.end(), c) != e.kept.end();
      EXPECT_EQ(Field(e.row, c), kept ? FieldText(st, before[size_t(e.row)], c, 1) : std::string(size_t(st.ColWidth[1][c]), ' '))
          << "row " << e.row << " column " << c;
    }
  }
  EXPECT_EQ(Cell(0, kName), "");
  EXPECT_EQ(Cell(0, kPrice), "40");
  EXPECT_EQ(Cell(0, kAmount), "120");
  UndoRestore(st, grid);
  EXPECT_EQ(st.SheetTotalRecord, closing);
}

TEST_F(ClearSelCellsTest, MemoRowKeepsWholeCharacters) {
  // The memo text runs across the fields: お takes bytes 29-30, across the
  // edge of the name field (20-29) and the detail field (30-49).
  const std::string text = "xあいうえおかきくけ";
  Sheet({Row(' ', {{kName, "上"}}), MemoRow('1', text)});
  Select(kDetail, 2, kDetail, 2);
  ClearSelCells(st, grid);
  EXPECT_EQ(st.SheetRows[2].substr(19, 40), ToSjis("xあいうえ") + std::string(31, ' '));
  EXPECT_EQ(Shown(1, 2), "xあいうえ" + std::string(31, ' '));

  st.SheetRows[2] = MemoRow('1', text);
  Select(kName, 2, kName, 2);
  ClearSelCells(st, grid);
  EXPECT_EQ(st.SheetRows[2].substr(19, 40), std::string(11, ' ') + ToSjis("かきくけ") + std::string(21, ' '));
}

TEST_F(ClearSelCellsTest, BottomRowsClearedLowerTheUsedRows) {
  Loaded();
  st.ABLinkCount = 1;
  st.ABLinkSrc[1] = kName;
  st.ABLinkDst[1] = kNote;
  st.SheetRows[2] = Row(' ', {{kName, "下"}, {kNote, "下"}});
  Select(kName, 2, kNote, 2);
  ClearSelCells(st, grid);
  EXPECT_EQ(st.UsedRows, 1);
  EXPECT_EQ(grid.CellColour(0, 2), 7);
  EXPECT_EQ(bar.panels[2], " 1 行");

  // Clearing a link's source leaves its destination.
  st.SheetRows[1] = Row(' ', {{kName, "上"}, {kNote, "上"}});
  Select(kName, 1, kName, 1);
  ClearSelCells(st, grid);
  EXPECT_EQ(Cell(1, kNote), "上");
}

// The used rows reach down to the grid's embedded objects: a clear that
// counts the rows again and takes in the rows an object lies on below the
// rows shown used shows their headers as used, as a recording does.
TEST_F(ClearSelCellsTest, RowsAnObjectLiesOnAreShownUsedOnceCounted) {
  Sheet({Row(' ', {{kName, "上"}, {kNote, "x"}})});
  ASSERT_EQ(grid.CellColour(0, 2), 7);
  st.EditGridObjectsLastRow = [] { return 3; };
  Select(kNote, 1, kNote, 1);
  ClearSelCells(st, grid);
  EXPECT_EQ(st.UsedRows, 3);
  for (int r : {1, 2, 3}) EXPECT_EQ(grid.CellColour(0, r), 0) << r;
  EXPECT_EQ(grid.CellColour(0, 4), 7);
}

}  // namespace
}  // namespace kv::test
