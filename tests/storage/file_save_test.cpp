// File > Save and File > Save As over real work files and packed files: what
// is written where, which lock is held afterwards, and that a refusal or
// failure anywhere leaves the open estimate exactly as it was.
#include "storage/file_save.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

#include "file_command_fixture.h"
#include "app/app_shutdown.h"
#include "file_commands_double.h"
#include "state/layout_file.h"
#include "storage/file_command_steps.h"
#include "storage/file_new.h"
#include "storage/file_open.h"
#include "storage/level_files.h"
#include "storage/save_as_name_input.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

class FileSaveTest : public test::FileCommandTest {
 protected:
  // A named estimate EST in the data folder, open and unchanged.
  void OpenEst(const std::vector<std::string>& texts = {"一", "二"}) { a.StartNamed(data, "EST", texts); }
  void Change(const std::vector<std::string>& texts) {
    a.SetTexts(1, texts);
    st.SheetModified = true;
  }
  // What must survive a failed Save As untouched.
  struct Kept {
    std::string path, base, folder, lock;
    std::map<std::string, std::string> work, files;
  };
  Kept Keep() {
    return {st.CurrentFilePath,     st.WorkFileBase,    st.KVData,
            Bytes(Data("EST.$$$")), Snapshot(a.Work()), Snapshot(data)};
  }
  void ExpectKept(const Kept& k) {
    EXPECT_EQ(st.CurrentFilePath, k.path);
    EXPECT_EQ(st.WorkFileBase, k.base);
    EXPECT_EQ(st.KVData, k.folder);
    EXPECT_EQ(LockedBy(Data("EST.$$$")), "MACHINE-A");
    EXPECT_EQ(Snapshot(a.Work()), k.work);
    EXPECT_EQ(Snapshot(data), k.files);
    EXPECT_FALSE(st.CommandBusy);
  }
};

TEST_F(FileSaveTest, SaveNamesAnUntitledEstimateAndLocksIt) {
  st.KVData = data.string();
  Change({"一", "二"});
  ui.AnswerSaveDialog(Data("新規.YZH"));
  FileSave(st);
  EXPECT_EQ(st.CurrentFilePath, Data("新規.YZH"));
  EXPECT_EQ(st.WorkFileBase, a.Work() + "/新規");
  EXPECT_TRUE(Exists(Data("新規.YZH")));
  EXPECT_EQ(LockedBy(Data("新規.$$$")), "MACHINE-A");
  EXPECT_FALSE(st.SheetModified);
  EXPECT_FALSE(st.PackPending);
  EXPECT_FALSE(st.CommandBusy);
  EXPECT_EQ(st.RecentFiles[1], "1 " + Data("新規.YZH"));
}

TEST_F(FileSaveTest, SavePacksAChangedEstimateAndNothingElse) {
  OpenEst();
  const std::string packed = Bytes(Data("EST.YZH"));
  FileSave(st);  // neither changed nor pending: nothing to do
  EXPECT_EQ(Bytes(Data("EST.YZH")), packed);
  Change({"三"});
  FileSave(st);
  EXPECT_NE(Bytes(Data("EST.YZH")), packed);
  EXPECT_FALSE(st.PackPending);
  EXPECT_TRUE(ui.Prompts().empty());
}

