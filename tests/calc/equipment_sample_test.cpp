// The program folder's equipment definitions on a sheet of the equipment
// edition's columns (A 名称, B 規格, C 計算式, D 数量, E 単位, F 単価, G 金額 =
// [[D*[[F, H 備考, I 集計記号, J 丸め): one recalculation fills the rule row,
// rounds the amount its 丸め asks, computes the overhead (its marks' formula
// in 規格, its rate in 単位) and the consumables row with its adjustment
// group. The codes are read from 集計記号 and 丸め only: a remark in 備考 is
// free text, whatever it begins with or holds. Over a layout that lacks the
// code columns the recalculation computes nothing and says which columns are
// missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "calc/calc_fixture.h"
#include "calc/equipment/equipment_definitions.h"
#include "calc/equipment/equipment_layout_check.h"
#include "calc/equipment/equipment_recalc.h"
#include "state/layout_file.h"
#include "storage/file_command_steps.h"
#include "support/build_paths.h"
#include "support/temp_folder.h"

namespace kv::test {
namespace {

constexpr int kName = 1, kSpec = 2, kQty = 4, kUnit = 5, kPrice = 6, kAmount = 7, kNote = 8, kCode = 9, kRound = 10;

class EquipmentSampleTest : public CalcFixture {
 protected:
  void SetUp() override {
    st.SystemKind = 1;
    Layout(1, {{"名称", "W", 62},
               {"規格", "W", 42},
               {"計算式", "S", 30},
               {"数量", "A2", 12},
               {"単位", "C", 6},
               {"単価", "0", 12},
               {"金額", "A", 14, "[[D*[[F", "SUM"},
               {"備考", "C", 40},
               {"集計記号", "C", 8},
               {"丸め", "C", 4}});
    Build();
    SbClearDefinitions(st);
    SbLoadDefinitions(st, std::string(kv::test::kProgramDir) + "/VEZ_SIKI.DAT");  // no warning
    st.AppPath = app.path().string();
  }

  // The program's own layout, as every start writes it from the base text
  // set: the untitled estimate's layout file, of the columns laid out now.
  void ProgramLayout() {
    std::filesystem::create_directories(app.path() / "WORK");
    ASSERT_TRUE(WriteLayoutFile(st, UntitledBase(st)));
  }

