// The classification sample estimate opened in the running editor, whose
// layout is not the current one: its code columns are named before anything
// is converted, and No to that keeps サンプル見積 open as it was. In an
// installation whose layout holds every column of it (in other places, with
// longer records and decimal links), No shows every value as the sample
// stores it, and a save straight after, a recalculation and a save keep them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options_pages.h"
#include "app/options_store.h"
#include "core/ini_file.h"
#include "editor/windows/sample_editor_fixture.h"
#include "storage/other_layout.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

class EdtSheetOtherLayout : public test::SampleEditor {
 protected:
  std::string sample;  // DATA/仕訳サンプル見積.YZH
  std::string copy;    // DATA/仕訳写し.YZH

  void SetUp() override {
    test::SampleEditor::SetUp();
    for (const char* ext : {".YZH", ".OPD"})
      stdfs::copy_file(std::string(test::kProgramDir) + "/DATA/仕訳サンプル見積" + ext,
                       app.path() / (std::string("DATA/仕訳サンプル見積") + ext));
    sample = (app.path() / "DATA/仕訳サンプル見積.YZH").string();
    copy = (app.path() / "DATA/仕訳写し.YZH").string();
  }

  void Menu(const char* menu, int item) {
    w->MenuAction(menu, item)->trigger();
    test::Settle();
  }
  // ﾌｧｲﾙ > 開く of `path`, the two layout boxes answered `first`, `second`.
  void Open(const std::string& path, int first, int second = vbNo) {
    ui.openPick = path;
    ui.answers = {{test::kLayoutQuestion, first}, {test::kLayoutLosses, second}, {"全階層の再計算", vbYes}};
    Menu("Menu_1Sub", 1);
  }
  // The texts of the open estimate's level 1 and the breakdown of its first
  // row, by heading, as the current layout reads them.
  std::pair<test::ShownSheet, test::ShownSheet> Shown() {
    const int level = st.CurrentLevel;
    auto shown = std::pair(test::ReadShown(st), test::ReadShown(st, 1));
    EXPECT_EQ(level, 1);
    return shown;
  }
  std::string Totals(const std::string& heading) {
    std::string t = w->EdtSheet().CellText(test::ColumnOf(st, 1, heading), st.Imax + 1);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t.substr(t.find_first_not_of(' ') == std::string::npos ? t.size() : t.find_first_not_of(' '));
  }
  size_t Boxes(const std::string& part) const {
    size_t n = 0;
    for (const std::string& m : ui.messages) n += m.find(part) != std::string::npos;
    return n;
  }
};

TEST_F(EdtSheetOtherLayout, ItsCodeColumnsAreNamedAndNoKeepsTheEstimateOpen) {
  const std::string before = w->EdtSheet().CellText(1, 1);
  const auto work = test::FolderSnapshot(app.path() / "WORK");
  Open(sample, vbNo, vbNo);
  EXPECT_EQ(st.CurrentFilePath, (app.path() / "DATA/サンプル見積.YZH").string());
  EXPECT_EQ(st.UsedRows, 14);
  EXPECT_EQ(w->EdtSheet().CellText(1, 1), before);
  EXPECT_TRUE(test::FolderSnapshot(app.path() / "WORK") == work);
  EXPECT_FALSE(stdfs::exists(app.path() / "DATA/仕訳サンプル見積.$$$"));
  ASSERT_EQ(Boxes(test::kLayoutLosses), 1u);
  const std::string& box = ui.messages.back();
  for (const char* line : {"・工種：1階層目 1 行、2階層目 ", "・工種名：1階層目 1 行、2階層目 ", "・業者：1階層目 1 行、2階層目 ",
                           "・業者名：1階層目 1 行、2階層目 "})
    EXPECT_NE(box.find(line), std::string::npos) << line << " in " << box;

  Open(sample, vbNo, vbYes);  // its own layout after all
  ASSERT_EQ(st.CurrentFilePath, sample);
  EXPECT_FALSE(st.UsesCurrentSettings);
  EXPECT_EQ(st.ColCount[1], 12);
  EXPECT_EQ(Totals("金額"), "60,679,100");
}

