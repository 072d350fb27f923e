#include "storage/flush_levels.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/record_journal.h"
#include "storage/file_commands_double.h"
#include "storage/level_fixture.h"
#include "storage/level_read.h"
#include "support/recording_services.h"

namespace kv::test {
namespace {

class FlushLevelsTest : public LevelFixture {
 protected:
  FileCommandsDouble files;

  // A path of `depth` levels: on each level the sheet's first row P<level>
  // holds the breakdown below it; each sheet is record 1 (row) + 2 (closing)
  // of its file, padded to `records` records on level `bigLevel`.
  void BuildPath(int depth, int bigLevel = 0, int records = 0) {
    Configure(256, "10", depth);
    for (int level = 1; level <= depth; ++level) {
      std::vector<Rec> recs = level == bigLevel ? Filler(records) : Filler(2);
      recs[0] = {' ', 0, 2, level < depth ? 1 : kNoRecord, "P" + std::to_string(level), level > 1 ? '@' : ' '};
      recs[1] = {'G', 0, kNoRecord, kNoRecord, ""};
      WriteLevel(level, recs);
    }
    for (int level = 1; level <= depth; ++level) {
      st.CurrentLevel = level;
      if (level > 1) SetParent(level, 1);
      ASSERT_TRUE(LevelRowsRead(st, level));
    }
  }
};

TEST_F(FlushLevelsTest, WritesTheSheetAndEveryLevelAboveThenReadsThePathBack) {
  BuildPath(2);
  SetRow(1, "changed");
  SetRow(2, "added");

  ASSERT_TRUE(FlushLevels(st, &files));

  EXPECT_EQ(st.CurrentLevel, 2);
  EXPECT_EQ(st.UsedRows, 2);
  EXPECT_EQ(Text(st.SheetRows[1]), Pad("changed"));
  EXPECT_EQ(Text(st.SheetRows[2]), Pad("added"));
  std::vector<std::string> level2 = ReadLevel(2);
  ASSERT_EQ(level2.size(), 3u);
  EXPECT_EQ(RecordByte(level2[2], kKindPos), 'G');
  std::vector<std::string> level1 = ReadLevel(1);
  ASSERT_EQ(level1.size(), 2u);
  EXPECT_EQ(Child(level1[0]), 1);
  EXPECT_EQ(files.calls, (std::vector<std::string>{"SaveSheetObjects(" + st.WorkFileBase + ")"}));
  EXPECT_FALSE(ui.Busy());
  // Nothing of the recording stays beside the files (its journal is spent,
  // its undo record gone).
  for (const auto& e : std::filesystem::directory_iterator(app.path() / "WORK"))
    EXPECT_EQ(e.path().extension(), e.path().filename().string().front() == '.' ? ".journal" : e.path().extension())
        << e.path().filename();
}

// A process killed between the writes of a path (level 3 with its parent
// row written, levels 2 and 1 not yet): the next settling of the work folder
// takes the path back whole, every level file as before the recording, and
// leaves nothing of the recording behind.
TEST_F(FlushLevelsTest, AKillBetweenTheLevelsOfAPathTakesThePathBack) {
  BuildPath(3);
  SetRow(1, "changed");
  SetRow(2, "added");
  std::vector<std::string> before;
  for (int level = 1; level <= 3; ++level) before.push_back(ReadAll(LevelPath(level)));
  // The recording's own files (journals, the undo record) are hidden ones.
  const auto hiddenFiles = [this] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(app.path() / "WORK"))
      if (e.path().filename().string().front() == '.') names.push_back(e.path().filename().string());
    return names;
  };

  // The child stops once the level above the written one is read.
  struct StopWhenReading : RecordingSheet {
    void StatusPanelSet(ProgramState& st, int panel, const std::string& text) override {
      RecordingSheet::StatusPanelSet(st, panel, text);
      if (text == "データ 読み込み中") ::raise(SIGSTOP);
    }
  } stopper;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    st.sheetEngine = &stopper;
    FlushLevels(st, &files);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_NE(ReadAll(LevelPath(3)), before[2]);  // the deepest level is written
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);

  fs::SettleJournals(app.path() / "WORK");
  for (int level = 1; level <= 3; ++level) EXPECT_EQ(ReadAll(LevelPath(level)), before[size_t(level - 1)]) << level;
  EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
}

