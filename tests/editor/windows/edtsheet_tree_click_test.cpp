// A click on the level tree after row commands, in the editor window on the
// sample estimate: the node opens the breakdown of the row it names, under
// that row's path, and the totals recorded on the way back up land in that
// row. The level files are read back by the test's own decoder (fixed-length
// records, links and amounts taken from the bytes), not by the program's
// readers.
#include <gtest/gtest.h>

#include <QLabel>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>

#include "core/sjis_text.h"
#include "editor/windows/sample_editor_fixture.h"
#include "platform/tree/tree_model.h"

namespace kv {
namespace {

// ---- The level files, decoded here ----

struct Row {
  std::string bytes;
  int own = 0, next = 0, child = 0;
  bool closing = false;
};

// A stored record number: hexadecimal (blank, FFFF or EEEE for none) or
// decimal (" -99" for none); -99 for none.
int Link(const std::string& rec, int pos, bool hex) {
  std::string f = rec.substr(size_t(pos - 1), 4);
  f.erase(0, f.find_first_not_of(' '));
  if (f.empty() || f == "-99" || (hex && (f == "FFFF" || f == "EEEE"))) return -99;
  return int(std::stol(f, nullptr, hex ? 16 : 10));
}

class LevelFiles {
 public:
  LevelFiles(const ProgramState& st) : st_(st), hex_(st.H_Link == "16") {}

