// The classification file command over the scripted UI on a temporary
// program folder: the whole road (the new file packed, opened and locked, the
// old one untouched on disk and its lock gone), the checks on the name of the
// file to be written, and a build that fails.
#include "editor/siwake_file_create.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "classify/siwake_make_frm.h"
#include "editor/siwake_code_columns.h"
#include "platform/grid/grid_model.h"
#include "platform/packing.h"
#include "sheet/undo_clear.h"
#include "storage/file_command_fixture.h"
#include "storage/file_command_steps.h"
#include "storage/file_save.h"
#include "storage/flush_levels.h"
#include "storage/lan_lock.h"
#include "storage/level_read.h"
#include "storage/recovery_context.h"
#include "storage/recovery_jobs.h"
#include "support/recording_services.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

class SiwakeFileCreateTest : public test::FileCommandTest {
 protected:
  void SetUp() override {
    FileCommandTest::SetUp();
    test::SiwakeCodeColumns(st);
    test::SiwakeCodesListed(st, {"X1", "X2", "X3"});
    a.StartNamed(data, "A", {"X1", "X2", "X1"});
    before = Bytes(Data("A.YZH"));
  }
  // The dialog as the user plays it: classification 1, OK.
  void BuildAnswer() { test::AnswerSiwakeBuild(ui, st); }
  std::string before;
};

TEST_F(SiwakeFileCreateTest, TheNewFileIsPackedAndOpenedTheOldOneLeftAlone) {
  // Typed without an extension: the dialog gives the level-1 one.
  ui.AnswerSaveDialog(Data("B.Y1"));
  BuildAnswer();
  SiwakeFileCreate(st);
  ui.ExpectAllAnswered();
  EXPECT_TRUE(Exists(Data("B.YZH")));
  EXPECT_EQ(st.CurrentFilePath, Data("B.YZH"));
  EXPECT_EQ(st.WorkFileBase, WorkFile("B"));
  EXPECT_EQ(LockedBy(Data("B.$$$")), "MACHINE-A");
  EXPECT_EQ(LockedBy(Data("A.$$$")), "");
  EXPECT_EQ(Bytes(Data("A.YZH")), before);
  EXPECT_FALSE(st.PackPending);
  EXPECT_FALSE(st.CommandBusy);
  EXPECT_FALSE(Exists(WorkFile("A.Y1")));
  // One level-1 row per code, each with its rows below.
  EXPECT_EQ(st.UsedRows, 2);
  EXPECT_EQ(a.Text(1, 1).substr(0, 2), "X1");
  EXPECT_EQ(a.Text(1, 2).substr(0, 2), "X2");
  const std::vector<std::string> x1 = a.BreakdownTexts(1);
  ASSERT_EQ(x1.size(), 3u);
  EXPECT_EQ(x1[1], "X1");
  EXPECT_EQ(x1[2], "X1");
}

// A code the list does not hold is named to the user once the new file is
// made and open, in one message; with every code listed there is none.
TEST_F(SiwakeFileCreateTest, CodesTheListLacksAreToldOnceTheFileIsOpen) {
  test::SiwakeCodesListed(st, {"X1"});
  ui.AnswerSaveDialog(Data("B.Y1"));
  BuildAnswer();
  ui.AnswerMsgBox(vbOK, "に無いコードが付いた行があります。\nコード: 「X2」");
  SiwakeFileCreate(st);
  ui.ExpectAllAnswered();
  const test::Prompt& told = ui.Prompts().back();
  EXPECT_NE(told.text.find("第1階層の 2 行目 X2: X2"), std::string::npos) << told.text;
  EXPECT_EQ(st.CurrentFilePath, Data("B.YZH"));
  EXPECT_TRUE(st.SiwakeNotice.empty());
}

// A sheet engine whose undo copy is the editor's, over a grid of its own.
class UndoCopySheet : public test::RecordingSheet {
 public:
  void UndoSave(ProgramState& s) override { kv::UndoSave(s, grid); }
  GridModel grid;
};

