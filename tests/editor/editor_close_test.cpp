// Closing the main window ends the program: a close let through at the wrong
// moment loses the user's changes or cuts a running command short, and one
// refused wrongly traps the user. The tests run in a fixed order and the first
// that applies decides.
#include "editor/editor_close.h"

#include <gtest/gtest.h>

#include "state/program_state.h"
#include "support/recording_services.h"
#include "support/scripted_ui.h"

namespace kv {
namespace {

using test::CallLog;
using test::RecordingSheet;
using test::ScriptedUi;

// The last path part is the estimate name shown in the save question.
const char* kNamedBase = "/prog/WORK/港北ビル";
// An untitled base with no used rows closes with no question.
const char* kUntitledBase = "/prog/WORK/無題";

// Every close step is wired to the log, so each test checks exactly which steps ran and in what
// order. LastUsedRow returns lastUsedRow, and AppShutdown returns shutdownOk and logs whether
// PackPending was set when it ran.
class EditorClose : public ::testing::Test {
 protected:
  EditorClose() {
    st.sheetEngine = &sheet;
    st.WorkFileBase = kNamedBase;
    st.CurrentFilePath = "/data/港北ビル.YZH";
    steps.LastUsedRow = [this](ProgramState&) {
      log.Add("LastUsedRow()");
      return lastUsedRow;
    };
    steps.SaveSheetObjects = [this](ProgramState&, const std::string& base) {
      log.Add("SaveSheetObjects(" + base + ")");
    };
    steps.SaveLastEstimateSetting = [this](ProgramState&, const std::string& file,
                                           const std::string& base) {
      log.Add("SaveLastEstimateSetting(" + file + ", " + base + ")");
    };
    steps.AppShutdown = [this](ProgramState& s) {
      log.Add(std::string("AppShutdown(") + (s.PackPending ? "pack" : "no pack") + ")");
      return shutdownOk;
    };
  }

  ScriptedUi ui;
  // Declared after ui, because the state is built with a reference to it and members are built in
  // declaration order.
  ProgramState st{ui};
  RecordingSheet sheet;
  EditorCloseSteps steps;
  CallLog log;
  int lastUsedRow = 12;
  bool shutdownOk = true;
};

TEST_F(EditorClose, RunningWorkRefusesSilently) {
  struct Case {
    const char* what;
    void (*set)(ProgramState&);
  };
  const Case cases[] = {
      {"busy lock", [](ProgramState& s) { s.CommandBusy = true; }},
      {"equipment recalculation", [](ProgramState& s) { s.EquipRecalcRunning = true; }},
      {"recovery", [](ProgramState& s) { s.RecoveryRunning = true; }},
      {"print", [](ProgramState& s) { s.PrintRunning = true; }},
  };
  // Each case gets its own UI double with no queued answers, so any box would show in Prompts.
  // true means the close is refused, even with a modified sheet.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedUi quiet;
    ProgramState s{quiet};
    s.SheetModified = true;
    c.set(s);
    EXPECT_TRUE(Form_QueryUnload(s, steps));
    EXPECT_TRUE(quiet.Prompts().empty());
  }
  // No step runs, not even LastUsedRow, so these checks come before every other.
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(EditorClose, BelowLevelOneSaysSoBetweenLoweredFloatsAndNeverAsksToSave) {
  st.CurrentLevel = 2;
  st.SheetModified = true;
  st.UnitWindowOpen = true;
  ui.AnswerMsgBox(vbOK, "(1)階層で実行して下さい");

  EXPECT_TRUE(Form_QueryUnload(st, steps));

  ASSERT_EQ(ui.Prompts().size(), 1u);
  EXPECT_EQ(ui.Prompts()[0].text, "(1)階層で実行して下さい");
  EXPECT_EQ(ui.Prompts()[0].title, "TheKorvane");
  EXPECT_EQ(ui.Prompts()[0].style, vbOKOnly);
  // The refusal box sits between lowering and raising the unit window. No save question follows,
  // and SheetModified stays set.
  EXPECT_EQ(ui.CallsStartingWith("SetWindowTopMost(UNIT2_Frm"),
            (std::vector<std::string>{"SetWindowTopMost(UNIT2_Frm, false)",
                                      "SetWindowTopMost(UNIT2_Frm, true)"}));
  EXPECT_TRUE(log.calls.empty());
  EXPECT_TRUE(st.SheetModified);
}

TEST_F(EditorClose, RunningCoverToolRefusesWithItsOwnTitle) {
  st.CoverToolPid = 4711;
  st.UnitWindowOpen = true;
  ui.AnswerMsgBox(vbOK);

  EXPECT_TRUE(Form_QueryUnload(st, steps));

  ASSERT_EQ(ui.Prompts().size(), 1u);
  EXPECT_EQ(ui.Prompts()[0].text, "表紙が起動中のため終了できません");
  EXPECT_EQ(ui.Prompts()[0].title, "終了できません");
  EXPECT_EQ(ui.Prompts()[0].style, vbOKOnly);
  // This one box is not put between lowered floating windows.
  EXPECT_TRUE(ui.CallsStartingWith("SetWindowTopMost(").empty());
}

// Unchanged and nothing pending: UsedRows is refreshed to 12, shutdown runs without packing, and
// false lets the close go through.
TEST_F(EditorClose, UnchangedEstimateClosesWithoutAQuestion) {
  EXPECT_FALSE(Form_QueryUnload(st, steps));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"LastUsedRow()", "AppShutdown(no pack)"}));
  EXPECT_EQ(st.UsedRows, 12);
}

