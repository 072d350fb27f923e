// File > Open over real packed files: the old estimate is saved, packed and
// closed only as far as the user and the new file allow; the new file is
// locked, unpacked, reconciled with the current settings and shown. A file
// that cannot be opened leaves everything as it was.
#include "storage/file_open.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cerrno>
#include <fstream>

#include "core/record_file.h"
#include "core/stored_number.h"
#include "file_command_fixture.h"
#include "file_commands_double.h"
#include "state/layout_file.h"
#include "storage/file_command_steps.h"
#include "storage/file_save.h"
#include "storage/lan_lock.h"
#include "storage/other_layout.h"
#include "platform/packing.h"
#include "platform/packing_files.h"
#include "storage/row_record.h"
#include "support/small_disk.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

class FileOpenTest : public test::FileCommandTest {
 protected:
  // An estimate file in the data folder, made and closed by another program.
  void MakeEstimate(const std::string& name, const std::vector<std::string>& texts) {
    test::Program maker("MAKER");
    maker.StartNamed(data, name, texts);
    LanLockRelease(maker.st);
  }
  // The user picks `file` in the open dialog.
  void Pick(const std::string& file) { ui.AnswerOpenDialog(file); }
  void OpenEst() { a.StartNamed(data, "EST", {"旧一", "旧二"}); }

  // What a refused open must leave as it was.
  struct Kept {
    std::string path, base;
    std::vector<std::string> texts;
    std::map<std::string, std::string> work, files;
  };
  Kept Keep() {
    return {st.CurrentFilePath,
            st.WorkFileBase,
            {a.Text(1, 1), a.Text(1, 2)},
            Snapshot(a.Work()),
            Snapshot(data)};
  }
  void ExpectKept(const Kept& k) {
    EXPECT_EQ(st.CurrentFilePath, k.path);
    EXPECT_EQ(st.WorkFileBase, k.base);
    EXPECT_EQ((std::vector<std::string>{a.Text(1, 1), a.Text(1, 2)}), k.texts);
    EXPECT_EQ(Snapshot(a.Work()), k.work);
    EXPECT_EQ(Snapshot(data), k.files);
    EXPECT_FALSE(st.CommandBusy);
  }
};

TEST_F(FileOpenTest, OpensAnEstimateAndShowsItsLevelOne) {
  MakeEstimate("SRC", {"一", "二", "三"});
  st.KVData = "/start";
  Pick(Data("SRC.YZH"));
  FileOpen(st);
  const test::Prompt& dialog = ui.Prompts().at(0);
  EXPECT_EQ(dialog.dialog.title, "The Korvaneのﾌｧｲﾙを開く");
  EXPECT_EQ(dialog.dialog.filter,
            "TheKorvaneWinFile (*.YZH)|*.YZH|TheKorvaneWin2(*.Y1 ) &Dosﾌｧｲﾙ(*.Y1 )|*.Y1");
  EXPECT_EQ(dialog.dialog.initDir, "/start");
  EXPECT_EQ(dialog.dialog.flags, 4100);
  EXPECT_EQ(dialog.dialog.defaultExt, ".Y1");

  EXPECT_EQ(st.CurrentFilePath, Data("SRC.YZH"));
  EXPECT_EQ(st.WorkFileBase, a.Work() + "/SRC");
  EXPECT_EQ(st.KVData, data.string());
  EXPECT_EQ(LockedBy(Data("SRC.$$$")), "MACHINE-A");
  EXPECT_EQ(a.Text(1, 3), "三");
  EXPECT_EQ(st.UsedRows, 3);
  EXPECT_EQ(st.RecentFiles[1], "1 " + Data("SRC.YZH"));
  EXPECT_TRUE(st.UsesCurrentSettings);
  EXPECT_FALSE(st.CommandBusy);
}

TEST_F(FileOpenTest, TheEquipmentEditionAlsoOffersClassificationFiles) {
  st.SystemKind = 1;
  EXPECT_EQ(OpenDialogFilter(st),
            "TheKorvaneWinFile (*.YZH)|*.YZH|TheKorvaneWin2(*.Y1 ) &Dosﾌｧｲﾙ(*.Y1 )|*.Y1"
            "|TheKorvane Dos仕訳ﾌｧｲﾙ(*.S1)|*.S1");
}

TEST_F(FileOpenTest, OpeningClosesTheOldEstimate) {
  MakeEstimate("SRC", {"一"});
  OpenEst();
  Pick(Data("SRC.YZH"));
  FileOpen(st);
  EXPECT_EQ(st.CurrentFilePath, Data("SRC.YZH"));
  EXPECT_FALSE(Exists(Data("EST.$$$")));
  EXPECT_FALSE(Exists(WorkFile("EST.Y1")));
  EXPECT_TRUE(Exists(Data("EST.YZH")));
}

