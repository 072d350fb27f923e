// A large estimate through an abnormal end: more records on one level than a
// 16-bit signed number counts (32,767), opened, the program killed, the next
// start's wizard restoring it. The restored estimate must hold every sheet of
// the original, record for record, and the wizard must say so only then.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/stored_number.h"
#include "file_command_fixture.h"
#include "platform/packing.h"
#include "storage/estimate_pack.h"
#include "storage/file_open.h"
#include "storage/program_copy.h"
#include "storage/recover_wizard.h"
#include "storage/recovery_context.h"
#include "storage/recovery_jobs.h"
#include "storage/row_record.h"

namespace kv::test {
namespace {

namespace stdfs = std::filesystem;

constexpr const char* kName = "大型見積";

// Level files of a generated estimate, built in memory. Each level's sheets
// lie in its file in the reverse order of their parent rows, behind a run of
// records no chain reaches, as a long edit leaves them; so the restore has
// to follow every link.
class LargeEstimate {
 public:
  // rows[k]: the rows of each sheet of level k + 1; every row of a level
  // above the last has a breakdown.
  explicit LargeEstimate(std::vector<int> rows) : rows_(std::move(rows)), files_(rows_.size()) {
    for (size_t k = 0; k < rows_.size(); ++k) {
      const int size = rows_[k] + 1;
      std::string& bytes = files_[k];
      bytes.reserve(static_cast<size_t>(Leftovers(k) + Sheets(k) * size) * kLength);
      for (int n = 1; n <= Leftovers(k); ++n) Append(bytes, ' ', ' ', n, kNoRecord, kNoRecord, "leftover");
      for (int s = Sheets(k) - 1; s >= 0; --s) {
        const int first = FirstOf(k, s);
        for (int r = 0; r < size; ++r) {
          const bool closing = r == rows_[k];
          // The row's breakdown: the sheet of the level below numbered as
          // the row among all rows of its level.
          const bool parent = !closing && k + 1 < rows_.size();
          Append(bytes, k > 0 && r == 0 ? '@' : ' ', closing ? 'G' : ' ', first + r,
                 closing ? kNoRecord : first + r + 1, parent ? FirstOf(k + 1, s * rows_[k] + r) : kNoRecord,
                 "L" + std::to_string(k + 1) + "-" + std::to_string(s) + "-" + std::to_string(r));
        }
      }
    }
  }

  const std::string& File(int level) const { return files_[static_cast<size_t>(level - 1)]; }
  int Records(int level) const { return static_cast<int>(File(level).size() / kLength); }

  static constexpr size_t kLength = 256;

 private:
  // The sheets of level k + 1: one on level 1, one for every row above.
  int Sheets(size_t k) const {
    int sheets = 1;
    for (size_t j = 0; j < k; ++j) sheets *= rows_[j];
    return sheets;
  }
  static int Leftovers(size_t k) { return k == 0 ? 0 : 100; }
  // The first record of sheet s of level k + 1.
  int FirstOf(size_t k, int s) const { return Leftovers(k) + (Sheets(k) - 1 - s) * (rows_[k] + 1) + 1; }

  // A record with hexadecimal links; a text that tells it from every other
  // record, and bytes that vary after it.
  static void Append(std::string& bytes, char mark, char kind, int own, int next, int child, const std::string& text) {
    std::string rec(kLength, ' ');
    rec[0] = mark;
    rec[2] = kind;
    SetLinkField(rec, kOwnPos, own, true);
    SetLinkField(rec, kNextPos, next, true);
    SetLinkField(rec, kChildPos, child, true);
    rec.replace(kColumnDataPos - 1, text.size(), text);
    for (size_t i = 60; i < kLength; ++i) rec[i] = static_cast<char>('!' + (own * 7 + static_cast<int>(i)) % 90);
    bytes += rec;
  }

