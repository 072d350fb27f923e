// The classification file command killed (SIGKILL) at random instants and
// right after the new file's level files are written, then the start-up's
// settling and the recovery's list of jobs: the half-made classification
// file is never offered as an estimate (only once it is packed and open in
// place of the old one), the estimate that was open is offered whole and
// preselected, and no temporary file of the program is left in the work
// folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editor/siwake_code_columns.h"
#include "editor/siwake_file_create.h"
#include "storage/file_command_fixture.h"
#include "storage/recover_wizard.h"
#include "storage/recovery_context.h"
#include "storage/recovery_jobs.h"
#include "support/killed_child.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;
using test::FilesIn;
using test::FolderFiles;

class SiwakeFileCreateKillTest : public test::FileCommandTest {
 protected:
  void SetUp() override {
    FileCommandTest::SetUp();
    test::SiwakeCodeColumns(st);
    std::vector<std::string> codes;
    for (int i = 0; i < 150; ++i) codes.push_back("K" + std::to_string(10 + i % 17));
    test::SiwakeCodesListed(st, codes);
    // The open estimate's name sorts after the new file's, as a Japanese
    // name does after a Latin one.
    a.StartNamed(data, "見積", codes);
  }

  // The command in a child, killed `delay` after it starts (never without
  // one), or right after the build wrote the new level files when
  // `afterBuild`.
  void RunKilled(std::optional<std::chrono::microseconds> delay, bool afterBuild) {
    const int status = test::RunKilledChild(
        [&] {
          ui.AnswerSaveDialog(Data("NEW.Y1"));
          test::AnswerSiwakeBuild(ui, st, [afterBuild] {
            if (afterBuild) ::raise(SIGKILL);
          });
          SiwakeFileCreate(st);
          ::_exit(st.CurrentFilePath == Data("NEW.YZH") ? 0 : 1);
        },
        afterBuild ? std::nullopt : delay);
    if (WIFEXITED(status)) { EXPECT_EQ(WEXITSTATUS(status), 0) << "the command ran to its end"; }
  }
};

TEST_F(SiwakeFileCreateKillTest, AHalfMadeClassificationFileIsNeverOfferedForRecovery) {
  const stdfs::path work = a.Work();
  const FolderFiles workBefore = FilesIn(work), dataBefore = FilesIn(data);

  const auto start = std::chrono::steady_clock::now();
  RunKilled(std::nullopt, false);  // runs to its end
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_TRUE(Exists(Data("NEW.YZH")));

  struct Kill {
    long micros;
    bool afterBuild;
  };
  std::vector<Kill> kills = {{0, true}};
  std::mt19937 random(49);
  std::uniform_int_distribution<long> instant(0, took.count() * 3 / 2);
  for (int i = 0; i < 24; ++i) kills.push_back({instant(random), false});
  int open = 0, built = 0;
  for (const Kill& k : kills) {
    SCOPED_TRACE(k.afterBuild ? "killed after the build" : "killed " + std::to_string(k.micros) + " us in");
    test::RestoreFolder(work, workBefore);
    test::RestoreFolder(data, dataBefore);
    RunKilled(std::chrono::microseconds(k.micros), k.afterBuild);

    // The next start.
    SettleInterruptedSaves(st);
    for (const auto& [name, bytes] : FilesIn(work)) EXPECT_NE(name.front(), '.') << "left behind: " << name;
    RecoveryContext ctx;
    const std::vector<std::string> offered = GetRecoverFileList(st, ctx);
    ASSERT_LE(offered.size(), 1u) << offered.front() << " and " << offered.back();
    if (offered.empty()) {
      // The old work set was being removed once the new file was packed.
      EXPECT_TRUE(Exists(Data("NEW.YZH")));
      continue;
    }
    if (offered.front() == "NEW.Y1") {
      // Packed and open in place of the old estimate.
      EXPECT_TRUE(Exists(Data("NEW.YZH")));
      ++built;
    } else {
      ASSERT_EQ(offered.front(), "見積.Y1");
      for (const auto& [name, bytes] : FilesIn(work)) {
        if (name.rfind("見積.", 0) == 0) { EXPECT_EQ(bytes, workBefore.at(name)) << name; }
      }
      ++open;
    }
    RecoverWizard wizard(st, ctx);
    ASSERT_TRUE(wizard.Form_Load());
    wizard.cmdNext_Click();
    wizard.cmdNext_Click();
    EXPECT_EQ(wizard.SelectedName() + ".Y1", offered.front());
  }
  RecordProperty("open", open);
  RecordProperty("built", built);
  EXPECT_GT(open, 0);
}

}  // namespace
}  // namespace kv