TEST_F(FileOpenTest, SavePromptCancelStopsBeforeTheDialog) {
  OpenEst();
  a.SetTexts(1, {"新"});
  st.SheetModified = true;
  ui.AnswerMsgBox(vbCancel, "見積データ [ EST ] の内容は変更されています。\n保存しますか？");
  FileOpen(st);
  EXPECT_TRUE(st.SheetModified);
  EXPECT_EQ(a.Text(1, 1), "新");
  EXPECT_FALSE(st.CommandBusy);
}

TEST_F(FileOpenTest, SavePromptYesRecordsAndPacksBeforeTheDialog) {
  OpenEst();
  const std::string packed = Bytes(Data("EST.YZH"));
  a.SetTexts(1, {"新"});
  st.SheetModified = true;
  ui.AnswerMsgBox(vbYes).AnswerOpenDialog(std::nullopt);
  FileOpen(st);
  EXPECT_FALSE(st.SheetModified);
  EXPECT_FALSE(st.PackPending);
  EXPECT_NE(Bytes(Data("EST.YZH")), packed);  // packed although the dialog was cancelled
  EXPECT_EQ(st.CurrentFilePath, Data("EST.YZH"));
}

// No to saving, then no file picked: nothing is saved, and the edits still
// on screen stay to be saved (the next save records them) instead of being
// passed by as if saved.
TEST_F(FileOpenTest, SavePromptNoThenNoFileKeepsTheEditsToSave) {
  OpenEst();
  const std::string packed = Bytes(Data("EST.YZH"));
  a.SetTexts(1, {"新"});
  st.SheetModified = true;
  ui.AnswerMsgBox(vbNo).AnswerOpenDialog(std::nullopt);
  FileOpen(st);
  EXPECT_TRUE(st.SheetModified);
  EXPECT_EQ(a.Text(1, 1), "新");
  EXPECT_EQ(Bytes(Data("EST.YZH")), packed);
}

// No to saving, then another estimate opened: the edits go with the old one.
TEST_F(FileOpenTest, SavePromptNoDropsTheEditsWhenAnotherEstimateOpens) {
  MakeEstimate("SRC", {"一"});
  OpenEst();
  const std::string packed = Bytes(Data("EST.YZH"));
  a.SetTexts(1, {"新"});
  st.SheetModified = true;
  ui.AnswerMsgBox(vbNo);
  Pick(Data("SRC.YZH"));
  FileOpen(st);
  EXPECT_FALSE(st.SheetModified);
  EXPECT_EQ(st.CurrentFilePath, Data("SRC.YZH"));
  EXPECT_EQ(Bytes(Data("EST.YZH")), packed);
}

TEST_F(FileOpenTest, ARefusedPackOfTheOldEstimateStops) {
  OpenEst();
  test::FileCommandsDouble files;
  files.packResult = 1;
  st.fileCommands = &files;
  st.PackPending = true;
  ui.AnswerMsgBox(vbYes, PendingChangesQuestion(st)).AnswerMsgBox(vbOK, PackRefusedText("EST"));
  FileOpen(st);
  EXPECT_TRUE(st.PackPending);
  EXPECT_EQ(st.CurrentFilePath, Data("EST.YZH"));
}

TEST_F(FileOpenTest, AFailedPackOfTheOldEstimateOffersSaveAsInstead) {
  OpenEst();
  test::FileCommandsDouble files;
  files.packResult = 0;
  st.fileCommands = &files;
  st.PackPending = true;
  ui.AnswerMsgBox(vbYes, PendingChangesQuestion(st))
      .AnswerMsgBox(vbOK, ReadOnlyFileText(Data("EST.YZH")))
      .AnswerSaveDialog(std::nullopt);
  FileOpen(st);
  EXPECT_TRUE(st.PackPending);  // still to be packed: nothing is lost at the end
  EXPECT_EQ(st.CurrentFilePath, Data("EST.YZH"));
}

TEST_F(FileOpenTest, TheBaseTextAndTheWorkFoldersAreRefusedAtTheDialog) {
  stdfs::create_directories(shared.path() / "NETWORK");
  MakeEstimate("SRC", {"一"});
  stdfs::copy_file(Data("SRC.YZH"), shared.path() / "NETWORK" / "SRC.YZH");
  ui.AnswerOpenDialog(st.AppPath + "/基本text/X.YZH")
      .AnswerMsgBox(vbOK, "基本ＴＥＸＴは編集できません。")
      .AnswerOpenDialog(st.AppPath + "/WORK/X.YZH")
      .AnswerMsgBox(vbOK, "Korvane用 作業フォルダ WORK からデータを開くことはできません。")
      .AnswerOpenDialog(st.AppPath + "/DATA/../work2/X.YZH")
      .AnswerMsgBox(vbOK, "Korvane用 作業フォルダ WORK からデータを開くことはできません。")
      .AnswerOpenDialog((shared.path() / "無題フォルダ" / "SRC.YZH").string())
      .AnswerMsgBox(vbOK, "[無題] を含む場所のファイルは開けません。")
      .AnswerOpenDialog((shared.path() / "NETWORK" / "SRC.YZH").string());
  stdfs::create_directory(st.AppPath + "/WORK2");
  FileOpen(st);
  EXPECT_EQ(st.CurrentFilePath, (shared.path() / "NETWORK" / "SRC.YZH").string());
}

