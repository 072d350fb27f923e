// The editor window on the sample estimate whose work files are damaged as a
// few changed bytes damage a copy: 仮囲い (仮設工事's first row) names as its
// breakdown the first record of コンクリート's (躯体工事 > コンクリート), a
// sheet of a row of another sheet. Going down into it by F9, by its row
// header or by a node of the tree is refused before the sheet is shown, with
// one message naming the file and the record; recording that sheet, entered
// before the damage, writes nothing. The work files keep every byte.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>

#include "core/record_file.h"
#include "core/sjis_text.h"
#include "core/stored_number.h"
#include "editor/windows/sample_editor_fixture.h"
#include "platform/tree/tree_model.h"
#include "storage/row_record.h"
#include "support/grid_cell_point.h"

#ifdef KORVANE_HAVE_QT_TEST
namespace kv {
namespace {

constexpr const char* kTold =
    "作業ファイル [ サンプル見積.Y3 ] が壊れています。\r一つのレコードが二つのシートからつながっています (レコード 1)";

class EdtSheetSharedBreakdown : public test::SampleEditor {
 public:
  std::string WorkFile(int level) const {
    std::ifstream in(st.WorkFileBase + st.LevelExt[size_t(level)], std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> WorkFiles() const { return {WorkFile(1), WorkFile(2), WorkFile(3)}; }

  // 仮囲い, record 1 of level 2, made to name record 1 of level 3 (the first
  // record of コンクリート's breakdown) as its breakdown.
  void Damage() {
    RecordFile f(st.WorkFileBase + st.LevelExt[2], st.DataLen);
    std::string rec;
    ASSERT_TRUE(f.GetRecordText(1, rec));
    ASSERT_EQ(ToUnicodeStr(rec.substr(19, 6)), "仮囲い");
    SetLinkField(rec, kChildPos, 1, IsHexBase(st.H_Link));
    f.PutRecordText(1, rec);
    f.Close();
  }

  // The heading of a row of the sheet shown, as the grid shows it.
  std::string Shown(int row) {
    std::string t = w->EdtSheet().CellText(1, row);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }

  void Down(int row) {
    w->EdtSheet().SetCursor(1, row);
    Key(Qt::Key_F9);
  }

  void HeaderClick(int row) {
    QPoint at;
    ASSERT_TRUE(test::GridCellPoint(w->EdtSheetView(), 0, row, at, [] { test::Settle(); }));
    QTest::mouseClick(w->EdtSheetView()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    test::Settle();
  }

  // The tree shown, 仮設工事's rows loaded with the rows of their breakdowns:
  // the key of the first row of 仮囲い's.
  std::string TreeNodeBelowTheSharedRow() {
    if (!st.TreeShown) Toolbar("TREE");
    TreeModel& tree = w->EditTree();
    for (const TreeNode* top : tree.Find("Root")->children) {
      if (top->data.text.rfind("仮設工事", 0) != 0) continue;
      tree.SetExpanded(top->data.key, true);
      for (const TreeNode* row : tree.Find(top->data.key)->children)
        if (row->data.text.rfind("仮囲い", 0) == 0 && !row->children.empty()) return row->children.front()->data.key;
    }
    return {};
  }
};

struct WayDown {
  const char* name;
  std::function<void(EdtSheetSharedBreakdown&)> go;  // from 仮設工事's sheet, down from 仮囲い
};

void PrintTo(const WayDown& r, std::ostream* os) { *os << r.name; }

class EdtSheetSharedBreakdownWays : public EdtSheetSharedBreakdown, public ::testing::WithParamInterface<WayDown> {};

TEST_P(EdtSheetSharedBreakdownWays, GoingDownIsRefusedBeforeTheSheetIsShown) {
  Damage();
  if (HasFatalFailure()) return;
  Down(1);
  ASSERT_EQ(st.CurrentLevel, 2);
  ASSERT_EQ(Shown(1), "仮囲い");
  const std::vector<std::string> files = WorkFiles();
  ui.messages.clear();

  GetParam().go(*this);

  EXPECT_EQ(ui.messages, (std::vector<std::string>{kTold}));
  EXPECT_EQ(st.CurrentLevel, 2);
  EXPECT_EQ(Shown(1), "仮囲い");
  EXPECT_EQ(st.UsedRows, 12);
  EXPECT_EQ(WorkFiles(), files);
  EXPECT_FALSE(st.CommandBusy);
}

INSTANTIATE_TEST_SUITE_P(Ways, EdtSheetSharedBreakdownWays,
                         ::testing::Values(WayDown{"F9", [](EdtSheetSharedBreakdown& t) { t.Down(1); }},
                                           WayDown{"RowHeader", [](EdtSheetSharedBreakdown& t) { t.HeaderClick(1); }}),
                         [](const ::testing::TestParamInfo<WayDown>& i) { return std::string(i.param.name); });

// The tree, read after the damage, tells it once; a click on a row below
// 仮囲い then is refused with one message of its own.
TEST_F(EdtSheetSharedBreakdown, ATreeClickBelowTheRowIsRefused) {
  Damage();
  if (HasFatalFailure()) return;
  const std::string key = TreeNodeBelowTheSharedRow();
  ASSERT_FALSE(key.empty());
  const std::vector<std::string> files = WorkFiles();
  ui.messages.clear();

  w->EditTree().UserClick(key);
  test::Settle();

  EXPECT_EQ(ui.messages, (std::vector<std::string>{kTold}));
  EXPECT_EQ(st.CurrentLevel, 1);
  EXPECT_EQ(Shown(1), "仮設工事");
  EXPECT_EQ(WorkFiles(), files);
}

// コンクリート's breakdown open when 仮囲い comes to name it: a remark typed
// and 2.階層 with Yes to recording writes nothing (no price of 仮囲い carried
// from the other sheet, no total rewritten), and the remark stays to record.
TEST_F(EdtSheetSharedBreakdown, RecordingTheSharedSheetWritesNothing) {
  Down(4);
  Down(1);
  ASSERT_EQ(st.CurrentLevel, 3);
  ASSERT_EQ(Shown(1), "生コンクリート");
  Damage();
  if (HasFatalFailure()) return;
  Type(8, 1, "abc");
  ASSERT_TRUE(st.SheetModified);
  const std::vector<std::string> files = WorkFiles();
  ui.answers.push_back({"階層目に移動しますか", vbYes});
  ui.messages.clear();

  w->DM_Button(2)->click();
  test::Settle();

  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_NE(ui.messages[0].find("階層目に移動しますか"), std::string::npos) << ui.messages[0];
  EXPECT_EQ(ui.messages[1], kTold);
  EXPECT_EQ(WorkFiles(), files);
  EXPECT_EQ(st.CurrentLevel, 3);
  EXPECT_TRUE(st.SheetModified);
  EXPECT_EQ(w->EdtSheet().CellText(8, 1).rfind("abc", 0), 0u);
}

}  // namespace
}  // namespace kv
#endif