TEST_F(EditorClose, SavePromptYesRecordsAndPacksOnShutdown) {
  st.SheetModified = true;
  st.UnitWindowOpen = true;
  ui.AnswerMsgBox(vbYes);

  EXPECT_FALSE(Form_QueryUnload(st, steps));

  ASSERT_EQ(ui.Prompts().size(), 1u);
  EXPECT_EQ(ui.Prompts()[0].text,
            "見積データ [ 港北ビル ]の内容は変更されています、保存して終了しますか？");
  EXPECT_EQ(ui.Prompts()[0].title, "TheKorvane");
  EXPECT_EQ(ui.Prompts()[0].style, vbYesNoCancel);
  EXPECT_EQ(ui.CallsStartingWith("SetWindowTopMost(UNIT2_Frm").size(), 2u);
  // Yes records the current level sheet once, clears SheetModified and sets PackPending, so
  // AppShutdown packs. SaveSheetObjects receives the work base.
  EXPECT_EQ(sheet.calls, (std::vector<std::string>{"LevelSheetRecord()"}));
  EXPECT_FALSE(st.SheetModified);
  EXPECT_TRUE(st.PackPending);
  EXPECT_EQ(log.calls,
            (std::vector<std::string>{"LastUsedRow()", "SaveSheetObjects(/prog/WORK/港北ビル)",
                                      "AppShutdown(pack)"}));
}

TEST_F(EditorClose, SavePromptNoEndsWithoutWriting) {
  st.SheetModified = true;
  ui.AnswerMsgBox(vbNo);

  EXPECT_FALSE(Form_QueryUnload(st, steps));

  EXPECT_TRUE(sheet.calls.empty());
  EXPECT_FALSE(st.PackPending);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"LastUsedRow()", "AppShutdown(no pack)"}));
}

// Changes recorded earlier whose saving the user declined: No at the close
// packs nothing (the estimate file stays as it was); Yes saves them.
TEST_F(EditorClose, AfterADeclinedSaveNoPacksNothingAndYesPacks) {
  // The state is rebuilt for each answer, since Yes clears PackDeclined.
  for (const int answer : {vbNo, vbYes}) {
    st.SheetModified = true;
    st.PackPending = true;
    st.PackDeclined = true;
    log.calls.clear();
    ui.AnswerMsgBox(answer);
    EXPECT_FALSE(Form_QueryUnload(st, steps));
    // No leaves the declined changes unpacked even though PackPending is set.
    EXPECT_EQ(log.calls.back(), answer == vbNo ? "AppShutdown(no pack)" : "AppShutdown(pack)");
    EXPECT_FALSE(st.PackDeclined && answer == vbYes);
  }
}

// Changes recorded into the work files since the last save (a move between
// levels, a search that recorded first) are asked about like a modified
// sheet: Yes packs them (recording the sheet first when it is modified), No
// packs nothing, whatever was recorded before the question, and Cancel keeps
// the program open as it was.
TEST_F(EditorClose, EveryUnsavedChangeIsAskedAboutAndOnlyYesPacks) {
  struct Change {
    const char* what;
    bool modified;
    bool recorded;
  };
  const Change changes[] = {{"a modified sheet", true, false},
                            {"recorded changes", false, true},
                            {"both", true, true}};
  for (const Change& c : changes) {
    for (const int answer : {vbYes, vbNo, vbCancel}) {
      SCOPED_TRACE(std::string(c.what) + ", answer " + std::to_string(answer));
      ScriptedUi asked;
      ProgramState s{asked};
      RecordingSheet engine;
      s.sheetEngine = &engine;
      s.WorkFileBase = kNamedBase;
      s.SheetModified = c.modified;
      s.PackPending = c.recorded;
      log.calls.clear();
      asked.AnswerMsgBox(answer, "見積データ [ 港北ビル ]の内容は変更されています、保存して終了しますか？");

      // Only Cancel refuses the close.
      EXPECT_EQ(Form_QueryUnload(s, steps), answer == vbCancel);

      asked.ExpectAllAnswered();
      // The sheet is recorded only for Yes on a modified sheet; changes recorded earlier alone
      // need no new record.
      EXPECT_EQ(engine.calls.size(), answer == vbYes && c.modified ? 1u : 0u);
      if (answer == vbCancel) {
        // Cancel stops right after the row refresh, and both flags stay exactly as set.
        EXPECT_EQ(log.calls, (std::vector<std::string>{"LastUsedRow()"}));
        EXPECT_EQ(s.SheetModified, c.modified);
        EXPECT_EQ(s.PackPending, c.recorded);
      } else {
        EXPECT_EQ(log.calls.back(), answer == vbYes ? "AppShutdown(pack)" : "AppShutdown(no pack)");
      }
    }
  }
}