  TempFolder app;
};

TEST_F(EquipmentSampleTest, OneRecalculationFillsEveryEquipmentRow) {
  Sheet({Row(1, ' ', {{kName, "保温"}, {kPrice, "500"}, {kCode, "*1"}}),
         Row(1, ' ', {{kName, "配管 20A"}, {kQty, "10"}, {kPrice, "1000"}, {kAmount, "10000"}, {kCode, "A1"}}),
         Row(1, ' ', {{kName, "配管 25A"}, {kQty, "20"}, {kPrice, "1200"}, {kAmount, "24000"}, {kCode, "1"}}),
         Row(1, ' ', {{kName, "器具"}, {kQty, "3"}, {kPrice, "12345"}, {kAmount, "37035"}, {kRound, "H"}}),
         Row(1, 'Z', {{kName, "諸経費"}, {kSpec, "#"}, {kUnit, "10"}}),
         Row(1, 'S', {{kName, "消耗品雑材"}, {kSpec, "A+(120)"}})});
  ASSERT_TRUE(RecalcEquipmentTotals(st, false));
  // The rule row: the quantities of the rows coded "1", at its own price.
  EXPECT_EQ(Cell(1, 1, kQty), "30.00");
  EXPECT_EQ(Cell(1, 1, kAmount), "15000");
  // 丸め "H": the amount rounded up to the hundred.
  EXPECT_EQ(Cell(4, 1, kAmount), "37100");
  // 10 % of every amount above: 15000 + 10000 + 24000 + 37100 = 86100.
  EXPECT_EQ(Cell(5, 1, kPrice), "8610");
  EXPECT_EQ(Cell(5, 1, kQty), "1.00");
  EXPECT_EQ(Cell(5, 1, kAmount), "8610");
  // The rows coded "A" (10000) plus what brings the running total 94710 +
  // 10000 up to the thousand: 290.
  EXPECT_EQ(Cell(6, 1, kSpec), "A+(290)");
  EXPECT_EQ(Cell(6, 1, kPrice), "10290");
  EXPECT_EQ(Cell(6, 1, kAmount), "10290");
  EXPECT_EQ(Cell(st.SheetTotalRecord, 1, kAmount), "105000");

  // Recording the sheet calculates it again: a rule row is no member of its
  // own group, so its result does not feed its own sum a second time.
  const auto rows = st.SheetRows;
  ASSERT_TRUE(RecalcEquipmentTotals(st, false));
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(st.SheetRows[size_t(r)], rows[size_t(r)]) << "row " << r;
}

// Group codes are characters: a code whose second byte is a letter ("ア" is
// 83 41 in Shift-JIS) joins no group "A"; a double-byte code is a group of
// its own.
TEST_F(EquipmentSampleTest, GroupCodesAreCharactersNotBytes) {
  Sheet({Row(1, ' ', {{kName, "保温"}, {kPrice, "100"}, {kCode, "*A"}}),
         Row(1, ' ', {{kName, "配管"}, {kQty, "5"}, {kPrice, "10"}, {kCode, "ア"}}),
         Row(1, ' ', {{kName, "継手"}, {kQty, "2"}, {kPrice, "10"}, {kCode, "A"}}),
         Row(1, ' ', {{kName, "支持"}, {kPrice, "100"}, {kCode, "*ア"}}),
         Row(1, ' ', {{kName, "弁"}, {kQty, "7"}, {kPrice, "10"}, {kCode, "アイ"}})});
  ASSERT_TRUE(RecalcEquipmentTotals(st, false));
  EXPECT_EQ(Cell(1, 1, kQty), "2.00");   // row 3 alone
  EXPECT_EQ(Cell(4, 1, kQty), "12.00");  // rows 2 and 5
}

// 1.23 x 6,350,000 = 7,810,500 on a row between a rule row "*1" (its price
// 1000) and a row coded "1" of 10 at 1000, under an overhead row of 10 % of
// every row and a consumables row of 1 % of the rows coded "A". Whatever the
// remark, the sheet comes out as it does without one; only the codes round
// the amount or put the row into a group.
TEST_F(EquipmentSampleTest, RemarksAreNoCodes) {
  struct Case {
    const char* remark;
    const char* code;   // 集計記号
    const char* round;  // 丸め
    const char* amount;
    const char* ruleQty;
  };
  const Case cases[] = {
      {"屋上", "", "", "7810500", "10.00"},     // a character no mark can be
      {"S造", "", "", "7810500", "10.00"},      // begins with a unit letter
      {"SUS", "", "", "7810500", "10.00"},
      {"1階", "", "", "7810500", "10.00"},      // holds a group code
      {"屋上", "1", "S", "7811000", "11.23"},   // codes in their columns
      {"S造", "A", "", "7810500", "10.00"},
      {"1階", "A1", "M", "7820000", "11.23"},
  };
  auto sheet = [&](const Case& c, const char* remark) {
    Sheet({Row(1, ' ', {{kName, "保温"}, {kPrice, "1000"}, {kCode, "*1"}}),
           Row(1, ' ', {{kName, "外装"}, {kQty, "1.23"}, {kPrice, "6350000"}, {kAmount, "7810500"}, {kNote, remark},
                        {kCode, c.code}, {kRound, c.round}}),
           Row(1, ' ', {{kName, "配管"}, {kQty, "10"}, {kPrice, "1000"}, {kAmount, "10000"}, {kCode, "1"}}),
           Row(1, 'Z', {{kName, "諸経費"}, {kSpec, "#"}, {kUnit, "10"}}),
           Row(1, 'S', {{kName, "消耗品雑材"}, {kSpec, "A"}, {kUnit, "1"}})});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("備考 ") + c.remark + ", 集計記号 " + c.code + ", 丸め " + c.round);
    sheet(c, "");
    ASSERT_TRUE(RecalcEquipmentTotals(st, false));
    const auto without = st.SheetRows;
    const std::string totalWithout = st.SheetTotalRecord;
    sheet(c, c.remark);
    EXPECT_TRUE(RecalcEquipmentTotals(st, false));
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(Cell(2, 1, kAmount), c.amount);
    EXPECT_EQ(Cell(1, 1, kQty), c.ruleQty);
    // The overhead and consumables rows are computed.
    EXPECT_NE(Cell(4, 1, kAmount), "");
    EXPECT_NE(Cell(5, 1, kSpec).find("+("), std::string::npos) << Cell(5, 1, kSpec);
    // The remark changes nothing but itself.
    for (int r = 1; r <= 5; ++r) {
      std::string row = st.SheetRows[size_t(r)];
      FieldStore(st, row, kNote, 1, std::string());
      EXPECT_EQ(row, without[size_t(r)]) << "row " << r;
    }
    EXPECT_EQ(st.SheetTotalRecord, totalWithout);
  }
}

// The default columns, without 集計記号 and 丸め: nothing is computed, and
// the missing columns are told once for the estimate when the recalculation
// runs as part of recording and moving between levels, at every 集計再計算
// the user asks for.
TEST_F(EquipmentSampleTest, ALayoutWithoutTheCodeColumnsComputesNothingAndSaysWhy) {
  ProgramLayout();
  st.ColCount[1] = 8;
  Build();
  st.WorkFileBase = st.AppPath + "/WORK/設備見積";
  EXPECT_EQ(EquipDefinitionColumns(st), (std::vector<int>{2, 4, 5, 6, 7, 9, 10}));
  Sheet({Row(1, ' ', {{kName, "外装"}, {kQty, "1.23"}, {kPrice, "6350000"}, {kAmount, "7810500"}, {kNote, "S造"}}),
         Row(1, 'Z', {{kName, "諸経費"}, {kSpec, "#"}, {kUnit, "10"}})});
  const std::string told =
      "設備版の定義ファイル VEZ_SIKI.DAT が使う集計記号（I 列）、丸め（J 列）が、この見積の第1階層にありません"
      "（8 列まで）。\n集計行・丸め・諸経費計算行・消耗品雑材行は計算しませんでした。\n"
      "設備版の列定義で作った見積で計算してください。";
  for (int i = 0; i < 4; ++i) ui.AnswerMsgBox(vbOK, told);
  const auto rows = st.SheetRows;
  const std::string total = st.SheetTotalRecord;
  struct Step {
    const char* what;
    std::function<bool()> run;
    size_t told;  // messages shown so far
  };
  const Step steps[] = {
      {"recording, painted", [&] { return RecalcEquipmentTotals(st, true); }, 1},
      {"a level of the recording", [&] { return RecalcEquipmentTotals(st, false); }, 1},
      {"the next recording", [&] { return RecalcEquipmentTotals(st, true); }, 1},
      {"another estimate",
       [&] {
         st.WorkFileBase = "/prog/WORK/別の見積";
         return RecalcEquipmentTotals(st, false);
       },
       2},
      {"集計再計算",
       [&] {
         EquipmentRecalcCommand(st);
         return false;
       },
       3},
      {"集計再計算 again",
       [&] {
         EquipmentRecalcCommand(st);
         return false;
       },
       4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_FALSE(s.run());
    EXPECT_EQ(ui.MessageTexts().size(), s.told);
    for (int r = 1; r <= 2; ++r) EXPECT_EQ(st.SheetRows[size_t(r)], rows[size_t(r)]) << "row " << r;
    EXPECT_EQ(st.SheetTotalRecord, total);
  }
  ui.ExpectAllAnswered();
  EXPECT_FALSE(st.EquipRecalcRunning);
}

// The missing columns are named as the user knows them: by their headings in
// the program's own layout (the equipment edition's, with 集計記号 and 丸め)
// and their letters; by their letters alone where that layout has no heading
// for them either (the default columns), or none is there.
TEST_F(EquipmentSampleTest, TheMissingColumnsAreNamedByTheProgramsOwnHeadings) {
  const struct {
    const char* name;
    int ownColumns;  // of the program's own layout; 0: no layout file
    const char* named;
  } cases[] = {
      {"the equipment columns", 10, "集計記号（I 列）、丸め（J 列）"},
      {"one code column", 9, "集計記号（I 列）、J 列"},
      {"the default columns", 8, "I 列、J 列"},
      {"no layout file", 0, "I 列、J 列"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(LayoutFilePath(st, UntitledBase(st)));
    st.ColCount[1] = c.ownColumns;
    if (c.ownColumns > 0) ProgramLayout();
    st.ColCount[1] = 8;
    st.WorkFileBase = st.AppPath + std::string("/WORK/") + c.name;
    ui.AnswerMsgBox(vbOK);
    EXPECT_FALSE(EquipLayoutHoldsColumns(st, true));
    ASSERT_FALSE(ui.MessageTexts().empty());
    EXPECT_EQ(ui.MessageTexts().back().substr(0, ui.MessageTexts().back().find("が、この見積")),
              std::string("設備版の定義ファイル VEZ_SIKI.DAT が使う") + c.named);
  }
  ui.ExpectAllAnswered();
}

}  // namespace
}  // namespace kv::test
