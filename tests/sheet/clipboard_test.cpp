// Cells through the clipboard: the text ClipboardPut writes, the round trip
// back through ClipboardPaste, and what the paste protects (memo rows,
// computed columns, the sheet's edges) and brings up to date (numbers,
// codes, amounts, totals).
#include "sheet/clipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit_fixture.h"
#include "platform/calc2.h"
#include "sheet/cell_commit.h"
#include "sheet/cell_text_store.h"

namespace kv::test {
namespace {

class ClipboardTest : public EditFixture {
 protected:
  ClipboardTest() { st.LevelCount = 1; }

  void Select(int left, int top, int right, int bottom) {
    st.SelLeft = left;
    st.SelTop = top;
    st.SelRight = right;
    st.SelBottom = bottom;
  }
  // Pastes `text` at (col, row) with the cursor cell as the selection.
  void PasteAt(int col, int row, const std::string& text) {
    ui.clipboard = text;
    Cursor(col, row);
    Select(col, row, col, row);
    ClipboardPaste(st, grid);
  }
  // Pastes `text` with the rows top .. bottom of `col` selected, the cursor
  // on the first.
  void PasteOverRows(int col, int top, int bottom, const std::string& text) {
    ui.clipboard = text;
    Cursor(col, top);
    Select(col, top, col, bottom);
    ClipboardPaste(st, grid);
  }
  void TwoLines(int row, const std::string& text) {
    std::string t = text;
    CellTextStore(st, t, kDetail, row, 1);
  }
};

TEST_F(ClipboardTest, PutWritesFieldsTabsAndLineEnds) {
  Sheet({Row(' ', {{kName, "a"}, {kDetail, "b"}}), Row(' ', {{kName, "c"}, {kFormula, "1+2"}})});
  Select(kName, 1, kFormula, 2);
  ClipboardPut(st);
  EXPECT_EQ(ui.clipboard,
            "a         \tb                   \t\r\n"
            "c         \t\t1+2             \r\n");

  Select(kName, 1, kName, 2);
  ClipboardPut(st);
  EXPECT_EQ(ui.clipboard, "a         \r\nc         \r\n");
}

TEST_F(ClipboardTest, PutWritesATwoLineCellAsLineLfLine) {
  Sheet({Blank(), Blank()});
  TwoLines(1, "上段\r\n下段");
  // A first line left empty: the cell is still put as two lines, and comes
  // back as typing stores such a text, its second line alone.
  FieldStore(st, st.SheetRows[2], kDetail, 1, ToSjis("\r\n下だけ"));
  Select(kDetail, 1, kFormula, 2);
  ClipboardPut(st);
  EXPECT_EQ(ui.clipboard,
            "上段\n下段          \t\r\n"
            "\n下だけ            \t\r\n");
  PasteAt(kDetail, 3, ui.clipboard);
  EXPECT_EQ(st.SheetRows[3], st.SheetRows[1]);
  EXPECT_EQ(Field(4, kDetail), "下だけ              ");
}

TEST_F(ClipboardTest, PutThenPasteGivesTheSameRecords) {
  Sheet({Row(' ', {{kName, "鉄骨"}, {kQty, "2"}, {kPrice, "1500"}, {kAmount, "3000"}, {kCode, "A01"}, {kCodeName, "鉄骨"}}),
         Row(' ', {{kName, "木"}, {kQty, "1.5"}, {kPrice, "-20"}, {kAmount, "-30"}, {kNote, "ﾒﾓ"}}),
         Row(' ', {{kName, "石"}})});
  TwoLines(1, "上段\r\n下段");
  TwoLines(3, "一行だけの長い仕様です");
  calc.LevelRecalcAndShow(st, st.SheetTotalRecord, 1, 3);
  const auto before = st.SheetRows;
  const std::string total = st.SheetTotalRecord;
  Select(kName, 1, kNote, 3);
  ClipboardPut(st);

  for (int r = 1; r <= 3; ++r) st.SheetRows[size_t(r)] = Blank();
  st.SheetTotalRecord = Blank();
  Sheet({});
  PasteAt(kName, 1, ui.clipboard);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(FromSjis(st.SheetRows[size_t(r)]), FromSjis(before[size_t(r)])) << r;
  EXPECT_EQ(Cell(0, kAmount), "2970");
  EXPECT_EQ(st.UsedRows, 3);
  EXPECT_EQ(Shown(kPrice, 1), "1,500");
  EXPECT_EQ(Shown(kAmount, 2), "-30");
  EXPECT_EQ(bar.panels[2], " 3 行");
  EXPECT_TRUE(st.SheetModified);
  (void)total;
}

TEST_F(ClipboardTest, NumbersAreFittedAndTheAmountsAndTotalsFollow) {
  Sheet({Row(' ', {{kName, "a"}, {kQty, "2"}})});
  // The two cells left blank are told in one message.
  ui.AnswerMsgBox(vbOK, PasteFailedMessage(1, 1));
  PasteAt(kPrice, 1, "1,234\r\n  56 \r\nabc\r\n12345678901\r\n");
  ui.ExpectAllAnswered();
  EXPECT_EQ(Field(1, kPrice), "      1234");
  EXPECT_EQ(Shown(kPrice, 1), "1,234");
  EXPECT_EQ(Cell(1, kAmount), "2468");
  EXPECT_EQ(Cell(2, kPrice), "56");
  EXPECT_EQ(Cell(3, kPrice), "");  // text in a numeric column: a formula that fails
  EXPECT_EQ(Cell(4, kPrice), "");  // too long for the column: its overflow mark refits to blanks
  EXPECT_EQ(Cell(0, kAmount), "2468");
  EXPECT_EQ(st.UsedRows, 2);
}

// A pasted numeric column that no row definition reads changes no computed
// cell; the calculator's column variables still end as a recomputation of
// every pasted row leaves them: with the last item row's values.
TEST_F(ClipboardTest, AColumnNoDefinitionReadsLeavesTheLastItemRowsVariables) {
  st.ColFormula[1][kAmount] = "[[D*2";
  st.ReCalcFlag = false;
  Sheet({Row(' ', {{kQty, "3"}, {kAmount, "6"}}), Row(' ', {{kQty, "4"}, {kAmount, "8"}}),
         MemoRow(kMemoKind, "メモの行"), MemoRow(kMemoKind, "メモの行")});
  PasteAt(kPrice, 1, "10\r\n20\r\n30\r\n");  // rows 1 to 4 are recomputed
  EXPECT_EQ(Cell(2, kPrice), "20");
  EXPECT_EQ(Cell(1, kAmount), "6");
  EXPECT_EQ(Cell(2, kAmount), "8");
  for (const auto& [name, value] : {std::pair{"[[D", "4.000000"}, {"[[E", "20.000000"}, {"[[F", "8.000000"}}) {
    std::string result(40, '\0');
    ASSERT_EQ(Calc2(st.Calc2Vars, name, result), 1) << name;
    EXPECT_STREQ(result.c_str(), value) << name;
  }
}

// The calculation as it is, but telling nothing of the definitions a
// recomputation reads: every recomputation pass of a paste is run in full.
class EveryPassCalc : public CalcEngine {
 public:
  std::optional<std::uint64_t> RowDefinitionsReading(ProgramState&, int) override { return std::nullopt; }
};

// A paste leaves out the passes over the rows whose definitions an earlier
// pass computed from the same cells: the records, the grid and the
// calculator's column variables come out as from every pass run in full.
TEST_F(ClipboardTest, PassesLeftOutChangeNothing) {
  struct Case {
    const char* what;
    std::string amountDef;
    std::string text;  // pasted at the quantity
  };
  const Case cases[] = {
      {"a product of both pasted columns", "[[D*[[E", "1.5\t200\r\n2\t300\r\n\r\n4\t-5\r\n"},
      {"one of them only", "[[E*3", "1\t2\r\n3\t4\r\n"},
      {"a named variable: not pure", "[[D*[[E+RATE", "1\t2\r\n3\t4\r\n"},
      {"an overflow", "[[D*[[E*100000000", "99\t99999\r\n1\t1\r\n"},
      {"a failure", "[[D/[[E", "1\t0\r\n2\t4\r\n"},
      {"beyond the calculable range", "[[D*[[E*[[E*[[E*[[E", "99999\t9999999999\r\n2\t4\r\n"},
  };
  EveryPassCalc everyPass;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    st.ColFormula[1][kAmount] = c.amountDef;
    ASSERT_TRUE(calc.RowFormulaOrderBuild(st, 1));
    const std::vector<std::string> rows = {Row(' ', {{kName, "a"}, {kAmount, "7"}}), MemoRow(kMemoKind, "メモ"),
                                           Row(' ', {{kName, "b"}}), Row(' ', {{kName, "c"}})};
    std::vector<std::string> records[2], shown[2], variables[2];
    for (int run = 0; run < 2; ++run) {
      st.calc = run == 0 ? static_cast<CalcServices*>(&calc) : &everyPass;
      Sheet(rows);
      PasteAt(kQty, 1, c.text);
      for (int r = 1; r <= 5; ++r) {
        records[run].push_back(st.SheetRows[size_t(r)]);
        for (int col = 0; col <= 10; ++col) shown[run].push_back(Shown(col, r));
      }
      for (const char* name : {"[[D", "[[E", "[[F"}) {
        std::string result(40, '\0');
        Calc2(st.Calc2Vars, name, result);
        variables[run].push_back(result.c_str());
      }
    }
    EXPECT_EQ(records[0], records[1]);
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(variables[0], variables[1]);
  }
  st.calc = &calc;
}

TEST_F(ClipboardTest, MemoRowsAndComputedColumnsArePassedOver) {
  Sheet({Blank(), MemoRow('1', "見出しの行"), MemoRow(kMemoKind, "メモの行"), Blank(), Row('G', {})});
  const std::string memo1 = st.SheetRows[2], memo2 = st.SheetRows[3], closing = st.SheetRows[5];
  PasteAt(kPrice, 1, "10\t99\tA01\r\n20\t99\r\n30\t99\r\n40\t99\tZZ\r\n50\r\n");
  EXPECT_EQ(st.SheetRows[2], memo1);
  EXPECT_EQ(st.SheetRows[3], memo2);
  EXPECT_EQ(st.SheetRows[5], closing);
  EXPECT_EQ(Cell(1, kPrice), "10");
  EXPECT_EQ(Cell(4, kPrice), "40");
  // The computed amount is not written from the text: it is computed.
  EXPECT_EQ(Cell(1, kAmount), "");
  // A known code brings its name; an unknown one goes with its name.
  EXPECT_EQ(Cell(1, kCode), "A01");
  EXPECT_EQ(Cell(1, kCodeName), "鉄骨");
  EXPECT_EQ(RTrimBlanks(Shown(kCodeName, 1)), "鉄骨");
  EXPECT_EQ(Cell(4, kCode), "");
  EXPECT_EQ(Cell(4, kCodeName), "");
}

TEST_F(ClipboardTest, OneLineFillsEverySelectedRow) {
  Sheet({Row(' ', {{kQty, "1"}})});
  PasteOverRows(kName, 2, 7, "x\t5");
  for (int r = 2; r <= 7; ++r) {
    EXPECT_EQ(Cell(r, kName), "x") << r;
    EXPECT_EQ(Cell(r, kDetail), "5") << r;
  }
  EXPECT_EQ(Cell(8, kName), "");
  EXPECT_EQ(st.UsedRows, 7);
}

TEST_F(ClipboardTest, LineEnds) {
  struct Case {
    const char* name;
    std::string text;
    const char* row1;
    const char* row2;
    const char* row3;
  };
  const Case cases[] = {
      {"no final CR LF", "a\r\nb", "a", "b", "old"},
      {"LF line ends from another program", "a\nb\nc\n", "a", "b", "c"},
      {"an empty line blanks its row", "a\r\n\r\nc\r\n", "a", "", "c"},
      {"control characters become blanks", std::string("a\x01z\r\nb\0c", 8), "a z", "b c", "old"},
      {"DEL becomes a blank", "a\x7Fz\r\n", "a z", "old", "old"},
      {"a CR without its LF stays in the cell", "a\rb\r\nc\r", "a\rb", "c\r", "old"},
      {"a CR just before the line end", "a\r\r\nb", "a\r", "b", "old"},
      {"a Tab ending a line opens no cell", "a\t\r\n\t\r\nc\t", "a", "", "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet({Row(' ', {{kName, "old"}}), Row(' ', {{kName, "old"}}), Row(' ', {{kName, "old"}})});
    PasteAt(kName, 1, c.text);
    EXPECT_EQ(Cell(1, kName), c.row1);
    EXPECT_EQ(Cell(2, kName), c.row2);
    EXPECT_EQ(Cell(3, kName), c.row3);
  }
}

// Tabs, DEL and line ends are found wherever they lie in a line, among
// bytes of the upper half (half-width katakana are one byte each).
TEST_F(ClipboardTest, TabsAndControlCharactersAnywhereInALine) {
  for (int p = 0; p <= 9; ++p) {
    SCOPED_TRACE(p);
    Sheet({});
    std::string first;
    for (int k = 0; k < p; ++k) first += k % 2 != 0 ? "ｱ" : "x";
    const std::string third = "ｲ" + std::string(size_t(p), 'y');
    PasteAt(kName, 1, first + "\td\t" + third + "\x7Fz\r\nnext\r\n");
    EXPECT_EQ(Cell(1, kName), first);
    EXPECT_EQ(Cell(1, kDetail), "d");
    EXPECT_EQ(Cell(1, kFormula), third + " z");
    EXPECT_EQ(Cell(2, kName), "next");
  }
}

// A value pasted into a link's source column is copied to its destination
// on every pasted row, as when it is typed.
TEST_F(ClipboardTest, LinksCarryThePastedValues) {
  st.ABLinkCount = 1;
  st.ABLinkSrc[1] = kName;
  st.ABLinkDst[1] = kNote;
  Sheet({Row(' ', {{kNote, "old"}})});
  PasteAt(kName, 1, "ab\t1\r\ncd\t2\r\n");
  EXPECT_EQ(Cell(1, kNote), "ab");
  EXPECT_EQ(Cell(2, kNote), "cd");
  EXPECT_EQ(Cell(2, kDetail), "2");
}

TEST_F(ClipboardTest, ATwoLineCellFromTheClipboardKeepsItsLines) {
  Sheet({});
  PasteAt(kName, 1, "x\t上段\n下段\tq\r\n");
  EXPECT_EQ(Field(1, kDetail), "上段\r\n下段          ");
  EXPECT_EQ(Cell(1, kFormula), "q");
  // One long text is broken into the two lines of the cell.
  PasteAt(kDetail, 2, "あいうえおかき\r\n");
  EXPECT_EQ(Field(2, kDetail), "あいうえ \r\nおかき   ");
  // The last cell of a line that starts in a two-line column is laid out by
  // its own column, a one-line column: not broken into lines.
  PasteAt(kDetail, 3, "上段\n下段\t1\t\t\t\t\t\t\tabcd\r\n");
  EXPECT_EQ(Field(3, kNote), "abcd");
}

// The counts stand between single blanks, each kind of failure on its line.
TEST(PasteFailedMessageTest, CountsStandBetweenSingleBlanks) {
  const struct {
    int formulas, tooWide;
    const char* text;
  } cases[] = {
      {0, 0, ""},
      {1, 0, "計算できない式が 1 セルありました。空白にしました。"},
      {0, 1, "桁数が多すぎる数値が 1 セルありました。空白にしました。"},
      {12, 305,
       "計算できない式が 12 セルありました。空白にしました。\n"
       "桁数が多すぎる数値が 305 セルありました。空白にしました。"},
  };
  for (const auto& c : cases) EXPECT_EQ(PasteFailedMessage(c.formulas, c.tooWide), c.text) << c.formulas << " " << c.tooWide;
  EXPECT_EQ(PasteFailedMessage(0, 2, 1, 3),
            "桁数が多すぎる数値が 2 セルありました。空白にしました。\n"
            "欄に入りきらない文字や式が 1 セルありました。元のままにしました。\n"
            "保存できない文字を含むセルが 3 セルありました。元のままにしました。");
}

// A formula in a numeric column is evaluated as a typed entry is; those that
// fail are left blank and counted in one message.
TEST_F(ClipboardTest, AFormulaIsEvaluatedAndTheFailuresAreCountedOnce) {
  Sheet({Row(' ', {{kQty, "2"}})});
  ui.AnswerMsgBox(vbOK, PasteFailedMessage(2, 0));
  PasteAt(kPrice, 1, "2*3\r\n1,000+5\r\n2*(3\r\n-7\r\nabc\r\n 8 \r\n");
  ui.ExpectAllAnswered();
  const char* expected[] = {"6", "1005", "", "-7", "", "8"};
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(Cell(r, kPrice), expected[r - 1]) << r;
  EXPECT_EQ(Cell(1, kAmount), "12");
  EXPECT_EQ(Cell(0, kAmount), "12");

  // One line over three selected rows: three cells fail.
  ui.AnswerMsgBox(vbOK, PasteFailedMessage(3, 0));
  PasteOverRows(kQty, 1, 3, "1\t2*(3\r\n");
  ui.ExpectAllAnswered();
  EXPECT_EQ(Cell(3, kQty), "1.00");
  EXPECT_EQ(Cell(3, kPrice), "");
}

TEST_F(ClipboardTest, ATextThatDoesNotFitIsRefusedBeforeAnythingChanges) {
  Sheet({Row(' ', {{kName, "a"}})});
  const auto before = st.SheetRows;
  // One line more than the sheet's 30 rows is refused at every row, row 1
  // included; empty lines below the sheet are no cells.
  std::string tooLong;
  for (int i = 1; i <= 31; ++i) tooLong += std::to_string(i) + "\r\n";
  for (const auto& [col, row, text] : {std::tuple{kCode9, 1, std::string("1\t2\t3")},
                                       std::tuple{kName, 29, std::string("1\r\n2\r\n3\r\n")},
                                       std::tuple{kName, 1, tooLong}, std::tuple{kName, 2, tooLong}}) {
    ui.AnswerMsgBox(vbOK, kPasteRangeMessage);
    PasteAt(col, row, text);
    ui.ExpectAllAnswered();
    EXPECT_EQ(st.SheetRows, before);
    EXPECT_EQ(st.UsedRows, 1);
  }
}

TEST_F(ClipboardTest, APastedTextIsStoredAsTypingStoresIt) {
  struct Case {
    const char* what;
    int col;
    std::string pasted;  // the cell as the clipboard holds it
    std::string typed;   // the same text as typing gives it
  };
  const Case cases[] = {
      {"a field of a wider column, its blanks kept", kName, "ABCDEFGHIJ" + std::string(30, ' '), "ABCDEFGHIJ"},
      {"as wide as the column", kNote, "ｱ漢", "ｱ漢"},
      {"two lines into a one-line column", kName, "上段\n下段", "上段\r\n下段"},
      {"two lines into a two-line column", kDetail, "上段\n下段", "上段\r\n下段"},
      {"one line broken into two", kDetail, "ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOPQR"},
      {"a double-byte character at the break", kDetail, "abcdあいうえお", "abcdあいうえお"},
      {"a formula", kFormula, "520*1+0+0+0+0+0", "520*1+0+0+0+0+0"},
      {"a formula with its blanks", kFormula, "2*3" + std::string(20, ' '), "2*3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet({Row(' ', {{kName, "旧"}}), Row(' ', {{kName, "旧"}})});
    Cursor(c.col, 1);
    ASSERT_TRUE(CellCommit(st, grid, ToSjis(c.typed)));
    PasteAt(c.col, 2, c.pasted + "\r\n");
    EXPECT_EQ(ToSjis(Field(2, c.col)), ToSjis(Field(1, c.col)));
  }
  ui.ExpectAllAnswered();
}

// With the automatic recalculation off a pasted formula still gives its
// answer column and the amounts that read it, as typing it does, and the
// sheet shows them: the quantity pasted beside it does not stay in the row
// until a recording computes the row and stores another amount than the
// sheet shows.
TEST_F(ClipboardTest, APastedFormulaGivesItsAnswerAsTypingDoesWithTheRecalculationOff) {
  st.ReCalcFlag = false;
  ASSERT_TRUE(calc.RowFormulaOrderBuild(st, 1));
  Sheet({Row(' ', {{kName, "typed"}, {kPrice, "100"}}), Row(' ', {{kName, "pasted"}})});
  Cursor(kFormula, 1);
  ASSERT_TRUE(CellCommit(st, grid, "520*1+0"));
  PasteAt(kFormula, 2, "520*1+0\t-4\t100\t-400\r\n");
  for (const int col : {kFormula, kQty, kPrice, kAmount}) {
    SCOPED_TRACE(col);
    EXPECT_EQ(Cell(2, col), Cell(1, col));
    EXPECT_EQ(Shown(col, 2), Shown(col, 1));
  }
  EXPECT_EQ(Cell(2, kQty), "520.00");
  EXPECT_EQ(Cell(2, kAmount), "52000");
  ui.ExpectAllAnswered();
}

// A text, formula or code a column cannot hold whole is never stored cut,
// nor a text with a character Shift-JIS lacks stored with a "?": the cell
// keeps what it held, and one message counts the cells.
TEST_F(ClipboardTest, WhatAColumnCannotHoldWholeIsLeftAsItWasAndCounted) {
  struct Case {
    const char* what;
    int col;
    const char* pasted;
  };
  const Case cases[] = {
      {"a formula wider than its column", kFormula, "520*1+0+0+0+0+0+0"},
      {"a text wider than its column", kName, "ABCDEFGHIJK"},
      {"double-byte characters wider than the column", kNote, "漢字漢字"},
      {"a text the two lines cannot hold", kDetail, "ABCDEFGHIJKLMNOPQRS"},
      {"a second line too long", kDetail, "上段\nABCDEFGHIJ"},
      {"a third line in a one-line column", kName, "a\nb\nc"},
      {"a code wider than its column", kCode, "A01XXXX"},
      {"a character without a Shift-JIS form", kName, "€1"},
      {"another one in a numeric column", kPrice, "7😀"},
  };
  const std::string row = Row(' ', {{kName, "旧名"}, {kDetail, "旧"}, {kFormula, "1+1"}, {kQty, "2"}, {kPrice, "3"}, {kAmount, "6"},
                                    {kCode, "B02"}, {kCodeName, "木材"}, {kNote, "旧"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet({row});
    const bool unstorable = std::string_view(c.what).find("Shift-JIS") != std::string_view::npos ||
                            std::string_view(c.what).find("another") != std::string_view::npos;
    ui.AnswerMsgBox(vbOK, PasteFailedMessage(0, 0, unstorable ? 0 : 1, unstorable ? 1 : 0));
    PasteAt(c.col, 1, std::string(c.pasted) + "\r\n");
    ui.ExpectAllAnswered();
    EXPECT_EQ(st.SheetRows[1], row);
  }
  // Each cell left is counted, those of one line over several rows too.
  Sheet({row, row, row});
  ui.AnswerMsgBox(vbOK, PasteFailedMessage(0, 0, 2));
  PasteAt(kName, 1, "ABCDEFGHIJK\r\nok\r\nABCDEFGHIJKL\r\n");
  ui.ExpectAllAnswered();
  EXPECT_EQ(Cell(1, kName), "旧名");
  EXPECT_EQ(Cell(2, kName), "ok");
  EXPECT_EQ(Cell(3, kName), "旧名");
  ui.AnswerMsgBox(vbOK, PasteFailedMessage(0, 0, 3));
  PasteOverRows(kName, 1, 3, "ABCDEFGHIJK\t7");
  ui.ExpectAllAnswered();
  EXPECT_EQ(Cell(2, kName), "ok");
  EXPECT_EQ(Cell(3, kDetail), "7");
}

// Typing a formula wider than its column is refused as the paste leaves it:
// cut, it would be another formula.
TEST_F(ClipboardTest, TypingAFormulaWiderThanItsColumnIsRefused) {
  Sheet({Row(' ', {{kFormula, "1+1"}, {kQty, "2"}})});
  Cursor(kFormula, 1);
  ui.AnswerMsgBox(vbOK, FormulaTooLongMessage(16));
  EXPECT_FALSE(CellCommit(st, grid, "520*1+0+0+0+0+0+0"));
  ui.ExpectAllAnswered();
  EXPECT_EQ(Cell(1, kFormula), "1+1");
  EXPECT_EQ(Cell(1, kQty), "2.00");
}

TEST_F(ClipboardTest, NothingHappensOnAHeaderOrWithAnEmptyClipboard) {
  Sheet({Row(' ', {{kName, "a"}})});
  st.UndoTaken = false;
  PasteAt(0, 1, "x");
  PasteAt(kName, 0, "x");
  PasteAt(kName, 1, "");
  EXPECT_EQ(Cell(1, kName), "a");
  EXPECT_FALSE(st.UndoTaken);
}

TEST_F(ClipboardTest, ALongTextIsReadLineByLine) {
  st.Imax = 1000;
  SheetGridInit(st, grid, 1);
  Sheet({});
  std::string text;
  for (int i = 1; i <= 1000; ++i) text += std::to_string(i) + "\t" + std::string(90, 'x') + "\r\n";
  PasteAt(kPrice, 1, text + "\r\n\r\n");  // empty lines below the last row
  EXPECT_EQ(st.UsedRows, 1000);
  EXPECT_EQ(Cell(1000, kPrice), "1000");

  // A line with a cell below the last row refuses the whole text.
  const auto before = st.SheetRows;
  ui.AnswerMsgBox(vbOK, kPasteRangeMessage);
  PasteAt(kName, 1, text + "beyond the last row\r\n");
  ui.ExpectAllAnswered();
  EXPECT_EQ(st.SheetRows, before);
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// A clipboard that refuses the first text it is given.
class RefusingClipboardUi : public ScriptedUi {
 public:
  int refusals = 1;
  void SetClipboardText(std::string_view text) override {
    if (refusals-- > 0) throw std::runtime_error("clipboard busy");
    ScriptedUi::SetClipboardText(text);
  }
};

TEST(ClipboardPutErrorTest, IsReportedAndLeavesTheClipboardEmpty) {
  RefusingClipboardUi ui;
  ProgramState st{ui};
  st.DataLen = 256;
  st.CurrentLevel = 1;
  st.ColCount[1] = 1;
  st.ColStart[1][1] = 20;
  st.ColWidth[1][1] = 4;
  st.ColType[1][1] = "C";
  st.SheetRows[1] = std::string(256, ' ');
  st.SheetRows[1][19] = 'a';
  st.SelLeft = st.SelRight = st.SelTop = st.SelBottom = 1;
  ui.clipboard = "old";
  ui.AnswerMsgBox(vbOK, "clipboard busy\n(ClipboardPutErr ｴﾗｰNo 5)");
  ClipboardPut(st);
  ui.ExpectAllAnswered();
  EXPECT_EQ(ui.clipboard, "");
}

}  // namespace
}  // namespace kv::test
