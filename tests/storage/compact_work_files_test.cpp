// Compaction of the work files before packing: level files and, outside the
// equipment edition, the object files with their count in the settings file.
#include "storage/compact_work_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/ini_file.h"
#include "platform/packing.h"
#include "storage/level_fixture.h"
#include "support/recording_services.h"

namespace kv::test {
namespace {

namespace stdfs = std::filesystem;

// Reports the given drive kind for every path and always the same free-space figures, so each test
// chooses only the kind of drive the work folder seems to lie on.
DiskProbe Disk(fs::DriveKind kind) {
  return {[kind](const stdfs::path&) { return kind; },
          [](const stdfs::path&) { return std::optional<fs::DiskSpace>(fs::DiskSpace{1u << 20, 4096}); }};
}

// Builds two level files, three object files and the settings file in the work folder. It then
// loads A's breakdown as the open sheet, so the tests can see whether the sheet's in-memory
// records follow the renumbering.
class CompactWork : public LevelFixture {
 protected:
  // Keeps each call made on the sheet engine as text, compared in the first test.
  RecordingSheet sheet;
  stdfs::path work = app.path() / "WORK";
  // Path of the settings file; it stays empty until SetUp derives it from the work file base.
  std::string ini;

  void SetUp() override {
    LevelFixture::SetUp();
    ini = st.WorkFileBase + ".INI";
    st.sheetEngine = &sheet;
    // The extension table is indexed from 1, so slots 1 to 6 are filled and slot 0 is left as it
    // is.
    st.CompFileCount = 6;
    const char* comps[] = {".Y1", ".Y2", ".Y3", ".Y$", ".INI", ".YT"};
    for (int i = 1; i <= 6; ++i) st.CompFileExt[i] = comps[i - 1];
    st.OleDataExt = "OPD";
    // Level 1: rows A and B, the top sheet's objects in file 5. Level 2 (12
    // records): A's breakdown 7 -> 3 -> 10 with objects in file 9, B's
    // breakdown 2 -> 11 -> 5 -> 8 without objects.
    WriteLevel(1, {{' ', 0, 2, 7, "A"}, {' ', 0, 3, 2, "B"}, {'G', 0, kNoRecord, kNoRecord, std::string()}});
    // Record 3 is level 1's closing 'G' record, so the top sheet's object number lives in it.
    PatchObject(1, 3, "   5");
    std::vector<Rec> level2 = Filler(12);
    // Indexes are 0-based: index 6 is record 7, the first row of A's breakdown.
    level2[6] = {' ', 0, 3, kNoRecord, "a1", '@'};
    level2[2] = {' ', 0, 10, kNoRecord, "a2"};
    level2[9] = {'G', 0, kNoRecord, kNoRecord, "aG"};
    level2[1] = {' ', 0, 11, kNoRecord, "b1", '@'};
    level2[10] = {' ', 0, 5, kNoRecord, "b2"};
    level2[4] = {' ', 0, 8, kNoRecord, "b3"};
    level2[7] = {'G', 0, kNoRecord, kNoRecord, "bG"};
    WriteLevel(2, level2);
    // Record 10 closes A's breakdown; B's closing record 8 gets no patch, so only two object files
    // are named by any sheet.
    PatchObject(2, 10, "   9");
    app.Write("WORK/EST$5.MOD", "top objects");
    app.Write("WORK/EST$9.MOD", "breakdown objects");
    // No closing record names file 4, so the compaction is expected to delete it.
    app.Write("WORK/EST$4.MOD", "no sheet names this");
    // The stored count 3 matches the three object files; the equipment-edition and failure tests
    // check that it stays 3.
    app.Write("WORK/EST.INI", "[OLE]\r\nOleFileCnt=3\r\nOleFileNo=9\r\n");
    // The open sheet: A's breakdown at level 2.
    st.CurrentLevel = 2;
    // Index 2 is record 3, level 1's closing record holding object number 5.
    st.PathTotalRecords[1] = ReadLevel(1)[2];
    SetParent(2, 1);
    const std::vector<std::string> recs = ReadLevel(2);
    // Rows 1 to 3 are records 7, 3 and 10, A's chain in link order; row 3 is its closing record,
    // so UsedRows counts only the first two.
    st.SheetRows[1] = recs[6];
    st.SheetRows[2] = recs[2];
    st.SheetRows[3] = recs[9];
    st.UsedRows = 2;
    st.SheetTotalRecord = st.PathTotalRecords[2] = recs[9];
    // Matches the object number patched into record 10.
    st.SheetObjNo = "9";
  }