// A level above the current one cannot be written (its file is past its
// limit, and its sheet, whose chain lacks its closing record, would append
// one): the levels below it are written, the path is read back so the sheet
// in memory is the current level's again, and the failure is reported.
TEST_F(FlushLevelsTest, FailureAboveTheCurrentLevelReadsThePathBack) {
  BuildPath(4, 3, 9801);
  std::vector<Rec> level3 = Filler(9801);
  level3[0] = {' ', 0, kNoRecord, 1, "P3", '@'};
  WriteLevel(3, level3);
  SetRow(1, "edited");
  std::string level2Before = ReadAll(LevelPath(2));
  ui.AnswerMsgBox(vbOK, "記録できる最大行数を越えました。");

  EXPECT_FALSE(FlushLevels(st, &files));

  EXPECT_EQ(st.CurrentLevel, 4);
  EXPECT_EQ(Text(st.SheetRows[1]), Pad("edited"));
  EXPECT_EQ(Text(ReadLevel(4)[0]), Pad("edited"));
  EXPECT_EQ(ReadAll(LevelPath(2)), level2Before);
  EXPECT_FALSE(ui.Busy());
}

// The current level itself cannot be written: its sheet stays in memory,
// edits and all, and is not replaced by what is on disk.
TEST_F(FlushLevelsTest, FailureAtTheCurrentLevelKeepsTheSheetInMemory) {
  BuildPath(3, 3, 9801);
  SetRow(1, "edited");
  SetRow(2, "more");
  ui.AnswerMsgBox(vbOK, "記録できる最大行数を越えました。");

  EXPECT_FALSE(FlushLevels(st, &files));

  EXPECT_EQ(Text(st.SheetRows[1]), Pad("edited"));
  EXPECT_EQ(Text(st.SheetRows[2]), Pad("more"));
  EXPECT_EQ(Text(ReadLevel(3)[0]), Pad("P3"));
  EXPECT_EQ(files.Count("SaveSheetObjects"), 0);
  EXPECT_FALSE(ui.Busy());
}

// The current sheet is written, then a sheet above it cannot be read (here:
// cut short by then): one level up it stops the way up, told once; two levels
// up the writing of level 2 refuses it and the path cannot be read back, each
// telling the user. Either way the sheet in memory is the current level's as
// written, never a parent's rows.
TEST_F(FlushLevelsTest, APathThatCannotBeReadBackLeavesTheCurrentSheetAsWritten) {
  class CuttingFiles : public FileCommandsDouble {
   public:
    std::function<void()> afterObjects;
    void SaveSheetObjects(ProgramState& s, const std::string& workBase) override {
      FileCommandsDouble::SaveSheetObjects(s, workBase);
      if (afterObjects) afterObjects();
    }
  };
  for (const auto& [cut, messages] : {std::pair{2, 1}, std::pair{1, 2}}) {
    SCOPED_TRACE(cut);
    BuildPath(3);
    SetRow(1, "edited");
    SetRow(2, "more");
    CuttingFiles cutting;
    cutting.afterObjects = [&] {
      std::filesystem::resize_file(LevelPath(cut), std::filesystem::file_size(LevelPath(cut)) - 100);
    };
    for (int m = 0; m < messages; ++m) ui.AnswerMsgBox(vbOK, "[ EST.Y" + std::to_string(cut) + " ] が壊れています。");

    EXPECT_FALSE(FlushLevels(st, &cutting));

    ui.ExpectAllAnswered();
    EXPECT_EQ(st.CurrentLevel, 3);
    EXPECT_EQ(st.UsedRows, 2);
    EXPECT_EQ(Text(st.SheetRows[1]), Pad("edited"));
    EXPECT_EQ(Text(st.SheetRows[2]), Pad("more"));
    EXPECT_EQ(Text(ReadLevel(3)[1]), Pad("more"));
    EXPECT_FALSE(ui.Busy());
  }
}

