// The recovery's layout question. A restored estimate of another layout,
// record length and link base opened with No shows what it stores; killed
// then, the wizard restores the converted work set, which opens without a
// question and as stored. A kill while the converted files replace the old
// ones leaves the set whole. Where the current layout cannot hold it, No
// leaves the restored file in DATA and opens nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include "storage/estimate_unpack.h"
#include "storage/layout_convert.h"
#include "storage/opened_layout.h"
#include "storage/other_layout.h"
#include "storage/program_copy.h"
#include "storage/recover_file_open.h"
#include "storage/recover_wizard.h"
#include "storage/recovery_context.h"
#include "storage/recovery_jobs.h"
#include "support/killed_child.h"

namespace kv::test {
namespace {

namespace stdfs = std::filesystem;

class LayoutRecoveryTest : public ::testing::Test {
 protected:
  TempFolder app;
  MadeEstimate made;

  void SetUp() override {
    CopyProgramFolder(app.path());
    stdfs::create_directories(app / "DATA");
  }

  // DATA/FILE001.YZH as the wizard restored it, of another layout and link base.
  void Restored(OtherEstimate other = {}) {
    other.hLink = "10";
    made = MakeOtherEstimate(app / "DATA", "FILE001", other);
  }

  // A start of the program that opens what the wizard restores: the job
  // left in WORK when there is one, else DATA/FILE001.YZH.
  void Start(ScriptedUi& ui, ProgramState& st) {
    StartProgram(st, app.path());
    SettleInterruptedSaves(st);
    st.RecoveredFilePath = st.AppPath + "/DATA/FILE001.YZH";
    if (!RecoverFilesExist(st)) return;
    RecoveryContext ctx;
    ctx.Pause = [](int) {};
    ui.AnswerModal(std::string(kRecoverWindow), [&] {
      RecoverWizard wizard(st, ctx);
      ASSERT_TRUE(wizard.Form_Load());
      wizard.cmdNext_Click();
      wizard.cmdNext_Click();
      wizard.cmdNext_Click();
      wizard.cmdEnd_Click();
    });
    ui.AnswerModal(std::string(kChangeWindow), [&] { RecoverProgressRun(st, ctx); });
    st.RecoveredFilePath.clear();
    ui.ShowModal(kRecoverWindow);
    ui.UnloadWindow(kRecoverWindow);
    EXPECT_EQ(ctx.RecResult, kRecAll) << ctx.FailureText;
  }

  static bool Open(ProgramState& st) { return RecoverFileOpen(st, [](ProgramState&, const std::string&) {}); }

  void ExpectStoredValues(ProgramState& st, const std::string& what) {
    ExpectSameShown(made.top, ReadShown(st), what + ", level 1");
    ExpectSameShown(made.breakdown, ReadShown(st, 1), what + ", breakdown");
  }
};

TEST_F(LayoutRecoveryTest, NoThenAKillThenTheWizardAgainKeepsTheStoredValues) {
  Restored();
  {
    ScriptedUi ui;
    ProgramState st(ui);
    Start(ui, st);
    ui.AnswerMsgBox(vbNo, "復旧した見積ファイル [ FILE001 ] は、現在使用しているシステム設定と形式が異なります。");
    ASSERT_TRUE(Open(st));
    EXPECT_EQ(ui.Prompts().back().title, "復旧ファイル");
    ExpectStoredValues(st, "after No");
  }  // killed: WORK keeps FILE001's work set
  ScriptedUi ui;
  ProgramState st(ui);
  Start(ui, st);
  EXPECT_EQ(st.RecoveredFilePath, st.AppPath + "/DATA/FILE002.YZH");
  ASSERT_TRUE(Open(st));  // no question: its layout is the current one
  ExpectStoredValues(st, "restored again");
}

// Killed after each step of the replacement (the intent written, each
// rename): the next start finishes the set, and the wizard restores an
// estimate that opens as stored.
TEST_F(LayoutRecoveryTest, AKillWhileTheConvertedFilesReplaceTheOldOnesLeavesTheSetWhole) {
  Restored();
  for (int at : {0, 1, 3}) {
    SCOPED_TRACE("killed after " + std::to_string(at) + " renames");
    stdfs::remove_all(app / "WORK");
    for (const char* name : {"FILE002.YZH", "FILE002.OPD"}) stdfs::remove(app / "DATA" / name);
    const int status = RunKilledChild(
        [&] {
          ScriptedUi ui;
          ProgramState st(ui);
          StartProgram(st, app.path());
          const std::string base = st.AppPath + "/WORK/FILE001";
          LayoutPlan plan;
          if (!UnpackEstimateFile(st, st.AppPath + "/DATA/FILE001.YZH").ok() || !PlanOpenedLayout(st, base, plan))
            ::_exit(2);
          CommitLayoutConversion(st, base, plan, [at](int renamed) {
            if (renamed == at) ::raise(SIGKILL);
          });
          ::_exit(3);
        },
        std::nullopt);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with " << WEXITSTATUS(status);
    ScriptedUi ui;
    ProgramState st(ui);
    Start(ui, st);
    ASSERT_TRUE(Open(st));
    ExpectStoredValues(st, "restored");
  }
}

TEST_F(LayoutRecoveryTest, NoToWhatTheCurrentLayoutCannotHoldLeavesTheFileInData) {
  OtherEstimate other;
  other.added = {"工種\tI1\t1\t4"};
  other.extraTop = {{"工種", "K010"}};
  Restored(other);
  const std::string packed = ReadAll(app / "DATA/FILE001.YZH");
  ScriptedUi ui;
  ProgramState st(ui);
  StartProgram(st, app.path());
  st.RecoveredFilePath = st.AppPath + "/DATA/FILE001.YZH";
  ui.AnswerMsgBox(vbNo, "形式が異なります").AnswerMsgBox(vbNo, "現在のシステム設定の形式に入りきりません");
  EXPECT_FALSE(Open(st));
  const Prompt& box = ui.Prompts().back();
  EXPECT_EQ(box.title, "復旧ファイル");
  EXPECT_NE(box.text.find("[ いいえ ] を選ぶと、復旧した見積ファイル [ FILE001 ] を開きません。\n"
                          "復旧した見積ファイルは DATA フォルダに残ります。"),
            std::string::npos)
      << box.text;
  EXPECT_EQ(st.CurrentFilePath, st.AppPath + "/WORK/無題");
  EXPECT_TRUE(ReadAll(app / "DATA/FILE001.YZH") == packed);
  EXPECT_FALSE(stdfs::exists(app / "WORK/FILE001.Y1"));
}

}  // namespace
}  // namespace kv::test