// The new estimate is opened in place of the old one: an Undo right after it
// has no row of the old estimate to bring back (their breakdown links name
// records of the old files, and two rows of the new file came to name one
// breakdown).
TEST_F(SiwakeFileCreateTest, AnUndoAfterwardsBringsNoRowOfTheOldEstimateBack) {
  UndoCopySheet sheet;
  st.sheetEngine = &sheet;
  sheet.UndoSave(st);  // the old sheet's copy, as its last command took it
  ui.AnswerSaveDialog(Data("B.Y1"));
  BuildAnswer();
  SiwakeFileCreate(st);
  ui.ExpectAllAnswered();
  UndoRestore(st, sheet.grid);
  ASSERT_EQ(st.UsedRows, 2);
  EXPECT_EQ(a.Text(1, 1).substr(0, 2), "X1");
  EXPECT_EQ(a.Text(1, 2).substr(0, 2), "X2");
  ASSERT_TRUE(FlushLevels(st));
  EXPECT_EQ(a.BreakdownTexts(1).size(), 3u);
  EXPECT_EQ(a.BreakdownTexts(2).size(), 2u);
  st.sheetEngine = nullptr;
}

TEST_F(SiwakeFileCreateTest, NamesAreCheckedOnTheFileToBeWritten) {
  const stdfs::path other = shared.path() / "OTHER";
  stdfs::create_directories(other);
  const char* openOne = "現在編集中のファイルには、仕訳ファイルを作成できません。";
  ui.AnswerSaveDialog(Data("a.yzh")).AnswerMsgBox(vbOK, openOne);            // letter case only
  ui.AnswerSaveDialog((other / "A.Y1").string()).AnswerMsgBox(vbOK, openOne);  // same work name
  ui.AnswerSaveDialog(WorkFile("C")).AnswerMsgBox(vbOK, "作業用フォルダー WORK は使用できません!");
  ui.AnswerSaveDialog(Data("無題X")).AnswerMsgBox(vbOK, "ﾌｧｲﾙ名に [ 無題 ]は使用できません!");
  std::ofstream(data / "D.YZH") << "x";
  ui.AnswerSaveDialog(Data("D.Y1")).AnswerMsgBox(vbNo, "このファイルはすでに存在します。");
  // A file there in another letter case is the one asked about.
  std::ofstream(data / "e.yzh") << "y";
  ui.AnswerSaveDialog(Data("E.Y1")).AnswerMsgBox(vbNo, Data("e.yzh") + "\rこのファイルはすでに存在します。");
  ui.AnswerSaveDialog(std::nullopt);
  SiwakeFileCreate(st);
  ui.ExpectAllAnswered();
  EXPECT_EQ(st.CurrentFilePath, Data("A.YZH"));
  EXPECT_EQ(Bytes(Data("A.YZH")), before);
  EXPECT_EQ(Bytes(Data("D.YZH")), "x");
  EXPECT_EQ(Bytes(Data("e.yzh")), "y");
  EXPECT_FALSE(Exists(Data("E.YZH")));
  EXPECT_EQ(LockedBy(Data("D.$$$")), "");
  EXPECT_FALSE(st.CommandBusy);
}

TEST_F(SiwakeFileCreateTest, AFailedBuildLeavesEverythingAsItWas) {
  st.IsSetubiSiwakeFile = false;
  ui.AnswerSaveDialog(Data("B.Y1"));
  ui.AnswerModal(kSiwakeMakeWindow, [this] {
    SiwakeMake_Frm frm(st, {});
    frm.Form_Load();
    frm.SiwakeCancel_Click();
  });
  SiwakeFileCreate(st);
  ui.ExpectAllAnswered();
  EXPECT_FALSE(Exists(Data("B.YZH")));
  EXPECT_FALSE(Exists(WorkFile("B.Y1")));
  EXPECT_EQ(LockedBy(Data("B.$$$")), "");
  EXPECT_EQ(LockedBy(Data("A.$$$")), "MACHINE-A");
  EXPECT_EQ(st.CurrentFilePath, Data("A.YZH"));
  EXPECT_EQ(st.WorkFileBase, WorkFile("A"));
  EXPECT_FALSE(st.IsSetubiSiwakeFile);
  EXPECT_EQ(Bytes(Data("A.YZH")), before);
}

