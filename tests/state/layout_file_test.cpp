/*
 * Exercises the layout file. WriteLayoutFile writes a Shift-JIS text of DM=n level lines, each
 * followed by one tab-separated line per column. LoadEditLayout, LoadRefLayout and LayoutsDiffer
 * read that text back into a ProgramState. Every test starts from the fixture's three-level state,
 * and its scripted UI is given an OK answer for each message a load is expected to show. Refused
 * files must leave the column tables untouched. A load decides from the fields it replaces whether
 * rows held for pasting survive.
 */
#include "state/layout_file.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "settings_fixture.h"
#include "state/column_numbers.h"
#include "state/program_state.h"
#include "support/recording_services.h"
#include "support/scripted_ui.h"

namespace kv {
namespace {

using test::TestColumn;

class LayoutFileTest : public ::testing::Test {
 protected:
  LayoutFileTest() : st(ui) {
    st.LevelCount = 3;
    st.LevelExt[1] = ".Y1";
    st.LevelExt[2] = ".Y2";
    st.DataLen = 256;
    test::SetDefaultItemLayout(st);
    st.calc = &calc;
  }

  // Each tuple holds heading, type code and width, then formula, total kind, carry definition, a
  // width-padded text and the mask, and any missing trailing entries are empty. Level 1 gets four
  // columns and levels 2 and 3 get two each.
  void SetThreeLevels(ProgramState& s) {
    test::SetLevelColumns(s, 1,
                          {{"名称", "W", 12, "", "", "", "合計", "   M  "},
                           {"数量", "A2", 8},
                           {"単価", "0", 6, "", "", "", "", "M     "},
                           {"金額", "A", 10, "[[B*[[C", "SUM", "->[$D"}});
    test::SetLevelColumns(s, 2, {{"名称", "C", 20}, {"金額", "A", 10, "", "SUM", "->[$D"}});
    test::SetLevelColumns(s, 3, {{"品名", "C", 16}, {"金額", "1", 12}});
  }

  std::string Base(const std::string& name) { return (dir / name).string(); }
  // The writer and the loaders take the base path and add .Y$ themselves, and Layout names that
  // file for direct reads and writes.
  std::string Layout(const std::string& name) { return Base(name) + ".Y$"; }

