// The recovery wizard as the user meets it: which jobs it offers, which one
// it restores, and what it says afterwards.
#include "storage/recover_wizard.h"

#include <functional>

#include "storage/recovery_fixture.h"
#include "storage/recovery_jobs.h"

namespace kv::test {
namespace {

using Options = std::array<bool, 3>;

// Fixture for the wizard tests. It drives the wizard on the state `st` and context `ctx` that
// RecoveryFixture provides, and scripts the dialogs through `ui`.
class RecoverWizardTest : public RecoveryFixture {
 protected:
  // Base-class members are initialized before this one, so `st` and `ctx` exist when the wizard is
  // built.
  RecoverWizard wizard{st, ctx};

  // The progress window, as the seam shows it: it runs the engine.
  void ExpectRun() {
    // Call this before the click that executes. When the wizard opens the change window, this
    // lambda runs the engine on the same `st` and `ctx`, so the wizard's last step reads that
    // run's result.
    ui.AnswerModal(std::string(kChangeWindow), [this] { RecoverProgressRun(st, ctx); });
  }
  // Visibility of the three option buttons, in order.
  std::array<bool, 3> Shown() const { return wizard.View().optFileVisible; }
};



TEST_F(RecoverWizardTest, OneJobIsNamedAndRestored) {
  SimpleJob("ABC");
  // ASSERT, because a failed load leaves no step to drive.
  ASSERT_TRUE(wizard.Form_Load());
  EXPECT_EQ(wizard.StepNo(), 1);
  EXPECT_EQ(wizard.View().caption, "ファイル復旧 1/4");
  EXPECT_EQ(wizard.View().lblMessage,
            "前回、Korvaneが正常に終了しなかったため、編集中のファイルが残っています。"
            "残っているファイルを別名で復旧できます。復旧しますか？\n\n復旧する場合は次へ進んでください。");
  EXPECT_FALSE(wizard.View().cmdBackVisible);

  wizard.cmdNext_Click();
  EXPECT_EQ(wizard.View().caption, "ファイル復旧 2/4");
  EXPECT_EQ(wizard.View().lblMessage, "以下のファイルが残っています。\n\n復旧する場合は次へ進んでください。");
  EXPECT_TRUE(wizard.View().lblFMidasiVisible);
  EXPECT_EQ(wizard.View().lblFMidasi, "復旧ファイル名 ");
  EXPECT_TRUE(wizard.View().lblFNameVisible);
  EXPECT_EQ(wizard.View().lblFName, "ABC");
  // With one job no option button is shown; the job's name appears in lblFName instead.
  EXPECT_EQ(Shown(), (Options{false, false, false}));
  EXPECT_TRUE(wizard.View().cmdBackVisible);

  wizard.cmdNext_Click();
  EXPECT_EQ(wizard.View().caption, "ファイル復旧 3/4");
  EXPECT_EQ(wizard.View().lblMessage, "[ ABC ]のファイルを復旧します。\n\n実行を選択してください。");
  EXPECT_EQ(wizard.View().cmdNextCaption, "実行(&G)");
  EXPECT_FALSE(wizard.View().lblFNameVisible);
  // Step 3 stores the job to restore in ctx.RecJobName before any run.
  EXPECT_EQ(ctx.RecJobName, "ABC");

  ExpectRun();
  wizard.cmdNext_Click();
  // The step number becomes 5 while the caption reads 4/4, so the two counts differ on the last
  // step.
  EXPECT_EQ(wizard.StepNo(), 5);
  EXPECT_EQ(wizard.View().caption, "ファイル復旧 4/4");
  EXPECT_EQ(wizard.View().lblMessage, "ファイル復旧が正常に終了しました。\n\n[ ABC ]を\n[ FILE001 ]のファイル名で\n\n" +
                                          st.AppPath + "/DATAのフォルダの中に復旧しました。");
  EXPECT_FALSE(wizard.View().cmdNextVisible);
  EXPECT_FALSE(wizard.View().cmdBackVisible);
  EXPECT_EQ(st.RecoveredFilePath, st.AppPath + "/DATA/FILE001.YZH");
  // The wizard steps aside for the progress window and comes back on top.
  EXPECT_EQ(ui.CallsStartingWith("SetWindow"),
            (Texts{"SetWindowTopMost(frmRecover, true)", "SetWindowTopMost(frmRecover, false)",
                   "SetWindowState(frmRecover, Minimized)", "SetWindowTopMost(frmChange, true)",
                   "SetWindowTopMost(frmChange, false)", "SetWindowState(frmRecover, Normal)",
                   "SetWindowTopMost(frmRecover, true)"}));
  // The progress window is unloaded exactly once.
  EXPECT_EQ(ui.CallsStartingWith("UnloadWindow"), (Texts{"UnloadWindow(frmChange)"}));

  // Nothing more happens: the run is done once.
  wizard.cmdNext_Click();
  // The extra Next click above changes nothing; only End closes the wizard.
  wizard.cmdEnd_Click();
  EXPECT_TRUE(wizard.Ended());
}

// Only three jobs are offered, in name order; the chosen one is restored.
TEST_F(RecoverWizardTest, AtMostThreeJobsAreOfferedAndTheChosenOneIsRestored) {
  // The jobs are created out of order. Sorted by name they are A1, B2, C3, D4, E5, so only the
  // first three get buttons.
  for (const char* name : {"E5", "A1", "D4", "B2", "C3"}) SimpleJob(name);
  ASSERT_TRUE(wizard.Form_Load());
  wizard.cmdNext_Click();
  EXPECT_EQ(wizard.View().lblMessage,
            "以下のファイルが残っています。\n復旧したいファイルをチェックしてください。\n\n復旧する場合は次へ進んでください。");
  EXPECT_EQ(Shown(), (Options{true, true, true}));
  EXPECT_EQ(wizard.View().optFileCaption, (std::array<std::string, 3>{"A1", "B2", "C3"}));
  EXPECT_FALSE(wizard.View().lblFNameVisible);
  // The first button (index 1) is chosen by default.
  EXPECT_EQ(wizard.Chosen(), 1);

  // Option indices are 1-based, so 2 picks B2.
  wizard.optFile_Click(2);
  wizard.cmdNext_Click();
  EXPECT_EQ(wizard.View().lblMessage,
            "[ B2 ]のファイルを復旧します。\n\nこのファイル名で正しければ実行を、違う場合は戻るを選択してください。");
  // Back to the list and on again: the choice and the button caption survive.
  wizard.cmdBack_Click();
  // Going back undoes step 3's "実行" caption, and the earlier choice of 2 is kept.
  EXPECT_EQ(wizard.StepNo(), 2);
  EXPECT_EQ(wizard.View().cmdNextCaption, "次へ(&N) >");
  EXPECT_EQ(wizard.Chosen(), 2);
  wizard.optFile_Click(3);
  wizard.cmdNext_Click();
  EXPECT_EQ(wizard.SelectedName(), "C3");

  ExpectRun();
  wizard.cmdNext_Click();
  EXPECT_EQ(ctx.RecResult, kRecAll);
  // Only the restored job's work file leaves WORK; the four others stay for a later start.
  EXPECT_FALSE(rfs::exists(Work() / "C3.Y1"));
  for (const char* kept : {"A1.Y1", "B2.Y1", "D4.Y1", "E5.Y1"}) EXPECT_TRUE(rfs::exists(Work() / kept)) << kept;
}

// One option button per job, three at most; back at step 1 none is shown.
TEST_F(RecoverWizardTest, OptionButtonsForTwoThreeAndFiveJobs) {
  // Each case pairs a job count with the expected button visibility; five jobs still show only
  // three buttons.
  const std::vector<std::pair<int, Options>> cases = {
      {2, {true, true, false}}, {3, {true, true, true}}, {5, {true, true, true}}};
  for (const auto& [jobs, expected] : cases) {
    // WORK is emptied between cases so the jobs of an earlier case are not counted.
    rfs::remove_all(Work());
    rfs::create_directories(Work());
    for (int i = 1; i <= jobs; ++i) SimpleJob("J" + std::to_string(i));
    RecoverWizard w(st, ctx);
    ASSERT_TRUE(w.Form_Load());
    w.cmdNext_Click();
    EXPECT_EQ(w.View().optFileVisible, expected) << jobs;
    // Every case has at least two jobs, so the second caption is always J2.
    EXPECT_EQ(w.View().optFileCaption[1], "J2");
    w.cmdBack_Click();
    EXPECT_EQ(w.StepNo(), 1);
    EXPECT_EQ(w.View().optFileVisible, (Options{false, false, false}));
  }
}

TEST_F(RecoverWizardTest, UntitledAndOwnReferenceWorkNamesAreNeverOffered) {
  // The leading-space variant is filtered as well, so any surrounding blanks do not let an
  // untitled name through.
  for (const char* name : {"無題", "無題2", "自分参考X", " 無題3"}) SimpleJob(name);
  SimpleJob("工事A");
  ASSERT_TRUE(wizard.Form_Load());
  wizard.cmdNext_Click();
  // Only the named job's level-1 work file is listed.
  EXPECT_EQ(wizard.FileList(), (Texts{"工事A.Y1"}));
  EXPECT_EQ(wizard.View().lblFName, "工事A");
}

// With nothing to offer, or without the file-set definition, the wizard says
// so and closes; nothing is restored.
TEST_F(RecoverWizardTest, NothingToOfferClosesTheWizardAtOnce) {
  // Per case: whether KVUTL.INI exists, whether a job exists, and the message expected.
  struct Case {
    bool kvutl;
    bool job;
    const char* message;
  };
  // When KVUTL.INI is missing, its message is shown even if a job exists, so that check wins over
  // the job check.
  for (Case c : {Case{true, false, "WORK中に対象ファイルがありません"}, Case{false, true, "KVUTL.INIがありません"},
                 Case{false, false, "KVUTL.INIがありません"}}) {
    // Each case gets its own UI and state, so the prompt count covers that case only.
    ScriptedUi caseUi;
    ProgramState caseSt{caseUi};
    caseSt.AppPath = st.AppPath;
    rfs::remove_all(Work());
    rfs::create_directories(Work());
    if (c.job) SimpleJob("ABC");
    // The settings file is always written and then removed for the cases without it.
    WriteSettings(app / "KVUTL.INI", "");
    if (!c.kvutl) rfs::remove(app / "KVUTL.INI");
    caseUi.AnswerMsgBox(vbOK, c.message);
    RecoverWizard w(caseSt, ctx);

    EXPECT_FALSE(w.Form_Load());

    EXPECT_TRUE(w.Ended());
    // Exactly one message box is shown before the wizard ends.
    ASSERT_EQ(caseUi.Prompts().size(), 1u);
    EXPECT_EQ(caseUi.Prompts()[0].title, "データ復旧");
    EXPECT_EQ(caseUi.Prompts()[0].style, vbOKOnly);
    EXPECT_TRUE(caseSt.RecoveredFilePath.empty());
  }
}

TEST_F(RecoverWizardTest, FailedRunSaysNothingWasRestored) {
  SimpleJob("ABC");
  // Without the job's .INI the run cannot succeed.
  rfs::remove(Work() / "ABC.INI");
  ASSERT_TRUE(wizard.Form_Load());
  wizard.cmdNext_Click();
  wizard.cmdNext_Click();
  ExpectRun();
  wizard.cmdNext_Click();
  EXPECT_EQ(wizard.StepNo(), 5);
  // rfind with position 0 tests that the message starts with this text.
  EXPECT_EQ(wizard.View().lblMessage.rfind("ファイルを復旧できませんでした。\n", 0), 0u);
  EXPECT_NE(wizard.View().lblMessage.find("ABC.INI"), std::string::npos);
  EXPECT_TRUE(st.RecoveredFilePath.empty());
  // A failed run leaves the job's work file in place.
  EXPECT_TRUE(rfs::exists(Work() / "ABC.Y1"));
}

// Losses are never a normal end: the result names the sheets that did not
// come back whole (a breakdown two rows shared, copied under each, among
// them), and where the job's files are kept as they were.
TEST_F(RecoverWizardTest, RestoredWithLossesSaysWhatAndWhereTheOriginalIs) {
  // Case name, the damage applied to the job's level files, and the loss lines expected in the
  // message.
  struct Case {
    const char* name;
    std::function<void(const Job&)> damage;
    std::string losses;
  };
  const Case cases[] = {
      {"no level 2", [this](const Job& job) { WriteJobLevel(job, 1, TopSheet({"p"}, {4})); },
       "・第1階層 1行目 の内訳（第2階層）：復旧できませんでした（第2階層のファイルがないか壊れています）"},
      {"cut chains",
       [this](const Job& job) {
         WriteJobLevel(job, 1, TopSheet({"p", "q"}, {1, 3}));
         WriteJobLevel(job, 2,
                       {{' ', 0, 2, 1, "a1", '@'}, {' ', 0, 9, kNoRecord, "a2"}, {'G', 0, kNoRecord, 5, "b", '@'}});
         WriteJobLevel(job, 3, {{'G', 0, kNoRecord, kNoRecord, "c", '@'}});
       },
       "・第1階層 1行目 の内訳（第2階層）：2行目までを復旧しました（つながりが壊れています）\n"
       "・第1階層 2行目 > 第2階層 1行目 の内訳（第3階層）：復旧できませんでした（つながりが壊れています）"},
      {"a breakdown two rows share",
       [this](const Job& job) {
         // Both top rows are given the same second value, which is the case of two rows sharing
         // one breakdown.
         WriteJobLevel(job, 1, TopSheet({"p", "q"}, {1, 1}));
         WriteJobLevel(job, 2, {{'G', 0, kNoRecord, kNoRecord, "b", '@'}});
       },
       "・第1階層 2行目 の内訳（第2階層）：第1階層 1行目 の内訳と同じレコードにつながっていたため、"
       "その写しを復旧しました（つながりが壊れています）"},
      {"many", [this](const Job& job) { WriteJobLevel(job, 1, TopSheet(Texts(9, "p"), std::vector<int>(9, 4))); },
       "・第1階層 1行目 の内訳（第2階層）：復旧できませんでした（第2階層のファイルがないか壊れています）\n"
       "・第1階層 2行目 の内訳（第2階層）：復旧できませんでした（第2階層のファイルがないか壊れています）\n"
       "・第1階層 3行目 の内訳（第2階層）：復旧できませんでした（第2階層のファイルがないか壊れています）\n"
       "・第1階層 4行目 の内訳（第2階層）：復旧できませんでした（第2階層のファイルがないか壊れています）\n"
       "・第1階層 5行目 の内訳（第2階層）：復旧できませんでした（第2階層のファイルがないか壊れています）\n"
       "・第1階層 6行目 の内訳（第2階層）：復旧できませんでした（第2階層のファイルがないか壊れています）\n"
       "・ほか 3 か所"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // DATA is emptied so every case restores to FILE001 and keeps the original as FILE002.
    rfs::remove_all(Data());
    RecoverWizard wizard(st, ctx);
    // SimpleJob returns the job that the damage function rewrites.
    c.damage(SimpleJob("ABC"));
    ASSERT_TRUE(wizard.Form_Load());
    wizard.cmdNext_Click();
    wizard.cmdNext_Click();
    ExpectRun();
    wizard.cmdNext_Click();
    // For nine lost breakdowns the message lists six and then "ほか 3 か所" (9 − 6 = 3).
    EXPECT_EQ(wizard.View().lblMessage,
              "ファイル復旧が終了しました。一部復旧できないデータがありました。\n\n[ ABC ]を\n[ FILE001 ]のファイル名で\n\n" +
                  st.AppPath + "/DATAのフォルダの中に復旧しました。\n\n復旧できなかったデータ：\n" + c.losses +
                  "\n\n復旧前のファイルは、修復しないまま [ FILE002 ]のファイル名で同じフォルダに残しました。");
    EXPECT_EQ(st.RecoveredFilePath, st.AppPath + "/DATA/FILE001.YZH");
    // The unrepaired original sits beside the restored file.
    EXPECT_TRUE(rfs::exists(Data() / "FILE002.YZH"));
  }
}

// Cancel in the progress window ends the wizard: the program goes on with
// the untitled estimate and the job stays for the next start.
TEST_F(RecoverWizardTest, CancelledRunEndsTheWizard) {
  SimpleJob("ABC");
  // A snapshot of WORK, to prove the cancelled run left it as it was.
  const auto work = FolderFiles(Work());
  ASSERT_TRUE(wizard.Form_Load());
  wizard.cmdNext_Click();
  wizard.cmdNext_Click();
  ui.AnswerModal(std::string(kChangeWindow), [this] {
    // The first pause of the engine sets CancelRequested.
    ctx.Pause = [this](int) { ctx.CancelRequested = true; };  // the user presses キャンセル
    RecoverProgressRun(st, ctx);
  });
  wizard.cmdNext_Click();
  EXPECT_TRUE(wizard.Ended());
  // A cancelled run records kRecNothing.
  EXPECT_EQ(ctx.RecResult, kRecNothing);
  EXPECT_TRUE(st.RecoveredFilePath.empty());
  EXPECT_EQ(FolderFiles(Work()), work);
  // No KV1RECOVER folder is left in the program folder.
  EXPECT_FALSE(rfs::exists(app / "KV1RECOVER"));
}

TEST_F(RecoverWizardTest, EndBeforeTheRunRestoresNothing) {
  SimpleJob("ABC");
  ASSERT_TRUE(wizard.Form_Load());
  wizard.cmdNext_Click();
  wizard.cmdNext_Click();
  // End at step 3, before the run has started.
  wizard.cmdEnd_Click();
  EXPECT_TRUE(wizard.Ended());
  EXPECT_TRUE(st.RecoveredFilePath.empty());
  EXPECT_TRUE(rfs::exists(Work() / "ABC.Y1"));
}

// The start-up's question: is there a named estimate's level-1 work file?
TEST_F(RecoveryFixture, RecoverFilesExistOnlyForNamedLevelOneWorkFiles) {
  struct Case {
    std::vector<std::string> files;
    bool expected;
  };
  // Cases: none; untitled; untitled and own-reference variants; other extensions of a named job; a
  // mix; a lowercase name; and "自分" alone, which counts because it lacks the 参考 part.
  const Case cases[] = {
      {{}, false},
      {{"無題.Y1"}, false},
      {{"無題2.Y1", "自分参考ABC.Y1", " 無題.Y1"}, false},
      {{"ABC.Y2", "ABC.INI", "ABC$1.MOD", "ABC.Y$"}, false},
      {{"無題.Y1", "ABC.Y1"}, true},
      {{"abc.y1"}, true},
      {{"自分.Y1"}, true},
  };
  for (const Case& c : cases) {
    rfs::remove_all(Work());
    rfs::create_directories(Work());
    // Each file is empty; only its name matters.
    for (const std::string& f : c.files) WriteFile(f, "");
    // On failure the last file name of the case is shown.
    EXPECT_EQ(RecoverFilesExist(st), c.expected) << (c.files.empty() ? "(none)" : c.files.back());
  }
  rfs::remove_all(Work());
  // A missing WORK folder also yields false.
  EXPECT_FALSE(RecoverFilesExist(st));
}

}  // namespace
}  // namespace kv::test
