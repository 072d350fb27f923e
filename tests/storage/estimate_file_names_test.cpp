// An estimate file whose name is spelled in another letter case than the
// program's own extensions ("s.yzh") is one file on every road: it is opened
// under its own name, and a save writes that file (and its object pack as it
// is spelled), never a second one whose name differs only in case.
#include "storage/estimate_file_names.h"

#include <gtest/gtest.h>

#include "editor/recent_file_open.h"
#include "file_command_fixture.h"
#include "storage/file_open.h"
#include "storage/file_save.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

class EstimateFileNamesTest : public test::FileCommandTest {
 protected:
  // An estimate packed by another program as `packed`, its object pack
  // renamed to `objects` ("" leaves none).
  void MakeEstimate(const std::string& packed, const std::string& objects) {
    {
      test::Program maker("MAKER");
      maker.StartNamed(data, "MADE", {"一", "二"});
      LanLockRelease(maker.st);
    }
    stdfs::rename(Data("MADE.YZH"), Data(packed));
    if (objects.empty())
      stdfs::remove(Data("MADE.OPD"));
    else
      stdfs::rename(Data("MADE.OPD"), Data(objects));
  }
  std::set<std::string> DataFiles() const {
    std::set<std::string> out;
    for (const auto& e : stdfs::directory_iterator(data)) out.insert(e.path().filename().string());
    return out;
  }
  void Change(const std::string& text) {
    a.SetTexts(1, {text});
    st.SheetModified = true;
  }
};

enum class Road { Open, Recent };

TEST_F(EstimateFileNamesTest, AnEstimateIsSavedUnderTheNameItWasFoundBy) {
  const struct {
    const char* packed;   // the file as it lies in the folder
    const char* objects;  // its object pack ("" none)
    const char* asked;    // the name the user gives
    Road road;
    std::set<std::string> after;  // the folder after a save (lock included)
  } cases[] = {
      {"s.yzh", "", "s.yzh", Road::Open, {"s.yzh", "s.opd", "s.$$$"}},
      {"s.yzh", "s.OPD", "s.yzh", Road::Open, {"s.yzh", "s.OPD", "s.$$$"}},
      {"s.Yzh", "", "s.Yzh", Road::Open, {"s.Yzh", "s.OPD", "s.$$$"}},
      {"s.yzh", "s.opd", "S.YZH", Road::Open, {"s.yzh", "s.opd", "s.$$$"}},
      {"s.yzh", "s.opd", "s.yzh", Road::Recent, {"s.yzh", "s.opd", "s.$$$"}},
      {"s.yzh", "s.opd", "S.yzh", Road::Recent, {"s.yzh", "s.opd", "s.$$$"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.packed) + " asked as " + c.asked);
    stdfs::remove_all(data);
    stdfs::create_directories(data);
    MakeEstimate(c.packed, c.objects);
    const std::string before = Bytes(Data(c.packed));
    if (c.road == Road::Open) {
      ui.AnswerOpenDialog(Data(c.asked));
      ASSERT_TRUE(FileOpen(st));
    } else {
      st.RecentFiles[1] = "1 " + Data(c.asked);
      ASSERT_TRUE(RecentFileOpen(st, 1));
    }
    EXPECT_EQ(st.CurrentFilePath, Data(c.packed));
    EXPECT_EQ(a.Text(1, 2), "二");
    Change("三");
    FileSave(st);
    ui.ExpectAllAnswered();
    EXPECT_EQ(DataFiles(), c.after);
    EXPECT_NE(Bytes(Data(c.packed)), before);
    EXPECT_EQ(st.RecentFiles[1], "1 " + Data(c.packed));
    // What was saved is what the file gives back.
    ui.AnswerOpenDialog(Data(c.packed));
    ASSERT_TRUE(FileOpen(st));
    EXPECT_EQ(a.Text(1, 1), "三");
    LanLockRelease(st);
    st.WorkFileBase = st.CurrentFilePath = a.Untitled();
  }
}

// Save As to a name that is there in another letter case asks about that
// file and writes it: one estimate stays.
TEST_F(EstimateFileNamesTest, SaveAsOverANameOfAnotherCaseAsksAboutItAndWritesIt) {
  for (const char* typed : {"s", "S.YZH"}) {
    SCOPED_TRACE(typed);
    stdfs::remove_all(data);
    stdfs::create_directories(data);
    MakeEstimate("s.yzh", "s.opd");
    a.StartNamed(data, "EST", {"見積"});
    ui.AnswerSaveDialog(Data(typed))
        .AnswerMsgBox(vbYes, Data("s.yzh") + "\rこのファイルはすでに存在します。");
    ASSERT_TRUE(FileSaveAsRun(st, false));
    ui.ExpectAllAnswered();
    EXPECT_EQ(st.CurrentFilePath, Data("s.yzh"));
    EXPECT_EQ(DataFiles(), (std::set<std::string>{"EST.YZH", "EST.OPD", "s.yzh", "s.opd", "s.$$$"}));
    LanLockRelease(st);
  }
}

TEST(EstimateFileNames, TheObjectPackTakesTheCaseOfTheEstimatesExtension) {
  FileSetDef files;
  files.PackedExt = ".YZH";
  files.OleDataExt = "OPD";
  const struct {
    const char* packed;
    const char* objects;
  } cases[] = {{"/nowhere/a.YZH", "/nowhere/a.OPD"},
               {"/nowhere/a.yzh", "/nowhere/a.opd"},
               {"/nowhere/a.yZh", "/nowhere/a.OPD"},
               {"/nowhere/b", "/nowhere/b.OPD"}};
  for (const auto& c : cases) {
    EXPECT_EQ(OleDataPathOf(files, PackedPathOf(files, c.packed)), c.objects) << c.packed;
    EXPECT_EQ(PackFileSetOf(files, PackedPathOf(files, c.packed)).OleDataExt,
              stdfs::path(c.objects).extension().string())
        << c.packed;
  }
}

}  // namespace
}  // namespace kv
