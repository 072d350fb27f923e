// The editor window on the sample estimate with its tree shown, its level 3
// work file filled near its most records (32000) with records of no sheet:
// every command that would take the file past it says 「記録できる最大行数を
// 越えました。」 and records nothing, and 上書き保存 leaves the estimate's
// file as it was. An estimate whose level 3 is already past the limit opens
// with one message naming the file and its record count; a change on an
// existing row is still recorded, a row added is not.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/edit_menu.h"
#include "editor/file_menu.h"
#include "editor/windows/sample_editor_fixture.h"
#include "platform/grid/grid_api.h"
#include "platform/grid/grid_keys.h"
#include "sheet/sheet_fields.h"
#include "storage/estimate_pack.h"
#include "storage/level_files.h"

namespace kv::edtsheet_record_limit {
namespace {

namespace stdfs = std::filesystem;

constexpr int kName = 1;
constexpr const char* kLimitMessage = "記録できる最大行数を越えました。";

class RecordLimitEditor : public test::SampleEditor {
 protected:
  void SetUp() override {
    ui.answers.push_back({"記録後に", vbYes});  // 記録後に n 階層目に移動しますか?
    test::SampleEditor::SetUp();
    if (HasFatalFailure()) return;
    st.ReCalcFlag = true;
    ASSERT_TRUE(st.TreeShown);
  }

  stdfs::path Estimate() const { return app.path() / "DATA/サンプル見積.YZH"; }
  stdfs::path Level3() const { return LevelFilePath(st, st.WorkFileBase, 3); }
  int Level3Records() const { return static_cast<int>(stdfs::file_size(Level3()) / size_t(st.DataLen)); }
  // Blank records, reached from no sheet, appended until the level 3 file holds `records`.
  void FillLevel3To(int records) {
    const int more = records - Level3Records();
    ASSERT_GE(more, 0);
    std::ofstream out(Level3(), std::ios::binary | std::ios::app);
    out << std::string(size_t(more) * size_t(st.DataLen), ' ');
  }

