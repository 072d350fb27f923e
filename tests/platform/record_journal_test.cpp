// Changed byte ranges written in place through a journal: the files end as
// the patches say (grown, cut); a write that fails is taken back; a journal
// left by a writer that is gone is written again when whole and dropped when
// torn, and a live writer's journal is left alone.
#include "platform/record_journal.h"

#include <signal.h>
#include <sys/resource.h>

#include <map>

#include "packing_fixture.h"
#include "platform/kept_journal.h"
#include "support/child_process.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;
using Files = std::map<std::string, std::string>;

class RecordJournalTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    dir_ = Dir("work");
    for (const auto& [name, bytes] : Old()) test::WriteFile(dir_ / name, bytes);
  }

  static Files Old() { return {{"A.Y1", "0123456789"}, {"A.Y2", "abcdefghij"}, {"notes.txt", "not ours"}}; }
  static Files New() { return {{"A.Y1", "0XX3456789YY"}, {"A.Y2", "abZde"}, {"notes.txt", "not ours"}}; }
  // A.Y1 changed in place and grown, A.Y2 changed and cut.
  static std::vector<fs::FilePatch> Patches() {
    return {{"A.Y1", 12, {{1, "XX"}, {10, "YY"}}}, {"A.Y2", 5, {{2, "Z"}}}};
  }

  // The journal the patches write, as it stands once flushed, without the
  // zeros that pad its file.
  std::string JournalOf(const std::vector<fs::FilePatch>& patches) {
    std::string journal, failed;
    std::error_code ec;
    const auto outcome = fs::PatchThroughJournal(dir_, "A.Y1", patches, failed, ec, [&](int step) {
      if (step != 0) return;
      for (const auto& e : stdfs::directory_iterator(dir_))
        if (e.path().extension() == ".journal") journal = fs::WithoutPadding(test::ReadFile(e.path()));
    });
    EXPECT_EQ(outcome, fs::PatchOutcome::Done) << ec.message();
    EXPECT_FALSE(journal.empty());
    return journal;
  }

  // The folder once the settling has removed this process's spent journal
  // (it writes nothing).
  Files Settled() {
    EXPECT_EQ(fs::SettleJournals(dir_), 0);
    return test::Snapshot(dir_);
  }

  stdfs::path dir_;
};

TEST_F(RecordJournalTest, PatchesWriteTheirBytesAndSizesAndLeaveNoJournal) {
  std::string failed;
  std::error_code ec;
  std::vector<int> steps;
  EXPECT_EQ(fs::PatchThroughJournal(dir_, "A.Y1", Patches(), failed, ec, [&](int s) { steps.push_back(s); }),
            fs::PatchOutcome::Done);
  EXPECT_EQ(Settled(), New());
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
}

// The process keeps one journal file per folder and writes each journal over
// the last: a shorter one after a longer one reads back whole, a spent one
// is never written again, and a kept file that was removed is made anew.
TEST_F(RecordJournalTest, TheKeptJournalIsWrittenOverAndSpentAfterEachPatch) {
  auto journalFiles = [&] {
    std::vector<stdfs::path> out;
    for (const auto& e : stdfs::directory_iterator(dir_))
      if (e.path().extension() == ".journal") out.push_back(e.path());
    return out;
  };
  std::vector<fs::FilePatch> longer = Patches();
  longer[0].writes.push_back({3, std::string(3000, 'L')});
  longer[0].size = 3003;
  const std::string first = JournalOf(longer);
  const std::vector<stdfs::path> kept = journalFiles();
  ASSERT_EQ(kept.size(), 1u);
  const std::string spent = test::ReadFile(kept[0]);
  EXPECT_EQ(spent.front(), '-') << "spent after the patch";

  const std::string second = JournalOf(Patches());
  EXPECT_LT(second.size(), first.size());
  EXPECT_EQ(journalFiles(), kept) << "the same file written over";

  // The second journal as it stood on disk, left by a writer that is gone:
  // read back whole, it writes its bytes again over files that hold the
  // first patch's.
  const std::string host = fs::ThisProcess().host;
  const std::string gone = fs::MakeOwnedName("A.Y1", {host, test::EndedProcessId(), "j2"}, "journal");
  std::string padded = second;
  padded.resize(spent.size(), '\0');
  test::WriteFile(dir_ / gone, padded);
  test::WriteFile(dir_ / "A.Y1", "0123456789");
  test::WriteFile(dir_ / "A.Y2", "abcdefghij");
  EXPECT_EQ(fs::SettleJournals(dir_), 1);
  EXPECT_TRUE(journalFiles().empty()) << "the gone writer's journal and this process's spent one removed";
  EXPECT_EQ(test::Snapshot(dir_), New());

  // The kept file removed by the settling: the next patch makes another.
  test::WriteFile(dir_ / "A.Y1", "0123456789");
  test::WriteFile(dir_ / "A.Y2", "abcdefghij");
  EXPECT_FALSE(JournalOf(Patches()).empty());
  EXPECT_EQ(journalFiles().size(), 1u);
  EXPECT_EQ(Settled(), New());
}

