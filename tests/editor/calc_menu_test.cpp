// The calculation-row menu (its refusals and dispatch), the extended-functions
// menu's items built so far, and the two non-print marking modes switched on
// and off.
#include "editor/calc_menu.h"

#include "editing_keys_fixture.h"
#include "editor/edit_menu.h"
#include "platform/grid/grid_api.h"
#include "state/menu_model.h"
#include "storage/row_record.h"
#include "support/recording_services.h"

namespace kv::test {
namespace {

// The editor double with the window's menu tree.
class MenuEditor : public RecordingEditor {
 public:
  // One tree per editor, so check marks set by the handlers persist between calls and can be read
  // back through At.
  EditorMenus menus = EditorMenuTree();
  EditorMenus* Menus() override { return &menus; }
};

// Three rows: row 1 has quantity and price, row 2 price only, row 3 a name only. The cursor starts
// on row 1 and the mouse mode at 1, the value that ending a marking mode must restore.
class CalcMenuTest : public EditingKeysFixture {
 protected:
  MenuEditor editor;
  CalcMenuTest() {
    Sheet({Row(' ', {{kName, "基礎"}, {kQty, "2"}, {kPrice, "1500"}}), Row(' ', {{kName, "型枠"}, {kPrice, "800"}}),
           Row(' ', {{kName, "柱"}})});
    // The handlers reach the menus through st.editor; the destructor clears it before the editor
    // member is destroyed.
    st.editor = &editor;
    st.EditCursor = 1;
    grid.SetMouseMode(1);
  }
  ~CalcMenuTest() override { st.editor = nullptr; }
  // kKindPos is 1-based, hence the -1 when indexing the row string.
  char Kind(int row) const { return st.SheetRows[size_t(row)][size_t(kKindPos - 1)]; }
  bool Checked(const char* name, int index) const { return editor.menus.At(name, index).checked; }
};

TEST_F(CalcMenuTest, AMarkingModeSwitchesFlagCursorModePanelAndCheckMarkTogether) {
  struct Mode {
    void (*toggle)(ProgramState&);
    // A pointer to member lets one loop check both modes' flags.
    bool ProgramState::*flag;
    int item;
    const char* panel;
  };
  const Mode modes[] = {
      {NotPrintLine, &ProgramState::NotPrintLineMode, kNotPrintLineItem, "非印刷行設定解除,ESCｷｰまたはﾏｳｽ右ﾎﾞﾀﾝ"},
      {NotPrintLvlLine, &ProgramState::NotPrintLvlLineMode, kNotPrintLvlLineItem,
       "非印刷階層行設定解除,ESCｷｰ,ﾏｳｽ右ﾎﾞﾀﾝ"},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.item);
    // Toggled twice: on, then off. Each time the flag, grid mouse mode, status-bar panel 1 and
    // check mark must all change together.
    m.toggle(st);
    EXPECT_TRUE(st.*m.flag);
    EXPECT_EQ(grid.MouseMode(), kMarkingCursorMode);
    EXPECT_EQ(bar.panels[1], m.panel);
    EXPECT_TRUE(Checked("Tokusyusub", m.item));
    m.toggle(st);
    EXPECT_FALSE(st.*m.flag);
    EXPECT_EQ(grid.MouseMode(), 1);
    EXPECT_EQ(bar.panels[1], "");
    EXPECT_FALSE(Checked("Tokusyusub", m.item));
  }
}

TEST_F(CalcMenuTest, ExtendedMenuEndsTheOtherModeAndTogglesItsOwn) {
  Tokusyusub_Click(g, kNotPrintLineItem);
  EXPECT_TRUE(st.NotPrintLineMode);
  // Picking the level-row mode while the row mode runs ends the row mode and clears its check mark
  // first.
  Tokusyusub_Click(g, kNotPrintLvlLineItem);
  EXPECT_FALSE(st.NotPrintLineMode);
  EXPECT_FALSE(Checked("Tokusyusub", kNotPrintLineItem));
  EXPECT_TRUE(st.NotPrintLvlLineMode);
  Tokusyusub_Click(g, kNotPrintLvlLineItem);
  EXPECT_FALSE(st.NotPrintLvlLineMode);
  // Any other item ends a running mode before it acts.
  Tokusyusub_Click(g, kNotPrintLineItem);
  Cursor(kName, 2);
  // The special memo item first ends the row mode, then inserts a 'Q' row at row 2, pushing 型枠
  // from row 2 to row 3. Unlike the plain memo row, it leaves the memo editor closed.
  Tokusyusub_Click(g, kSpecialMemoRowItem);
  EXPECT_FALSE(st.NotPrintLineMode);
  EXPECT_EQ(grid.MouseMode(), 1);
  EXPECT_EQ(Kind(2), 'Q');
  EXPECT_EQ(Cell(3, kName), "型枠");
  EXPECT_FALSE(memo.visible);
}

// Clearing the level-row marks of the whole estimate runs on the top level
// only; below it the user is told so and nothing is recorded or re-read.
TEST_F(CalcMenuTest, ExtendedMenuLevelMarksClearIsRefusedBelowTheTopLevel) {
  st.CurrentLevel = 2;
  st.NotPrintLvlLineMode = true;
  st.SheetModified = false;
  // Snapshot taken to prove that the refusal changes no row.
  const auto rows = st.SheetRows;
  ui.AnswerMsgBox(vbOK, "(1)階層で実行して下さい");
  Tokusyusub_Click(g, kLevelMarksClearItem);
  // The running mode ends even though the command itself is refused.
  EXPECT_FALSE(st.NotPrintLvlLineMode);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"(1)階層で実行して下さい"});
  EXPECT_EQ(st.SheetRows, rows);
  EXPECT_FALSE(st.SheetModified);
}

