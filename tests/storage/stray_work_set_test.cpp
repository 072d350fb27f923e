// Work files a killed program left in the work folder under a name, found
// there when another estimate comes to that name: the new estimate saves
// with its own files alone (its own settings, layout and records), and the
// files left behind stay where the recovery still offers them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/ini_file.h"
#include "file_command_fixture.h"
#include "platform/packing.h"
#include "storage/file_open.h"
#include "storage/file_save.h"
#include "storage/recovery_context.h"
#include "storage/recovery_engine.h"
#include "storage/recovery_jobs.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

constexpr const char* kName = "見積A";

// The rows of the estimate that comes to the name: more than nine, so that
// its record numbers read differently in decimal and hexadecimal links.
std::vector<std::string> NewRows() {
  std::vector<std::string> rows;
  for (int i = 1; i <= 12; ++i) rows.push_back("新" + std::to_string(i));
  return rows;
}

enum class Road { UntitledSaveAs, UntitledSave, SaveAsOfAnother, OpenedAndSaved };

// What stands in the work folder under the name.
enum class Left {
  KilledSet,       // the whole work set of a killed program, which the recovery offers
  RestoredObjects  // the sheet objects a recovery of the job left behind (system kinds 1 and 3)
};

class StrayWorkSet : public test::FileCommandTest, public ::testing::WithParamInterface<std::tuple<Road, Left>> {
 protected:
  // The files left, by the part of their names after the work name (".Y1",
  // "$1.MOD", ...), with their bytes.
  std::map<std::string, std::string> stray;

  // The program was killed with 見積A open: written in decimal links at a
  // tax of 8 %, with a breakdown, project information and a sheet object.
  // Its work files, or its object file alone, are left in this program's
  // work folder.
  void LeaveStrayWorkSet(Left left) {
    test::Program killed("MACHINE-K");
    const std::string settings = killed.st.AppPath + "/DAVIROV.INI";
    ASSERT_TRUE(IniPutString("Boot", "H_Link", "10", settings));
    ASSERT_TRUE(IniPutString("Boot", "STax", "8", settings));
    ASSERT_TRUE(DataIniLoad(killed.st, settings));
    const stdfs::path old = shared.path() / "OLD";
    stdfs::create_directories(old);
    killed.StartNamed(old, kName, {"旧一", "旧二", "旧三"});
    killed.Breakdown(1, {"旧内訳"});
    const std::string base = killed.Work() + "/" + kName;
    std::ofstream(base + ".YT", std::ios::binary) << std::string(40, 'Y');
    std::ofstream(base + "$1.MOD", std::ios::binary) << "object of the killed estimate";
    ASSERT_TRUE(IniPutString("OLE", "OleFileCnt", "1", base + ".INI"));
    ASSERT_TRUE(IniPutString("OLE", "OleFileNo", "1", base + ".INI"));
    for (const auto& entry : stdfs::directory_iterator(killed.Work())) {
      const std::string file = entry.path().filename().string();
      if (file.rfind(kName, 0) != 0) continue;
      const std::string rest = file.substr(std::string(kName).size());
      if (left == Left::RestoredObjects && rest != "$1.MOD") continue;
      stray[rest] = Bytes(entry.path().string());
      stdfs::copy_file(entry.path(), WorkFile(file));
    }
    ASSERT_EQ(stray.size(), left == Left::KilledSet ? 6u : 1u);  // .Y1 .Y2 .Y$ .INI .YT $1.MOD
  }

  // The road to the name 見積A, ending in a save.
  void Take(Road road) {
    const std::string path = Data("見積A.YZH");
    switch (road) {
      case Road::UntitledSaveAs:
        Change(NewRows());
        ui.AnswerSaveDialog(path);
        EXPECT_TRUE(FileSaveAsRun(st, false));
        break;
      case Road::UntitledSave:
        Change(NewRows());
        ui.AnswerSaveDialog(path);
        FileSave(st);
        break;
      case Road::SaveAsOfAnother:
        a.StartNamed(data, "見積B", NewRows());
        ui.AnswerSaveDialog(path);
        EXPECT_TRUE(FileSaveAsRun(st, false));
        break;
      case Road::OpenedAndSaved: {
        {
          test::Program other("MACHINE-B");
          other.StartNamed(data, kName, {"新一"});
          LanLockReleaseOf(other.st, other.st.CurrentFilePath);
        }
        ui.AnswerOpenDialog(path);
        ASSERT_TRUE(FileOpen(st));
        Change(NewRows());
        FileSave(st);
        break;
      }
    }
    ASSERT_EQ(st.CurrentFilePath, path);
    EXPECT_FALSE(st.PackPending);
  }

  void Change(const std::vector<std::string>& texts) {
    a.SetTexts(1, texts);
    st.SheetModified = true;
  }

