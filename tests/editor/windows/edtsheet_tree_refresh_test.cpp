// The editor window on the sample estimate with its tree shown: after a row
// command (行削除 F7, 行挿入, 行貼付け, 元に戻す) the tree shows the top sheet
// as it now stands, not as it was last recorded. A row deleted with its
// breakdown and brought back by 元に戻す keeps its breakdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/edit_menu.h"
#include "editor/windows/sample_editor_fixture.h"
#include "platform/grid/grid_keys.h"
#include "platform/tree/tree_model.h"
#include "sheet/sheet_fields.h"

namespace kv::edtsheet_tree_refresh {
namespace {

class EdtSheetTreeRefresh : public test::SampleEditor {
 protected:
  void SetUp() override {
    ui.answers.push_back({"削除しますか", vbYes});  // 下階層にデ‐タが有ります.削除しますか?
    test::SampleEditor::SetUp();
    if (HasFatalFailure()) return;
    st.ReCalcFlag = true;
    ASSERT_TRUE(st.TreeShown);
  }

  // The texts of the root's children: the top sheet as the tree shows it.
  std::vector<std::string> TreeRows() {
    std::vector<std::string> out;
    const TreeModel& tree = w->EditTree();
    if (tree.TopNodes().empty()) return out;
    for (const TreeNode* n : tree.TopNodes()[0]->children) out.push_back(n->data.text);
    return out;
  }
  // The name of a row of the sheet in memory, without its blanks.
  std::string Name(int row) {
    const std::string name = RTrimBlanks(FieldText(st, st.SheetRows[size_t(row)], 1, st.CurrentLevel));
    const size_t from = name.find_first_not_of(' ');
    return from == std::string::npos ? std::string() : name.substr(from);
  }
  // The names of the top sheet's rows as the sheet in memory holds them.
  std::vector<std::string> SheetRows() {
    std::vector<std::string> out;
    for (int r = 1; r <= st.UsedRows; ++r) out.push_back(Name(r));
    return out;
  }
  void Edit(int item, int row) {
    w->EdtSheet().SetCursor(1, row);
    w->MenuAction("Menu_2Sub", item)->trigger();
    test::Settle();
  }

};

TEST_F(EdtSheetTreeRefresh, RowCommandsShowInTheTree) {
  const std::vector<std::string> sample = TreeRows();
  ASSERT_EQ(sample.size(), 14u);
  ASSERT_EQ(sample[4], "防水工事");
  EXPECT_EQ(sample, SheetRows());

  Edit(kEditRowDeleteItem, 5);  // 防水工事
  EXPECT_EQ(st.UsedRows, 13);
  EXPECT_EQ(TreeRows(), SheetRows());
  EXPECT_EQ(TreeRows()[4], "外装工事");

  Edit(kEditUndoItem, 1);
  EXPECT_EQ(TreeRows(), sample);

  Edit(kEditRowInsertItem, 2);
  EXPECT_EQ(TreeRows().size(), 15u);
  EXPECT_EQ(TreeRows(), SheetRows());
  Edit(kEditRowCopyItem, 1);
  Edit(kEditRowPasteItem, 2);
  EXPECT_EQ(TreeRows()[1], "仮設工事");
  EXPECT_EQ(TreeRows(), SheetRows());
  EXPECT_TRUE(ui.messages.empty());
}

// 躯体工事 owns a breakdown: deleted (after the question) it leaves the
// tree; brought back it is there with its breakdown, which F9 opens.
TEST_F(EdtSheetTreeRefresh, ARowBroughtBackKeepsItsBreakdown) {
  ASSERT_EQ(TreeRows()[3], "躯体工事");
  const TreeNode* node = w->EditTree().TopNodes()[0]->children[3];
  ASSERT_FALSE(node->children.empty());
  const std::string firstChild = node->children[0]->data.text;

  Edit(kEditRowDeleteItem, 4);
  ASSERT_EQ(ui.messages.size(), 1u);  // 下階層にデ‐タが有ります.削除しますか?
  EXPECT_EQ(TreeRows(), SheetRows());
  EXPECT_EQ(TreeRows()[3], "防水工事");

  Edit(kEditUndoItem, 1);
  ASSERT_EQ(TreeRows()[3], "躯体工事");
  node = w->EditTree().TopNodes()[0]->children[3];
  ASSERT_FALSE(node->children.empty());
  EXPECT_EQ(node->children[0]->data.text, firstChild);

  w->EdtSheet().SetCursor(1, 4);
  w->EdtSheet().KeyDown(gridkey::kF9, false, false);
  test::Settle();
  ASSERT_EQ(st.CurrentLevel, 2);
  EXPECT_EQ(Name(1), firstChild);
  EXPECT_EQ(ui.messages.size(), 1u) << ui.messages.back();
}


// A breakdown emptied by 行削除, a text put on its totals line, then 行挿入
// with nothing to move and 元に戻す: neither changes the rows, so neither
// records the sheet for the tree (a breakdown without rows is not written,
// and its totals line would come back blank).
TEST_F(EdtSheetTreeRefresh, CommandsThatLeaveTheRowsKeepTheTotalsLineText) {
  int leaf = 0;  // a top row without a breakdown
  const auto& rows = w->EditTree().TopNodes()[0]->children;
  for (size_t i = 0; i < rows.size() && leaf == 0; ++i)
    if (rows[i]->children.empty()) leaf = int(i) + 1;
  ASSERT_GE(leaf, 1);
  w->EdtSheet().SetCursor(1, leaf);
  w->EdtSheet().KeyDown(gridkey::kF9, false, false);
  test::Settle();
  ASSERT_EQ(st.CurrentLevel, 2);
  Edit(kEditRowDeleteItem, 1);
  ASSERT_EQ(st.UsedRows, 0);
  // What a text typed on the totals line does: straight into the closing
  // record, the sheet modified.
  const int closing = w->EdtSheet().TotalsRow();
  FieldStore(st, st.SheetTotalRecord, 5, 2, "ABC");
  w->EdtSheet().SetCellText(5, closing, FieldText(st, st.SheetTotalRecord, 5, 2));
  st.SheetModified = true;
  for (int item : {kEditRowInsertItem, kEditUndoItem}) {
    Edit(item, 1);
    EXPECT_EQ(RTrimBlanks(FieldText(st, st.SheetTotalRecord, 5, 2)), "ABC") << item;
    EXPECT_EQ(RTrimBlanks(w->EdtSheet().CellText(5, closing)), "ABC") << item;
    EXPECT_TRUE(st.SheetModified) << item;
  }
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace kv::edtsheet_tree_refresh