TEST_F(CalcMenuTest, ExtendedMenuMemoRowOpensTheMemoEditorAndSeriesFillNumbers) {
  Cursor(kName, 2);
  Tokusyusub_Click(g, kMemoRowItem);
  // Row 2 becomes a memo row and the memo editor opens.
  EXPECT_EQ(Kind(2), kMemoKind);
  EXPECT_TRUE(memo.visible);
  memo.visible = false;
  st.UsedRows = 4;
  // The note column of rows 1 to 4 is emptied, so only the 1 on row 1 seeds the series.
  for (int row = 1; row <= 4; ++row) FieldStore(st, st.SheetRows[size_t(row)], kNote, 1, "");
  FieldStore(st, st.SheetRows[1], kNote, 1, "1");
  Cursor(kNote, 1);
  SetSelect32(grid, kNote, 1, kNote, 4);
  // Rows 1 to 4 of the note column are selected: row 1 keeps 1, memo row 2 is skipped, and rows 3
  // and 4 get 2 and 3.
  Tokusyusub_Click(g, kSeriesFillItem);
  EXPECT_EQ(Cell(1, kNote), "1");
  EXPECT_EQ(Cell(3, kNote), "2");  // the memo row takes no number
  EXPECT_EQ(Cell(4, kNote), "3");
}

