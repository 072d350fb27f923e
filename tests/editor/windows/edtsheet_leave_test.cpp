// Leaving the open estimate in the editor window, on a copy of the sample:
// whatever changed it (a typed cell; 行削除, 行挿入, 行貼り付け and 元に戻す with
// the tree shown, which records the sheet at once, and with the tree hidden;
// F9 with はい and back up; a search that records first; a row copied from
// the reference), every way out (Korvaneの終了, the window's close, 開く,
// 新規作成, a recent estimate, 仕訳ﾌｧｲﾙ作成) asks once whether to save it.
// はい writes the estimate file as the sheet stood; いいえ and キャンセル leave
// its bytes as they were; キャンセル keeps the estimate open with its changes
// still to be saved. Every change meets every way out, and every answer meets
// each of them.
#include <gtest/gtest.h>

#include <QPointer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_shutdown.h"
#include "editor/calc_menu.h"
#include "editor/edit_menu.h"
#include "editor/siwake_code_columns.h"
#include "editor/windows/sample_editor_fixture.h"
#include "platform/grid/grid_keys.h"
#include "editor/windows/menu_bar_view.h"
#include "reference/ref_window.h"
#include "reference/windows/ref_sheet_frm.h"
#include "sheet/last_used_row.h"
#include "storage/estimate_unpack.h"
#include "storage/level_read.h"
#include "storage/recent_files.h"
#include "support/scripted_ui.h"

namespace kv::edtsheet_leave {
namespace {

namespace stdfs = std::filesystem;

constexpr const char* kTyped = "KAKUNIN";
constexpr const char* kLeaveQuestion = "の内容は変更されています";

enum class Change { Typed, RowDelete, RowInsert, RowPaste, RowDeleteUndone, DownAndBack, Search, ReferenceRow };
enum class Road { Exit, CloseBox, Open, New, Recent, ClassificationFile };

struct ChangeCase {
  const char* name;
  Change change;
  bool treeShown;
  bool recorded;  // the change is in the work files, the sheet not modified
};
struct RoadCase {
  const char* name;
  Road road;
};

const ChangeCase kChanges[] = {
    {"typed", Change::Typed, true, false},
    {"row delete, tree", Change::RowDelete, true, true},
    {"row delete", Change::RowDelete, false, false},
    {"row insert, tree", Change::RowInsert, true, true},
    {"row insert", Change::RowInsert, false, false},
    {"row paste, tree", Change::RowPaste, true, true},
    {"row paste", Change::RowPaste, false, false},
    {"row delete undone, tree", Change::RowDeleteUndone, true, true},
    {"row delete undone", Change::RowDeleteUndone, false, false},
    {"F9 and back", Change::DownAndBack, true, true},
    {"search", Change::Search, true, true},
    {"reference row, tree", Change::ReferenceRow, true, true},
};
const RoadCase kRoads[] = {{"exit", Road::Exit},    {"close box", Road::CloseBox}, {"open", Road::Open},
                           {"new", Road::New},      {"recent", Road::Recent},      {"classification file", Road::ClassificationFile}};
const int kAnswers[] = {vbYes, vbNo, vbCancel};

struct LeaveCase {
  ChangeCase change;
  RoadCase road;
  int answer;
};
void PrintTo(const LeaveCase& c, std::ostream* os) {
  *os << c.change.name << ", " << c.road.name << ", "
      << (c.answer == vbYes ? "はい" : c.answer == vbNo ? "いいえ" : "キャンセル");
}

// Every change with every road; the answers turn so that each change and
// each road meets all three.
std::vector<LeaveCase> Cases() {
  std::vector<LeaveCase> out;
  for (size_t c = 0; c < std::size(kChanges); ++c)
    for (size_t r = 0; r < std::size(kRoads); ++r) out.push_back({kChanges[c], kRoads[r], kAnswers[(c + r) % 3]});
  return out;
}

std::string Bytes(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The top sheet in memory: the column data of each used row.
std::vector<std::string> TopRows(const ProgramState& s) {
  std::vector<std::string> rows;
  for (int r = 1; r <= LastUsedRow(s); ++r) {
    std::string data = s.SheetRows[size_t(r)].substr(19);
    data.erase(data.find_last_not_of(' ') + 1);
    rows.push_back(data);
  }
  return rows;
}

// The top sheet the estimate file holds, unpacked into a work folder of the
// test's own.
std::vector<std::string> FileTopRows(const stdfs::path& prog, const stdfs::path& file) {
  test::ScriptedUi quiet;
  ProgramState r{quiet};
  test::StartProgram(r, prog);
  r.WorkFolderName = "/WORKCHECK";
  stdfs::create_directories(prog / "WORKCHECK");
  std::vector<std::string> rows{"<not read>"};
  if (UnpackEstimateFile(r, file.string()).ok()) {
    r.WorkFileBase = r.AppPath + r.WorkFolderName + "/" + file.stem().string();
    r.CurrentLevel = 1;
    if (LevelRead(r, 1)) rows = TopRows(r);
  }
  stdfs::remove_all(prog / "WORKCHECK");
  return rows;
}

class EdtSheetLeave : public test::SampleEditor, public ::testing::WithParamInterface<LeaveCase> {
 protected:
  void SetUp() override {
    // The close runs the program's shut-down, whose end of the program comes
    // back here.
    hooks.closeSteps.LastUsedRow = [](ProgramState& s) { return LastUsedRow(s); };
    hooks.closeSteps.AppShutdown = [this](ProgramState& s) {
      bool ok = false;
      try {
        AppShutdown(s, ok, ShutdownSteps{});
      } catch (const ProgramEnded&) {
        ended = true;
        return true;
      }
      return ok;
    };
    ui.answers.push_back({"削除しますか", vbYes});
    ui.answers.push_back({"記録後に下の階層に移動しますか", vbYes});
    test::SampleEditor::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"別見積", "参考見積"})
      for (const char* ext : {".YZH", ".OPD"})
        stdfs::copy_file(Data(std::string("サンプル見積") + ext), Data(std::string(name) + ext));
    RegisterRefWindow(ui, st);
    ASSERT_TRUE(st.TreeShown);
  }
  void TearDown() override {
    delete ui.LoadedWindow(kRefWindow);
    test::SampleEditor::TearDown();
  }