TEST_F(FileOpenTest, CancelAtARefusalEndsTheCommand) {
  OpenEst();
  const Kept kept = Keep();
  ui.AnswerOpenDialog(WorkFile("EST.Y1")).AnswerMsgBox(vbCancel, "作業フォルダ WORK");
  FileOpen(st);
  ExpectKept(kept);
}

TEST_F(FileOpenTest, OwnLockOpensWithoutAQuestion) {
  MakeEstimate("SRC", {"一"});
  shared.Write("DATA/SRC.$$$", "MACHINE-A\r\n");
  Pick(Data("SRC.YZH"));
  FileOpen(st);
  EXPECT_EQ(st.CurrentFilePath, Data("SRC.YZH"));
}

// An estimate in a folder where nothing can be written (a read-only mount,
// which holds for the superuser too) opens, and the open says that no lock
// could be written there and that saves must go under another name.
TEST_F(FileOpenTest, AnEstimateInAFolderWhereNoLockCanBeWrittenIsToldAtTheOpen) {
  MakeEstimate("SRC", {"一"});
  const stdfs::path ro = shared.path() / "RO";
  stdfs::create_directory(ro);
  const std::string packed = Bytes(Data("SRC.YZH"));
  const std::string path = (ro / "SRC.YZH").string();
  const int child = test::InReadOnlyFolder(
      ro, [&] { shared.Write("RO/SRC.YZH", packed); },
      [&] {
        Pick(path);
        ui.AnswerMsgBox(vbOK, NoLockText((ro / "SRC").string()));
        FileOpen(st);
        ui.ExpectAllAnswered();
        EXPECT_EQ(st.CurrentFilePath, path);
        EXPECT_EQ(a.Text(1, 1), "一");
        EXPECT_FALSE(Exists((ro / "SRC.$$$").string()));
        return HasFailure() ? 1 : 0;
      });
  if (child == test::kNoSmallDisk) GTEST_SKIP() << "no read-only folder can be mounted here";
  EXPECT_EQ(child, 0);
}

// An estimate on a disk with no room left for its lock opens, and the open
// says in Japanese that no lock could be made, why, and that other users are
// not told it is being edited. Once there is room, the next save makes the
// lock.
TEST_F(FileOpenTest, AnEstimateOnAFullDiskOpensSayingThatItHasNoLock) {
  MakeEstimate("SRC", {"一"});
  const std::string packed = Bytes(Data("SRC.YZH"));
  const stdfs::path full = shared.path() / "FULL";
  stdfs::create_directory(full);
  const std::string path = (full / "SRC.YZH").string();
  const std::string lock = (full / "SRC.$$$").string();
  const int child = test::InSmallDisk(full, 256, [&] {
    shared.Write("FULL/SRC.YZH", packed);
    {
      std::ofstream filler(full / "filler", std::ios::binary);
      const std::string block(4096, 'x');
      while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
      }
    }
    Pick(path);
    ui.AnswerMsgBox(vbOK, LockNotMadeText((full / "SRC").string(), ENOSPC));
    FileOpen(st);
    ui.ExpectAllAnswered();
    EXPECT_EQ(st.CurrentFilePath, path);
    EXPECT_EQ(a.Text(1, 1), "一");
    EXPECT_FALSE(Exists(lock));

    stdfs::remove(full / "filler");
    a.SetTexts(1, {"二"});
    st.SheetModified = true;
    EXPECT_EQ(FileSaveRun(st), SaveResult::Saved);
    EXPECT_TRUE(LockIsOurs(st, lock));
    return HasFailure() ? 1 : 0;
  });
  if (child == test::kNoSmallDisk) GTEST_SKIP() << "no small disk can be mounted here";
  EXPECT_EQ(child, 0);
  EXPECT_EQ(LockNotMadeText("/d/SRC", ENOSPC),
            "見積データ [ /d/SRC ] のロックファイルを作ることが出来ませんでした。(ディスクの空き容量が足りません)\r"
            "他のユーザには、この見積データを編集中であることが伝わりません。");
}

// A lock of another or of an unknown machine, and the two answers.
struct LockCase {
  const char* name;
  std::string content;
  int answer;
};

class OpenLockedFile : public FileOpenTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(OpenLockedFile, OpensOnlyWhenForcedAndKeepsTheOldEstimateOtherwise) {
  MakeEstimate("SRC", {"一"});
  OpenEst();
  shared.Write("DATA/SRC.$$$", GetParam().content);
  const Kept kept = Keep();
  Pick(Data("SRC.YZH"));
  ui.AnswerModal("LAN_Msg_frm", [&] {
    EXPECT_EQ(st.LanMsgFileName, Data("SRC"));
    st.LanMsgAnswer = GetParam().answer;
  });
  FileOpen(st);
  if (GetParam().answer == 1) {
    EXPECT_EQ(st.CurrentFilePath, Data("SRC.YZH"));
    EXPECT_EQ(LockedBy(Data("SRC.$$$")), "MACHINE-A");
    EXPECT_FALSE(Exists(Data("EST.$$$")));
  } else {
    ExpectKept(kept);
    EXPECT_EQ(Bytes(Data("SRC.$$$")), GetParam().content);
    EXPECT_EQ(LockedBy(Data("EST.$$$")), "MACHINE-A");  // the open estimate keeps its lock
  }
}