// An estimate that entered no recent list on its way in (as one named on the
// command line opens) is entered by Save, changed or not; a save that did
// not write the file enters nothing.
TEST_F(FileSaveTest, ASavedEstimateHeadsTheRecentListHoweverItWasOpened) {
  const struct {
    const char* name;
    bool changed;
    bool refused;
  } cases[] = {{"unchanged", false, false}, {"changed", true, false}, {"refused", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    a.readOnly.clear();
    OpenEst();
    st.RecentFiles = {"", "1 " + Data("OTHER.YZH"), "2", "3", "4", "5"};
    if (c.changed) Change({"三"});
    if (c.refused) {
      a.readOnly.insert(data);
      ui.AnswerMsgBox(vbOK, PackRefusedText("EST"));
    }
    FileSave(st);
    ui.ExpectAllAnswered();
    EXPECT_EQ(st.RecentFiles[1], "1 " + Data(c.refused ? "OTHER.YZH" : "EST.YZH"));
  }
}

TEST_F(FileSaveTest, ARefusedPackStaysPending) {
  OpenEst();
  const std::string packed = Bytes(Data("EST.YZH"));
  a.readOnly.insert(data);
  Change({"三"});
  ui.AnswerMsgBox(vbOK, PackRefusedText("EST"));
  EXPECT_EQ(FileSaveRun(st), SaveResult::Refused);
  EXPECT_TRUE(st.PackPending);
  EXPECT_EQ(Bytes(Data("EST.YZH")), packed);
}

TEST_F(FileSaveTest, AFailedPackStaysPendingAndOffersSaveAs) {
  OpenEst();
  test::FileCommandsDouble files;
  files.packResult = 0;
  st.fileCommands = &files;
  st.PackPending = true;
  ui.AnswerMsgBox(vbOK, ReadOnlyFileText(Data("EST.YZH"))).AnswerSaveDialog(std::nullopt);
  EXPECT_EQ(FileSaveRun(st), SaveResult::Failed);
  EXPECT_TRUE(st.PackPending);  // packed at the end, or the work is lost
  EXPECT_EQ(st.CurrentFilePath, Data("EST.YZH"));
  EXPECT_FALSE(st.CommandBusy);
}

TEST_F(FileSaveTest, SaveDoesNotTakeALockAnotherMachineForced) {
  OpenEst();
  const std::string packed = Bytes(Data("EST.YZH"));
  shared.Write("DATA/EST.$$$", "MACHINE-B\r\n");
  Change({"三"});
  // Told the estimate was taken over and how to keep the changes (not asked
  // with the words of an open), and offered Save As.
  ui.AnswerMsgBox(vbOK,
                  "見積データ [ EST ] は他のユーザによって強制編集されました。\r上書き保存することが出来ませんでした。\r"
                  "変更した内容は、名前を変えて保存を行うと残すことが出来ます。")
      .AnswerSaveDialog(std::nullopt);
  EXPECT_EQ(FileSaveRun(st), SaveResult::LockRefused);
  EXPECT_EQ(LockedBy(Data("EST.$$$")), "MACHINE-B");
  EXPECT_EQ(Bytes(Data("EST.YZH")), packed);
  EXPECT_TRUE(st.PackPending);
}

TEST_F(FileSaveTest, SaveAsRefusesAnEmptySheet) {
  ui.AnswerMsgBox(vbOK, "保存する見積データが入力されていません。データを入力してからやり直してください。");
  EXPECT_FALSE(FileSaveAsRun(st, false));
  EXPECT_FALSE(st.CommandBusy);
}

TEST_F(FileSaveTest, SaveAsOfAnUntitledEstimate) {
  Change({"一"});
  ui.AnswerSaveDialog(Data("A.YZH"));
  EXPECT_TRUE(FileSaveAsRun(st, false));
  EXPECT_TRUE(Exists(Data("A.YZH")));
  EXPECT_EQ(LockedBy(Data("A.$$$")), "MACHINE-A");
  EXPECT_EQ(st.RecentFiles[1], "1 " + Data("A.YZH"));
  EXPECT_EQ(a.Text(1, 1), "一");
}

TEST_F(FileSaveTest, UntitledSaveAsCancelledOrRefusedChangesNothing) {
  Change({"一"});
  ui.AnswerSaveDialog(std::nullopt);
  EXPECT_FALSE(FileSaveAsRun(st, false));
  shared.Write("DATA/A.$$$", "MACHINE-B\r\n");
  ui.AnswerSaveDialog(Data("A.YZH")).AnswerModal("LAN_Msg_frm", [&] { st.LanMsgAnswer = 0; });
  EXPECT_FALSE(FileSaveAsRun(st, false));
  EXPECT_EQ(st.CurrentFilePath, a.Untitled());
  EXPECT_TRUE(st.SheetModified);
  EXPECT_EQ(st.RecentFiles[1], "");
  EXPECT_FALSE(Exists(Data("A.YZH")));
  EXPECT_EQ(LockedBy(Data("A.$$$")), "MACHINE-B");
}

// The untitled layout in the work folder is not a leftover of the untitled
// estimate: it is the system's layout. Every estimate opened later is
// compared with it (the question whether the estimate's own layout shall
// apply comes only through it), and 新規作成 and 開く return to it. So after
// the untitled estimate is saved under a name it stays, the one file of the
// untitled name in the work folder; it goes with the work folder at the end.
TEST_F(FileSaveTest, AfterAnUntitledSaveAsTheUntitledLayoutStaysTheSystemsReference) {
  const int width = st.ColWidth[1][1];
  {
    // SRC brings a narrower first column of its own.
    test::Program maker("MAKER");
    maker.StartNamed(data, "SRC", {"他"});
    maker.st.ColWidth[1][1] = width - 2;
    ASSERT_TRUE(WriteLayoutFile(maker.st, maker.Work() + "/SRC"));
    ASSERT_EQ(PackEstimateFile(maker.st, Data("SRC.YZH"), false), kEstimatePacked);
    LanLockRelease(maker.st);
  }
  const std::string systemLayout = Bytes(WorkFile("無題.Y$"));

  Change({"一"});
  ui.AnswerSaveDialog(Data("A.YZH"));
  ASSERT_TRUE(FileSaveAsRun(st, false));
  std::vector<std::string> untitled;
  for (const auto& [file, bytes] : Snapshot(a.Work()))
    if (file.find("無題") != std::string::npos) untitled.push_back(file);
  EXPECT_EQ(untitled, std::vector<std::string>{"無題.Y$"});
  EXPECT_TRUE(Bytes(WorkFile("無題.Y$")) == systemLayout);
  EXPECT_TRUE(Exists(WorkFile("A.Y1")));
  EXPECT_TRUE(Bytes(WorkFile("A.Y$")) == systemLayout);

  ui.AnswerOpenDialog(Data("SRC.YZH")).AnswerMsgBox(vbYes, LayoutDiffersQuestion("SRC"));
  FileOpen(st);
  ASSERT_EQ(st.CurrentFilePath, Data("SRC.YZH"));
  ASSERT_EQ(st.ColWidth[1][1], width - 2);
  FileNew(st);
  EXPECT_EQ(st.CurrentFilePath, a.Untitled());
  EXPECT_EQ(st.ColWidth[1][1], width);
  EXPECT_TRUE(Bytes(WorkFile("無題.Y$")) == systemLayout);
}

TEST_F(FileSaveTest, SaveAsMovesTheEstimateToTheNewFile) {
  OpenEst();
  const std::string oldPacked = Bytes(Data("EST.YZH"));
  ui.AnswerSaveDialog(Data("NEW.YZH"));
  EXPECT_TRUE(FileSaveAsRun(st, false));
  EXPECT_EQ(st.CurrentFilePath, Data("NEW.YZH"));
  EXPECT_EQ(st.WorkFileBase, a.Work() + "/NEW");
  EXPECT_TRUE(Exists(Data("NEW.YZH")));
  EXPECT_EQ(Bytes(Data("EST.YZH")), oldPacked);
  EXPECT_FALSE(Exists(Data("EST.$$$")));
  EXPECT_EQ(LockedBy(Data("NEW.$$$")), "MACHINE-A");
  EXPECT_FALSE(Exists(WorkFile("EST.Y1")));
  EXPECT_TRUE(Exists(WorkFile("NEW.Y1")));
  EXPECT_EQ(st.RecentFiles[1], "1 " + Data("NEW.YZH"));
  EXPECT_FALSE(st.PackPending);
  EXPECT_EQ(a.Text(1, 2), "二");
}

// The pack prompt of Save As for an estimate with unpacked work.
struct PackPrompt {
  const char* name;
  int answer;
  bool oldRepacked;
  bool goesOn;
};

class SaveAsPackPrompt : public FileSaveTest, public ::testing::WithParamInterface<PackPrompt> {};

TEST_P(SaveAsPackPrompt, PacksTheOldFileOnlyOnYes) {
  OpenEst();
  const std::string oldPacked = Bytes(Data("EST.YZH"));
  Change({"三"});
  ui.AnswerMsgBox(GetParam().answer, "見積データ [ EST ] の内容は変更されています。\n保存しますか？");
  if (GetParam().goesOn) ui.AnswerSaveDialog(std::nullopt);
  EXPECT_FALSE(FileSaveAsRun(st, false));
  EXPECT_EQ(Bytes(Data("EST.YZH")) != oldPacked, GetParam().oldRepacked);
  EXPECT_EQ(st.PackPending, !GetParam().oldRepacked);
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveAsPackPrompt,
                         ::testing::Values(PackPrompt{"Yes", vbYes, true, true},
                                           PackPrompt{"No", vbNo, false, true},
                                           PackPrompt{"Cancel", vbCancel, false, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(FileSaveTest, SaveAsOverAnExistingFileAsksFirst) {
  OpenEst();
  shared.Write("DATA/OLD.YZH", "whatever was there");
  ui.AnswerSaveDialog(Data("OLD.YZH")).AnswerMsgBox(vbYes, "このファイルはすでに存在します。");
  EXPECT_TRUE(FileSaveAsRun(st, false));
  EXPECT_NE(Bytes(Data("OLD.YZH")), "whatever was there");
}

TEST_F(FileSaveTest, SaveAsIntoTheWorkFolderIsRefused) {
  OpenEst();
  const Kept kept = Keep();
  ui.AnswerSaveDialog(a.Work() + "/../WORK/X.YZH")
      .AnswerMsgBox(vbOK, "作業用フォルダー WORK は使用できません!")
      .AnswerSaveDialog(std::nullopt);
  EXPECT_FALSE(FileSaveAsRun(st, false));
  ExpectKept(kept);
}

// A name the program cannot keep is refused before anything is written: a
// character without a Shift-JIS form (the recent files would hold "?"), and
// a name the work files' temporary copies would take past the file system's
// 255 bytes. A "?" typed as such, and a long name that fits, are taken.
TEST_F(FileSaveTest, SaveAsRefusesANameTheProgramCannotKeep) {
  OpenEst();
  const Kept kept = Keep();
  std::string eighty;  // 160 bytes in Shift-JIS, 240 in the file system's UTF-8
  for (int i = 0; i < 80; ++i) eighty += "見";
  ui.AnswerSaveDialog(Data("한글견적.YZH"))
      .AnswerMsgBox(vbOK, "ﾌｧｲﾙ名に使用できない文字が含まれています!")
      .AnswerSaveDialog(Data(eighty + ".YZH"))
      .AnswerMsgBox(vbOK, "ﾌｧｲﾙ名が長すぎます!")
      .AnswerSaveDialog(std::nullopt);
  EXPECT_FALSE(FileSaveAsRun(st, false));
  ui.ExpectAllAnswered();
  ExpectKept(kept);

  EXPECT_EQ(StoredNameRefusal(Data("見積?.YZH"), "見積?"), "");
  EXPECT_EQ(StoredNameRefusal(Data("工事～.YZH"), "工事～"), "");
  EXPECT_EQ(StoredNameRefusal(Data(std::string(215, 'n') + ".YZH"), std::string(215, 'n')), "");
}

// The estimate's folder is deleted while it is open. Every save over it
// (上書き保存, the save before 開く, the save at the end of the program) says
// that the folder is gone, not that another user took the estimate over,
// and 名前を変えて保存 keeps the changes.
TEST_F(FileSaveTest, ASaveIntoAFolderThatIsGoneSaysSoAndSaveAsKeepsTheChanges) {
  enum class Road { Save, Open, End };
  const struct {
    const char* name;
    Road road;
    const char* advice;  // after the folder is named as gone
  } cases[] = {
      {"上書き保存", Road::Save, "\r名前を変えて保存を行って下さい。"},
      {"開く", Road::Open, "\r名前を変えて保存を行って下さい。"},
      {"終了", Road::End, "\r名前を変えて保存しますか？"},
  };
  const stdfs::path gone = shared.path() / "GONE";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stdfs::create_directory(gone);
    a.StartNamed(gone, "EST", {"一"});
    Change({"変更"});
    if (c.road == Road::End) {  // recorded (F9) before the end, waiting to be packed
      ASSERT_TRUE(RecordSheet(st));
      st.SheetModified = false;
      st.PackPending = true;
    }
    stdfs::remove_all(gone);
    const std::string keep = std::string("KEEP") + std::to_string(int(c.road));
    const std::string kept = Data(keep + ".YZH");

    const std::string told = FolderGoneText(st, "EST") + c.advice;
    EXPECT_NE(told.find("見積データ [ EST ] のフォルダ [ " + gone.string() + " ] が見つかりません。"), std::string::npos);
    if (c.road == Road::Open) ui.AnswerMsgBox(vbYes, "の内容は変更されています");
    ui.AnswerMsgBox(c.road == Road::End ? vbYes : vbOK, told).AnswerSaveDialog(kept);
    if (c.road == Road::Save) FileSave(st);
    if (c.road == Road::Open) FileOpen(st);
    if (c.road == Road::End) {
      ShutdownSteps steps;
      bool ok = false;
      EXPECT_THROW(AppShutdown(st, ok, steps), ProgramEnded);
    }
    ui.ExpectAllAnswered();
    EXPECT_EQ(st.CurrentFilePath, kept);
    // Open under its new name, it holds its lock; the end released it.
    EXPECT_EQ(LockIsOurs(st, Data(keep + ".$$$")), c.road != Road::End);
    EXPECT_FALSE(stdfs::exists(gone));

    LanLockRelease(st);
    test::Program reader("MACHINE-B");
    reader.ui.AnswerOpenDialog(kept);
    FileOpen(reader.st);
    EXPECT_EQ(reader.Text(1, 1), "変更");
  }
}

TEST_F(FileSaveTest, SaveAsToAReadOnlyFolderLosesNothing) {
  OpenEst();
  std::filesystem::create_directory(shared.path() / "RO");
  a.readOnly.insert(shared.path() / "RO");
  const Kept kept = Keep();
  const std::string target = (shared.path() / "RO" / "NEW.YZH").string();
  ui.AnswerSaveDialog(target).AnswerMsgBox(vbOK, PackRefusedText("NEW"));
  EXPECT_FALSE(FileSaveAsRun(st, false));
  ExpectKept(kept);
  EXPECT_TRUE(std::filesystem::is_empty(shared.path() / "RO"));  // the lock taken for it is gone
  EXPECT_EQ(a.Text(1, 1), "一");
}

TEST_F(FileSaveTest, SaveAsWithoutRoomForTheCopyLosesNothing) {
  OpenEst();
  const Kept kept = Keep();
  a.freeBytes = 100;
  ui.AnswerSaveDialog(Data("NEW.YZH")).AnswerMsgBox(vbOK, "ｺﾋﾟｰ先のDisk容量が不足です");
  EXPECT_FALSE(FileSaveAsRun(st, false));
  ExpectKept(kept);
}

TEST_F(FileSaveTest, SaveAsFailingAtThePackLosesNothing) {
  OpenEst();
  const Kept kept = Keep();
  // The new file's place is taken by a folder: the pack cannot write it.
  std::filesystem::create_directory(Data("NEW.YZH"));
  std::filesystem::create_directory(Data("NEW.YZH/x"));
  ui.AnswerSaveDialog(Data("NEW.YZH"))
      .AnswerMsgBox(vbYes, "このファイルはすでに存在します。")
      .AnswerMsgBox(vbOK, PackFailedText("NEW"));
  EXPECT_FALSE(FileSaveAsRun(st, false));
  EXPECT_EQ(st.CurrentFilePath, kept.path);
  EXPECT_EQ(Snapshot(a.Work()), kept.work);
  EXPECT_FALSE(Exists(Data("NEW.$$$")));
  EXPECT_EQ(LockedBy(Data("EST.$$$")), "MACHINE-A");
  EXPECT_EQ(st.RecentFiles[1], "");
}

TEST_F(FileSaveTest, AFailedSaveAsLeavesTheSheetInMemoryTrueToTheOpenFiles) {
  OpenEst({"一", "二"});
  // Breakdowns whose records lie out of order, so that compaction renumbers
  // them (and the child links of level 1 with them).
  a.Breakdown(1, {"a1"});
  a.Breakdown(2, {"b1"});
  a.Breakdown(1, {"a1", "a2", "a3", "a4"});
  const std::string childLink = st.SheetRows[2].substr(11, 4);
  st.PackPending = true;

  std::filesystem::create_directories(Data("NEW.YZH/x"));  // the pack cannot write there
  ui.AnswerMsgBox(vbNo, "の内容は変更されています。")
      .AnswerSaveDialog(Data("NEW.YZH"))
      .AnswerMsgBox(vbYes, "このファイルはすでに存在します。")
      .AnswerMsgBox(vbOK, PackFailedText("NEW"));
  EXPECT_FALSE(FileSaveAsRun(st, false));
  EXPECT_EQ(st.SheetRows[2].substr(11, 4), childLink);

  // Recorded again over the open work files, row 2 still leads to its own sheet.
  st.SheetModified = true;
  EXPECT_EQ(FileSaveRun(st), SaveResult::Saved);
  EXPECT_EQ(a.BreakdownTexts(2), std::vector<std::string>{"b1"});
}

TEST_F(FileSaveTest, SaveAsUnderTheSameNameElsewhereCopiesNothing) {
  OpenEst();
  std::filesystem::create_directory(shared.path() / "OTHER");
  const std::string other = (shared.path() / "OTHER" / "EST.YZH").string();
  ui.AnswerSaveDialog(other);
  EXPECT_TRUE(FileSaveAsRun(st, false));
  EXPECT_TRUE(Exists(other));
  EXPECT_TRUE(Exists(WorkFile("EST.Y1")));
  EXPECT_TRUE(Exists(Data("EST.YZH")));
  EXPECT_FALSE(Exists(Data("EST.$$$")));
  EXPECT_EQ(LockedBy((shared.path() / "OTHER" / "EST.$$$").string()), "MACHINE-A");
}

TEST_F(FileSaveTest, SaveAsRefusesANameTheCompanionProgramUses) {
  OpenEst();
  const Kept kept = Keep();
  const char* savedConfig = std::getenv("KORVANE_CONFIG_DIR");
  const std::string restore = savedConfig ? savedConfig : "";
  ::setenv("KORVANE_CONFIG_DIR", (shared.path() / "config").c_str(), 1);
  st.CustomerVariant = true;
  st.CompanionExePath = shared.path().string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((shared.path() / "VETRIX.MDB").c_str(), &db), SQLITE_OK);
  const std::string sql =
      "CREATE TABLE VetrixTb (FLD012 TEXT); INSERT INTO VetrixTb VALUES ('" + Data("USED.YZH") + "');";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  ui.AnswerSaveDialog(Data("USED.YZH"))
      .AnswerMsgBox(vbOK, "そのﾌｧｲﾙ名はほかの積算で使用されています、別のﾌｧｲﾙ名で保存してください。");
  EXPECT_FALSE(FileSaveAsRun(st, false));
  EXPECT_EQ(ui.Prompts().back().title, "DI32DODA");
  ExpectKept(kept);
  if (savedConfig)
    ::setenv("KORVANE_CONFIG_DIR", restore.c_str(), 1);
  else
    ::unsetenv("KORVANE_CONFIG_DIR");
}

TEST_F(FileSaveTest, SaveAsCarriesEveryBreakdownOver) {
  OpenEst({"一", "二"});
  a.Breakdown(1, {"a1"});
  a.Breakdown(2, {"b1"});
  a.Breakdown(1, {"a1", "a2", "a3", "a4"});
  st.PackPending = true;
  ui.AnswerMsgBox(vbNo, "の内容は変更されています。").AnswerSaveDialog(Data("NEW.YZH"));
  ASSERT_TRUE(FileSaveAsRun(st, false));
  EXPECT_EQ(a.BreakdownTexts(1), (std::vector<std::string>{"a1", "a2", "a3", "a4"}));
  EXPECT_EQ(a.BreakdownTexts(2), std::vector<std::string>{"b1"});
}

// A work set damaged under the editor is not packed over the estimate's
// file: Save stops with one message naming the broken level file, and every
// file, the estimate's and the work files, stays as it was. Shared: the
// second row's breakdown link names the first row's breakdown.
enum class Damage { Removed, CutShort, Looped, CutMidRecord, Shared };

class SaveOverDamagedWorkSet : public FileSaveTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(SaveOverDamagedWorkSet, LeavesEveryFileAsItWas) {
  OpenEst({"一", "二"});
  a.Breakdown(1, {"a1", "a2", "a3"});
  st.PackPending = true;
  ASSERT_EQ(FileSaveRun(st), SaveResult::Saved);  // the estimate holds the breakdown

  const std::string level2 = LevelFilePath(st, st.WorkFileBase, 2).string();
  const auto size = std::filesystem::file_size(level2);
  switch (GetParam()) {
    case Damage::Removed:
      std::filesystem::remove(level2);
      break;
    case Damage::CutShort:  // whole records, the last one lost
      std::filesystem::resize_file(level2, size - static_cast<std::uintmax_t>(st.DataLen));
      break;
    case Damage::CutMidRecord:
      std::filesystem::resize_file(level2, size - 10);
      break;
    case Damage::Looped: {  // the breakdown's last row leads back to its first
      RecordFile f(level2, st.DataLen, RecordFileMode::ReadWrite);
      std::string rec;
      ASSERT_TRUE(f.GetRecordText(3, rec));
      SetLinkField(rec, kNextPos, 1, IsHexBase(st.H_Link));
      f.PutRecordText(3, rec);
      f.Close();
      break;
    }
    case Damage::Shared: {
      RecordFile f(LevelFilePath(st, st.WorkFileBase, 1), st.DataLen, RecordFileMode::ReadWrite);
      std::string first, second;
      ASSERT_TRUE(f.GetRecordText(1, first));
      ASSERT_TRUE(f.GetRecordText(2, second));
      second.replace(kChildPos - 1, 4, LinkField(first, kChildPos));
      f.PutRecordText(2, second);
      f.Close();
      break;
    }
  }
  const std::string packed = Bytes(Data("EST.YZH"));
  const auto work = Snapshot(a.Work());
  Change({"三"});
  ui.AnswerMsgBox(vbOK, GetParam() == Damage::Removed ? "作業ファイル [ EST.Y2 ] を読み書きできませんでした。\rファイルがありません。"
                                                     : "作業ファイル [ EST.Y2 ] が壊れています。");
  EXPECT_EQ(FileSaveRun(st), SaveResult::NotRecorded);
  EXPECT_EQ(ui.Prompts().size(), 1u);
  EXPECT_EQ(Bytes(Data("EST.YZH")), packed);
  EXPECT_EQ(Snapshot(a.Work()), work);
  EXPECT_TRUE(st.SheetModified);  // the edit is still there to be saved elsewhere
  EXPECT_FALSE(st.CommandBusy);
}

// The same holds for a set the save itself made: a sheet in memory whose
// breakdown link leads past the end of the level file below is recorded,
// the walk then finds the link, and the estimate's file is not written.
TEST_F(FileSaveTest, ASheetRecordedWithABrokenLinkIsNotPacked) {
  OpenEst({"一", "二"});
  a.Breakdown(1, {"a1", "a2", "a3"});
  st.PackPending = true;
  ASSERT_EQ(FileSaveRun(st), SaveResult::Saved);
  const std::string packed = Bytes(Data("EST.YZH"));

  SetLinkField(st.SheetRows[1], kChildPos, 40, IsHexBase(st.H_Link));
  st.SheetModified = true;
  // Told at the row holding the link.
  ui.AnswerMsgBox(vbOK, "作業ファイル [ EST.Y1 ] が壊れています。\rリンク先のレコードがファイルにありません (レコード 1)");
  EXPECT_EQ(FileSaveRun(st), SaveResult::Refused);
  EXPECT_EQ(ui.Prompts().size(), 1u);
  EXPECT_TRUE(Bytes(Data("EST.YZH")) == packed);
  EXPECT_TRUE(st.PackPending);  // what was recorded is still to be saved
  EXPECT_FALSE(st.CommandBusy);
}

INSTANTIATE_TEST_SUITE_P(Damages, SaveOverDamagedWorkSet,
                         ::testing::Values(Damage::Removed, Damage::CutShort, Damage::Looped,
                                           Damage::CutMidRecord, Damage::Shared));

}  // namespace
}  // namespace kv