// The new file's level-2 sheets pass through the sheet in memory before it
// is packed: when the pack is refused, the old estimate's top sheet is what
// the editor holds again, and a save after it writes the old rows.
TEST_F(SiwakeFileCreateTest, ARefusedPackGivesTheOldSheetBack) {
  const stdfs::path other = shared.path() / "FULL";
  stdfs::create_directories(other);
  a.readOnly.insert(other);
  ui.AnswerSaveDialog((other / "B.Y1").string());
  BuildAnswer();
  ui.AnswerMsgBox(vbOK, PackRefusedText("B"));
  SiwakeFileCreate(st);
  ui.ExpectAllAnswered();
  EXPECT_FALSE(Exists((other / "B.YZH").string()));
  EXPECT_EQ(st.CurrentFilePath, Data("A.YZH"));
  EXPECT_EQ(st.CurrentLevel, 1);
  ASSERT_EQ(st.UsedRows, 3);
  EXPECT_EQ(a.Text(1, 1), "X1");
  EXPECT_EQ(a.Text(1, 2), "X2");
  EXPECT_EQ(a.Text(1, 3), "X1");

  st.SheetModified = true;
  ASSERT_EQ(FileSaveRun(st), SaveResult::Saved);
  a.ClearSheet();
  ASSERT_TRUE(LevelRead(st, 1));
  ASSERT_EQ(st.UsedRows, 3);
  EXPECT_EQ(a.Text(1, 2), "X2");
}

// The classification file replaces the open estimate, which is left as every
// command leaves it: a change (a sheet modified, or changes recorded into the
// work files) is asked about with the one question; Yes saves it into the
// estimate file, No and Cancel leave the file as it was. Here the name
// dialog is then cancelled: after No the change stays to be saved.
TEST_F(SiwakeFileCreateTest, TheEstimateLeftIsAskedAboutAndOnlyYesSavesIt) {
  for (const bool recorded : {false, true}) {
    for (const int answer : {vbYes, vbNo, vbCancel}) {
      SCOPED_TRACE(std::string(recorded ? "recorded" : "modified") + ", answer " + std::to_string(answer));
      a.StartNamed(data, "A", {"X1", "X2", "X1"});
      before = Bytes(Data("A.YZH"));
      a.SetTexts(1, {"X1", "X2", "X3"});
      st.SheetModified = true;
      if (recorded) {
        ASSERT_TRUE(RecordSheet(st));
        st.SheetModified = false;
        st.PackPending = true;
      }
      ui.AnswerMsgBox(answer, "見積データ [ A ] の内容は変更されています。\n保存しますか？");
      if (answer != vbCancel) ui.AnswerSaveDialog(std::nullopt);
      SiwakeFileCreate(st);
      ui.ExpectAllAnswered();
      EXPECT_EQ(st.CurrentFilePath, Data("A.YZH"));
      EXPECT_EQ(a.Text(1, 3), "X3");
      EXPECT_FALSE(st.CommandBusy);
      if (answer == vbYes) {
        EXPECT_NE(Bytes(Data("A.YZH")), before);
        EXPECT_FALSE(st.SheetModified || st.PackPending);
      } else {
        EXPECT_EQ(Bytes(Data("A.YZH")), before);
        EXPECT_EQ(st.SheetModified, !recorded);
        EXPECT_EQ(st.PackPending, recorded);
      }
    }
  }
}