// 新規作成 after an estimate opened in its own layout: the untitled estimate
// has the current settings again, so a tax rate set on it reaches its
// settings file DAVIROV.INI, the one a save under a name copies: the named
// estimate keeps the rate its tax rows were worked out with.
TEST_F(EdtSheetOtherLayout, ANewEstimateAfterOneInItsOwnLayoutKeepsItsOptionsInTheCurrentSettings) {
  Open(sample, vbYes);
  ASSERT_EQ(st.CurrentFilePath, sample);
  ASSERT_FALSE(st.UsesCurrentSettings);
  Menu("Menu_1Sub", 0);  // 新規作成
  ASSERT_EQ(st.WorkFileBase, app.path().string() + "/WORK/無題");
  EXPECT_TRUE(st.UsesCurrentSettings);

  OptionDialogState d;
  OptionFormLoad(st, d, 100);
  Tabs_Click(st, d, 2);
  OptionZeiChange(d, "6.25");
  ASSERT_TRUE(OptionOk(st, d));
  std::string rate;
  IniGetString("Boot", "STax", rate, app.path().string() + "/DAVIROV.INI");
  EXPECT_EQ(rate, "6.25");

  Type(2, 1, "kasetsu");
  ui.savePick = (app.path() / "DATA/新規.YZH").string();
  Menu("Menu_1Sub", 4);  // 名前を変えて保存
  ASSERT_EQ(st.CurrentFilePath, ui.savePick);
  rate.clear();
  IniGetString("Boot", "STax", rate, st.WorkFileBase + ".INI");
  EXPECT_EQ(rate, "6.25");
}

TEST_F(EdtSheetOtherLayout, NoInALayoutThatHoldsEveryColumnShowsAndSavesTheStoredValues) {
  // The installation: the default columns and the code columns after them,
  // records of 512 bytes, decimal links.
  const std::string untitled = LayoutFilePath(st, app.path().string() + "/WORK/無題");
  const std::string layout = test::LayoutChanged(
      test::ReadAll(untitled), {}, {}, {"工種\tI1\t1\t4", "工種名\tD\t0\t16", "業者\tI2\t2\t4", "業者名\tD\t0\t20"});
  std::ofstream(untitled, std::ios::binary | std::ios::trunc) << layout;
  const std::string ini = app.path().string() + "/DAVIROV.INI";
  ASSERT_TRUE(IniPutString("Boot", "DataLen", "512", ini));
  ASSERT_TRUE(IniPutString("Boot", "H_Link", "10", ini));

  Open(sample, vbYes);  // what it stores, in its own layout
  ASSERT_EQ(st.CurrentFilePath, sample);
  ASSERT_EQ(st.DataLen, 256);
  const auto stored = Shown();

  Open(sample, vbNo);
  ASSERT_EQ(st.CurrentFilePath, sample);
  EXPECT_EQ(Boxes(test::kLayoutLosses), 0u);
  EXPECT_TRUE(st.UsesCurrentSettings);
  EXPECT_EQ(st.DataLen, 512);
  EXPECT_EQ(st.H_Link, "10");
  EXPECT_EQ(Totals("金額"), "60,679,100");
  auto shown = Shown();
  test::ExpectSameShown(stored.first, shown.first, "after No", true);
  test::ExpectSameShown(stored.second, shown.second, "after No, 事務所棟", true);

  ui.savePick = copy;
  Menu("Menu_1Sub", 4);  // 名前を変えて保存, straight after
  ASSERT_EQ(st.CurrentFilePath, copy);
  Menu("Menu_3Sub", 22);  // 全階層再計算
  EXPECT_EQ(Totals("金額"), "60,679,100");
  Menu("Menu_1Sub", 3);  // 上書き保存

  Open(sample, vbYes);
  Open(copy, vbYes);  // no question: its layout is the current one
  ASSERT_EQ(st.CurrentFilePath, copy);
  shown = Shown();
  test::ExpectSameShown(stored.first, shown.first, "saved", true);
  test::ExpectSameShown(stored.second, shown.second, "saved, 事務所棟", true);
}

}  // namespace
}  // namespace kv