  // The sheet of `level` beginning at record `first` (level 1: the whole file
  // in record order), its closing record last.
  std::vector<Row> Sheet(int level, int first) const {
    std::ifstream in(st_.WorkFileBase + st_.LevelExt[size_t(level)], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t len = size_t(st_.DataLen);
    const auto at = [&](int n) {
      Row r;
      r.bytes = bytes.substr(size_t(n - 1) * len, len);
      r.own = Link(r.bytes, 4, hex_);
      r.next = Link(r.bytes, 8, hex_);
      r.child = Link(r.bytes, 12, hex_);
      r.closing = r.bytes[2] == 'G';
      return r;
    };
    std::vector<Row> rows;
    const int count = int(bytes.size() / len);
    for (int n = level == 1 ? 1 : first, guard = 0; n >= 1 && n <= count && guard <= count; ++guard) {
      rows.push_back(at(n));
      if (rows.back().closing) break;
      n = level == 1 ? n + 1 : rows.back().next;
    }
    return rows;
  }
  std::string Name(const Row& r, int level) const { return Field(r, level, 1); }
  // A number column in hundredths ("1,234.50" → 123450).
  std::int64_t Number(const Row& r, int level, int col) const {
    std::int64_t v = 0;
    int decimals = -1;
    for (char c : Field(r, level, col)) {
      if (c >= '0' && c <= '9') {
        if (decimals >= 2) continue;
        v = v * 10 + (c - '0');
        if (decimals >= 0) ++decimals;
      } else if (c == '.') {
        decimals = 0;
      }
    }
    for (int d = std::max(decimals, 0); d < 2; ++d) v *= 10;
    return v;
  }
  std::int64_t Amount(const Row& r, int level) const { return Number(r, level, 7); }
  // The item rows' amounts added up.
  std::int64_t RowsTotal(const std::vector<Row>& sheet, int level) const {
    std::int64_t sum = 0;
    for (const Row& r : sheet)
      if (!r.closing && r.bytes[2] == ' ') sum += Amount(r, level);
    return sum;
  }
  const Row* Find(const std::vector<Row>& sheet, int level, const char* name) const {
    for (const Row& r : sheet)
      if (!r.closing && Name(r, level) == name) return &r;
    return nullptr;
  }

 private:
  std::string Field(const Row& r, int level, int col) const {
    const int start = st_.ColStart[size_t(level)][size_t(col)], width = st_.ColWidth[size_t(level)][size_t(col)];
    std::string f = ToUnicodeStr(r.bytes.substr(size_t(start - 1), size_t(width)));
    f.erase(0, f.find_first_not_of(' '));
    f.erase(f.find_last_not_of(' ') + 1);
    return f;
  }
  const ProgramState& st_;
  bool hex_;
};

constexpr std::int64_t Yen(std::int64_t y) { return y * 100; }

// The sample open, the tree pane hidden while the rows are moved (with the
// tree shown, a row command records the sheet and reads the tree again) and
// shown before the click: the tree is read from the files, while the sheet in
// memory holds the moved rows.
class EdtSheetTreeClick : public test::SampleEditor {
 public:
  void SetUp() override {
    SampleEditor::SetUp();
    if (HasFatalFailure()) return;
    if (st.TreeShown) Toolbar("TREE");
    ASSERT_FALSE(st.TreeShown);
  }
  void ShowTree() {
    if (!st.TreeShown) Toolbar("TREE");
    ASSERT_TRUE(st.TreeShown);
  }
  // The key of the node under `parent` whose heading begins with `text`, its
  // parent expanded first (which loads the level below it).
  std::string Node(const std::string& parent, const char* text) {
    TreeModel& tree = w->EditTree();
    tree.SetExpanded(parent, true);
    const TreeNode* p = tree.Find(parent);
    if (p == nullptr) return {};
    for (const TreeNode* c : p->children)
      if (c->data.text.rfind(text, 0) == 0) return c->data.key;
    return {};
  }
  std::string Caption(int level) const { return w->DMLabel(level)->text().trimmed().toStdString(); }
  // The node reached from the root through the headings given.
  std::string NodeAt(const std::vector<const char*>& path) {
    std::string key = "Root";
    for (const char* text : path) key = Node(key, text);
    return key;
  }

};

// The road the random estimator found: a row inserted on level 1, a click on
// a level-3 node of 躯体工事 recording the top sheet (its records numbered
// afresh), a quantity typed on level 3 and recorded on the way back up.
TEST_F(EdtSheetTreeClick, AfterARowInsertTheNodeOpensItsOwnBreakdownAndTheTotalsGoUpItsPath) {
#ifndef KORVANE_HAVE_QT_TEST
  GTEST_SKIP() << "Qt Test is not installed";
#else
  w->EdtSheet().SetCursor(1, 2);
  test::Settle();
  Toolbar("GIN");
  ASSERT_TRUE(st.SheetModified);
  ShowTree();

  const std::string concrete = Node(Node("Root", "躯体工事"), "コンクリート");
  const std::string fresh = Node(concrete, "生コンクリート");
  ASSERT_FALSE(fresh.empty());
  w->EditTree().UserClick(fresh);
  test::Settle();
  ASSERT_EQ(st.CurrentLevel, 3);
  EXPECT_EQ(Caption(1).rfind(":躯体工事", 0), 0u) << Caption(1);
  EXPECT_EQ(Caption(2).rfind(":コンクリート", 0), 0u) << Caption(2);
  EXPECT_EQ(w->EdtSheet().CurrentRow(), 1);
  EXPECT_FALSE(st.CommandBusy);

  Type(4, 1, "1000");
  ui.choices = {0, 2};  // 記録しますか? はい; 1階層に戻る
  QTest::keyClick(w->EdtSheetView(), Qt::Key_Escape);
  test::Settle();
  ASSERT_EQ(st.CurrentLevel, 1);
  EXPECT_FALSE(st.SheetModified);
  EXPECT_EQ(ui.messages, (std::vector<std::string>{"見積データの内容が変更されています。記録しますか？", "Select_1",
                                                   "Select_2"}));

  // The files: the new blank row on level 1; 躯体工事's breakdown carries the
  // 1000 m3 and every total up to 躯体工事; 地業工事 is as it was.
  const LevelFiles f(st);
  const std::vector<Row> top = f.Sheet(1, 1);
  ASSERT_GE(top.size(), 6u);
  EXPECT_EQ(f.Name(top[1], 1), "");
  const Row* kutai = f.Find(top, 1, "躯体工事");
  const Row* jigyo = f.Find(top, 1, "地業工事");
  ASSERT_TRUE(kutai && jigyo);
  const std::vector<Row> level2 = f.Sheet(2, kutai->child);
  const Row* con = f.Find(level2, 2, "コンクリート");
  ASSERT_TRUE(con && !level2.empty() && level2.back().closing);
  const std::vector<Row> level3 = f.Sheet(3, con->child);
  ASSERT_TRUE(!level3.empty() && level3.back().closing);
  EXPECT_EQ(f.Name(level3[0], 3), "生コンクリート");
  EXPECT_EQ(f.Number(level3[0], 3, 4), Yen(1000));
  EXPECT_EQ(f.Amount(level3[0], 3), Yen(16'800'000));

  const std::int64_t concreteTotal = Yen(14'450'000) + Yen(16'800'000 - 10'281'600);
  EXPECT_EQ(f.RowsTotal(level3, 3), concreteTotal);
  EXPECT_EQ(f.Amount(level3.back(), 3), concreteTotal);
  EXPECT_EQ(f.Amount(*con, 2), concreteTotal);
  EXPECT_EQ(f.RowsTotal(level2, 2), Yen(61'783'100));
  EXPECT_EQ(f.Amount(level2.back(), 2), Yen(61'783'100));
  EXPECT_EQ(f.Amount(*kutai, 1), Yen(61'783'100));
  EXPECT_EQ(f.Amount(*jigyo, 1), Yen(1'484'100));
  const std::vector<Row> jigyoSheet = f.Sheet(2, jigyo->child);
  EXPECT_EQ(f.RowsTotal(jigyoSheet, 2), Yen(1'484'100));
  EXPECT_EQ(f.Amount(jigyoSheet.back(), 2), Yen(1'484'100));
#endif
}

#ifdef KORVANE_HAVE_QT_TEST
// Row commands that move the rows of the sheet in memory, then a click on a
// node whose path runs through that sheet, answered はい (the sheet is
// recorded and its records numbered afresh): the node's own row opens, under
// its own parents.
struct Road {
  const char* what;
  std::function<void(EdtSheetTreeClick&)> commands;
  std::vector<const char*> node;  // the headings from the root down
  std::vector<const char*> captions;  // the level bar's parents
  int row;                        // the cursor's row on the sheet opened
  bool asked = true;              // the sheet is modified when the node is clicked
};

void PrintTo(const Road& r, std::ostream* os) { *os << r.what; }

class EdtSheetTreeClickRoads : public EdtSheetTreeClick, public ::testing::WithParamInterface<Road> {};

TEST_P(EdtSheetTreeClickRoads, TheNodeOpensItsOwnRowUnderItsOwnPath) {
  const Road& road = GetParam();
  road.commands(*this);
  ShowTree();
  ASSERT_EQ(st.SheetModified, road.asked);
  const std::string key = NodeAt(road.node);
  ASSERT_FALSE(key.empty());
  ui.messages.clear();
  w->EditTree().UserClick(key);
  test::Settle();
  if (road.asked)
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"見積データの内容が変更されています。記録しますか？"}));
  else
    EXPECT_TRUE(ui.messages.empty());
  ASSERT_EQ(st.CurrentLevel, int(road.node.size()));
  for (size_t i = 0; i < road.captions.size(); ++i)
    EXPECT_EQ(Caption(int(i) + 1).rfind(std::string(":") + road.captions[i], 0), 0u) << Caption(int(i) + 1);
  EXPECT_EQ(w->EdtSheet().CurrentRow(), road.row);
  EXPECT_EQ(LevelFiles(st).Name(Row{st.SheetRows[size_t(road.row)]}, st.CurrentLevel), road.node.back());
  EXPECT_FALSE(st.CommandBusy);
}