  stdfs::path Data(const std::string& file) const { return app.path() / "DATA" / file; }
  void Edit(int item, int row) {
    w->EdtSheet().SetCursor(1, row);
    w->MenuAction("Menu_2Sub", item)->trigger();
    test::Settle();
  }

#ifdef KORVANE_HAVE_QT_TEST
  void Make(Change change) {
    switch (change) {
      case Change::Typed:
        Type(8, 1, kTyped);
        break;
      case Change::RowDelete:
        Edit(kEditRowDeleteItem, 1);  // 仮設工事, with its breakdown
        break;
      case Change::RowInsert:
        Edit(kEditRowInsertItem, 2);
        break;
      case Change::RowPaste:
        Edit(kEditRowCopyItem, 1);
        Edit(kEditRowPasteItem, 2);
        break;
      case Change::RowDeleteUndone:
        Edit(kEditRowDeleteItem, 1);
        Edit(kEditUndoItem, 1);
        break;
      case Change::DownAndBack:
        Type(8, 1, kTyped);
        w->EdtSheet().SetCursor(1, 1);
        w->EdtSheet().KeyDown(gridkey::kF9, false, false);
        test::Settle();
        ASSERT_EQ(st.CurrentLevel, 2);
        w->DM_Button(1)->click();
        test::Settle();
        ASSERT_EQ(st.CurrentLevel, 1);
        break;
      case Change::Search: {
        Type(8, 1, kTyped);
        Toolbar("SEARCH");
        auto* search = dynamic_cast<SchSheetWindow*>(ui.LoadedWindow(kSearchWindow));
        ASSERT_NE(search, nullptr);
        QTest::keyClicks(search->SearchTextBox(), "Fc24");
        search->CommandSearch()->click();
        test::Settle();
        break;
      }
      case Change::ReferenceRow: {
        w->MenuAction("Menu_1Sub", 7)->trigger();
        test::Settle();
        auto* ref = dynamic_cast<RefSheet_Frm*>(ui.LoadedWindow(kRefWindow));
        ASSERT_NE(ref, nullptr);
        st.RecentRefFiles[1] = "1 " + Data("参考見積.YZH").string();
        ref->Logic().RefM1Sub_Click(3);
        test::Settle();
        // A reference row without a breakdown, copied to the editor's row 2.
        GridModel& g = ref->RefSheet();
        int leaf = 0;
        for (int r = 1; r <= g.LastBodyRow() && leaf == 0; ++r)
          if (!g.CellText(1, r).empty() && g.CellColour(0, r) != 14) leaf = r;
        ASSERT_GT(leaf, 0);
        g.SetCursor(1, leaf);
        w->EdtSheet().SetCursor(1, 2);
        ref->Menus().Action("MnuEItem", 1)->trigger();
        test::Settle();
        break;
      }
    }
  }

