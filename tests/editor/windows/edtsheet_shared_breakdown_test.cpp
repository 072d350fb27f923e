// The editor window on the sample estimate whose work files are damaged as a
// few changed bytes damage a copy: 仮囲い (仮設工事's first row) names as its
// breakdown the first record of コンクリート's (躯体工事 > コンクリート), a
// sheet of a row of another sheet. Going down into it by F9, by its row
// header or by a node of the tree is refused before the sheet is shown, with
// one message naming the file and the record; recording that sheet, entered
// before the damage, writes nothing. The work files keep every byte.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>

#include "classify/sch_sheet_frm.h"
#include "classify/windows/sch_sheet_window.h"
#include "core/record_file.h"
#include "reference/ref_window.h"
#include "reference/windows/ref_sheet_frm.h"
#include "core/sjis_text.h"
#include "core/stored_number.h"
#include "editor/windows/sample_editor_fixture.h"
#include "platform/grid/grid_api.h"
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
  // record of コンクリート's breakdown) as its breakdown: in the estimate's work
  // files, or in those of `workBase`.
  void Damage(const std::string& workBase = {}) {
    RecordFile f((workBase.empty() ? st.WorkFileBase : workBase) + st.LevelExt[2], st.DataLen);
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

// What the editor shows of a sheet: the level bar's shown buttons and labels,
// the grid's place, the headings of its first rows, its cursor and top row.
struct Screen {
  std::string bar;
  QRect grid;
  std::vector<std::string> rows;
  int col = 0, row = 0, top = 0;
  bool operator==(const Screen&) const = default;
};

void PrintTo(const Screen& s, std::ostream* os) {
  *os << "bar [" << s.bar << "] grid (" << s.grid.x() << "," << s.grid.y() << " " << s.grid.width() << "x"
      << s.grid.height() << ") cell " << s.col << "," << s.row << " top " << s.top << " rows";
  for (const std::string& r : s.rows) *os << " [" << r << "]";
}

// The level bar of window `w` (DM_Button, DMLabel), and its grid `g` shown by
// `view`.
template <class W>
Screen ScreenOf(W& w, const QWidget& view, GridModel& g) {
  Screen s;
  for (int i = 1; w.DM_Button(i) != nullptr; ++i) {
    if (w.DM_Button(i)->isVisible()) s.bar += w.DM_Button(i)->text().toStdString() + " ";
    if (w.DMLabel(i) != nullptr && w.DMLabel(i)->isVisible()) s.bar += w.DMLabel(i)->text().toStdString() + " | ";
  }
  s.grid = view.geometry();
  for (int r = 1; r <= 14; ++r) {
    std::string t = g.CellText(1, r);
    t.erase(t.find_last_not_of(' ') + 1);
    s.rows.push_back(t);
  }
  s.col = g.CurrentCol();
  s.row = g.CurrentRow();
  int topCol = 0;
  GetTopCell32(g, 0, topCol, s.top);
  return s;
}

Screen ScreenOf(EDTSHEET_FRM& w) { return ScreenOf(w, *w.EdtSheetView(), w.EdtSheet()); }

// Going down into 仮囲い's breakdown from 仮設工事's sheet by every road (F9,
// the row header, a node of the tree, a search hit's 表示ｼﾞｬﾝﾌﾟ): refused with
// one message, and nothing of the refused sheet is shown, neither behind the
// message nor after it: the level bar, the grid's place, rows, cursor and top
// row stay those of the sheet before.
class EdtSheetSharedBreakdownShown : public EdtSheetSharedBreakdown {
 public:
  std::string treeKey;
  SchSheetWindow* search = nullptr;
  int hit = 0;

  void TearDown() override {
    delete ui.LoadedWindow(kRefWindow);
    EdtSheetSharedBreakdown::TearDown();
  }

  // The tree shown and opened down to the rows below 仮囲い.
  void TreeReady() {
    treeKey = TreeNodeBelowTheSharedRow();
    ASSERT_FALSE(treeKey.empty());
  }
  void TreeClick() {
    w->EditTree().UserClick(treeKey);
    test::Settle();
  }
  // The search window listing 生コンクリート searched in 名称 (the search
  // itself tells of the damage once, and lists the hits it read before), its
  // cursor on the hit below 仮囲い; then 表示ｼﾞｬﾝﾌﾟ.
  void SearchReady() {
    w->EdtSheet().SetCursor(1, 5);
    test::Settle();
    Toolbar("SEARCH");
    SearchListed();
  }
  // The search window up: 生コンクリート searched, the hit below 仮囲い chosen.
  void SearchListed() {
    search = dynamic_cast<SchSheetWindow*>(ui.LoadedWindow(kSearchWindow));
    ASSERT_NE(search, nullptr);
    search->SearchTextBox()->setFocus();
    search->SearchTextBox()->setText(QString::fromUtf8("生コンクリート"));
    QTest::keyClick(search->SearchTextBox(), Qt::Key_Return);
    test::Settle();
    const KensakuHits& hits = search->Logic().Hits;
    for (int i = 1; i <= hits.HitCount && hit == 0; ++i)
      if (hits.HitPaths[size_t(i)].find("仮囲い") != std::string::npos) hit = i;
    ASSERT_GE(hit, 1);
    SetSheetLocate32(search->SchSheet(), 1, hit);
    test::Settle();
  }
  void SearchJump() {
    search->CommandJump()->click();
    test::Settle();
  }
  // F9 and the row header go down from 仮囲い, the cursor's row.
  void OnTheSharedRow() {
    w->EdtSheet().SetCursor(1, 1);
    SetTopCell32(w->EdtSheet(), 0, 1, 1);
    test::Settle();
  }
  void F9() { Key(Qt::Key_F9); }
  void RowHeader() { HeaderClick(1); }
};

struct ShownWay {
  const char* name;
  void (EdtSheetSharedBreakdownShown::*ready)();
  void (EdtSheetSharedBreakdownShown::*go)();
};

void PrintTo(const ShownWay& r, std::ostream* os) { *os << r.name; }

class EdtSheetSharedBreakdownShownWays : public EdtSheetSharedBreakdownShown,
                                         public ::testing::WithParamInterface<ShownWay> {};

TEST_P(EdtSheetSharedBreakdownShownWays, NothingOfTheRefusedSheetIsShown) {
  Damage();
  if (HasFatalFailure()) return;
  Down(1);
  ASSERT_EQ(st.CurrentLevel, 2);
  w->EdtSheet().SetCursor(3, 5);
  SetTopCell32(w->EdtSheet(), 0, 1, 2);
  test::Settle();
  (this->*GetParam().ready)();
  if (HasFatalFailure()) return;
  const Screen before = ScreenOf(*w);
  ASSERT_NE(before.bar.find(":仮設工事"), std::string::npos) << before.bar;
  const std::vector<std::string> files = WorkFiles();
  std::vector<Screen> behind;
  ui.onMessage = [&](std::string_view text) {
    if (text == kTold) behind.push_back(ScreenOf(*w));
  };
  ui.messages.clear();

  (this->*GetParam().go)();

  ui.onMessage = {};
  EXPECT_EQ(ui.messages, (std::vector<std::string>{kTold}));
  ASSERT_EQ(behind.size(), 1u);
  EXPECT_EQ(behind[0], before);
  EXPECT_EQ(ScreenOf(*w), before);
  EXPECT_EQ(st.CurrentLevel, 2);
  EXPECT_EQ(WorkFiles(), files);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EdtSheetSharedBreakdownShownWays,
    ::testing::Values(
        ShownWay{"F9", &EdtSheetSharedBreakdownShown::OnTheSharedRow, &EdtSheetSharedBreakdownShown::F9},
        ShownWay{"RowHeader", &EdtSheetSharedBreakdownShown::OnTheSharedRow, &EdtSheetSharedBreakdownShown::RowHeader},
        ShownWay{"TreeClick", &EdtSheetSharedBreakdownShown::TreeReady, &EdtSheetSharedBreakdownShown::TreeClick},
        ShownWay{"SearchJump", &EdtSheetSharedBreakdownShown::SearchReady,
                 &EdtSheetSharedBreakdownShown::SearchJump}),
    [](const ::testing::TestParamInfo<ShownWay>& i) { return std::string(i.param.name); });

// The same in the reference window: the sample opened as the reference and
// gone down into 仮設工事's sheet, its work files then damaged alike; the
// search of the reference lists the hit below 仮囲い, and its 表示ｼﾞｬﾝﾌﾟ is
// refused with the reference window as it was, behind the message and after.
TEST_F(EdtSheetSharedBreakdownShown, AReferenceHitOfARefusedSheetShowsNothingOfIt) {
  const std::string reference = st.AppPath + "/DATA/参考見積.YZH";
  std::filesystem::copy_file(st.AppPath + "/DATA/サンプル見積.YZH", reference);
  RegisterRefWindow(ui, st);
  w->MenuAction("Menu_1Sub", 7)->trigger();
  test::Settle();
  auto* ref = dynamic_cast<RefSheet_Frm*>(ui.LoadedWindow(kRefWindow));
  ASSERT_NE(ref, nullptr);
  st.RecentRefFiles[1] = "1 " + reference;
  ref->Logic().RefM1Sub_Click(3);
  test::Settle();
  ASSERT_EQ(st.RefFilePath, reference);
  GridModel& g = ref->RefSheet();
  g.LeftButtonDown(1, 0, 1, false);
  test::Settle();
  ASSERT_EQ(st.RefCurrentLevel, 2);
  Damage(st.RefWorkFileBase);
  if (HasFatalFailure()) return;
  g.SetCursor(1, 5);
  SetTopCell32(g, 0, 1, 2);
  test::Settle();
  Ref_Sch_Click(st, {});
  test::Settle();
  SearchListed();
  if (HasFatalFailure()) return;
  const Screen before = ScreenOf(*ref, *ref->RefSheetView(), g);
  ASSERT_NE(before.bar.find(":仮設工事"), std::string::npos) << before.bar;
  std::vector<Screen> behind;
  ui.onMessage = [&](std::string_view text) {
    if (text.find("参考見積.Y3 ] が壊れています") != std::string_view::npos)
      behind.push_back(ScreenOf(*ref, *ref->RefSheetView(), g));
  };
  ui.messages.clear();

  SearchJump();

  ui.onMessage = {};
  ASSERT_EQ(ui.messages.size(), 1u);
  ASSERT_EQ(behind.size(), 1u) << ui.messages[0];
  EXPECT_EQ(behind[0], before);
  EXPECT_EQ(ScreenOf(*ref, *ref->RefSheetView(), g), before);
  EXPECT_EQ(st.RefCurrentLevel, 2);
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