INSTANTIATE_TEST_SUITE_P(Locks, OpenLockedFile,
                         ::testing::Values(LockCase{"ForeignGiveUp", "MACHINE-B\r\n", 0},
                                           LockCase{"ForeignForce", "MACHINE-B\r\n", 1},
                                           LockCase{"EmptyGiveUp", "", 0}, LockCase{"EmptyForce", "", 1}),
                         [](const auto& info) { return info.param.name; });

// Files that are not estimates.
std::string ZipOf(const stdfs::path& scratch,
                  const std::vector<std::pair<std::string, std::string>>& entries) {
  const stdfs::path p = scratch / "made.zip";
  int err = 0;
  zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  for (const auto& [name, bytes] : entries) {
    zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8);
  }
  zip_close(z);
  std::string out = test::ReadAll(p);
  stdfs::remove(p);
  return out;
}

struct BadFile {
  const char* name;
  int kind;  // 0 text, 1 truncated, 2 empty, 3 escaping, 4 no level files
};

class OpenBadFile : public FileOpenTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(OpenBadFile, IsRefusedAndTheOpenEstimateStaysAsItWas) {
  MakeEstimate("GOOD", {"一"});
  std::string bytes;
  switch (GetParam().kind) {
    case 0:
      bytes = "これは見積ではありません\r\n";
      break;
    case 1:
      bytes = Bytes(Data("GOOD.YZH"));
      bytes.resize(bytes.size() / 2);
      break;
    case 2:
      break;
    case 3:
      bytes = ZipOf(shared.path(), {{"BAD.Y1", std::string(256, ' ')}, {"../../escape.Y1", "x"}});
      break;
    case 4:  // settings and layout, and no sheet
      bytes = ZipOf(shared.path(), {{"BAD.INI", Bytes(st.AppPath + "/DAVIROV.INI")},
                                    {"BAD.Y$", Bytes(a.Untitled() + ".Y$")}});
      break;
  }
  stdfs::remove(Data("GOOD.YZH"));
  stdfs::remove(Data("GOOD.OPD"));
  shared.Write("DATA/BAD.YZH", bytes);
  OpenEst();
  const Kept kept = Keep();
  Pick(Data("BAD.YZH"));
  ui.AnswerMsgBox(vbOK, "BAD");
  FileOpen(st);
  ExpectKept(kept);  // the data folder too: no lock is left for the bad file
  EXPECT_EQ(LockedBy(Data("EST.$$$")), "MACHINE-A");
  EXPECT_FALSE(Exists(shared.path().string() + "/escape.Y1"));
  EXPECT_FALSE(Exists(a.folder.path().string() + "/escape.Y1"));
}

INSTANTIATE_TEST_SUITE_P(Files, OpenBadFile,
                         ::testing::Values(BadFile{"TextRenamed", 0}, BadFile{"Truncated", 1},
                                           BadFile{"Empty", 2}, BadFile{"EscapingEntry", 3},
                                           BadFile{"NoLevelFiles", 4}),
                         [](const auto& info) { return info.param.name; });

TEST_F(FileOpenTest, ADifferentLayoutAnsweredYesBecomesCurrent) {
  MakeEstimate("SRC", {"一"});
  const int width = st.ColWidth[1][1];
  st.ColWidth[1][1] = width - 2;  // the current layout now differs from the file's
  ASSERT_TRUE(WriteLayoutFile(st, a.Untitled()));
  // Rows copied under the layout left behind (found by the random
  // estimator: pasted into the new layout, their bytes fell into other
  // columns and an amount showed 「5.」 that no formula gave).
  st.RowClipTop = st.RowClipBottom = 1;
  st.RowClip[1] = std::string(static_cast<size_t>(st.DataLen), 'x');
  Pick(Data("SRC.YZH"));
  ui.AnswerMsgBox(vbYes, LayoutDiffersQuestion("SRC"));
  FileOpen(st);
  EXPECT_FALSE(st.UsesCurrentSettings);
  EXPECT_EQ(st.ColWidth[1][1], width);
  EXPECT_EQ(ui.Prompts().back().style, vbYesNo + vbQuestion);
  // They are not pasted into a sheet of another layout.
  EXPECT_EQ(st.RowClipTop, 0);
}