// The breakdown open below the last row of its sheet is recorded emptied (a
// save while it has no rows): the parent row, blank now that its breakdown
// carries nothing, stays in its sheet while the breakdown is open, so the rows
// typed into the breakdown next are recorded below a row the sheet holds
// (dropped, the row's record left the chain, and the next recording hung the
// breakdown on a record no sheet reaches: its rows were lost to the tree).
TEST_F(FlushLevelsTest, TheParentRowOfAnOpenBreakdownStaysInItsSheet) {
  Configure(256, "10", 3);
  WriteLevel(1, {{' ', 0, 2, 1, "P1"}, {'G', 0, kNoRecord, kNoRecord, ""}});
  WriteLevel(2, {{' ', 0, 2, kNoRecord, "A", '@'},
                 {' ', 0, 3, kNoRecord, ""},
                 {' ', 0, 4, kNoRecord, ""},
                 {'G', 0, kNoRecord, kNoRecord, ""}});
  WriteLevel(3, Filler(2));
  for (int level = 1; level <= 3; ++level) {
    st.CurrentLevel = level;
    if (level > 1) SetParent(level, level == 3 ? 3 : 1);
    ASSERT_TRUE(LevelRowsRead(st, level));
  }
  ASSERT_EQ(st.UsedRows, 0);
  // The rows of the sheet below level 1's first row, by the files' links.
  const auto breakdownRows = [&] {
    std::vector<std::string> rows;
    const std::vector<std::string> level2 = ReadLevel(2);
    for (int n = Child(ReadLevel(1)[0]); n >= 1 && n <= int(level2.size()) && rows.size() < 10;) {
      const std::string& rec = level2[size_t(n - 1)];
      if (RecordByte(rec, kKindPos) == 'G') break;
      rows.push_back(rec);
      n = Next(rec);
    }
    return rows;
  };

  ASSERT_TRUE(FlushLevels(st, &files));
  ASSERT_EQ(breakdownRows().size(), 3u);
  EXPECT_EQ(Own(breakdownRows()[2]), Own(st.ParentRows[2]));

  SetRow(1, "new");
  ASSERT_TRUE(FlushLevels(st, &files));

  const std::vector<std::string> rows = breakdownRows();
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_GE(Child(rows[2]), 1);
  EXPECT_EQ(Text(ReadLevel(3).at(size_t(Child(rows[2]) - 1))), Pad("new"));
}

// An emptied breakdown recorded while it stays on screen (a row command or an
// undo with the tree shown, a save) is not written: read back, it has the
// level's default closing record, and the totals line is painted from it.
// (The line went on showing the closing record the user had cleared, while
// the sheet held the default one: the next undo brought its name up.)
TEST_F(FlushLevelsTest, AnEmptiedBreakdownShowsTheClosingLineItIsReadBackWith) {
  BuildPath(2);
  RecordingSheet sheet;
  st.sheetEngine = &sheet;
  st.TotalRecordDefaults[2] = Make({'G', 0, kNoRecord, kNoRecord, "TOTAL"});
  SetRow(1, "");
  st.SheetTotalRecord = std::string(static_cast<size_t>(st.DataLen), ' ');

  ASSERT_TRUE(FlushLevels(st, &files));
  st.sheetEngine = nullptr;

  EXPECT_EQ(st.UsedRows, 0);
  EXPECT_EQ(Text(st.SheetTotalRecord), Pad("TOTAL"));
  EXPECT_TRUE(sheet.Has("SheetRedisplay(1,0)")) << ::testing::PrintToString(sheet.calls);
}

// An emptied top sheet of a named estimate goes to the confirmed discard; the
// estimate file is never deleted here.
TEST_F(FlushLevelsTest, EmptyTopSheetOfANamedEstimateGoesToTheConfirmedDiscard) {
  BuildPath(1);
  std::filesystem::create_directories(app.path() / "DATA");
  app.Write("DATA/EST.YZH", "packed");
  SetRow(1, "");
  for (bool answer : {false, true}) {
    files.discardResult = answer;
    EXPECT_EQ(FlushLevels(st, &files), answer);
    EXPECT_EQ(ReadAll(app.path() / "DATA/EST.YZH"), "packed");
  }
  EXPECT_EQ(files.Count("EmptyFileDiscard"), 2);
  EXPECT_FALSE(FlushLevels(st));  // no one to confirm: refused
  EXPECT_EQ(ReadAll(app.path() / "DATA/EST.YZH"), "packed");
}

TEST_F(FlushLevelsTest, EmptyTopSheetOfTheUntitledEstimateStartsAfresh) {
  BuildPath(1);
  st.WorkFileBase = st.AppPath + "/WORK/無題";
  st.CurrentFilePath = st.WorkFileBase;
  st.SheetModified = true;
  SetRow(1, "");
  EXPECT_TRUE(FlushLevels(st, &files));
  EXPECT_EQ(st.UsedRows, 0);
  EXPECT_FALSE(st.SheetModified);
  EXPECT_TRUE(files.calls.empty());
}

}  // namespace
}  // namespace kv::test