// A file that cannot be opened stops the patch before the journal; a write
// that fails (here past the largest file size allowed) is taken back, so the
// file already written is as it was.
TEST_F(RecordJournalTest, AFailedPatchLeavesEveryFileAsItWas) {
  struct Case {
    const char* name;
    std::vector<fs::FilePatch> patches;
    const char* failed;
  };
  std::vector<fs::FilePatch> missing = Patches();
  missing.push_back({"A.Y3", 1, {{0, "x"}}});
  std::vector<fs::FilePatch> tooLarge = Patches();
  tooLarge[1].writes.push_back({4096, "past the limit"});
  tooLarge[1].size = 5000;
  const Case cases[] = {{"a missing file", missing, "A.Y3"}, {"a write past the size limit", tooLarge, "A.Y2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rlimit limit{}, saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    limit = saved;
    limit.rlim_cur = 4096;
    auto* handler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string failed;
    std::error_code ec;
    const fs::PatchOutcome outcome = fs::PatchThroughJournal(dir_, "A.Y1", c.patches, failed, ec);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, handler);
    EXPECT_EQ(outcome, fs::PatchOutcome::Untouched);
    EXPECT_EQ(failed, c.failed);
    EXPECT_TRUE(ec);
    EXPECT_EQ(Settled(), Old());
  }
}

// The journal of a writer that is gone, written again over files that hold
// any mix of old and new bytes, gives the new set; a torn or altered one is
// dropped and the files stay; a live writer's journal is not touched.
TEST_F(RecordJournalTest, TheSettlingFinishesAWholeJournalAndDropsATornOne) {
  const std::string journal = JournalOf(Patches());
  const std::string host = fs::ThisProcess().host;
  const pid_t ended = test::EndedProcessId();
  test::LiveProcess live;
  std::string altered = journal;
  altered[journal.find("XX")] = 'Q';
  struct Case {
    const char* name;
    Files start;
    std::string journal;
    long pid;
    Files end;
    bool journalStays;
  };
  Files halfway = Old();
  halfway["A.Y1"] = "0XX3456789YY";
  const Case cases[] = {
      {"nothing written yet", Old(), journal, ended, New(), false},
      {"one file written", halfway, journal, ended, New(), false},
      {"every file written", New(), journal, ended, New(), false},
      {"torn", Old(), journal.substr(0, journal.size() - 20), ended, Old(), false},
      {"torn in its seal", Old(), journal.substr(0, journal.size() - 1), ended, Old(), false},
      {"altered", Old(), altered, ended, Old(), false},
      {"its writer still runs", Old(), journal, live.pid(), Old(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : stdfs::directory_iterator(dir_)) stdfs::remove(e.path());
    for (const auto& [name, bytes] : c.start) test::WriteFile(dir_ / name, bytes);
    const std::string name = fs::MakeOwnedName("A.Y1", {host, c.pid, "j1"}, "journal");
    test::WriteFile(dir_ / name, c.journal);

    fs::SettleJournals(dir_);

    Files now = test::Snapshot(dir_);
    EXPECT_EQ(now.erase(name), c.journalStays ? 1u : 0u);
    EXPECT_EQ(now, c.end);
  }
}

}  // namespace
}  // namespace kv