TEST_F(EditorClose, SavePromptCancelKeepsTheProgramAsItWas) {
  st.SheetModified = true;
  ui.AnswerMsgBox(vbCancel);

  EXPECT_TRUE(Form_QueryUnload(st, steps));

  EXPECT_TRUE(st.SheetModified);
  EXPECT_FALSE(st.PackPending);
  EXPECT_TRUE(sheet.calls.empty());
  EXPECT_EQ(log.calls, (std::vector<std::string>{"LastUsedRow()"}));
}

TEST_F(EditorClose, YesWithAFailedRecordKeepsRunning) {
  st.SheetModified = true;
  sheet.recordResult = false;
  ui.AnswerMsgBox(vbYes);

  // A failed record under Yes refuses the close and leaves PackPending clear, so shutdown never
  // packs a sheet that was not written.
  EXPECT_TRUE(Form_QueryUnload(st, steps));

  EXPECT_TRUE(st.SheetModified);
  EXPECT_FALSE(st.PackPending);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"LastUsedRow()"}));
}

TEST_F(EditorClose, YesWithoutASheetEngineKeepsRunning) {
  // Without a sheet engine, Yes cannot record, so the close is refused as for a failed record.
  st.sheetEngine = nullptr;
  st.SheetModified = true;
  ui.AnswerMsgBox(vbYes);

  EXPECT_TRUE(Form_QueryUnload(st, steps));
  EXPECT_TRUE(st.SheetModified);
}

TEST_F(EditorClose, UntitledEmptyEstimateClosesWithoutPromptEvenWhenModified) {
  st.WorkFileBase = kUntitledBase;
  st.SheetModified = true;
  // With no used rows, an untitled estimate skips the question even when modified. LastUsedRow
  // still runs and sets UsedRows to 0.
  lastUsedRow = 0;

  EXPECT_FALSE(Form_QueryUnload(st, steps));

  EXPECT_TRUE(ui.Prompts().empty());
  EXPECT_EQ(st.UsedRows, 0);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"LastUsedRow()", "AppShutdown(no pack)"}));
}

TEST_F(EditorClose, UntitledEstimateWithRowsIsAskedAboutUnderItsWorkName) {
  st.WorkFileBase = kUntitledBase;
  st.SheetModified = true;
  st.UsedRows = 0;  // refreshed from the sheet before the question
  lastUsedRow = 1;
  // The question names the estimate by the untitled work name 無題.
  ui.AnswerMsgBox(vbNo, "見積データ [ 無題 ]の内容は変更されています");

  EXPECT_FALSE(Form_QueryUnload(st, steps));
}

TEST_F(EditorClose, CustomerVariantKeepsTheLastEstimateBeforeShutdown) {
  st.CustomerVariant = true;

  // The customer variant saves the current file and work base as the last estimate, between the
  // row refresh and shutdown.
  EXPECT_FALSE(Form_QueryUnload(st, steps));

  EXPECT_EQ(log.calls,
            (std::vector<std::string>{
                "LastUsedRow()", "SaveLastEstimateSetting(/data/港北ビル.YZH, /prog/WORK/港北ビル)",
                "AppShutdown(no pack)"}));
}

TEST_F(EditorClose, FailedShutdownKeepsTheWindowOpen) {
  shutdownOk = false;
  // A false from shutdown refuses the close, after shutdown has run.
  EXPECT_TRUE(Form_QueryUnload(st, steps));
  EXPECT_TRUE(log.Has("AppShutdown(no pack)"));
}

TEST_F(EditorClose, ShutdownThatEndsTheProgramDoesNotReturn) {
  steps.AppShutdown = [](ProgramState& s) -> bool {
    // EndProgram on the scripted double throws ProgramEnded, which Form_QueryUnload must let
    // through; the double keeps the exit code 0.
    s.ui.EndProgram(0);
    return true;  // never reached
  };
  EXPECT_THROW(Form_QueryUnload(st, steps), ProgramEnded);
  EXPECT_EQ(ui.EndedWith(), 0);
}

TEST_F(EditorClose, WithoutStepsTheCloseGoesThrough) {
  st.SheetModified = false;
  // With no callbacks set, an unchanged estimate still closes (false).
  EXPECT_FALSE(Form_QueryUnload(st, EditorCloseSteps{}));
}

}  // namespace
}  // namespace kv
