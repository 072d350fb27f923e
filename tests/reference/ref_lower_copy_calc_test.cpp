// The breakdowns a copy of lower levels appends are computed by the
// estimate's own definitions, from the bottom up: a reference converted by a
// rule brings quantities its amounts and totals were not computed from, and
// the copy stores what those quantities give — each row's amount, each
// breakdown's total, the price its parent row takes from it and the parent's
// amount — while nothing else in the estimate changes.
#include <gtest/gtest.h>

#include "calc/calc_engine.h"
#include "reference/ref_copy_fixture.h"
#include "reference/ref_row_copy.h"
#include "sheet/sheet_fields.h"
#include "storage/row_record.h"

namespace kv::test {
namespace {

// Columns of every level: A name, B 数量, C 単価, D 金額 = B x C, summed; a
// breakdown's 金額 total is carried into its parent's 単価.
constexpr int kCalcQty = 30, kCalcPrice = 42, kCalcAmount = 54;

std::string CalcN(long v) {
  const std::string t = std::to_string(v);
  return std::string(12 - t.size(), ' ') + t;
}
// A row's columns: name, 数量, 単価, 金額 (blank fields for -1).
std::string Cols(const std::string& name, long qty, long price, long amount) {
  const auto f = [](long v) { return v < 0 ? std::string(12, ' ') : CalcN(v); };
  return name + std::string(10 - name.size(), ' ') + f(qty) + f(price) + f(amount);
}
std::string At(const std::string& rec, int pos) { return rec.substr(static_cast<size_t>(pos - 1), 12); }

// With 合計表示 on and off: the files are worked out alike.
class RefLowerCopyCalc : public RefCopyFixture, public ::testing::WithParamInterface<bool> {
 protected:
  CalcEngine calc;

  void SetUp() override {
    RefCopyFixture::SetUp();
    st.calc = &calc;
    st.ReCalcFlag = GetParam();
    for (int l = 1; l <= 8; ++l) {
      st.ColCount[l] = 4;
      st.ColTotalKind[l][2] = "";
      for (int c = 2; c <= 4; ++c) {
        st.ColStart[l][c] = 30 + 12 * (c - 2);
        st.ColWidth[l][c] = 12;
        st.ColType[l][c] = "0";
      }
      st.ColFormula[l][4] = "[[B*[[C";
      st.ColTotalKind[l][4] = "SUM";
      st.ColCarryDef[l][4] = "->[$C";
      ASSERT_TRUE(calc.RowFormulaOrderBuild(st, l));
      ASSERT_TRUE(calc.TotalFormulaOrderBuild(st, l));
    }
  }
  void TearDown() override {
    st.calc = nullptr;
    RefCopyFixture::TearDown();
  }
};

// The reference as a rule left it: every amount and total stale. P (2 x 999,
// 12345) owns p1 (3 x 100, 7) and p2 (1 x 50, 50, right already); p1 owns
// p11 (4 x 5, 1); the stored totals are 999999 and 1. Copied into the first
// empty row of level 1 of an estimate holding x (1 x 10) and three records
// in its level-2 file that no chain reaches.
TEST_P(RefLowerCopyCalc, EachAppendedBreakdownIsComputedAndItsParentTakesItsTotal) {
  WriteRefLevel(1, {{' ', 0, kNoRecord, 1, Cols("P", 2, 999, 12345)}, {'G', 0, kNoRecord, kNoRecord, Cols("", -1, -1, 12345)}},
                "R");
  WriteRefLevel(2,
                {{' ', 0, 2, 1, Cols("p1", 3, 100, 7)},
                 {' ', 0, 3, kNoRecord, Cols("p2", 1, 50, 50)},
                 {'G', 0, kNoRecord, kNoRecord, Cols("", -1, -1, 999999)}},
                "R");
  WriteRefLevel(3, {{' ', 0, 2, kNoRecord, Cols("p11", 4, 5, 1)}, {'G', 0, kNoRecord, kNoRecord, Cols("", -1, -1, 1)}},
                "R");
  WriteLevel(1, {{' ', 0, 2, kNoRecord, Cols("x", 1, 10, 10)}, {'G', 0, kNoRecord, kNoRecord, Cols("", -1, -1, 10)}});
  WriteLevel(2, Filler(3));
  const std::vector<std::string> fillers = ReadLevel(2);
  ShowRef(1);
  ShowEstimate(1, 2);

  AnswerLowerLevelsOffer(1);  // "３階層"
  Select(1, 1, 1, 1);
  RefRowCopy(st, grid, edt, 1);
  ui.ExpectAllAnswered();

  // Level 3: p11's amount, and its sheet's total.
  const auto y3 = ReadLevel(3);
  ASSERT_EQ(y3.size(), 2u);
  EXPECT_EQ(At(y3[0], kCalcAmount), CalcN(20));
  EXPECT_EQ(At(y3[1], kCalcAmount), CalcN(20));
  // Level 2 after the records no chain reaches: p1 takes 20 as its price,
  // p2 stays, the total is theirs.
  const auto y2 = ReadLevel(2);
  ASSERT_EQ(y2.size(), 6u);
  for (size_t i = 0; i < fillers.size(); ++i) EXPECT_EQ(y2[i], fillers[i]) << i;
  EXPECT_EQ(At(y2[3], kCalcPrice), CalcN(20));
  EXPECT_EQ(At(y2[3], kCalcAmount), CalcN(60));
  EXPECT_EQ(At(y2[4], kCalcAmount), CalcN(50));
  EXPECT_EQ(At(y2[5], kCalcAmount), CalcN(110));
  EXPECT_EQ(Child(y2[3]), 1);
  // P takes its breakdown's total, in memory and in its record; x stays; the
  // sheet's total follows, in memory and in the file, recorded again at once.
  const auto y1 = ReadLevel(1);
  ASSERT_EQ(y1.size(), 3u);
  EXPECT_EQ(At(y1[2], kCalcAmount), CalcN(230));
  const std::string* parents[] = {&st.SheetRows[2], &y1[1]};
  for (const std::string* p : parents) {
    EXPECT_EQ(At(*p, kCalcQty), CalcN(2));
    EXPECT_EQ(At(*p, kCalcPrice), CalcN(110));
    EXPECT_EQ(At(*p, kCalcAmount), CalcN(220));
    EXPECT_EQ(Child(*p), 4);
  }
  EXPECT_EQ(At(st.SheetRows[1], kCalcAmount), CalcN(10));
  EXPECT_EQ(At(y1[0], kCalcAmount), CalcN(10));
  EXPECT_EQ(At(st.SheetTotalRecord, kCalcAmount), CalcN(230));
  EXPECT_FALSE(st.SheetModified);
  EXPECT_EQ(st.CurrentLevel, 1);
  EXPECT_EQ(st.UsedRows, 2);
}

INSTANTIATE_TEST_SUITE_P(AutomaticTotals, RefLowerCopyCalc, ::testing::Bool());

}  // namespace
}  // namespace kv::test
