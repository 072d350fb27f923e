// A new breakdown the user never typed into, on the sample estimate in the
// running editor: F9 on 防水工事 (level 1, no breakdown) opens a sheet of its
// heading row only, and F9 on 仮設工事 then 仮囲い one at level 3. Whatever
// road records on the way (Esc with はい, a level button, a tree click, the
// cover, 全階層再計算 and then 1.階層, 上書き保存, leaving the estimate with はい)
// writes no breakdown: the parent keeps its 単価 and 金額 and has no
// breakdown, 大計 stays, and the level files hold the bytes they held. A
// print of such a sheet has nothing to print and writes no job file. A row
// typed into the new breakdown is recorded as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_shutdown.h"
#include "core/ini_file.h"
#include "editor/calc_menu.h"
#include "editor/file_menu.h"
#include "editor/print_prep.h"
#include "editor/windows/sample_editor_fixture.h"
#include "platform/grid/grid_keys.h"
#include "platform/tree/tree_model.h"
#include "print/windows/print_windows.h"
#include "sheet/edit_tree.h"
#include "sheet/last_used_row.h"
#include "sheet/sheet_fields.h"
#include "storage/estimate_unpack.h"
#include "storage/level_files.h"
#include "storage/level_read.h"
#include "storage/row_record.h"
#include "support/scripted_ui.h"

