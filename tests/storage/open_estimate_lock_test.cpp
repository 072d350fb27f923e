// Whichever way an estimate becomes the open one, it holds its lock, so that
// another computer opening it is told it is in use, and the estimate left
// behind holds none of this program's. The untitled estimate has no lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "editor/recent_file_open.h"
#include "file_command_fixture.h"
#include "storage/file_new.h"
#include "storage/file_open.h"
#include "storage/file_save.h"
#include "storage/lan_lock.h"
#include "storage/recover_file_open.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

class OpenEstimateLock : public test::FileCommandTest {
 protected:
  // The lock files in the data folder.
  std::set<std::string> Locks() const {
    std::set<std::string> out;
    for (const auto& e : stdfs::directory_iterator(data))
      if (e.path().extension() == ".$$$") out.insert(e.path().filename().string());
    return out;
  }
};

TEST_F(OpenEstimateLock, TheOpenEstimateHoldsItsLockOnEveryRoad) {
  const struct {
    const char* name;
    std::function<void(test::Program&, const std::string& other)> road;
    const char* opened;  // the file then open, "" the untitled estimate
  } roads[] = {
      {"開く",
       [](test::Program& p, const std::string& other) {
         p.ui.AnswerOpenDialog(other);
         FileOpen(p.st);
       },
       "OTHER.YZH"},
      {"最近使った見積",
       [](test::Program& p, const std::string& other) {
         p.st.RecentFiles[2] = "2 " + other;
         RecentFileOpen(p.st, 2);
       },
       "OTHER.YZH"},
      {"復旧",
       [](test::Program& p, const std::string& other) {
         p.st.RecoveredFilePath = other;
         RecoverFileOpen(p.st, [](ProgramState&, const std::string&) {});
       },
       "OTHER.YZH"},
      {"名前を変えて保存",
       [](test::Program& p, const std::string& other) {
         p.ui.AnswerSaveDialog(stdfs::path(other).replace_filename("NEW.YZH").string());
         FileSaveAs(p.st);
       },
       "NEW.YZH"},
      {"新規作成",
       [](test::Program& p, const std::string&) { FileNew(p.st); },
       ""},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.name);
    stdfs::remove_all(data);
    stdfs::create_directories(data);
    {
      test::Program maker("MAKER");
      maker.StartNamed(data, "OTHER", {"他"});
      LanLockRelease(maker.st);
    }
    a.StartNamed(data, "EST", {"一"});
    ASSERT_EQ(Locks(), std::set<std::string>{"EST.$$$"});

    r.road(a, Data("OTHER.YZH"));

    ui.ExpectAllAnswered();
    if (*r.opened) {
      EXPECT_EQ(st.CurrentFilePath, Data(r.opened));
      const std::string lock = stdfs::path(r.opened).replace_extension(".$$$").string();
      EXPECT_EQ(Locks(), std::set<std::string>{lock});
      EXPECT_TRUE(LockIsOurs(st, Data(lock)));
      EXPECT_EQ(LockedBy(Data(lock)), "MACHINE-A");
    } else {
      EXPECT_EQ(st.CurrentFilePath, a.Untitled());
      EXPECT_EQ(Locks(), std::set<std::string>{});
    }
  }
}

}  // namespace
}  // namespace kv