  // Leaves the estimate by the road.
  void Leave(Road road) {
    switch (road) {
      case Road::Exit:
        w->MenuAction("Menu_1Sub", 23)->trigger();
        break;
      case Road::CloseBox:
        w->close();
        break;
      case Road::Open:
        ui.openPick = Data("別見積.YZH").string();
        w->MenuAction("Menu_1Sub", 1)->trigger();
        break;
      case Road::New:
        w->MenuAction("Menu_1Sub", 0)->trigger();
        break;
      case Road::Recent:
        // 別見積, used before: first on the list, the estimate open second.
        AddRecentEstimate(st, Data("別見積.YZH").string());
        w->MenuAction("Menu_1Sub", 17)->trigger();
        break;
      case Road::ClassificationFile:
        // The name of the new file is not given: the command ends after the
        // estimate has been left as the answer says.
        test::SiwakeCodeColumns(st);
        ui.savePick.reset();
        w->MenuAction("Tokusyusub", kClassifyFileItem)->trigger();
        break;
    }
    test::Settle();
  }
#endif

  bool ended = false;
};

TEST_P(EdtSheetLeave, AsksOnceAndOnlyYesWritesTheFile) {
#ifndef KORVANE_HAVE_QT_TEST
  GTEST_SKIP() << "Qt Test is not installed";
#else
  const LeaveCase& c = GetParam();
  const stdfs::path estimate = Data("サンプル見積.YZH");
  const std::string before = Bytes(estimate);
  const std::vector<std::string> sample = TopRows(st);
  if (!c.change.treeShown) Toolbar("TREE");
  ASSERT_EQ(st.TreeShown, c.change.treeShown);

  Make(c.change.change);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(st.PackPending, c.change.recorded);
  ASSERT_EQ(st.SheetModified, !c.change.recorded);
  const std::vector<std::string> shown = TopRows(st);
  if (c.change.change != Change::RowDeleteUndone) ASSERT_NE(shown, sample);
  ASSERT_EQ(Bytes(estimate), before) << "written before leaving";
  ui.messages.clear();
  ui.answers.insert(ui.answers.begin(), {kLeaveQuestion, c.answer});

  const QPointer<EDTSHEET_FRM> window(w);
  Leave(c.road.road);

  int asked = 0;
  for (const std::string& m : ui.messages) asked += m.find(kLeaveQuestion) != std::string::npos;
  EXPECT_EQ(asked, 1);
  const bool closing = c.road.road == Road::Exit || c.road.road == Road::CloseBox;
  if (c.answer == vbYes) {
    EXPECT_NE(Bytes(estimate), before);
    EXPECT_EQ(FileTopRows(app.path(), estimate), shown);
  } else {
    EXPECT_EQ(Bytes(estimate), before);
  }
  if (c.answer == vbCancel) {
    // Still open, the changes still to be saved.
    EXPECT_TRUE(window && window->isVisible());
    EXPECT_FALSE(ended);
    EXPECT_EQ(st.CurrentFilePath, estimate.string());
    EXPECT_EQ(st.PackPending, c.change.recorded);
    EXPECT_EQ(st.SheetModified, !c.change.recorded);
    EXPECT_EQ(TopRows(st), shown);
  } else if (closing) {
    EXPECT_TRUE(ended);
  } else if (c.road.road == Road::ClassificationFile) {
    // The command ended at the name: the estimate stays, saved or, after
    // いいえ, with its changes still to be saved.
    EXPECT_EQ(st.CurrentFilePath, estimate.string());
    EXPECT_EQ(st.PackPending, c.answer == vbNo && c.change.recorded);
    EXPECT_EQ(st.SheetModified, c.answer == vbNo && !c.change.recorded);
  } else {
    EXPECT_NE(st.CurrentFilePath, estimate.string());
    EXPECT_FALSE(st.PackPending);
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(, EdtSheetLeave, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LeaveCase>& i) { return "Case" + std::to_string(i.index); });

}  // namespace
}  // namespace kv::edtsheet_leave