void Down(EdtSheetTreeClick& t, int row) {
  t.w->EdtSheet().SetCursor(1, row);
  t.Key(Qt::Key_F9);
}

const Road kRoads[] = {
    {"a row inserted on level 1",
     [](EdtSheetTreeClick& t) {
       t.w->EdtSheet().SetCursor(1, 2);
       t.Toolbar("GIN");
     },
     {"躯体工事", "コンクリート", "生コンクリート"}, {"躯体工事", "コンクリート"}, 1},
    {"a row copied and pasted on level 1",
     [](EdtSheetTreeClick& t) {
       t.w->EdtSheet().SetCursor(1, 1);
       t.Toolbar("GCOPY");
       t.w->EdtSheet().SetCursor(1, 3);
       t.Toolbar("GPASTE");
     },
     {"躯体工事", "鉄筋", "加工組立"}, {"躯体工事", "鉄筋"}, 3},
    {"a row inserted in a breakdown",
     [](EdtSheetTreeClick& t) {
       Down(t, 4);
       t.w->EdtSheet().SetCursor(1, 1);
       t.Toolbar("GIN");
     },
     {"躯体工事", "型枠", "打放し型枠"}, {"躯体工事", "型枠"}, 3},
    {"a row deleted in a breakdown",
     [](EdtSheetTreeClick& t) {
       Down(t, 4);
       t.w->EdtSheet().SetCursor(1, 4);
       t.Toolbar("GDEL");
     },
     {"躯体工事", "墨出し・検査"}, {"躯体工事"}, 4},
    {"an Undo after the top sheet was recorded",
     [](EdtSheetTreeClick& t) {
       t.w->EdtSheet().SetCursor(1, 2);
       t.Toolbar("GIN");
       t.ui.choices = {0};  // 記録しますか? はい
       t.Key(Qt::Key_Escape);
       t.Toolbar("UNDO", 1);
     },
     {"躯体工事", "コンクリート", "生コンクリート"}, {"躯体工事", "コンクリート"}, 1},
    {"the top sheet recorded on the way down from a new row",
     [](EdtSheetTreeClick& t) {
       t.w->EdtSheet().SetCursor(1, 2);
       t.Toolbar("GIN");
       t.Type(1, 2, "NEW");
       t.ui.answers = {{"記録後に下の階層に移動しますか", vbNo}, {"記録後に下の階層へ移動して下さい", vbYes}};
       Down(t, 2);
       ASSERT_EQ(t.st.CurrentLevel, 2);
       t.ui.choices = {1, 2};  // 記録しますか? いいえ; 1階層に戻る (nothing typed)
       t.ui.answers = {{"階層目に移動しますか", vbNo}};
       t.Key(Qt::Key_Escape);
       ASSERT_EQ(t.st.CurrentLevel, 1);
     },
     {"躯体工事", "コンクリート", "生コンクリート"}, {"躯体工事", "コンクリート"}, 1, false},
};

INSTANTIATE_TEST_SUITE_P(, EdtSheetTreeClickRoads, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& i) { return "Road" + std::to_string(i.index); });
#endif

}  // namespace
}  // namespace kv