TEST_F(FileOpenTest, ADifferentLayoutAnsweredNoTakesTheCurrentSettings) {
  MakeEstimate("SRC", {"一"});
  const int width = st.ColWidth[1][1];
  st.ColWidth[1][1] = width - 2;
  ASSERT_TRUE(WriteLayoutFile(st, a.Untitled()));
  ASSERT_TRUE(LoadEditLayout(st, a.Untitled()));  // the layout the program works in
  st.RowClipTop = st.RowClipBottom = 1;
  Pick(Data("SRC.YZH"));
  ui.AnswerMsgBox(vbNo, LayoutDiffersQuestion("SRC"));
  FileOpen(st);
  EXPECT_TRUE(st.UsesCurrentSettings);
  EXPECT_EQ(st.RowClipTop, 1);  // the layout stays: so do the copied rows
  EXPECT_EQ(st.ColWidth[1][1], width - 2);
  EXPECT_EQ(Bytes(WorkFile("SRC.Y$")), Bytes(WorkFile("無題.Y$")));
  EXPECT_EQ(Bytes(WorkFile("SRC.INI")), Bytes(st.AppPath + "/DAVIROV.INI"));
}

TEST_F(FileOpenTest, AnEstimateWithoutLayoutKeepsTheSystemSettingsWithoutAQuestion) {
  {
    test::Program maker("MAKER");
    maker.StartNamed(data, "SRC", {"一"});
    stdfs::remove(maker.Work() + "/SRC.Y$");
    ASSERT_EQ(PackEstimateFile(maker.st, Data("SRC.YZH"), false), kEstimatePacked);
    LanLockRelease(maker.st);
  }
  const int width = st.ColWidth[1][1];
  Pick(Data("SRC.YZH"));
  FileOpen(st);
  EXPECT_TRUE(st.UsesCurrentSettings);
  EXPECT_EQ(st.ColWidth[1][1], width);
  EXPECT_TRUE(Exists(WorkFile("SRC.Y$")));  // made from the template
}

TEST_F(FileOpenTest, APreviousFormatFileWithANewerTwinAsksFirst) {
  MakeEstimate("SRC", {"一"});
  shared.Write("DATA/SRC.Y1", std::string(256, ' '));
  OpenEst();
  const Kept kept = Keep();
  Pick(Data("SRC.Y1"));
  ui.AnswerMsgBox(vbOK, "TheKorvaneWindows版Ver3形式に変換して読み込みます。")
      .AnswerMsgBox(vbNo,
                    "SRC.YZH\rこのファイルはすでにTheKorvaneWindows版Ver3形式が存在します。\r\r上書きしますか？");
  FileOpen(st);
  ExpectKept(kept);
  EXPECT_EQ(ui.Prompts().at(1).title, "TheKorvaneデータ変換の確認");
}

// An estimate file unpacked by hand beside itself: its ".Y1" holds level
// records of the current form, with the settings file and the layout they are
// read by (hexadecimal record numbers, full-width text columns). Read as DOS
// records, its links past 9 are unreadable and its columns shift.
class OpenUnpackedEstimate : public FileOpenTest {
 protected:
  const std::string name = "サンプル見積";
  std::map<std::string, std::string> source;  // the unpacked files
  void SetUp() override {
    FileOpenTest::SetUp();
    stdfs::copy_file(std::string(test::kProgramDir) + "/DATA/" + name + ".YZH", data / (name + ".YZH"));
    ASSERT_EQ(MMelt(data, data, name, st.AppPath, PackFileSetFrom(st)), kPackOk);
    source = Snapshot(data);
    ASSERT_TRUE(source.count(name + ".Y3") && source.count(name + ".INI") && source.count(name + ".Y$"));
  }
  // The files packed in `packed`, unpacked into a folder of their own.
  std::map<std::string, std::string> PackedFiles(const std::string& packed) {
    const stdfs::path out = shared.path() / "unpacked";
    stdfs::create_directories(out);
    EXPECT_EQ(MMelt(data, out, packed, st.AppPath, PackFileSetFrom(st)), kPackOk);
    return Snapshot(out);
  }
};

TEST_F(OpenUnpackedEstimate, ShowsAndSavesItsLevelsAsStored) {
  const std::map<std::string, std::string> packed = PackedFiles(name);
  Pick(Data(name + ".Y1"));
  ui.AnswerMsgBox(vbOK).AnswerMsgBox(vbYes, "上書きしますか？");
  FileOpen(st);

  ui.ExpectAllAnswered();
  ASSERT_EQ(ui.MessageTexts().size(), 2u) << ui.MessageTexts().back();
  EXPECT_NE(ui.MessageTexts()[0].find("Ver3形式の見積データです"), std::string::npos);
  ASSERT_EQ(st.CurrentFilePath, Data(name + ".YZH"));
  EXPECT_FALSE(st.PackPending);
  // Level 1 as its file holds it, every row whole.
  const std::string& level1 = source.at(name + ".Y1");
  const size_t len = size_t(st.DataLen);
  ASSERT_EQ(st.UsedRows, int(level1.size() / len) - 1);
  for (int r = 1; r <= st.UsedRows; ++r)
    EXPECT_EQ(st.SheetRows[size_t(r)], level1.substr(size_t(r - 1) * len, len)) << "row " << r;
  // The estimate file saved holds the levels and the settings as they were.
  const std::map<std::string, std::string> saved = PackedFiles(name);
  for (const char* ext : {".Y1", ".Y2", ".Y3", ".INI"})
    EXPECT_EQ(saved.at(name + ext), packed.at(name + ext)) << ext;
  for (const char* ext : {".Y1", ".Y2", ".Y3", ".Y$", ".INI"})
    EXPECT_EQ(Bytes(Data(name + ext)), source.at(name + ext)) << ext;
}

