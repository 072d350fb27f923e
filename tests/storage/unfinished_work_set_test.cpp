// A work set a command is still making: never offered by the recovery, and
// removed by the start-up's settling once its maker is gone, with nothing
// else of the work folder touched.
#include "storage/unfinished_work_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/file_set_replace.h"
#include "storage/recovery_fixture.h"
#include "storage/recovery_jobs.h"
#include "support/child_process.h"

namespace kv::test {
namespace {

namespace stdfs = std::filesystem;

class UnfinishedWorkSetTest : public RecoveryFixture {
 protected:
  void SetUp() override {
    RecoveryFixture::SetUp();
    // The work set's files, as KVUTL.INI names them.
    st.CompFileCount = 11;
    const char* exts[] = {".Y1", ".Y2", ".Y3", ".Y4", ".Y5", ".Y6", ".Y7", ".Y8", ".Y$", ".INI", ".YT"};
    for (int i = 1; i <= st.CompFileCount; ++i) st.CompFileExt[size_t(i)] = exts[i - 1];
    SimpleJob("見積");
    SimpleJob("NEW");
    WriteFile("NEW$1.MOD", "object");
    // Files of other names that only look alike.
    for (const char* other : {"NEWER.Y1", "NEW.txt", "ANEW.Y2", "NEW$.MOD"}) WriteFile(other, "other");
  }

  std::vector<std::string> Offered() { return GetRecoverFileList(st, ctx); }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& e : stdfs::directory_iterator(Work())) names.insert(e.path().filename().string());
    return names;
  }
};

TEST_F(UnfinishedWorkSetTest, AMarkedSetIsNeverOfferedUntilItIsFinished) {
  ASSERT_EQ(Offered(), (std::vector<std::string>{"NEW.Y1", "NEWER.Y1", "見積.Y1"}));
  {
    UnfinishedWorkSet building((Work() / "NEW").string());
    ASSERT_TRUE(building.marked());
    EXPECT_EQ(Offered(), (std::vector<std::string>{"NEWER.Y1", "見積.Y1"}));
    // The settling of a start leaves the set of this very process alone.
    const std::set<std::string> before = Files();
    SettleInterruptedSaves(st);
    EXPECT_EQ(Files(), before);
    building.Finished();
    EXPECT_EQ(Offered(), (std::vector<std::string>{"NEW.Y1", "NEWER.Y1", "見積.Y1"}));
  }
  for (const std::string& f : Files()) EXPECT_NE(f.front(), '.') << f;
}

TEST_F(UnfinishedWorkSetTest, TheSettlingRemovesTheSetOfAMakerThatIsGoneAndNothingElse) {
  const std::set<std::string> before = Files();
  const std::string host = fs::ThisProcess().host;
  const std::string gone = fs::MakeOwnedName("new", {host, EndedProcessId(), "b1"}, "unfinished");
  WriteFile(gone, "");
  {
    LiveProcess maker;
    const std::string alive = fs::MakeOwnedName("見積", {host, maker.pid(), "b2"}, "unfinished");
    WriteFile(alive, "");
    EXPECT_TRUE(RecoverFilesExist(st));  // NEWER
    SettleInterruptedSaves(st);
    std::set<std::string> left = before;
    for (const char* f : {"NEW.Y1", "NEW.Y$", "NEW.INI", "NEW$1.MOD"}) left.erase(f);
    left.insert(alive);
    EXPECT_EQ(Files(), left);
    EXPECT_EQ(Offered(), std::vector<std::string>{"NEWER.Y1"});
    stdfs::remove(Work() / alive);
  }
  EXPECT_EQ(Offered(), (std::vector<std::string>{"NEWER.Y1", "見積.Y1"}));
}

// A mark that cannot be written is told, and nothing of the set may be made.
TEST_F(UnfinishedWorkSetTest, AMarkThatCannotBeWrittenIsTold) {
  UnfinishedWorkSet building((Work() / "nowhere" / "NEW").string());
  EXPECT_FALSE(building.marked());
  EXPECT_TRUE(building.error());
}

}  // namespace
}  // namespace kv::test
