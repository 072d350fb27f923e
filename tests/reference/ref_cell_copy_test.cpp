// The reference window's cell copy writes what typing would write: over a
// sheet that holds a row of every kind it writes only the item rows, and of
// those only the cells typing takes, each stored as typing stores it (a code
// with its name); every other cell keeps its value in memory and once the
// sheet is recorded. What the copy cannot store whole is left and told.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "calc/calc_engine.h"
#include "core/settings_text.h"
#include "reference/ref_cell_copy.h"
#include "reference/ref_copy_fixture.h"
#include "sheet/clipboard.h"
#include "sheet/sheet_fields.h"
#include "storage/level_write.h"
#include "storage/row_record.h"

namespace kv::test {
namespace {

// The columns of level 1, on both sides.
enum : int {
  kText = 1,   // "C" 10
  kPrice,      // "0" 12, linked into kLinked
  kComputed,   // "0" 12, twice the price
  kLines,      // "W" 20, two lines of 9 bytes
  kRate,       // "A2" 12 (no formula at its left answers into it)
  kFormula,    // "S" 12
  kCode,       // "I1" 4
  kCodeName,   // "D" 10, filled from the code
  kUnit,       // "C" 6
  kDecider,    // "0" 4: the customer variant's column 10
  kLinked,     // "0" 12: the customer variant's column 11
  kOther,      // "0" 12: the customer variant's column 12
  kColumns = kOther
};

struct CopyColumn {
  int col;
  const char* type;
  int width;
};
const CopyColumn kLayout[] = {{kText, "C", 10},    {kPrice, "0", 12},   {kComputed, "0", 12}, {kLines, "W", 20},
                              {kRate, "A2", 12},   {kFormula, "S", 12},   {kCode, "I1", 4},     {kCodeName, "D", 10},
                              {kUnit, "C", 6},     {kDecider, "0", 4},  {kLinked, "0", 12},   {kOther, "0", 12}};

// The estimate's rows, one of each kind, and the reference row copied over
// each: only rows 1 and 14 are pairs of item rows (row 15's source is a
// total row).
struct SheetRow {
  char kind;
  char refKind;
  const char* name;
};
const SheetRow kSheet[] = {
    {' ', ' ', "土工事"}, {'#', ' ', "小計"},   {'%', ' ', "大計"},   {'$', ' ', "$行"},     {'\xB1', ' ', "ｱ行"},
    {'\xB2', ' ', "ｲ行"}, {'\xB3', ' ', "ｳ行"}, {'\xBC', ' ', "消費税"}, {'K', ' ', "K行"},    {'\xB9', ' ', "諸経費"},
    {'Q', ' ', "特記"},   {'\xD2', ' ', "メモ"}, {'H', ' ', "見出し"}, {' ', ' ', "型枠工事"}, {' ', '#', "鉄筋工事"}};
constexpr int kRows = static_cast<int>(std::size(kSheet));

class RefCellCopyRule : public RefCopyFixture {
 protected:
  CalcEngine calc;

  void SetUp() override {
    RefCopyFixture::SetUp();
    st.calc = &calc;
    st.ReCalcFlag = false;
    st.AutoDownFlag = 0;
    st.ColCount[1] = kColumns;
    int start = 20;
    for (const CopyColumn& c : kLayout) {
      st.ColStart[1][c.col] = start;
      st.ColWidth[1][c.col] = c.width;
      st.ColType[1][c.col] = c.type;
      st.ColTotalKind[1][c.col].clear();
      start += c.width;
    }
    st.ColFormula[1][kComputed] = "[[B*2";
    st.ABLinkCount = 1;
    st.ABLinkSrc[1] = kPrice;
    st.ABLinkDst[1] = kLinked;
    st.CodeTables[1] = {{"K010", J("仮設工事")}, {"K020", J("土工事")}};
    st.CodeTableCounts[1] = 2;
  }
  void TearDown() override {
    st.calc = nullptr;
    RefCopyFixture::TearDown();
  }

  // A record of the level with these column texts (Shift-JIS).
  std::string Row(char kind, std::initializer_list<std::pair<int, std::string>> cells) const {
    std::string rec = Make({kind});
    for (const auto& [col, text] : cells) FieldStore(st, rec, col, 1, text);
    return rec.substr(19);
  }

  // Both sheets written and shown: every estimate row holds a value in every
  // column, every reference row other values.
  void Sheets() {
    std::vector<Rec> est, ref;
    for (const SheetRow& s : kSheet) {
      est.push_back({s.kind, 0, kNoRecord, kNoRecord,
                     Row(s.kind, {{kText, J(s.name)},
                                  {kPrice, "         500"},
                                  {kComputed, "        1000"},
                                  {kLines, "old"},
                                  {kFormula, "1+1"},
                                  {kRate, "        2.00"},
                                  {kCode, "K020"},
                                  {kCodeName, J("土工事")},
                                  {kUnit, J("式")},
                                  {kDecider, "   1"},
                                  {kLinked, "          70"},
                                  {kOther, "          80"}})});
      ref.push_back({s.refKind, 0, kNoRecord, kNoRecord,
                     Row(s.refKind, {{kText, "copied"},
                                     {kPrice, "          20"},
                                     {kComputed, "          40"},
                                     {kLines, "new"},
                                     {kFormula, "2*3"},
                                     {kRate, "        6.00"},
                                     {kCode, "K010"},
                                     {kCodeName, J("仮設工事")},
                                     {kUnit, "m2"},
                                     {kDecider, "   2"},
                                     {kLinked, "           7"},
                                     {kOther, "           8"}})});
    }
    est.push_back({'G'});
    ref.push_back({'G'});
    WriteRefLevel(1, ref, "R");
    WriteLevel(1, est);
    // The reference shown in the estimate's columns.
    st.RefColCount[1] = kColumns;
    for (int c = 1; c <= kColumns; ++c) {
      st.RefColStart[1][c] = st.ColStart[1][c];
      st.RefColWidth[1][c] = st.ColWidth[1][c];
      st.RefColType[1][c] = st.ColType[1][c].front();
    }
    ShowRef(1);
    ShowEstimate(1, 1);
    st.SheetModified = false;
  }