// A set of the current form that cannot be read is refused with the one
// message of its damage, before anything is written.
TEST_F(OpenUnpackedEstimate, DamageIsRefusedBeforeAnythingIsWritten) {
  std::string level1 = source.at(name + ".Y1");
  level1.replace(size_t(st.DataLen) + kOwnPos - 1, 4, "   7");  // record 2 names record 7
  shared.Write("DATA/" + name + ".Y1", level1);
  OpenEst();
  const Kept kept = Keep();
  Pick(Data(name + ".Y1"));
  ui.AnswerMsgBox(vbOK).AnswerMsgBox(vbYes, "上書きしますか？").AnswerMsgBox(vbOK, name + ".Y1");
  FileOpen(st);
  ui.ExpectAllAnswered();
  EXPECT_EQ(ui.MessageTexts().size(), 3u);
  ExpectKept(kept);
}

// A DOS conversion that reports what it could not convert is never saved
// over an estimate file that is there.
TEST_F(FileOpenTest, AConversionWithUnreadableRecordsLeavesTheEstimateThereAsItWas) {
  MakeEstimate("OLD", {"正一", "正二"});
  std::string dos(2 * 256, ' ');
  dos.replace(3, 12, "   1  xx -99");  // the next link of record 1 is no number
  dos.replace(256 + 3, 12, "   2 -99 -99");
  shared.Write("DATA/OLD.Y1", dos);
  const auto before = Snapshot(data);
  Pick(Data("OLD.Y1"));
  ui.AnswerMsgBox(vbOK, "変換して読み込みます。")
      .AnswerMsgBox(vbYes, "上書きしますか？")
      .AnswerMsgBox(vbOK, "次のレコード番号が読めません")
      .AnswerMsgBox(vbOK, "には保存しませんでした");
  FileOpen(st);
  ui.ExpectAllAnswered();
  EXPECT_EQ(Snapshot(data), before);
  EXPECT_EQ(st.CurrentFilePath, a.Untitled());
}

// A previous-format estimate: level files of the current record form
// without closing records.
class OpenOldFormat : public FileOpenTest {
 protected:
  void WriteOld(const std::string& file, const std::vector<std::string>& texts) {
    a.WriteOldLevelFile(Data(file), texts);
  }
  std::vector<std::string> converted;
  void SetUp() override {
    FileOpenTest::SetUp();
    a.files.ConvertClassificationFile = [this](ProgramState&, const std::string& base,
                                               const std::string& ext) {
      converted.push_back(base + " " + ext);
      // The sources are of the current record form already; a classification
      // file's become the "(仕訳)" set.
      if (ext == ".S1") stdfs::copy_file(base + ".S1", base + "(仕訳).Y1");
      return ConversionResult{.opened = true};
    };
  }
  void AcceptConversion() { ui.AnswerMsgBox(vbOK, "変換して読み込みます。"); }
};

TEST_F(OpenOldFormat, IsConvertedAndSavedAsAPackedFile) {
  WriteOld("OLD.Y1", {"古一", "古二"});
  Pick(Data("OLD.Y1"));
  AcceptConversion();
  FileOpen(st);
  EXPECT_EQ(converted, std::vector<std::string>{a.Work() + "/OLD .Y1"});
  EXPECT_EQ(st.CurrentFilePath, Data("OLD.YZH"));
  EXPECT_TRUE(Exists(Data("OLD.YZH")));
  EXPECT_EQ(LockedBy(Data("OLD.$$$")), "MACHINE-A");
  EXPECT_FALSE(st.PackPending);
  EXPECT_EQ(a.Text(1, 2), "古二");
  EXPECT_EQ(st.RecentFiles[1], "1 " + Data("OLD.YZH"));
}

// A previous-format set that brings a layout and settings of its own: its
// records are converted into the current form, so its settings and layout
// become the current ones, without a question that would read them through
// its own.
TEST_F(OpenOldFormat, ItsSettingsAndLayoutBecomeTheCurrentOnes) {
  WriteOld("OLD.Y1", {"古一", "古二"});
  shared.Write("DATA/OLD.Y$", test::LayoutChanged(Bytes(a.Untitled() + ".Y$"), {{"名称", 50}}));
  shared.Write("DATA/OLD.INI", Bytes(st.AppPath + "/DAVIROV.INI"));
  ASSERT_TRUE(IniPutString("Boot", "DataLen", "512", Data("OLD.INI")));
  ASSERT_TRUE(IniPutString("OLE", "OleFileNo", "7", Data("OLD.INI")));
  Pick(Data("OLD.Y1"));
  AcceptConversion();
  FileOpen(st);
  ASSERT_EQ(st.CurrentFilePath, Data("OLD.YZH"));
  EXPECT_EQ(ui.Prompts().size(), 2u);  // the dialog and the conversion
  EXPECT_EQ(Bytes(WorkFile("OLD.Y$")), Bytes(WorkFile("無題.Y$")));
  EXPECT_EQ(st.DataLen, 256);
  EXPECT_EQ(IniGetInt("OLE", "OleFileNo", WorkFile("OLD.INI")), 7);
  EXPECT_EQ(a.Text(1, 2), "古二");
}

