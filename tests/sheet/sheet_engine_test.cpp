// The sheet engine's record of the sheet and its path, through the level
// work files.
#include "sheet/sheet_engine.h"

#include "platform/grid/grid_model.h"
#include "sheet/sheet_painting.h"
#include "storage/file_commands_double.h"
#include "storage/level_fixture.h"
#include "storage/level_read.h"
#include "support/recording_services.h"

namespace kv::test {
namespace {

class PanelLog : public StatusBarPort {
 public:
  std::vector<std::string> log;
  void StatusPanelSet(int panel, const std::string& text) override {
    log.push_back(std::to_string(panel) + ":" + text);
  }
};

class SheetEngineRecord : public LevelFixture {
 protected:
  GridModel grid;
  PanelLog bar;
  SheetEngine engine{grid, &bar};
  FileCommandsDouble files;
  RecordingEditor editor;

  void SetUp() override {
    LevelFixture::SetUp();
    st.sheetEngine = &engine;
    st.fileCommands = &files;
    st.editor = &editor;
  }

  // Level 2 shown: one row "C1", the breakdown of level 1's row "P1".
  void OpenBreakdown() {
    WriteLevel(1, {{' ', 0, 2, 1, "P1"}, {'G', 0, kNoRecord, kNoRecord, ""}});
    WriteLevel(2, {{' ', 0, 2, kNoRecord, "C1", '@'}, {'G', 0, kNoRecord, kNoRecord, ""}});
    st.CurrentLevel = 1;
    ASSERT_TRUE(LevelRowsRead(st, 1));
    SetParent(2, 1);
    st.CurrentLevel = 2;
    ASSERT_TRUE(LevelRowsRead(st, 2));
  }
};

TEST_F(SheetEngineRecord, RecordsTheSheetAndItsParentsAndWritesPageNumbers) {
  ASSERT_NO_FATAL_FAILURE(OpenBreakdown());
  SetRow(1, "changed");
  SetRow(2, "added");

  EXPECT_TRUE(engine.LevelSheetRecord(st));

  EXPECT_EQ(st.UsedRows, 2);
  std::vector<std::string> level2 = ReadLevel(2);
  ASSERT_EQ(level2.size(), 3u);
  EXPECT_EQ(Text(level2[0]), Pad("changed"));
  EXPECT_EQ(Text(level2[1]), Pad("added"));
  EXPECT_TRUE(editor.Has("PageNumbersWrite()"));
  ASSERT_FALSE(bar.log.empty());
  EXPECT_EQ(bar.log.front(), "1:**  記録中 !  **");
  EXPECT_EQ(bar.log.back(), "1:");
}

// The equipment edition calculates its totals once more, unpainted, as the
// levels are recorded; when that pass moves a value, the sheet shows what the
// file holds afterwards.
TEST_F(SheetEngineRecord, EquipmentTotalsShowWhatWasRecorded) {
  struct MovingTotals : RecordingCalc {
    int passes = 0;
    void RecalcEquipmentTotals(ProgramState& s, bool) override {
      ++passes;
      s.SheetRows[1].replace(29, 12, std::string(11, ' ') + std::to_string(passes));
    }
  } calc;
  st.calc = &calc;
  st.SystemKind = 1;
  grid.SetColCount(2);
  grid.SetRowCount(st.Imax + 1);
  WriteLevel(1, {{' ', 0, 2, kNoRecord, "P1"}, {'G', 0, kNoRecord, kNoRecord, ""}});
  st.CurrentLevel = 1;
  ASSERT_TRUE(LevelRowsRead(st, 1));
  SetRow(1, "changed");

  ASSERT_TRUE(engine.LevelSheetRecord(st));
  ASSERT_GE(calc.passes, 2);
  const std::string saved = ReadLevel(1)[0].substr(29, 12);
  EXPECT_EQ(saved, std::string(11, ' ') + std::to_string(calc.passes));
  EXPECT_EQ(grid.CellText(2, 1), std::to_string(calc.passes));
}

// Every other edition works the sheet out as it writes it, unpainted too. A
// sheet opened as another edition left it (its sums counted expense rows
// this one passes over) shows, once saved, the sums the file holds: on the
// total row and on the totals line.
TEST_F(SheetEngineRecord, SumsTheWriteWorksOutShowWhatWasRecorded) {
  struct EditionSums : RecordingCalc {
    void LevelCalc(ProgramState& s, int, std::string& closing, int, int) override {
      s.SheetRows[2].replace(29, 12, std::string(9, ' ') + "100");
      closing.replace(29, 12, std::string(9, ' ') + "100");
    }
  };
  for (int edition : {2, 3, 4}) {
    SCOPED_TRACE(edition);
    EditionSums calc;
    st.calc = &calc;
    st.SystemKind = edition;
    st.ReCalcFlag = true;
    grid.SetColCount(2);
    grid.SetRowCount(st.Imax + 1);
    const std::string stale = std::string(9, ' ') + "150";
    WriteLevel(1, {{' ', 0, 2, kNoRecord, "P1        " + std::string(9, ' ') + "100"},
                   {'#', 0, 3, kNoRecord, "          " + stale},
                   {'G', 0, kNoRecord, kNoRecord, "          " + stale}});
    st.CurrentLevel = 1;
    ASSERT_TRUE(LevelRowsRead(st, 1));
    SheetRedisplay(st, grid, 1, st.UsedRows);
    ASSERT_EQ(grid.CellText(2, 2), "150");
    st.SheetModified = true;

    ASSERT_TRUE(engine.LevelSheetRecord(st));

    const std::vector<std::string> saved = ReadLevel(1);
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[1].substr(29, 12), std::string(9, ' ') + "100");
    EXPECT_EQ(grid.CellText(2, 2), "100");
    EXPECT_EQ(grid.CellText(2, 1), "100");
    EXPECT_NE(grid.CellText(2, st.Imax + 1).find("100"), std::string::npos) << grid.CellText(2, st.Imax + 1);
  }
}

// The used rows reach down to the grid's embedded objects: a recording that
// takes in the rows an object lies on (inserted below the used rows, or left
// on a sheet whose rows were all deleted) shows their headers as used, so a
// row typed or inserted there afterwards moves with the sheet.
TEST_F(SheetEngineRecord, RowsAnObjectLiesOnAreShownUsedOnceRecorded) {
  grid.SetColCount(2);
  grid.SetRowCount(st.Imax + 1);
  ASSERT_NO_FATAL_FAILURE(OpenBreakdown());
  RowDisplay(st, grid, 1, st.UsedRows);
  ASSERT_EQ(grid.CellColour(0, 2), 7);
  st.EditGridObjectsLastRow = [] { return 3; };
  SetRow(1, "changed");

  ASSERT_TRUE(engine.LevelSheetRecord(st));

  EXPECT_EQ(st.UsedRows, 3);
  for (int r : {1, 2, 3}) EXPECT_EQ(grid.CellColour(0, r), 0) << r;
  EXPECT_EQ(grid.CellColour(0, 4), 7);
}

TEST_F(SheetEngineRecord, EmptyTopSheetIsNotRecorded) {
  st.CurrentLevel = 1;
  for (auto& row : st.SheetRows) row = std::string(256, ' ');

  // A named estimate is handed to the empty-estimate discard first.
  EXPECT_FALSE(engine.LevelSheetRecord(st));
  EXPECT_EQ(files.calls, (std::vector<std::string>{"EmptyFileDiscard()"}));

  files.calls.clear();
  st.WorkFileBase = st.AppPath + "/WORK/無題";
  EXPECT_FALSE(engine.LevelSheetRecord(st));
  EXPECT_TRUE(files.calls.empty());
  EXPECT_FALSE(editor.Has("PageNumbersWrite()"));
  EXPECT_FALSE(std::filesystem::exists(LevelPath(1)));
}

}  // namespace
}  // namespace kv::test
