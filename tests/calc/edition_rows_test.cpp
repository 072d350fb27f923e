// An estimate saved in one edition and computed in another: every special
// row is computed by its own rule where the edition can apply it, and where
// it cannot the row is named and keeps its stored amount, counted as stored.
#include "calc/edition_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calc/calc_cells.h"
#include "calc/calc_expression.h"
#include "calc/fixed_sum.h"
#include "calc/level_calc.h"
#include "calc_fixture.h"

namespace kv::test {
namespace {

// Columns: A name, B the formula column (an expense row's "[@" rate), C a
// quantity, D a unit price, E the amount (summed into the closing record),
// F the equipment edition's expense rate and G its expense result (KEIHI
// entry E-F-G).
class EditionRowsTest : public CalcFixture {
 protected:
  static constexpr char kTax = '\xBC';      // ｼ
  static constexpr char kExpense = '\xB9';  // ｹ
  static constexpr int kAmount = 5, kRate = 6, kResult = 7;

  void SetUp() override {
    Layout(1, {{"名称", "C", 6}, {"計算式", "S", 12}, {"数量", "A2", 10}, {"単価", "0", 10},
               {"金額", "0", 12, "[[C*[[D", "SUM"}, {"率", "1", 8}, {"経費", "0", 12}});
    Build();
    st.STax = *Currency::Parse(".08");
    st.STaxMethod = 1;
    st.STaxMethodKeta = 0;
    st.SKeihiMethod = 1;
    st.SKeihiMethodKeta = 0;
    st.KeihiCount = 1;
    st.KeihiLines[1] = "K(E)-K(F)-K(G)";
  }