TEST_F(OpenOldFormat, ARefusedPackOfTheConvertedFileStaysPending) {
  WriteOld("OLD.Y1", {"古一"});
  a.readOnly.insert(data);
  Pick(Data("OLD.Y1"));
  AcceptConversion();
  ui.AnswerMsgBox(vbOK, PackRefusedText("OLD"));
  FileOpen(st);
  EXPECT_TRUE(st.PackPending);
  EXPECT_FALSE(Exists(Data("OLD.YZH")));
}

TEST_F(OpenOldFormat, AClassificationFileOpensUnderItsOwnName) {
  WriteOld("CLS.S1", {"分類"});
  const std::string dos = Bytes(Data("CLS.S1"));
  Pick(Data("CLS.S1"));
  AcceptConversion();
  FileOpen(st);
  EXPECT_EQ(st.CurrentFilePath, Data("CLS(仕訳).YZH"));
  EXPECT_EQ(st.WorkFileBase, a.Work() + "/CLS(仕訳)");
  EXPECT_EQ(LockedBy(Data("CLS(仕訳).$$$")), "MACHINE-A");
  EXPECT_FALSE(Exists(Data("CLS(仕訳).S1")));  // the copies are gone
  EXPECT_EQ(Bytes(Data("CLS.S1")), dos);       // the DOS file is untouched
  EXPECT_EQ(a.Text(1, 1), "分類");
}

// In the equipment edition a converted classification file is marked as
// one in its settings file, which is otherwise whole (the settings it was
// converted with); a save keeps it so, and it opens again without a message.
TEST_F(OpenOldFormat, AClassificationFileOfTheEquipmentEditionCarriesItsWholeSettings) {
  st.SystemKind = 1;
  WriteOld("CLS.S1", {"分類"});
  Pick(Data("CLS.S1"));
  AcceptConversion();
  FileOpen(st);
  ASSERT_EQ(st.CurrentFilePath, Data("CLS(仕訳).YZH"));
  a.SetTexts(1, {"分類二"});
  st.SheetModified = true;
  FileSave(st);
  Pick(Data("CLS(仕訳).YZH"));
  FileOpen(st);
  ui.ExpectAllAnswered();
  EXPECT_EQ(ui.Prompts().size(), 3u);  // two dialogs and the conversion
  EXPECT_EQ(a.Text(1, 1), "分類二");
  const std::string ini = WorkFile("CLS(仕訳).INI");
  const std::string system = st.AppPath + "/DAVIROV.INI";
  std::string type;
  IniGetString("VEZ_File", "FileType", type, ini);
  EXPECT_EQ(type, "SetubiSiwakeFile");
  for (const char* key : {"KVtext", "DataLen", "Imax", "H_Link", "STax", "STaxMethod"}) {
    std::string own, given;
    IniGetString("Boot", key, own, ini);
    IniGetString("Boot", key, given, system);
    EXPECT_EQ(own, given) << key;
    EXPECT_FALSE(own.empty()) << key;
  }
}

// The estimate a conversion writes is the one its question names: one there
// under a name that differs in letter case alone is written (the converted
// files take its spelling), and no second estimate appears beside it.
TEST_F(OpenOldFormat, AnEstimateOfTheNameInAnotherCaseIsTheOneAskedAboutAndWritten) {
  const struct {
    const char* source;  // the file picked
    const char* twin;    // the estimate beside it
    const char* stem;    // the converted estimate's name
  } cases[] = {{"CASEEST.Y1", "caseest", "caseest"}, {"CLS.S1", "cls(仕訳)", "cls(仕訳)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    stdfs::remove_all(data);
    stdfs::create_directories(data);
    MakeEstimate(c.twin, {"前"});
    WriteOld(c.source, {"古一"});
    const std::string twin = Bytes(Data(std::string(c.twin) + ".YZH"));
    Pick(Data(c.source));
    AcceptConversion();
    ui.AnswerMsgBox(vbYes, std::string(c.twin) + ".YZH\rこのファイルはすでにTheKorvaneWindows版Ver3形式が存在します。");
    FileOpen(st);
    ui.ExpectAllAnswered();
    const std::string stem = c.stem;
    EXPECT_EQ(st.CurrentFilePath, Data(stem + ".YZH"));
    EXPECT_EQ(st.WorkFileBase, a.Work() + "/" + stem);
    EXPECT_NE(Bytes(Data(stem + ".YZH")), twin);
    EXPECT_EQ(LockedBy(Data(stem + ".$$$")), "MACHINE-A");
    std::set<std::string> files;
    for (const auto& e : stdfs::directory_iterator(data)) files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{c.source, stem + ".YZH", stem + ".OPD", stem + ".$$$"}));
    EXPECT_EQ(a.Text(1, 1), "古一");
    LanLockRelease(st);
  }
}