  test::TempFolder dir;
  test::ScriptedUi ui;
  test::RecordingCalc calc;
  // dir, ui and calc are declared before st, so they are built first and outlive the state that
  // refers to them.
  ProgramState st;
};

TEST_F(LayoutFileTest, WritesLevelsAndColumnLines) {
  SetThreeLevels(st);
  // XMASK[1] is set, yet the expected text carries only the columns' own masks.
  st.XMASK[1] = 2;
  ASSERT_TRUE(WriteLayoutFile(st, Base("EST")));
  const std::string text = test::ReadBytes(Layout("EST"));
  // Headings and the eighth field are blank-padded to the column width in Shift-JIS bytes, so 名称
  // (4 bytes) at width 12 gets 8 blanks. The decimals field comes from the type code, with A2
  // giving 2 and 1 giving 1. Masks are padded to 7 characters and every line ends in CRLF.
  const std::string expected = ToSjis(
      "DM=1\r\n"
      "名称        \tW\t0\t12\t\t\t\t合計        \t   M   \r\n"
      "数量    \tA2\t2\t8\t\t\t\t        \t       \r\n"
      "単価  \t0\t0\t6\t\t\t\t      \tM      \r\n"
      "金額      \tA\t0\t10\t[[B*[[C\tSUM\t->[$D\t          \t       \r\n"
      "DM=2\r\n"
      "名称                \tC\t0\t20\t\t\t\t                    \t       \r\n"
      "金額      \tA\t0\t10\t\tSUM\t->[$D\t          \t       \r\n"
      "DM=3\r\n"
      "品名            \tC\t0\t16\t\t\t\t                \t       \r\n"
      "金額        \t1\t1\t12\t\t\t\t            \t       \r\n");
  EXPECT_EQ(text, expected);
}

TEST_F(LayoutFileTest, WriteThenLoadReproducesTheTables) {
  SetThreeLevels(st);
  ASSERT_TRUE(WriteLayoutFile(st, Base("EST")));

  test::ScriptedUi ui2;
  ProgramState loaded(ui2);
  loaded.LevelCount = 3;
  loaded.LevelExt[1] = ".Y1";
  loaded.DataLen = 256;
  loaded.UsesCurrentSettings = false;  // the estimate's own masks
  test::SetDefaultItemLayout(loaded);
  ASSERT_TRUE(LoadEditLayout(loaded, Base("EST")));

  for (int L = 1; L <= 3; ++L) {
    ASSERT_EQ(loaded.ColCount[L], st.ColCount[L]) << L;
    for (int c = 1; c <= st.ColCount[L]; ++c) {
      EXPECT_EQ(loaded.ColStart[L][c], st.ColStart[L][c]);
      EXPECT_EQ(loaded.ColWidth[L][c], st.ColWidth[L][c]);
      EXPECT_EQ(loaded.ColType[L][c], st.ColType[L][c]);
      EXPECT_EQ(loaded.ColDecimals[L][c], st.ColDecimals[L][c]);
      EXPECT_EQ(loaded.ColFormula[L][c], st.ColFormula[L][c]);
      EXPECT_EQ(loaded.ColTotalKind[L][c], st.ColTotalKind[L][c]);
      EXPECT_EQ(loaded.ColCarryDef[L][c], st.ColCarryDef[L][c]);
      EXPECT_EQ(loaded.MaskDef[L][c], st.MaskDef[L][c]);
    }
    EXPECT_EQ(loaded.LevelCaption[L], st.LevelCaption[L]);
    EXPECT_EQ(loaded.TotalRecordDefaults[L], st.TotalRecordDefaults[L]);
  }
  // Level 1 has four columns against two in each level below; the load records 4 here and flags
  // the levels as differing in columns.
  EXPECT_EQ(loaded.ParentTotalCols[1], 4);
  EXPECT_TRUE(loaded.LevelsDifferInCols);
}

TEST_F(LayoutFileTest, CurrentMasksStayWhileTheEstimateUsesTheCurrentSettings) {
  // Seven mask characters are written, and only the first six are compared below.
  test::WriteSjisFile(Layout("EST"), "DM=1\nA\tC\t0\t4\t\t\t\t    \tMM  M M\n");
  st.UsesCurrentSettings = false;
  ASSERT_TRUE(LoadEditLayout(st, Base("EST")));
  EXPECT_EQ(std::string(st.MaskDef[1][1].data(), 6), "MM  M ");
  st.MaskDef[1][1] = kShownEverywhere;
  // Once UsesCurrentSettings is set, a reload keeps the mask the state already holds instead of
  // taking the file's.
  st.UsesCurrentSettings = true;
  ASSERT_TRUE(LoadEditLayout(st, Base("EST")));
  EXPECT_EQ(st.MaskDef[1][1], kShownEverywhere);
}

// Rows copied under one layout are pasted byte for byte: a layout that places
// or stores the fields otherwise gives them up (found by the random
// estimator: rows copied in an estimate of its own layout, 新規作成, then
// 行貼付け put a name's bytes into 単価, shown as 「コ,ン・,Nリ」).
TEST_F(LayoutFileTest, CopiedRowsLastOnlyWhileTheFieldsStayWhereTheyWere) {
  SetThreeLevels(st);
  ASSERT_TRUE(WriteLayoutFile(st, Base("SAME")));
  test::SetLevelColumns(st, 3, {{"品名", "C", 16}, {"金額", "1", 10}});
  ASSERT_TRUE(WriteLayoutFile(st, Base("NARROW")));
  test::SetLevelColumns(st, 3, {{"品名", "C", 16}, {"金額", "2", 12}});
  ASSERT_TRUE(WriteLayoutFile(st, Base("DECIMALS")));
  SetThreeLevels(st);
  struct Case {
    const char* layout;
    bool kept;
  } cases[] = {{"SAME", true}, {"NARROW", false}, {"SAME", false}, {"DECIMALS", false}};
  // Each load compares with the layout the state holds just before it. SAME over SAME keeps the
  // row. NARROW drops it, since width goes from 12 to 10. SAME next drops it again by widening 10
  // back to 12. DECIMALS drops it for the decimal count alone, with the width unchanged.
  for (const Case& c : cases) {
    // One held row is restored before every load.
    st.RowClipTop = st.RowClipBottom = 1;
    ASSERT_TRUE(LoadEditLayout(st, Base(c.layout))) << c.layout;
    EXPECT_EQ(st.RowClipTop, c.kept ? 1 : 0) << c.layout;
  }
}

// Only levels 1 and 2 are in the file, so level 3 keeps its columns, and so does level 4, which
// lies beyond LevelCount.
TEST_F(LayoutFileTest, FileOfFewerLevelsLeavesDeeperLevelsAlone) {
  SetThreeLevels(st);
  st.LevelCount = 3;
  test::SetLevelColumns(st, 4, {{"深い", "C", 30}});
  test::WriteSjisFile(Layout("EST"), "DM=1\nA\tC\t0\t4\t\t\t\t    \t       \nDM=2\nB\tC\t0\t5\t\t\t\t     \t       \n");
  ASSERT_TRUE(LoadEditLayout(st, Base("EST")));
  EXPECT_EQ(st.ColCount[1], 1);
  EXPECT_EQ(st.ColCount[2], 1);
  EXPECT_EQ(st.ColCount[3], 2);  // level 3 kept
  EXPECT_EQ(st.ColCount[4], 1);
  EXPECT_EQ(st.ColWidth[4][1], 30);
}

TEST_F(LayoutFileTest, RefusedFilesChangeNothing) {
  std::string fiftyThree = "DM=1\n";
  for (int c = 0; c < 53; ++c) fiftyThree += "A\tC\t0\t2\t\t\t\t  \t       \n";
  const std::string good = "A\tC\t0\t4\t\t\t\t    \t       \n";
  struct Case {
    std::string name;
    std::string bytes;
    std::string expect;
  } cases[] = {
      {"too many columns", ToSjis(fiftyThree), "54行目"},
      {"ninth level", ToSjis("DM=1\n" + good + "DM=9\n" + good), "3行目"},
      {"levels out of order", ToSjis("DM=1\n" + good + "DM=3\n" + good), "3行目"},
      {"missing tabs", ToSjis("DM=1\n" + good + "B\tC\t0\t4\n"), "3行目"},
      {"column before the first level", ToSjis(good + "DM=1\n"), "1行目"},
      {"negative width", ToSjis("DM=1\nA\tC\t0\t-4\t\t\t\t\t\n"), "2行目"},
      {"lone lead byte", ToSjis("DM=1\n") + "\x8A\tC\t0\t4\t\t\t\t\t\r\n", "2行目"},
      {"bad trail byte", ToSjis("DM=1\n" + good) + "\x81\x20\tC\t0\t4\t\t\t\t\t\r\n", "3行目"},
      {"truncated mid-line", ToSjis("DM=1\n" + good + "B\tC\t0"), "3行目"},
      {"empty", "", "空のファイル"},
  };
  SetThreeLevels(st);
  // Copying st into a ColumnTables keeps just the column tables, for the comparisons after each
  // refused load.
  const ColumnTables before = st;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteBytes(Layout("BAD"), c.bytes);
    // Queues OK for this case's one message, which is expected to contain c.expect, mostly the
    // number of the rejected line.
    ui.AnswerMsgBox(vbOK, c.expect);
    EXPECT_FALSE(LoadEditLayout(st, Base("BAD")));
    EXPECT_EQ(st.ColCount, before.ColCount);
    EXPECT_EQ(st.ColWidth, before.ColWidth);
    EXPECT_EQ(st.LevelCaption, before.LevelCaption);
    ui.AnswerMsgBox(vbOK, c.expect);
    // The reference loader refuses the same bytes, again with a message.
    EXPECT_FALSE(LoadRefLayout(st, Base("BAD")));
  }
}

TEST_F(LayoutFileTest, MissingFileIsReported) {
  ui.AnswerMsgBox(vbOK, "NONE.Y$");
  EXPECT_FALSE(LoadEditLayout(st, Base("NONE")));
}

TEST_F(LayoutFileTest, CycleInTheDefinitionsRefusesTheLayout) {
  SetThreeLevels(st);
  const ColumnTables before = st;
  // A's formula refers to B and B's refers to A. With orderOk cleared on the recording calculator,
  // the load is refused and the tables stay as they were.
  test::WriteSjisFile(Layout("EST"), "DM=1\nA\tA\t0\t4\t[[B\t\t\t    \t       \nB\tA\t0\t4\t[[A\t\t\t    \t       \n");
  calc.orderOk = false;
  ui.AnswerMsgBox(vbOK, "参照");
  EXPECT_FALSE(LoadEditLayout(st, Base("EST")));
  EXPECT_EQ(st.ColCount, before.ColCount);
  EXPECT_EQ(st.ColFormula, before.ColFormula);
  EXPECT_EQ(st.LevelCaption, before.LevelCaption);
}

// Only width, decimals, type code and column count make layouts differ. The heading-only case also
// changes formula and mask and still counts as the same.
TEST_F(LayoutFileTest, LayoutsDifferInWidthsDecimalsTypesAndCounts) {
  const std::string col = "A\tC\t0\t10\t\t\t\t          \t       \n";
  auto file = [&](const std::string& level3) { return "DM=1\n" + col + "DM=2\n" + col + col + "DM=3\n" + level3; };
  test::WriteSjisFile(Layout("CUR"), file(col + "B\tA\t2\t12\t\t\t\t            \t       \n"));
  struct Case {
    std::string name;
    std::string level3;
    bool differs;
  } cases[] = {
      {"same", col + "B\tA\t2\t12\t\t\t\t            \t       \n", false},
      {"heading only", col + "Z\tA\t2\t12\tX\t\t\t            \tMMMMMMM\n", false},
      {"width at the deepest level", col + "B\tA\t2\t10\t\t\t\t          \t       \n", true},
      {"decimals", col + "B\tA\t1\t12\t\t\t\t            \t       \n", true},
      {"type code C against W", "A\tW\t0\t10\t\t\t\t          \t       \nB\tA\t2\t12\t\t\t\t            \t       \n",
       true},
      {"one column more", col + "B\tA\t2\t12\t\t\t\t            \t       \n" + col, true},
  };
  for (const auto& c : cases) {
    test::WriteSjisFile(Layout("EST"), file(c.level3));
    EXPECT_EQ(LayoutsDiffer(st, Base("EST"), Base("CUR")), c.differs) << c.name;
  }
  // A file equals itself, and a missing file reports no difference. An unreadable file also
  // reports none, after a message that the current settings will be used.
  EXPECT_FALSE(LayoutsDiffer(st, Base("EST"), Base("EST")));
  EXPECT_FALSE(LayoutsDiffer(st, Base("NONE"), Base("CUR")));
  test::WriteSjisFile(Layout("BAD"), "DM=1\nA\n");
  ui.AnswerMsgBox(vbOK, "現在の設定で開きます");
  EXPECT_FALSE(LayoutsDiffer(st, Base("BAD"), Base("CUR")));
}

// Reference columns start after the default item layout. Level 1's first column begins at offset
// 19 (byte 20), so the second starts at 20 + 12 = 32. Its decimals field is kept as written, which
// is 2 for type A.
TEST_F(LayoutFileTest, ReferenceLayoutKeepsDecimalsOfAnswerColumns) {
  test::WriteSjisFile(Layout("REF"),
                      "DM=1\n名称\tW\t0\t12\t\t\t\t\t\nB\tA\t2\t10\t\t\t\t\t\nDM=2\nX\tS\t1\t4\t\t\t\t\t\n");
  ASSERT_TRUE(LoadRefLayout(st, Base("REF")));
  EXPECT_EQ(st.RefColCount[1], 2);
  EXPECT_EQ(st.RefColType[1][2], 'A');
  EXPECT_EQ(st.RefColDecimals[1][2], 2);
  EXPECT_EQ(st.RefColDecimals[2][1], 1);
  EXPECT_EQ(st.RefColStart[1][2], 32);
  EXPECT_EQ(st.RefLevelCaption[1].substr(19, 12), ToSjis("名称") + std::string(8, ' '));
  EXPECT_TRUE(st.RefLayoutDiffers);
  EXPECT_TRUE(RefLevelHasWColumn(st, 1));
  EXPECT_FALSE(RefLevelHasWColumn(st, 2));

  // The edit load of the same file takes decimals from the type code, and plain A gives none.
  ASSERT_TRUE(LoadEditLayout(st, Base("REF")));
  EXPECT_EQ(st.ColType[1][2], "A");
  EXPECT_EQ(st.ColDecimals[1][2], 0);
  EXPECT_TRUE(LevelHasWColumn(st, 1));
  EXPECT_FALSE(LevelHasWColumn(st, 2));
}

// A negative decimal count is read as the type code gives it, or as none, and
// the user is told once, naming the file, the column and the values.
TEST_F(LayoutFileTest, NegativeDecimalCountsAreToldWithWhatTheyAreReadAs) {
  // 数量's -1 is read as the 2 of type A2, and 単価's -3 is read as 0 because A-3 gives no count. 名称's
  // count is not negative, so it stays out of the message.
  test::WriteSjisFile(Layout("EST"),
                      "DM=1\n名称\tW\t0\t12\t\t\t\t\t\n数量\tA2\t-1\t12\t\t\t\t\t\n"
                      "DM=2\n品名\tC\t0\t16\t\t\t\t\t\n単価\tA-3\t-3\t10\t\t\t\t\t\n");
  ui.AnswerMsgBox(vbOK, "レイアウトファイル " + Layout("EST") + " に負の小数桁があります。");
  ASSERT_TRUE(LoadEditLayout(st, Base("EST")));
  ui.ExpectAllAnswered();
  const std::string text = ui.MessageTexts().back();
  EXPECT_NE(text.find("1階層 2列目 (数量, 型 A2) の小数桁 -1 は 2 桁として読みました。"), std::string::npos) << text;
  EXPECT_NE(text.find("2階層 2列目 (単価, 型 A-3) の小数桁 -3 は 0 桁として読みました。"), std::string::npos) << text;
  EXPECT_EQ(text.find("名称"), std::string::npos) << text;
  EXPECT_EQ(NumColumnOf(st, 1, 2).decimals, 2);
  EXPECT_EQ(NumColumnOf(st, 2, 2).decimals, 0);

  // A trial read tells nothing. Written back, the layout holds the count the
  // column was read with, where the type code gives one.
  ASSERT_TRUE(LoadEditLayout(st, Base("EST"), false));
  ASSERT_TRUE(WriteLayoutFile(st, Base("EST")));
  // Only 単価 is told again: 数量 was written back with 2, but 単価 still carries -3.
  ui.AnswerMsgBox(vbOK, "2階層 2列目 (単価, 型 A-3) の小数桁 -3 は 0 桁として読みました。");
  ASSERT_TRUE(LoadEditLayout(st, Base("EST")));
  ui.ExpectAllAnswered();
  EXPECT_EQ(ui.MessageTexts().back().find("数量"), std::string::npos) << ui.MessageTexts().back();
}

TEST_F(LayoutFileTest, HeadingBeginningWithDMIsAColumn) {
  // DM=2 followed by tab-separated fields is read as level 1's single column, not as a new level.
  test::WriteSjisFile(Layout("EST"), "DM=1\nDM=2\tC\t0\t4\t\t\t\t    \t       \n");
  ASSERT_TRUE(LoadEditLayout(st, Base("EST")));
  EXPECT_EQ(st.ColCount[1], 1);
}

}  // namespace
}  // namespace kv