TEST_F(CalcMenuTest, SeriesFillRefusesTheEquipmentRuleAndUnitColumns) {
  st.SikiRules[1] = "S:J  [#F=>   F";  // totals in J (the note column)
  st.SikiCount = 1;
  // With the attribute rounding pair's unit column set to the name column, that column becomes the
  // second refused one.
  st.ZokuUnitCols[1] = kName;
  st.ZokuValueCols[1] = kPrice;
  st.ZokuCount = 1;
  FieldStore(st, st.SheetRows[1], kNote, 1, "1");
  struct Case {
    int systemKind;
    int col;
    const char* message;  // "" fills
  };
  const Case cases[] = {
      {1, kNote, "[設備版] 集計項目での文字連続設定は無効です"},
      {1, kName, "[設備版] 属性丸め項目での文字連続設定は無効です"},
      {2, kNote, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    st.SystemKind = c.systemKind;
    // Seeds row 1 in the name column too, so in every case a 1 sits above the emptied target cell.
    FieldStore(st, st.SheetRows[1], kName, 1, ToSjis("1"));
    FieldStore(st, st.SheetRows[2], c.col, 1, "");
    Cursor(c.col, 1);
    SetSelect32(grid, c.col, 1, c.col, 2);
    // A refusal queues its exact message, and ExpectAllAnswered fails if the box never appeared.
    // System kind 2 is not the equipment version, so the same note column fills with 2.
    if (*c.message != '\0') ui.AnswerMsgBox(vbOK, c.message);
    Tokusyusub_Click(g, kSeriesFillItem);
    ui.ExpectAllAnswered();
    EXPECT_EQ(Cell(2, c.col), *c.message != '\0' ? "" : "2");
  }
}

TEST_F(CalcMenuTest, CalcRowRefusalsInTheirOrder) {
  struct Case {
    const char* what;
    int index;
    int row;
    int usedRows;
    bool equipmentFile;
    const char* message;  // "" inserts the row
  };
  // Imax is the largest row count; a cursor on imax + 1 stands on the totals line.
  const int imax = st.Imax;
  // The cases pin the order of the checks. The equipment-file refusal comes before the first-row
  // one, as the tax item on row 1 shows. The first-row check comes before the full-sheet one, as
  // index 13 on row 1 with imax rows used shows.
  const Case cases[] = {
      {"subtotal on row 1", 2, 1, 3, false, "始めの行では無効です"},
      {"grand total on the totals line", 4, imax + 1, 3, false, "この行では無効です"},
      {"tax on a full sheet", 16, 2, imax, false, "最大行を超えるので入力できません"},
      {"row 1 before the full sheet", 13, 1, imax, false, "始めの行では無効です"},
      {"overhead row is not row-checked", 17, 1, 3, false, ""},
      {"tax on an equipment file", 16, 1, 3, true, "設備版の仕訳ファイルでは消費税行を挿入できません。"},
      {"overhead on an equipment file", 17, 2, 3, true, "設備版の仕訳ファイルでは諸経費計算行を挿入できません。"},
      {"consumables on an equipment file", 18, 2, 3, true, "設備版の仕訳ファイルでは消耗品雑材行を挿入できません。"},
      {"expense on an equipment file", 19, 2, 3, true, "設備版の仕訳ファイルでは経費行を挿入できません。"},
      {"equipment totals on an equipment file", 20, 2, 3, true, "設備版の仕訳ファイルでは集計再計算ができません。"},
      {"subtotal on an equipment file", 2, 2, 3, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto rows = st.SheetRows;
    // An equipment file needs SystemKind 1 and the file flag both; subtotal (2) is still allowed
    // there.
    st.SystemKind = c.equipmentFile ? 1 : 2;
    st.IsSetubiSiwakeFile = c.equipmentFile;
    st.UsedRows = c.usedRows;
    Cursor(kName, c.row);
    if (*c.message != '\0') ui.AnswerMsgBox(vbOK, c.message);
    Menu_3Sub_Click(g, c.index);
    ui.ExpectAllAnswered();
    // Only refusals must leave the rows unchanged. Rows inserted by the allowed cases are rolled
    // back by the restore below, so no case leaks into the next.
    if (*c.message != '\0') { EXPECT_EQ(st.SheetRows, rows); }
    st.SheetRows = rows;
    st.UsedRows = 3;
  }
}

TEST_F(CalcMenuTest, CalcRowDispatch) {
  st.NotPrintLineMode = true;
  Cursor(kName, 2);
  // Index 2 first ends the row marking mode, then inserts a '#' row at row 2, pushing 型枠 to row 3.
  Menu_3Sub_Click(g, 2);
  EXPECT_FALSE(st.NotPrintLineMode);
  EXPECT_EQ(Kind(2), '#');
  EXPECT_EQ(Cell(3, kName), "型枠");
  // 0 switches the automatic totals with the check mark.
  editor.menus.At("Menu_3Sub", kCalcTotalsSwitchItem).checked = true;
  Menu_3Sub_Click(g, kCalcTotalsSwitchItem);
  EXPECT_FALSE(st.ReCalcFlag);
  EXPECT_FALSE(Checked("Menu_3Sub", kCalcTotalsSwitchItem));
  // 22 switches them on again before recalculating (refused: untitled).
  st.WorkFileBase = "C:/WORK/無題";
  ui.AnswerMsgBox(vbOK, "ﾌｧｲﾙを保存後に実行して下さい.");
  Menu_3Sub_Click(g, kCalcAllLevelsItem);
  ui.ExpectAllAnswered();
  EXPECT_TRUE(st.ReCalcFlag);
  EXPECT_TRUE(Checked("Menu_3Sub", kCalcTotalsSwitchItem));
  EXPECT_FALSE(st.RecalcAllRunning);
  EXPECT_FALSE(st.CommandBusy);
  // 1 checks the selected column, then gives the grid the focus.
  Cursor(kName, 1);
  ui.AnswerMsgBox(vbOK, "数値入力の欄を指定して下さい");
  // sheetFocus counts focus requests: one more shows the grid got the focus back even after
  // refusing the name column.
  const int focus = box.sheetFocus;
  Menu_3Sub_Click(g, kCalcYItem);
  ui.ExpectAllAnswered();
  EXPECT_EQ(box.sheetFocus, focus + 1);
  // 20 runs the equipment recalculation under the busy lock.
  editor.calls.clear();
  st.SheetModified = false;
  Menu_3Sub_Click(g, kCalcEquipmentRecalcItem);
  EXPECT_TRUE(st.SheetModified);
  // The toolbar state is set to 1 before the recalculation and back to 0 after it, and the sheet
  // is marked modified.
  EXPECT_EQ(editor.calls, (std::vector<std::string>{"ToolBarStateSet(1)", "ToolBarStateSet(0)"}));
}

}  // namespace
}  // namespace kv::test