  std::string Name(int row) const {
    std::string name = FieldText(st, st.SheetRows[size_t(row)], kName, st.CurrentLevel);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    return name;
  }
  int RowNamed(const std::string& name) const {
    for (int r = 1; r <= st.UsedRows; ++r)
      if (Name(r) == name) return r;
    return 0;
  }
  void Down(int row) {
    w->EdtSheet().SetCursor(kName, row);
    w->EdtSheet().KeyDown(gridkey::kF9, false, false);
    test::Settle();
  }
  // 躯体工事 > コンクリート: a level 3 sheet of six rows.
  void DownToConcrete() {
    Down(RowNamed("躯体工事"));
    ASSERT_EQ(st.CurrentLevel, 2);
    Down(RowNamed("コンクリート"));
    ASSERT_EQ(st.CurrentLevel, 3);
    ASSERT_EQ(st.UsedRows, 6);
  }
  void Edit(int item) {
    w->MenuAction("Menu_2Sub", item)->trigger();
    test::Settle();
  }
  void SelectRows(int first, int last) {
    ClearSelect32(w->EdtSheet());
    w->EdtSheet().SetCursor(kName, first);
    SetSelect32(w->EdtSheet(), 1, first, w->EdtSheet().ColCount() - 1, last);
  }
  // F8 pressed in the grid, as the user presses it.
  void F8() {
    w->show();
    QApplication::setActiveWindow(w);
    w->EdtSheetView()->setFocus();
    test::Settle();
    QTest::keyClick(w->EdtSheetView(), Qt::Key_F8);
    test::Settle();
  }
  // An estimate opened as a recent entry.
  void Open(const std::string& path) {
    st.RecentFiles[1] = "1 " + path;
    RecentFileOpen(st, 1);
    test::Settle();
  }
  void LevelButton(int level) {
    w->DM_Button(level)->click();
    test::Settle();
  }
  void Save() {
    w->MenuAction("Menu_1Sub", kFileSaveItem)->trigger();
    test::Settle();
  }
  int LimitMessages() const {
    int n = 0;
    for (const std::string& m : ui.messages) n += m.find(kLimitMessage) != std::string::npos ? 1 : 0;
    return n;
  }
};

// Each road adds records to the level 3 file of 31,999 records. `Ready`
// brings the sheet to the command (anything it records may add no record);
// `Run` is the command whose recording would pass the limit.
enum class Road { F8, RowPaste, UndoOfRecordedDelete, PasteThenUp, NewBreakdownThenUp, PasteThenRecalcAll };

struct RoadCase {
  Road road;
  const char* name;
};

class EdtSheetRecordLimitRoads : public RecordLimitEditor, public ::testing::WithParamInterface<RoadCase> {
 protected:
  void Ready() {
    switch (GetParam().road) {
      case Road::F8:
        SelectRows(1, 10);
        break;
      case Road::RowPaste:
        SelectRows(1, 3);
        Edit(kEditRowCopyItem);
        w->EdtSheet().SetCursor(kName, 2);
        break;
      case Road::UndoOfRecordedDelete:
        SelectRows(1, 3);
        Edit(kEditRowDeleteItem);  // recorded at once, reusing its records
        ASSERT_EQ(st.UsedRows, 3);
        ASSERT_FALSE(st.SheetModified);
        break;
      case Road::PasteThenUp:
      case Road::PasteThenRecalcAll:
        SelectRows(1, 3);
        Edit(kEditCopyItem);
        ClearSelect32(w->EdtSheet());
        w->EdtSheet().SetCursor(kName, 8);
        Edit(kEditPasteItem);
        ASSERT_EQ(st.UsedRows, 10);
        break;
      case Road::NewBreakdownThenUp:
        LevelButton(2);
        ASSERT_EQ(st.CurrentLevel, 2);
        Down(RowNamed("スリーブ・インサート"));
        ASSERT_EQ(st.CurrentLevel, 3);
        Type(kName, 2, "A");
        break;
    }
  }
  void Run() {
    switch (GetParam().road) {
      case Road::F8: F8(); break;
      case Road::RowPaste: Edit(kEditRowPasteItem); break;
      case Road::UndoOfRecordedDelete: Edit(kEditUndoItem); break;
      case Road::PasteThenUp:
      case Road::NewBreakdownThenUp: LevelButton(1); break;
      // 記録後に全階層の再計算を実行します: the recalculation waits on the recording.
      case Road::PasteThenRecalcAll:
        w->MenuAction("Menu_3Sub", 22)->trigger();
        test::Settle();
        break;
    }
  }
};

TEST_P(EdtSheetRecordLimitRoads, NothingIsRecordedPastTheLimit) {
  DownToConcrete();
  FillLevel3To(31999);
  const std::string estimate = test::ReadAll(Estimate());
  Ready();
  if (HasFatalFailure()) return;
  ASSERT_EQ(LimitMessages(), 0);
  const std::string level3 = test::ReadAll(Level3());

  Run();
  EXPECT_EQ(LimitMessages(), 1);
  EXPECT_EQ(st.CurrentLevel, 3);
  EXPECT_TRUE(st.SheetModified);  // the rows stay on the sheet, not recorded
  if (GetParam().road == Road::PasteThenRecalcAll) EXPECT_EQ(st.UsedRows, 10);
  EXPECT_TRUE(test::ReadAll(Level3()) == level3);
  EXPECT_EQ(Level3Records(), 31999);

  // 上書き保存 cannot record the sheet either: the estimate stays as it was.
  Save();
  EXPECT_EQ(LimitMessages(), 2);
  EXPECT_TRUE(test::ReadAll(Level3()) == level3);
  EXPECT_TRUE(test::ReadAll(Estimate()) == estimate);
}

INSTANTIATE_TEST_SUITE_P(Roads, EdtSheetRecordLimitRoads,
                         ::testing::Values(RoadCase{Road::F8, "F8"}, RoadCase{Road::RowPaste, "RowPaste"},
                                           RoadCase{Road::UndoOfRecordedDelete, "UndoOfRecordedDelete"},
                                           RoadCase{Road::PasteThenUp, "PasteThenUp"},
                                           RoadCase{Road::NewBreakdownThenUp, "NewBreakdownThenUp"},
                                           RoadCase{Road::PasteThenRecalcAll, "PasteThenRecalcAll"}),
                         [](const ::testing::TestParamInfo<RoadCase>& info) { return info.param.name; });

// The road: 31,995 records, rows 1-10 selected, F8 with the tree shown.
// Up to the limit the rows are recorded at once.
class EdtSheetRecordLimit : public RecordLimitEditor {};

TEST_F(EdtSheetRecordLimit, F8UpToTheLimitRecordsAndPastItRecordsNothing) {
  DownToConcrete();
  FillLevel3To(31995);
  SelectRows(1, 5);
  F8();
  EXPECT_EQ(LimitMessages(), 0);
  EXPECT_FALSE(st.SheetModified);
  EXPECT_EQ(Level3Records(), 32000);

  const std::string level3 = test::ReadAll(Level3());
  SelectRows(1, 1);
  F8();
  EXPECT_EQ(LimitMessages(), 1);
  EXPECT_EQ(st.UsedRows, 12);
  EXPECT_TRUE(test::ReadAll(Level3()) == level3);
}

// An estimate packed with a level 3 of 32,005 records (as an earlier version
// could leave it) opens with one message naming the file and its count. A
// one-cell change on an existing level 3 row is recorded; F8 is not.
TEST_F(EdtSheetRecordLimit, AFilePastTheLimitOpensWithTheMessageAndTakesAChange) {
  // A copy of the sample, opened, its level 3 filled and packed as it stands.
  for (const char* ext : {".YZH", ".OPD"})
    stdfs::copy_file(app.path() / (std::string("DATA/サンプル見積") + ext),
                     app.path() / (std::string("DATA/限界見積") + ext));
  const std::string full = (app.path() / "DATA/限界見積.YZH").string();
  Open(full);
  ASSERT_EQ(st.CurrentFilePath, full);
  DownToConcrete();
  FillLevel3To(32005);
  const std::string level3Name = Level3().filename().string();
  ASSERT_EQ(PackEstimateFile(st, full, false), kEstimatePacked);
  // With KORVANE_SHOT_DIR set the estimate is kept there, to be opened by hand.
  if (const char* shot = std::getenv("KORVANE_SHOT_DIR"))
    for (const char* ext : {".YZH", ".OPD"})
      stdfs::copy_file(app.path() / (std::string("DATA/限界見積") + ext),
                       stdfs::path(shot) / (std::string("限界見積") + ext), stdfs::copy_options::overwrite_existing);
  LevelButton(1);
  ui.answers.push_back({"保存しますか", vbNo});
  Open(Estimate().string());
  ASSERT_NE(st.CurrentFilePath, full);

  ui.messages.clear();
  Open(full);
  ASSERT_EQ(st.CurrentFilePath, full);
  ASSERT_EQ(st.CurrentLevel, 1);
  int told = 0;
  for (const std::string& m : ui.messages)
    if (m.find("32,005") != std::string::npos) {
      ++told;
      EXPECT_NE(m.find(level3Name), std::string::npos) << m;
      EXPECT_NE(m.find("32,000"), std::string::npos) << m;
    }
  EXPECT_EQ(told, 1) << ::testing::PrintToString(ui.messages);
  EXPECT_EQ(LimitMessages(), 0);

  ui.messages.clear();
  DownToConcrete();
  Type(kName, 1, "B");
  LevelButton(1);
  EXPECT_EQ(LimitMessages(), 0);
  EXPECT_EQ(st.CurrentLevel, 1);
  EXPECT_EQ(Level3Records(), 32005);
  Down(RowNamed("躯体工事"));
  Down(RowNamed("コンクリート"));
  ASSERT_EQ(st.CurrentLevel, 3);
  EXPECT_EQ(Name(1), "B");

  // The change on the existing row is saved: a level that opened past its
  // limit and grew no further is packed as it stands, and nothing is said.
  const std::string before = test::ReadAll(app.path() / "DATA/限界見積.YZH");
  ui.messages.clear();
  Save();
  EXPECT_TRUE(ui.messages.empty()) << ::testing::PrintToString(ui.messages);
  EXPECT_FALSE(st.PackPending);
  EXPECT_FALSE(test::ReadAll(app.path() / "DATA/限界見積.YZH") == before);
  LevelButton(1);
  Open(Estimate().string());
  ASSERT_NE(st.CurrentFilePath, full);
  Open(full);
  ASSERT_EQ(st.CurrentFilePath, full);
  ui.messages.clear();
  DownToConcrete();
  EXPECT_EQ(Name(1), "B");

  // A row added to it is refused.
  SelectRows(1, 1);
  F8();
  EXPECT_EQ(LimitMessages(), 1);
  EXPECT_EQ(Level3Records(), 32005);
}

}  // namespace
}  // namespace kv::edtsheet_record_limit