  // The files of the packed estimate 見積A in the data folder, unpacked, by
  // the part of their names after the work name.
  std::map<std::string, std::string> Packed() {
    const stdfs::path out = shared.path() / "unpacked";
    stdfs::create_directories(out);
    const PackFileSet set = PackFileSetFrom(st);
    EXPECT_EQ(MMelt(data, out, kName, a.folder.path(), set), kPackOk);
    EXPECT_EQ(MMeltOLEData(data, out, kName, a.folder.path(), set), kPackOk);
    std::map<std::string, std::string> files;
    for (const auto& entry : stdfs::directory_iterator(out))
      files[entry.path().filename().string().substr(std::string(kName).size())] = Bytes(entry.path().string());
    return files;
  }

  // A job the recovery offers that holds every file the killed program left,
  // as it was ("" when there is none).
  std::string RecoverableStraySet() {
    RecoveryContext ctx;
    for (const std::string& y1 : GetRecoverFileList(st, ctx)) {
      const std::string job = y1.substr(0, y1.size() - 3);
      bool whole = true;
      for (const auto& [rest, bytes] : stray)
        whole = whole && Exists(WorkFile(job + rest)) && Bytes(WorkFile(job + rest)) == bytes;
      if (whole) return job;
    }
    return {};
  }
};

// The saved file holds the estimate that was open, with the current
// settings (hexadecimal links, 10 % tax) and nothing of the files left; a
// program started afresh reads it without a question. A killed program's
// work set is still offered whole by the recovery, and restores.
TEST_P(StrayWorkSet, TheSaveHoldsTheOpenEstimateAloneAndTheLeftFilesStayRecoverable) {
  const auto [road, left] = GetParam();
  LeaveStrayWorkSet(left);
  Take(road);

  const std::map<std::string, std::string> packed = Packed();
  for (const char* left : {".Y2", ".YT", "$1.MOD"}) EXPECT_EQ(packed.count(left), 0u) << left;
  ASSERT_EQ(packed.count(".INI"), 1u);
  const stdfs::path ini = shared.path() / "unpacked" / (std::string(kName) + ".INI");
  std::string hLink, tax;
  IniGetString("Boot", "H_Link", hLink, ini);
  IniGetString("Boot", "STax", tax, ini);
  EXPECT_EQ(hLink, "16");
  EXPECT_EQ(tax, "10");
  EXPECT_EQ(IniGetInt("OLE", "OleFileCnt", ini), 0);

  LanLockReleaseOf(st, st.CurrentFilePath);
  test::Program next("MACHINE-C");
  next.ui.AnswerOpenDialog(Data("見積A.YZH"));
  ASSERT_TRUE(FileOpen(next.st));
  EXPECT_EQ(next.st.H_Link, "16");
  std::vector<std::string> read;
  for (int row = 1; row <= next.st.UsedRows; ++row) read.push_back(next.Text(1, row));
  EXPECT_EQ(read, NewRows());
  EXPECT_TRUE(next.BreakdownTexts(1).empty());
  next.ui.ExpectAllAnswered();

  if (left != Left::KilledSet) return;
  const std::string kept = RecoverableStraySet();
  ASSERT_FALSE(kept.empty());
  EXPECT_NE(kept, kName);
  ui.ExpectAllAnswered();

  // Restored, it is the killed program's estimate, in its own links.
  RecoveryContext ctx;
  ctx.RecWorkFolder = a.Work() + "/";
  ctx.RecJobName = kept;
  ctx.Pause = [](int) {};
  RecoveryDriver(st, ctx);
  ASSERT_EQ(ctx.RecResult, kRecAll) << ctx.FailureText;
  test::Program restored("MACHINE-D");
  restored.ui.AnswerOpenDialog(st.RecoveredFilePath);
  ASSERT_TRUE(FileOpen(restored.st));
  EXPECT_EQ(restored.st.H_Link, "10");
  ASSERT_EQ(restored.st.UsedRows, 3);
  EXPECT_EQ(restored.Text(1, 1), "旧一");
  EXPECT_EQ(restored.BreakdownTexts(1), std::vector<std::string>{"旧内訳"});
}

std::string RoadName(Road road) {
  switch (road) {
    case Road::UntitledSaveAs: return "UntitledSaveAs";
    case Road::UntitledSave: return "UntitledSave";
    case Road::SaveAsOfAnother: return "SaveAsOfAnother";
    case Road::OpenedAndSaved: return "OpenedAndSaved";
  }
  return {};
}

INSTANTIATE_TEST_SUITE_P(, StrayWorkSet,
                         ::testing::Combine(::testing::Values(Road::UntitledSaveAs, Road::UntitledSave,
                                                              Road::SaveAsOfAnother, Road::OpenedAndSaved),
                                            ::testing::Values(Left::KilledSet, Left::RestoredObjects)),
                         [](const ::testing::TestParamInfo<std::tuple<Road, Left>>& i) {
                           return RoadName(std::get<0>(i.param)) +
                                  (std::get<1>(i.param) == Left::KilledSet ? "_KilledSet" : "_RestoredObjects");
                         });

}  // namespace
}  // namespace kv