// After No the sheet's edits are in no work file; a build that stops (here
// refused: the code column stands elsewhere on level 2) has read level 1
// back into the sheet, and the edits come back with it, still to be saved.
TEST_F(SiwakeFileCreateTest, AfterNoAStoppedBuildGivesTheEditsBack) {
  a.SetTexts(1, {"X1", "X2", "X3"});
  st.SheetModified = true;
  ui.AnswerMsgBox(vbNo, "の内容は変更されています。");
  ui.AnswerSaveDialog(Data("B.Y1"));
  ui.AnswerModal(kSiwakeMakeWindow, [this] {
    const auto types = st.ColType;
    st.ColType[2][1] = "C";
    st.ColType[2][2] = "I1";
    SiwakeMake_Frm frm(st, {});
    frm.Form_Load();
    frm.SiwakeOk_Click();
    st.ColType = types;
  });
  ui.AnswerMsgBox(vbOK, "仕訳ﾌｧｲﾙ作成を中止します");
  SiwakeFileCreate(st);
  ui.ExpectAllAnswered();
  EXPECT_FALSE(Exists(Data("B.YZH")));
  EXPECT_EQ(st.CurrentFilePath, Data("A.YZH"));
  EXPECT_EQ(a.Text(1, 3), "X3");
  EXPECT_TRUE(st.SheetModified);
  EXPECT_EQ(Bytes(Data("A.YZH")), before);
}

// An estimate another machine has taken over is not packed over on the way
// out: the user is told, and the command stops with the changes pending.
TEST_F(SiwakeFileCreateTest, AnEstimateAnotherMachineTookIsNotPackedOver) {
  a.SetTexts(1, {"X1", "X2", "X3"});
  ASSERT_TRUE(RecordSheet(st));
  st.PackPending = true;
  shared.Write("DATA/A.$$$", "MACHINE-B\r\n");
  ui.AnswerMsgBox(vbYes, "の内容は変更されています。").AnswerMsgBox(vbOK, TakenOverText("A"));
  SiwakeFileCreate(st);
  ui.ExpectAllAnswered();
  EXPECT_EQ(Bytes(Data("A.YZH")), before);
  EXPECT_TRUE(st.PackPending);
  EXPECT_EQ(st.CurrentFilePath, Data("A.YZH"));
  EXPECT_FALSE(st.CommandBusy);
}

// Work files a killed run left under the new file's name (level 1, a deeper
// level, project information, a sheet object) are no part of it: the new
// file holds its own files alone, and the left ones stay where the recovery
// offers them, as they were.
TEST_F(SiwakeFileCreateTest, WorkFilesLeftUnderTheNameStayOutOfTheNewFile) {
  const std::map<std::string, std::string> left = {
      {".Y1", Bytes(WorkFile("A.Y1"))}, {".Y5", "deeper level"}, {".YT", "project"}, {"$1.MOD", "object"}};
  for (const auto& [rest, bytes] : left) std::ofstream(WorkFile("B" + rest), std::ios::binary) << bytes;
  ui.AnswerSaveDialog(Data("B.Y1"));
  BuildAnswer();
  SiwakeFileCreate(st);
  ui.ExpectAllAnswered();
  ASSERT_EQ(st.CurrentFilePath, Data("B.YZH"));

  const stdfs::path out = shared.path() / "unpacked";
  stdfs::create_directories(out);
  const PackFileSet set = PackFileSetFrom(st);
  ASSERT_EQ(MMelt(data, out, "B", a.folder.path(), set), kPackOk);
  ASSERT_EQ(MMeltOLEData(data, out, "B", a.folder.path(), set), kPackOk);
  for (const char* rest : {".Y5", ".YT", "$1.MOD"}) EXPECT_FALSE(stdfs::exists(out / ("B" + std::string(rest)))) << rest;

  RecoveryContext ctx;
  std::string kept;
  for (const std::string& y1 : GetRecoverFileList(st, ctx)) {
    const std::string job = y1.substr(0, y1.size() - 3);
    bool whole = true;
    for (const auto& [rest, bytes] : left) whole = whole && Bytes(WorkFile(job + rest)) == bytes;
    if (whole) kept = job;
  }
  EXPECT_FALSE(kept.empty());
}

TEST_F(SiwakeFileCreateTest, NoRowsIsToldBeforeTheLock) {
  st.UsedRows = 0;
  const int busy = ui.BusyOnCount();
  ui.AnswerMsgBox(vbOK, "仕訳ﾌｧｲﾙを作成する為のデータが入力されていません。");
  SiwakeFileCreate(st);
  ui.ExpectAllAnswered();
  EXPECT_FALSE(st.CommandBusy);
  EXPECT_EQ(ui.BusyOnCount(), busy);
}

}  // namespace
}  // namespace kv