TEST_F(OpenOldFormat, AFailedConversionOpensTheUntitledEstimateAndLeavesNothingBehind) {
  WriteOld("OLD.Y1", {"古一"});
  a.files.ConvertClassificationFile = nullptr;
  const auto work = Snapshot(a.Work());
  Pick(Data("OLD.Y1"));
  AcceptConversion();
  ui.AnswerMsgBox(vbOK, "変換できませんでした");
  FileOpen(st);
  EXPECT_EQ(st.CurrentFilePath, a.Untitled());
  EXPECT_FALSE(Exists(Data("OLD.$$$")));
  for (const auto& [file, bytes] : Snapshot(a.Work()))
    EXPECT_TRUE(work.count(file) || file.rfind("無題", 0) == 0) << file;
}

// Converted records are saved only with the current settings and layout
// files beside them. When those cannot be put in place, the conversion
// fails: no estimate is written with the set's own settings file, nor with
// the equipment edition's classification mark alone in place of settings.
TEST_F(OpenOldFormat, AConversionWhoseSettingsCannotBeMadeCurrentWritesNoEstimate) {
  st.SystemKind = 1;
  // The untitled layout file, which the converted estimate takes, goes
  // while the records are converted.
  const auto convert = a.files.ConvertClassificationFile;
  a.files.ConvertClassificationFile = [&](ProgramState& s, const std::string& base, const std::string& ext) {
    stdfs::remove(a.Untitled() + ".Y$");
    return convert(s, base, ext);
  };
  const struct {
    const char* source;
    const char* packed;
  } cases[] = {{"OLD.Y1", "OLD.YZH"}, {"CLS.S1", "CLS(仕訳).YZH"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    WriteOld(c.source, {"古一"});
    shared.Write("DATA/OLD.INI", "[Boot]\r\nDataLen=512\r\n");
    const auto before = Snapshot(data);
    Pick(Data(c.source));
    AcceptConversion();
    ui.AnswerMsgBox(vbOK, "を読み込めません").AnswerMsgBox(vbOK, "変換できませんでした");
    FileOpen(st);
    ui.ExpectAllAnswered();
    EXPECT_FALSE(Exists(Data(c.packed)));
    EXPECT_EQ(Snapshot(data), before);
    EXPECT_EQ(st.CurrentFilePath, a.Untitled());
    ASSERT_TRUE(WriteLayoutFile(st, a.Untitled()));
  }
}

// Two machines opening one estimate from the shared folder.
TEST_F(FileOpenTest, TheSecondMachineIsRefusedOrForcesAndTheFirstKeepsWorking) {
  MakeEstimate("SRC", {"一"});
  a.ui.AnswerOpenDialog(Data("SRC.YZH"));
  FileOpen(a.st);
  ASSERT_EQ(a.st.CurrentFilePath, Data("SRC.YZH"));

  test::Program b("MACHINE-B");
  b.ui.AnswerOpenDialog(Data("SRC.YZH")).AnswerModal("LAN_Msg_frm", [&] { b.st.LanMsgAnswer = 0; });
  FileOpen(b.st);
  EXPECT_EQ(b.st.CurrentFilePath, b.Untitled());
  EXPECT_EQ(LockedBy(Data("SRC.$$$")), "MACHINE-A");
  a.SetTexts(1, {"一", "追加"});
  a.st.SheetModified = true;
  EXPECT_EQ(FileSaveRun(a.st), SaveResult::Saved);  // no question: its lock is its own

  b.ui.AnswerOpenDialog(Data("SRC.YZH")).AnswerModal("LAN_Msg_frm", [&] { b.st.LanMsgAnswer = 1; });
  FileOpen(b.st);
  EXPECT_EQ(b.st.CurrentFilePath, Data("SRC.YZH"));
  EXPECT_EQ(b.Text(1, 2), "追加");
  EXPECT_EQ(LockedBy(Data("SRC.$$$")), "MACHINE-B");
  // The first machine is told when it saves next, and keeps its estimate open.
  a.SetTexts(1, {"一", "追加", "さらに"});
  a.st.SheetModified = true;
  a.ui.AnswerMsgBox(vbOK, TakenOverText("SRC")).AnswerSaveDialog(std::nullopt);
  EXPECT_EQ(FileSaveRun(a.st), SaveResult::LockRefused);
  EXPECT_EQ(a.st.CurrentFilePath, Data("SRC.YZH"));
  EXPECT_TRUE(a.st.PackPending);
  EXPECT_EQ(LockedBy(Data("SRC.$$$")), "MACHINE-B");
}

}  // namespace
}  // namespace kv