namespace kv::edtsheet_new_breakdown {
namespace {

namespace stdfs = std::filesystem;

// Columns of the sample's layout.
constexpr int kName = 1, kPrice = 6, kAmount = 7;
constexpr const char* kNothingToPrint = "印刷するデータがありません。";

std::string Bytes(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Trim(std::string s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The level files of a work set, by level (empty: no file).
using LevelFiles = std::vector<std::string>;

// Where two sets of level files differ: "Y<level> record <n>" for each
// record that differs, "Y<level> length" for a file of another length.
std::vector<std::string> Differences(const LevelFiles& a, const LevelFiles& b, int recordLength) {
  std::vector<std::string> out;
  if (a.size() != b.size()) return {"level count"};
  for (size_t level = 0; level < a.size(); ++level) {
    const std::string name = "Y" + std::to_string(level + 1);
    if (a[level].size() != b[level].size()) out.push_back(name + " length");
    const size_t n = std::min(a[level].size(), b[level].size()) / size_t(recordLength);
    for (size_t r = 0; r < n; ++r)
      if (a[level].compare(r * recordLength, recordLength, b[level], r * recordLength, recordLength) != 0)
        out.push_back(name + " record " + std::to_string(r + 1));
  }
  return out;
}

enum class Where { Level2, Level3 };
enum class Road {
  EscYes,            // Esc, 記録しますか? はい, one level up
  RecalcEsc,         // 全階層再計算, then Esc as above
  RecalcLevelButton, // 全階層再計算, then 1.階層 and はい to recording
  RecalcTreeClick,   // 全階層再計算, then the tree's root and はい
  Cover,             // 表紙ﾌｧｲﾙ呼出, the tool keeping the cover
  RecalcCover,       // 全階層再計算, then the cover and はい
  RecalcSave,        // 全階層再計算, then 上書き保存
  RecalcUpAndClose,  // 全階層再計算, 1.階層 はい, then the window's close and はい
  RecalcUpAndNew,    // 全階層再計算, 1.階層 はい, then 新規作成 and はい
};

struct RoadCase {
  const char* name;
  Where where;
  Road road;
};
void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

std::vector<RoadCase> Cases() {
  const struct {
    const char* name;
    Road road;
  } roads[] = {{"Esc", Road::EscYes},
               {"recalc then Esc", Road::RecalcEsc},
               {"recalc then level button", Road::RecalcLevelButton},
               {"recalc then tree click", Road::RecalcTreeClick},
               {"cover", Road::Cover},
               {"recalc then cover", Road::RecalcCover},
               {"recalc then save", Road::RecalcSave},
               {"recalc, up, close", Road::RecalcUpAndClose},
               {"recalc, up, new", Road::RecalcUpAndNew}};
  std::vector<RoadCase> out;
  for (const auto& r : roads) {
    out.push_back({r.name, Where::Level2, r.road});
    out.push_back({r.name, Where::Level3, r.road});
  }
  return out;
}

class EdtSheetNewBreakdown : public test::SampleEditor {
 protected:
  void SetUp() override {
    ui.answers.push_back({"階層目に移動しますか", vbYes});
    ui.answers.push_back({"記録しますか", vbYes});
    ui.answers.push_back({"保存後に表紙を作成します", vbYes});
    ui.answers.push_back({"の内容は変更されています", vbYes});
    ui.answers.push_back({"記録後に全階層の再計算を実行します", vbYes});
    // The close runs the program's shut-down, whose end of the program comes
    // back here.
    hooks.closeSteps.LastUsedRow = [](ProgramState& s) { return LastUsedRow(s); };
    hooks.closeSteps.AppShutdown = [](ProgramState& s) {
      bool ok = false;
      try {
        AppShutdown(s, ok, ShutdownSteps{});
      } catch (const ProgramEnded&) {
        return true;
      }
      return ok;
    };
    test::SampleEditor::SetUp();
    if (HasFatalFailure()) return;
    st.ReCalcFlag = true;
    // The page numbers as every recording writes them, so that the files
    // before and after differ only by what a road wrote.
    w->PageNumbersWrite(st);
    setenv("KORVANE_TOOL_MODE", "keep", 1);
    RegisterPrintWindows(ui, st);
  }
  void TearDown() override {
    unsetenv("KORVANE_TOOL_MODE");
    test::SampleEditor::TearDown();
  }

  stdfs::path Estimate() const { return app.path() / "DATA/サンプル見積.YZH"; }

  LevelFiles WorkLevelFiles() const {
    LevelFiles files;
    for (int level = 1; level <= st.LevelCount; ++level) {
      const stdfs::path p = LevelFilePath(st, st.WorkFileBase, level);
      files.push_back(stdfs::exists(p) ? Bytes(p) : std::string());
    }
    return files;
  }
  // The level files the estimate file holds, unpacked into a work folder of
  // the test's own.
  LevelFiles PackedLevelFiles() const {
    test::ScriptedUi quiet;
    ProgramState r{quiet};
    test::StartProgram(r, app.path());
    r.WorkFolderName = "/WORKCHECK";
    stdfs::create_directories(app.path() / "WORKCHECK");
    LevelFiles files{"<not unpacked>"};
    if (UnpackEstimateFile(r, Estimate().string()).ok()) {
      r.WorkFileBase = r.AppPath + r.WorkFolderName + "/サンプル見積";
      files.clear();
      for (int level = 1; level <= r.LevelCount; ++level) {
        const stdfs::path p = LevelFilePath(r, r.WorkFileBase, level);
        files.push_back(stdfs::exists(p) ? Bytes(p) : std::string());
      }
    }
    stdfs::remove_all(app.path() / "WORKCHECK");
    return files;
  }

  std::string Field(int row, int col) const {
    return Trim(FieldText(st, st.SheetRows[size_t(row)], col, st.CurrentLevel));
  }
  // The row of the sheet in memory whose 名称 is `name`; 0 when none.
  int RowNamed(const std::string& name) const {
    for (int r = 1; r <= st.UsedRows; ++r)
      if (Field(r, kName) == name) return r;
    return 0;
  }
  // 大計 of the top sheet as its level file holds it.
  std::string GrandTotalInFile() const {
    test::ScriptedUi quiet;
    ProgramState r{quiet};
    test::StartProgram(r, app.path());
    r.WorkFileBase = st.WorkFileBase;
    r.CurrentLevel = 1;
    if (!LevelRead(r, 1)) return "<not read>";
    for (int row = 1; row <= r.UsedRows; ++row)
      if (RecordByte(r.SheetRows[size_t(row)], kKindPos) == kKindGrandTotal)
        return Trim(FieldText(r, r.SheetRows[size_t(row)], kAmount, 1));
    return "<none>";
  }

  void Down(int row) {
    w->EdtSheet().SetCursor(kName, row);
    w->EdtSheet().KeyDown(gridkey::kF9, false, false);
    test::Settle();
  }
  // Goes down to the new breakdown; the parent row's name, price and amount.
  struct Parent {
    int level = 0, row = 0;
    std::string price, amount;
  };
  Parent GoDown(Where where) {
    Parent p;
    if (where == Where::Level3) {
      Down(RowNamed("仮設工事"));
      EXPECT_EQ(st.CurrentLevel, 2);
    }
    p.level = st.CurrentLevel;
    p.row = RowNamed(where == Where::Level2 ? "防水工事" : "仮囲い");
    p.price = Field(p.row, kPrice);
    p.amount = Field(p.row, kAmount);
    Down(p.row);
    EXPECT_EQ(st.CurrentLevel, p.level + 1);
    EXPECT_EQ(st.UsedRows, 1);
    return p;
  }

  void Recalc() {
    w->MenuAction("Menu_3Sub", kCalcAllLevelsItem)->trigger();
    test::Settle();
  }
  void LevelButton(int level) {
    w->DM_Button(level)->click();
    test::Settle();
  }
  void FileItem(int item) {
    w->MenuAction("Menu_1Sub", item)->trigger();
    test::Settle();
  }
  void Esc() {
    ui.choices = {0, 0};  // 記録しますか? はい; one level up
    w->EdtSheet().KeyDown(gridkey::kEscape, false, false);
    test::Settle();
  }
  // Any modal dialog that comes up is closed and noted: a print dialog would
  // otherwise wait for the user.
  std::vector<std::string> ModalsClosed(const std::function<void()>& run) {
    std::vector<std::string> shown;
    QTimer watch;
    watch.callOnTimeout([&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        shown.push_back(modal->objectName().toStdString());
        modal->close();
      }
    });
    watch.start(50);
    run();
    watch.stop();
    return shown;
  }
};

class EdtSheetNewBreakdownRoads : public EdtSheetNewBreakdown, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(EdtSheetNewBreakdownRoads, NothingIsWrittenAndTheParentKeepsItsPrice) {
  const RoadCase& c = GetParam();
  const LevelFiles before = WorkLevelFiles();
  const std::string grandTotal = GrandTotalInFile();
  ASSERT_EQ(grandTotal, "115872200");
  const Parent parent = GoDown(c.where);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(parent.price, c.where == Where::Level2 ? "2480000" : "8500");
  ASSERT_FALSE(st.SheetModified);

  switch (c.road) {
    case Road::RecalcEsc:
    case Road::RecalcLevelButton:
    case Road::RecalcTreeClick:
    case Road::RecalcCover:
    case Road::RecalcSave:
    case Road::RecalcUpAndClose:
    case Road::RecalcUpAndNew:
      Recalc();
      ASSERT_EQ(st.CurrentLevel, parent.level + 1);
      // The sheet stays as it was shown, its heading row there.
      EXPECT_EQ(st.UsedRows, 1);
      EXPECT_EQ(w->StatusPanelText(2), " 1 行");
      break;
    default:
      break;
  }
  ui.messages.clear();

  bool left = false;  // the estimate was left: the estimate file holds what was saved
  switch (c.road) {
    case Road::EscYes:
    case Road::RecalcEsc:
      Esc();
      EXPECT_EQ(st.CurrentLevel, parent.level);
      break;
    case Road::RecalcLevelButton:
      LevelButton(1);
      EXPECT_EQ(st.CurrentLevel, 1);
      break;
    case Road::RecalcTreeClick:
      w->EditTree().UserClick(kTreeRootKey);
      test::Settle();
      EXPECT_EQ(st.CurrentLevel, 1);
      break;
    case Road::Cover:
    case Road::RecalcCover: {
      const stdfs::path handOff = app.path() / "Mp_Cover.Dat";
      stdfs::remove(handOff);
      FileItem(kFileCoverItem);
      // Asked only when the recalculation left the sheet modified.
      EXPECT_EQ(ui.messages.size(), c.road == Road::Cover ? 0u : 1u);
      // The tool is pointed at the sheet the parent row lies on.
      std::string level, recNo;
      IniGetString("WinPrint", "LEVEL", level, handOff);
      IniGetString("WinPrint", "PRN_REC_NO", recNo, handOff);
      EXPECT_EQ(level, std::to_string(parent.level));
      const int first = parent.level == 1 ? 1 : ReadStoredLink(LinkField(st.ParentRows[1], kChildPos), false).value_or(-1);
      EXPECT_EQ(recNo, std::to_string(first));
      EXPECT_EQ(st.CurrentLevel, parent.level + 1);
      break;
    }
    case Road::RecalcSave:
      FileItem(kFileSaveItem);
      left = true;
      break;
    case Road::RecalcUpAndClose:
    case Road::RecalcUpAndNew:
      LevelButton(1);
      ASSERT_EQ(st.CurrentLevel, 1);
      if (c.road == Road::RecalcUpAndClose)
        w->close();
      else
        FileItem(kFileNewItem);
      test::Settle();
      left = true;
      break;
  }

  for (const std::string& m : ui.messages) EXPECT_EQ(m.find("壊れ"), std::string::npos) << m;
  if (left) {
    EXPECT_EQ(Differences(PackedLevelFiles(), before, st.DataLen), std::vector<std::string>{});
  } else {
    EXPECT_EQ(Differences(WorkLevelFiles(), before, st.DataLen), std::vector<std::string>{});
    EXPECT_EQ(GrandTotalInFile(), grandTotal);
  }
  if (st.CurrentLevel == parent.level && st.WorkFileBase.find("サンプル見積") != std::string::npos) {
    ASSERT_EQ(Field(parent.row, kName), c.where == Where::Level2 ? "防水工事" : "仮囲い");
    EXPECT_EQ(Field(parent.row, kPrice), parent.price);
    EXPECT_EQ(Field(parent.row, kAmount), parent.amount);
    EXPECT_LT(ReadStoredLink(LinkField(st.SheetRows[size_t(parent.row)], kChildPos), false).value_or(-1), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(, EdtSheetNewBreakdownRoads, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RoadCase>& i) { return "Case" + std::to_string(i.index); });

// 印刷 on the new breakdown: nothing to print, said before any dialog or job
// file; the estimate's files stay as they were.
TEST_F(EdtSheetNewBreakdown, PrintingItSaysThereIsNothingToPrint) {
  for (Where where : {Where::Level2, Where::Level3}) {
    SCOPED_TRACE(where == Where::Level2 ? "level 2" : "level 3");
    if (where == Where::Level3) {
      LevelButton(1);
      ASSERT_EQ(st.CurrentLevel, 1);
    }
    const LevelFiles before = WorkLevelFiles();
    GoDown(where);
    ASSERT_FALSE(HasFatalFailure());
    const stdfs::path job = app.path() / "MP_INFO.dat";
    stdfs::remove(job);
    ui.messages.clear();
    const std::vector<std::string> dialogs = ModalsClosed([&] { FileItem(kPrintItem); });
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(ui.messages, std::vector<std::string>{kNothingToPrint});
    EXPECT_FALSE(stdfs::exists(job));
    EXPECT_EQ(Differences(WorkLevelFiles(), before, st.DataLen), std::vector<std::string>{});
  }
}

// A row typed into the new breakdown is recorded as before: the parent row
// takes the breakdown's total as its price.
TEST_F(EdtSheetNewBreakdown, ARowTypedIntoItIsRecorded) {
#ifndef KORVANE_HAVE_QT_TEST
  GTEST_SKIP() << "Qt Test is not installed";
#else
  const Parent parent = GoDown(Where::Level2);
  ASSERT_FALSE(HasFatalFailure());
  Type(kName, 2, "SHEET");
  Type(4, 2, "2");
  Type(kPrice, 2, "1500");
  ASSERT_TRUE(st.SheetModified);
  Esc();
  ASSERT_EQ(st.CurrentLevel, 1);
  EXPECT_EQ(Field(parent.row, kPrice), "3000");
  EXPECT_GE(ReadStoredLink(LinkField(st.SheetRows[size_t(parent.row)], kChildPos), false).value_or(-1), 1);
  EXPECT_EQ(GrandTotalInFile(), "113395200");
#endif
}

}  // namespace
}  // namespace kv::edtsheet_new_breakdown