  void PatchObject(int level, int record, const std::string& field) {
    std::vector<std::string> recs = ReadLevel(level);
    std::string rec = recs.at(static_cast<size_t>(record - 1));
    // Bytes 15 to 18 of a record hold the 4-character object number; Obj reads the same span.
    rec.replace(15, 4, field);
    RecordFile f(LevelPath(level), st.DataLen);
    f.PutRecordText(record, rec);
    f.Close();
  }
  static std::string Obj(const std::string& rec) { return rec.substr(15, 4); }
  // Snapshot of the work folder as name to contents, compared before and after a call to show it
  // left every file as it was.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : stdfs::directory_iterator(work)) out[e.path().filename().string()] = ReadAll(e.path());
    return out;
  }
};

TEST_F(CompactWork, LevelAndObjectFilesCompactedAndTheCountStored) {
  CompactWorkFiles(st, st.WorkFileBase, Disk(fs::DriveKind::Fixed), &OLEFilePack);
  // Of the twelve records only A's three and B's four remain.
  EXPECT_EQ(ReadLevel(2).size(), 7u);
  // Object files numbered in the order their sheets are met.
  EXPECT_EQ(ReadAll(work / "EST$1.MOD"), "top objects");
  // The top sheet's file 5 is met first and becomes 1; A's breakdown file 9 becomes 2.
  EXPECT_EQ(ReadAll(work / "EST$2.MOD"), "breakdown objects");
  EXPECT_FALSE(stdfs::exists(work / "EST$4.MOD"));
  EXPECT_FALSE(stdfs::exists(work / "EST$9.MOD"));
  EXPECT_EQ(IniGetInt("OLE", "OleFileCnt", ini), 2);
  // Closing records are rewritten with the new numbers: level 1's record 3 now names file 1.
  EXPECT_EQ(Obj(ReadLevel(1)[2]), "   1");
  EXPECT_EQ(Obj(ReadLevel(2)[2]), "   2");  // A's closing record, now record 3
  // The open sheet follows the files.
  EXPECT_EQ(st.SheetObjNo, "2");
  EXPECT_EQ(Obj(st.SheetTotalRecord), "   2");
  EXPECT_EQ(Obj(st.SheetRows[3]), "   2");
  EXPECT_EQ(Obj(st.PathTotalRecords[2]), "   2");
  EXPECT_EQ(Obj(st.PathTotalRecords[1]), "   1");
  // The tree, which names sheets by record numbers, is made again.
  EXPECT_EQ(sheet.calls, (std::vector<std::string>{"StatusPanelSet(1,ファイルパック中!)", "EditTreeBuild()",
                                                   "StatusPanelClear(1)"}));
  // The busy state set for the work is cleared again once it succeeds.
  EXPECT_FALSE(ui.Busy());
}

TEST_F(CompactWork, EquipmentEditionCompactsOnlyTheLevelFiles) {
  // Kind 1 is the equipment edition: level files still shrink, but object files, their count and
  // the open sheet's number stay.
  st.SystemKind = 1;
  CompactWorkFiles(st, st.WorkFileBase, Disk(fs::DriveKind::Fixed), &OLEFilePack);
  EXPECT_EQ(ReadLevel(2).size(), 7u);
  EXPECT_EQ(ReadAll(work / "EST$4.MOD"), "no sheet names this");
  EXPECT_EQ(ReadAll(work / "EST$9.MOD"), "breakdown objects");
  EXPECT_EQ(IniGetInt("OLE", "OleFileCnt", ini), 3);
  EXPECT_EQ(st.SheetObjNo, "9");
}

// The packer callback returns kPackDamaged, so the object numbering and the stored count must be
// left as they were.
TEST_F(CompactWork, FailedObjectCompactionLeavesTheCountAlone) {
  int calls = 0;
  CompactWorkFiles(st, st.WorkFileBase, Disk(fs::DriveKind::Fixed),
                   [&](const stdfs::path&, const stdfs::path& program, int dataLen, const std::string& hLink,
                       const PackFileSet&) {
                     ++calls;
                     // The program folder is passed as the application path with a trailing slash.
                     EXPECT_EQ(program, stdfs::path(st.AppPath + "/"));
                     EXPECT_EQ(dataLen, 256);
                     EXPECT_EQ(hLink, "10");
                     return kPackDamaged;
                   });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(IniGetInt("OLE", "OleFileCnt", ini), 3);
  EXPECT_EQ(st.SheetObjNo, "9");
}

// Without the settings file the object files are still compacted, but no file is created just to
// hold the count.
TEST_F(CompactWork, CountIsNotWrittenIntoAMissingSettingsFile) {
  stdfs::remove(ini);
  CompactWorkFiles(st, st.WorkFileBase, Disk(fs::DriveKind::Fixed), &OLEFilePack);
  EXPECT_FALSE(stdfs::exists(ini));
  EXPECT_TRUE(stdfs::exists(work / "EST$2.MOD"));
}

TEST_F(CompactWork, MissingFolderOrReadOnlyFileSystemIsNotTouched) {
  const auto before = Files();
  // A drive with no root and a CD-ROM drive are both skipped before any work: no file, sheet call
  // or busy state changes.
  for (fs::DriveKind kind : {fs::DriveKind::NoRoot, fs::DriveKind::CdRom}) {
    CompactWorkFiles(st, st.WorkFileBase, Disk(kind), &OLEFilePack);
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(sheet.calls.empty());
    EXPECT_EQ(ui.BusyOnCount(), 0);
  }
}

TEST_F(CompactWork, DamagedLevelFileStopsBeforeTheObjectFiles) {
  // Appending a partial record leaves level 2's length short of a whole number of records.
  app.Write("WORK/EST.Y2", ReadAll(LevelPath(2)) + "partial record");
  const auto before = Files();
  // The refusal is shown in a message naming EST.Y2, answered with OK.
  ui.AnswerMsgBox(vbOK, "EST.Y2");
  CompactWorkFiles(st, st.WorkFileBase, Disk(fs::DriveKind::Fixed), &OLEFilePack);
  EXPECT_EQ(Files(), before);
  // The status panel set for the work is still cleared once on this failure path.
  EXPECT_EQ(sheet.Count("StatusPanelClear"), 1);
}

}  // namespace
}  // namespace kv::test