  std::vector<int> rows_;
  std::vector<std::string> files_;
};

// The sheets of an estimate's level files, walked from level 1 depth first:
// each sheet's records with their link fields blanked, in the order met.
// Checks on the way that every record names its own position and every
// link stays inside its file.
std::vector<std::string> Walk(const std::vector<std::string>& files, bool hex) {
  std::vector<std::string> out;
  std::function<void(size_t, int)> sheet = [&](size_t level, int first) {
    const std::string& file = files[level];
    const int count = static_cast<int>(file.size() / LargeEstimate::kLength);
    for (int n = first, seen = 0; n != kNoRecord; ++seen) {
      if (n < 1 || n > count || seen > count) {
        ADD_FAILURE() << "level " << level + 1 << ": link " << n << " leaves the file";
        return;
      }
      std::string rec = file.substr(static_cast<size_t>(n - 1) * LargeEstimate::kLength, LargeEstimate::kLength);
      EXPECT_EQ(BaseStrToNum(LinkField(rec, kOwnPos), hex), n) << "level " << level + 1;
      const int child = BaseStrToNum(LinkField(rec, kChildPos), hex);
      n = BaseStrToNum(LinkField(rec, kNextPos), hex);
      rec.replace(kOwnPos - 1, 12, 12, '-');
      out.push_back(rec);
      if (child != kNoRecord && level + 1 < files.size()) sheet(level + 1, child);
    }
  };
  sheet(0, 1);
  return out;
}

class RecoverLargeEstimate : public FileCommandTest {
 protected:
  // The estimate packed into the data folder, as the program packs one.
  void Pack(const LargeEstimate& est) {
    const stdfs::path staging = shared.path() / "staging";
    stdfs::create_directories(staging);
    for (int level = 1; level <= 3; ++level)
      std::ofstream(staging / (std::string(kName) + ".Y" + std::to_string(level)), std::ios::binary)
          << est.File(level);
    stdfs::copy_file(a.folder / "DAVIROV.INI", staging / (std::string(kName) + ".INI"));
    stdfs::copy_file(a.Untitled() + ".Y$", staging / (std::string(kName) + ".Y$"));
    const PackFileSet set = PackFileSetFrom(st);
    ASSERT_EQ(MCompress(data, staging, kName, a.folder.path(), set), kPackOk);
    ASSERT_EQ(MCompOLEData(data, staging, kName, a.folder.path(), set), kPackOk);
  }

  // The level files of the packed estimate `folder`/`name`.
  std::vector<std::string> Unpacked(const stdfs::path& folder, const std::string& name) {
    const stdfs::path out = shared.path() / ("unpacked-" + name);
    stdfs::create_directories(out);
    EXPECT_EQ(MMelt(folder, out, name, a.folder.path(), PackFileSetFrom(st)), kPackOk);
    std::vector<std::string> files;
    for (int level = 1; level <= 3; ++level) files.push_back(ReadAll(out / (name + ".Y" + std::to_string(level))));
    return files;
  }
};

TEST_F(RecoverLargeEstimate, LevelPastA16BitCountComesBackWholeAfterAKill) {
  // 11 / 310 / 33,100 records on levels 1 / 2 / 3 (100 on each deeper
  // level reached by no chain): 33,000 reachable ones on level 3, numbered
  // past 0x7FFF.
  const LargeEstimate est({10, 20, 164});
  ASSERT_GT(est.Records(3), 0x7FFF + 100);
  Pack(est);
  const std::vector<std::string> original = Unpacked(data, kName);

  // The program opens the estimate and is killed: its work files stay.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        ui.AnswerOpenDialog(Data(std::string(kName) + ".YZH"));
        FileOpen(st);
        if (st.CurrentFilePath != Data(std::string(kName) + ".YZH")) ::_exit(3);
        ::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  ASSERT_TRUE(stdfs::exists(WorkFile(std::string(kName) + ".Y3")));

  // The next start: the wizard, played on to its result.
  ScriptedUi next;
  ProgramState st2(next);
  StartProgram(st2, a.folder.path());
  SettleInterruptedSaves(st2);
  ASSERT_TRUE(RecoverFilesExist(st2));
  RecoveryContext ctx;
  ctx.Pause = [](int) {};
  next.AnswerModal(std::string(kChangeWindow), [&] { RecoverProgressRun(st2, ctx); });
  RecoverWizard wizard(st2, ctx);
  ASSERT_TRUE(wizard.Form_Load());
  wizard.cmdNext_Click();
  EXPECT_EQ(wizard.View().lblFName, kName);
  wizard.cmdNext_Click();
  wizard.cmdNext_Click();

  ASSERT_EQ(ctx.RecResult, kRecAll) << wizard.View().lblMessage;
  EXPECT_EQ(wizard.View().lblMessage.rfind("ファイル復旧が正常に終了しました。", 0), 0u);
  EXPECT_EQ(st2.RecoveredFilePath, st2.AppPath + "/DATA/FILE001.YZH");
  const std::vector<std::string> restored = Unpacked(a.folder / "DATA", "FILE001");
  EXPECT_EQ(restored[2].size(), 33000u * LargeEstimate::kLength) << "every reachable record, nothing else";
  const std::vector<std::string> before = Walk(original, true);
  const std::vector<std::string> after = Walk(restored, true);
  ASSERT_EQ(before.size(), 11u + 210u + 33000u);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i)
    if (after[i] != before[i]) FAIL() << "record " << i << " of the walk differs: " << after[i].substr(0, 40);
}

}  // namespace
}  // namespace kv::test