  void CalcIn(int systemKind) {
    st.SystemKind = systemKind;
    CalcInit(st);
    st.CalcNoDisplay = true;
    LevelCalc(st, 1, st.SheetTotalRecord, 1, st.UsedRows);
    st.CalcNoDisplay = false;
  }
};

// Each special row as the editions that make it write it, saved there, then
// its item changed and computed in every edition: the amount its own rule
// gives, or, in an edition that cannot apply the rule, named and kept as
// saved, counted in the closing record as it stands.
TEST_F(EditionRowsTest, EverySpecialRowKeepsItsRuleInEveryEdition) {
  struct Case {
    const char* name;
    std::vector<int> madeIn;  // the editions whose calculation-row command makes it
    char kind;
    Cells cells;                   // besides its kind
    std::vector<int> computedIn;   // the editions that apply its rule
    int ruleCol;                   // the column its rule computes
    std::string ruleAfter;         // that column's value over the changed item (1200); "" unchecked
    bool summed;                   // its amount counts in the closing record
  };
  const Case cases[] = {
      {"小計", {1, 2, 4}, '#', {}, {1, 2, 4}, kAmount, "1200", false},
      {"中計", {1, 2, 4}, '$', {}, {1, 2, 4}, kAmount, "1200", false},
      {"大計", {1, 2, 4}, '%', {}, {1, 2, 4}, kAmount, "1200", false},
      {"大大計", {1, 2, 4}, '\xB1', {}, {1, 2, 4}, kAmount, "1200", false},
      {"大大大計", {1, 2, 4}, '\xB2', {}, {1, 2, 4}, kAmount, "1200", false},
      {"大大大大計", {1, 2, 4}, '\xB3', {}, {1, 2, 4}, kAmount, "1200", false},
      {"消費税", {1, 2, 4}, kTax, {}, {1, 2, 4}, kAmount, "96", true},
      {"経費行 with its rate", {2, 4}, kExpense, {{2, "[@*0.05"}}, {1, 2, 4}, kAmount, "60", true},
      {"経費行 of the equipment edition", {1}, kExpense, {{1, "経費"}, {kAmount, "55"}, {kRate, "10"}}, {1}, kResult, "120", true},
      {"諸経費", {1}, 'Z', {{1, "諸経費"}, {kAmount, "300"}}, {1}, kAmount, "", true},
      {"消耗品雑材", {1}, 'S', {{1, "消耗品"}, {kAmount, "40"}}, {1}, kAmount, "", true},
  };
  for (const Case& c : cases) {
    for (int from : c.madeIn) {
      for (int to : {1, 2, 4}) {
        SCOPED_TRACE(std::string(c.name) + ": " + std::to_string(from) + " -> " + std::to_string(to));
        Sheet({Row(1, ' ', {{kAmount, "1000"}}), Row(1, c.kind, c.cells)});
        st.SheetTotalRecord = Blank();
        CalcIn(from);
        const std::string saved = st.SheetRows[2];

        st.SheetRows[1] = Row(1, ' ', {{kAmount, "1200"}});
        CalcIn(to);
        const bool computed = std::find(c.computedIn.begin(), c.computedIn.end(), to) != c.computedIn.end();
        EXPECT_EQ(RowEditionCannotCompute(st, 1, st.SheetRows[2]) == nullptr, computed);
        if (!computed) {
          EXPECT_EQ(st.SheetRows[2], saved);
        } else if (!c.ruleAfter.empty()) {
          EXPECT_EQ(Cell(2, 1, c.ruleCol), c.ruleAfter);
        }
        FixedSum closing = FixedSum::Parse("1200");
        if (c.summed) closing += CellValue(st, st.SheetRows[2], 1, kAmount);
        EXPECT_EQ(Cell(st.SheetTotalRecord, 1, kAmount), closing.ToText());
      }
    }
  }
}

// The equipment edition reads a rate only after "[@": its own expense rows,
// whatever text their formula cell holds, take the rate of the equipment
// definitions. Kind 2 names as beyond it only an expense row without the
// mark: one marked "[@" with too short a rate is its own, passed over.
TEST_F(EditionRowsTest, EquipmentEditionReadsOnlyARateAfterTheMark) {
  struct Case {
    std::string formula;
    bool held1, held2, named2;
  };
  const Case cases[] = {{"[@*0.05", true, true, false},
                        {"*0.05", false, true, false},
                        {"[@5", false, false, false},
                        {"", false, false, true}};
  for (const Case& c : cases) {
    const std::string rec = Row(1, kExpense, {{2, c.formula}});
    st.SystemKind = 1;
    EXPECT_EQ(ExpenseRateHeld(st, 1, rec), c.held1) << c.formula;
    st.SystemKind = 2;
    EXPECT_EQ(ExpenseRateHeld(st, 1, rec), c.held2) << c.formula;
    EXPECT_EQ(RowEditionCannotCompute(st, 1, rec) != nullptr, c.named2) << c.formula;
  }
}

// The message's ending says of the sums what holds for the rows it names:
// rows kept as stored count in the sums, the expense rows kind 3 passes over
// count in none.
TEST(EditionRowsText, TheEndingSaysHowTheNamedRowsCount) {
  const RowOutOfEdition kept{1, "", 10, "諸経費行"};
  const RowOutOfEdition passedOver{1, "", 14, "経費行（この版では合計に含めません）"};
  const struct {
    std::vector<RowOutOfEdition> rows;
    const char* ending;
  } cases[] = {
      {{kept}, "記録されたままで合計に含めます。"},
      {{passedOver}, "記録されたままにします。合計には含めません。"},
      {{kept, passedOver}, "「合計に含めません」とある行のほかは、記録された金額で合計に含めます。"},
  };
  for (const auto& c : cases) {
    const std::string text = EditionRowsText(c.rows);
    EXPECT_NE(text.find(c.ending), std::string::npos) << text;
    EXPECT_NE(text.find("第1階層の " + std::to_string(c.rows.front().row) + " 行目: " + c.rows.front().name),
              std::string::npos)
        << text;
  }
}

}  // namespace
}  // namespace kv::test