  // The reference's rows 1 .. kRows of `col` copied from the cursor on row 1.
  void CopyColumnAt(int col) {
    st.CurrentCol = col;
    st.CurrentRow = 1;
    edt.SetCursor(col, 1);
    Select(col, 1, col, kRows);
    RefCellCopy(st, grid, edt);
  }

  // A cell of a record, trimmed.
  std::string Cell(const std::string& rec, int col) const { return std::string(TrimBlanks(FieldBytes(st, rec, col, 1))); }
};

// What the two item rows hold after a copy of one column: the column and the
// columns the copy fills beside it.
struct Copied {
  int col;
  bool customerVariant;
  bool refused;  // typing refuses the column on item rows: the copy is refused
  std::vector<std::pair<int, const char*>> cells;
};

TEST_F(RefCellCopyRule, WritesOnlyTheCellsTypingTakesInMemoryAndInTheLevelFile) {
  const Copied cases[] = {
      {kText, false, false, {{kText, "copied"}}},
      {kPrice, false, false, {{kPrice, "20"}, {kLinked, "20"}}},
      {kComputed, false, true, {}},
      {kLines, false, false, {{kLines, "new"}}},
      {kFormula, false, false, {{kFormula, "2*3"}}},
      {kRate, false, false, {{kRate, "6.00"}}},
      {kCode, false, false, {{kCode, "K010"}, {kCodeName, "仮設工事"}}},
      {kCodeName, false, true, {}},
      {kUnit, false, false, {{kUnit, "m2"}}},
      {kLinked, true, true, {}},
      {kOther, true, true, {}},
  };
  for (const Copied& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.col) + (c.customerVariant ? ", customer variant" : ""));
    st.CustomerVariant = c.customerVariant;
    Sheets();
    const auto before = st.SheetRows;
    if (c.refused) ui.AnswerMsgBox(vbOK, kRefBadDestination);
    CopyColumnAt(c.col);
    ui.ExpectAllAnswered();
    EXPECT_EQ(st.SheetModified, !c.refused);
    const auto copied = st.SheetRows;
    // The level file holds what memory holds.
    ASSERT_TRUE(LevelWrite(st, 1));
    ASSERT_TRUE(LevelRowsRead(st, 1));
    for (const auto* when : {"in memory", "recorded"}) {
      const auto& rows = std::string(when) == "in memory" ? copied : st.SheetRows;
      for (int r = 1; r <= kRows; ++r) {
        const bool pair = kSheet[r - 1].kind == ' ' && kSheet[r - 1].refKind == ' ';
        for (int col = 1; col <= kColumns; ++col) {
          std::string expected = Cell(before[size_t(r)], col);
          for (const auto& [written, text] : c.cells)
            if (pair && written == col) expected = J(text);
          EXPECT_EQ(Cell(rows[size_t(r)], col), expected) << when << ", " << kSheet[r - 1].name << ", column " << col;
        }
      }
    }
    st.CustomerVariant = false;
  }
}

// The copy stores what typing would store or nothing: a line with no room
// in its two-line cell leaves the cell, a value that is no number blanks
// it, and one beyond its column blanks it; each is counted in the closing
// message. The other rows of the copy are written.
TEST_F(RefCellCopyRule, WhatItCannotStoreWholeIsLeftOrBlankedAndTold) {
  struct Case {
    const char* name;
    int col;
    const char* source;   // the reference's row 1
    const char* stays;    // what the estimate's row 1 then holds
    std::string told;
  };
  const Case cases[] = {
      {"one line longer than a line of its two", kLines, "long text wraps here", "old", PasteFailedMessage(0, 0, 1)},
      {"a formula in two lines and a third", kFormula, "1+2\r\n+3\r\n+4", "1+1", PasteFailedMessage(0, 0, 1)},
      {"a value that is no number", kPrice, "2*/3", "", PasteFailedMessage(1, 0)},
      {"a value beyond its column", kPrice, "++++++++++++", "", PasteFailedMessage(0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheets();
    FieldStore(st, st.RefSheetRows[1], c.col, 1, c.source);
    const std::string written = Cell(st.RefSheetRows[14], c.col);
    ui.AnswerMsgBox(vbOK, c.told);
    CopyColumnAt(c.col);
    ui.ExpectAllAnswered();
    EXPECT_EQ(Cell(st.SheetRows[1], c.col), c.stays);
    EXPECT_EQ(Cell(st.SheetRows[14], c.col), written);
  }
}

}  // namespace
}  // namespace kv::test
