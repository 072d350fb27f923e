// An estimate whose top sheet cannot be read, opened in the whole program as
// main() wires it, on every road that opens one: ファイル > 開く and a
// recent-file entry while the sample estimate (its 小計 row made a tax row) is
// open, and the start with the file on the command line. The damage is a copy
// of the sample with two top-level rows naming one breakdown, a top-level file
// of random bytes, and one cut short; and, on the two roads that leave an
// estimate, a damaged copy of the open estimate's own name from another
// folder. The user is told once; the estimate open before stays open as it
// was (the untitled one after the command-line start), with its sheet,
// caption, tree and row count, every cell of its sheet as shown before (not
// worked out again under a tax rate changed since); the refused file keeps its
// bytes, loses its lock and leaves no work file. The program ends the process,
// so each run happens in a child process that writes what it finds wrong on
// its standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/windows/program_wiring.h"
#include "core/record_file.h"
#include "core/stored_number.h"
#include "editor/windows/edtsheet_frm.h"
#include "platform/grid/grid_model.h"
#include "platform/packing.h"
#include "platform/qt/window_helpers.h"
#include "platform/tree/tree_model.h"
#include "state/file_set_def.h"
#include "state/menu_model.h"
#include "state/menu_rules.h"
#include "storage/estimate_unpack.h"
#include "storage/program_copy.h"
#include "storage/row_record.h"
#include "support/build_paths.h"
#include "support/qt_test_app.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "support/whole_program.h"

// A namespace of its own: the files of this folder are compiled in batches.
namespace kv::refused_open_run {
namespace {

namespace stdfs = std::filesystem;

enum class Road { Open, Recent, CommandLine };
enum class Damage { SharedBreakdown, RandomBytes, CutShort };

struct Case {
  const char* name;
  Road road;
  Damage damage;
  bool openOnesName = false;  // the damaged copy bears the open estimate's name, in another folder
};

const char* const kSample = "サンプル見積";

// The sample estimate copied to `target` (a packed file of another name or
// folder), its top-level file (records of `len` bytes) changed on the way by
// `change`. Made in a program folder of its own.
template <typename Change>
void MakeChangedCopy(const stdfs::path& target, Change change) {
  test::TempFolder maker;
  test::CopyProgramFolder(maker.path());
  test::ScriptedUi quiet;
  ProgramState st{quiet};
  test::StartProgram(st, maker.path());
  const std::string name = target.stem().string();
  stdfs::create_directories(maker / "DATA");
  stdfs::copy_file(std::string(test::kProgramDir) + "/DATA/" + kSample + ".YZH", maker / "DATA" / (name + ".YZH"));
  ASSERT_TRUE(UnpackEstimateFile(st, (maker / "DATA" / (name + ".YZH")).string()).ok());
  const stdfs::path level1 = maker / "WORK" / (name + st.LevelExt[1]);
  std::string bytes = test::ReadAll(level1.string());
  change(bytes, static_cast<size_t>(st.DataLen));
  std::ofstream(level1, std::ios::binary | std::ios::trunc) << bytes;
  stdfs::create_directories(target.parent_path());
  ASSERT_EQ(MCompress(target.parent_path(), maker / "WORK", name, maker.path(), PackFileSetFrom(st)), kPackOk);
}

// The sample copied to `target` with its top-level file damaged.
void MakeDamagedCopy(const stdfs::path& target, Damage damage) {
  MakeChangedCopy(target, [damage](std::string& bytes, size_t len) {
    switch (damage) {
      case Damage::SharedBreakdown: {
        // 土工事 (row 2) names the breakdown of 仮設工事 (row 1) as its own.
        std::string row2 = bytes.substr(len, len);
        SetLinkField(row2, kChildPos, BaseStrToNum(LinkField(bytes.substr(0, len), kChildPos), true), true);
        EXPECT_NE(bytes.substr(len, len), row2);
        bytes.replace(len, len, row2);
        break;
      }
      case Damage::RandomBytes: {
        std::mt19937 random(74);
        for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
        break;
      }
      case Damage::CutShort:
        bytes.resize(bytes.size() - 100);
        break;
    }
  });
}

// What the child finds wrong, one line each on its standard error.
int findings = 0;
void Wrong(const std::string& what) {
  ++findings;
  std::fprintf(stderr, "%s\n", what.c_str());
}

std::string Trimmed(std::string s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The child: the program started, the road taken, what the window shows
// afterwards looked at.
[[noreturn]] void Take(const std::string& prog, const Case& c, const std::string& sample, const std::string& damaged) {
  ::alarm(120);
  const bool fromCommandLine = c.road == Road::CommandLine;
  test::WholeProgram program(prog, fromCommandLine ? damaged : sample);
  ProgramState& st = program.st;
  program.Watch([&] {
    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      d->selectFile(ToQ(damaged));
      static_cast<QDialog*>(d)->accept();
    }
  });
  program.Start();
  EDTSHEET_FRM* w = LoadedEditWindow(program.qt);
  if (w == nullptr) {
    Wrong("no main window");
    std::_Exit(findings);
  }
  // A tax rate other than the one the sample's sheet was worked out under:
  // a refused open that worked the sheet out again would show its totals
  // changed.
  st.STax = Currency::FromRaw(st.STax.Raw() + 2500);
  const auto cells = [&] {
    std::vector<std::string> all;
    const GridModel& g = w->EdtSheet();
    for (int r = 0; r <= g.RowCount(); ++r)
      for (int col = 0; col <= g.ColCount(); ++col) all.push_back(g.CellText(col, r));
    return all;
  };
  const std::vector<std::string> before = cells();
  if (c.road == Road::Open) {
    w->MenuAction("Menu_1Sub", 1)->trigger();
  } else if (c.road == Road::Recent) {
    st.RecentFiles[1] = "1 " + damaged;
    RecentMenuCaptions(*w->Menus(), st.RecentFiles);
    w->MenusChanged(st);
    w->MenuAction("Menu_1Sub", 17)->trigger();
  }
  test::Settle();

  if (program.boxTexts.size() != 1) Wrong("messages shown: " + std::to_string(program.boxTexts.size()));
  for (const std::string& text : program.boxTexts) {
    const std::string file = stdfs::path(damaged).stem().string() + st.LevelExt[1];
    const std::string below = stdfs::path(damaged).stem().string() + st.LevelExt[2];
    if ((text.find("[ " + file + " ]") == std::string::npos && text.find("[ " + below + " ]") == std::string::npos) ||
        text.find("(レコード ") == std::string::npos)
      Wrong("a message not naming the damaged file and record: " + text);
  }
  // The estimate shown: the sample as it was, or the untitled one.
  const std::string shown = fromCommandLine ? std::string("無題") : std::string(kSample);
  const int rows = fromCommandLine ? 0 : 14;
  if (st.CurrentFilePath != (fromCommandLine ? st.AppPath + "/WORK/無題" : sample))
    Wrong("open estimate: " + st.CurrentFilePath);
  if (!w->windowTitle().contains(ToQ(shown))) Wrong("caption: " + w->windowTitle().toStdString());
  if (st.UsedRows != rows) Wrong("rows in memory: " + std::to_string(st.UsedRows));
  const std::string first = Trimmed(w->EdtSheet().CellText(1, 1));
  if (first != (fromCommandLine ? "" : "仮設工事")) Wrong("row 1 shown: " + first);
  if (!fromCommandLine && cells() != before) Wrong("the sheet on screen changed");
  // The row count of the status bar: the sample's, or none, as a plain start shows it.
  if (Trimmed(w->StatusPanelText(2)) != (fromCommandLine ? "" : "14 行")) Wrong("row count: " + w->StatusPanelText(2));
  const TreeModel& tree = w->EditTree();
  if (tree.TopNodes().size() != 1 || tree.TopNodes()[0]->data.text != shown ||
      tree.TopNodes()[0]->children.size() != size_t(rows))
    Wrong("tree: " + (tree.TopNodes().empty() ? std::string("empty") : tree.TopNodes()[0]->data.text));
  std::_Exit(findings);
}

TEST(RefusedOpenRun, ATopSheetThatCannotBeReadIsToldOnceAndTheEstimateShownStays) {
  const Case cases[] = {
      {"開く, shared breakdown", Road::Open, Damage::SharedBreakdown},
      {"開く, random bytes", Road::Open, Damage::RandomBytes},
      {"開く, cut short", Road::Open, Damage::CutShort},
      {"開く, the open estimate's name", Road::Open, Damage::SharedBreakdown, true},
      {"recent entry, shared breakdown", Road::Recent, Damage::SharedBreakdown},
      {"recent entry, random bytes", Road::Recent, Damage::RandomBytes},
      {"recent entry, cut short", Road::Recent, Damage::CutShort},
      {"recent entry, the open estimate's name", Road::Recent, Damage::CutShort, true},
      {"command line, shared breakdown", Road::CommandLine, Damage::SharedBreakdown},
      {"command line, random bytes", Road::CommandLine, Damage::RandomBytes},
      {"command line, cut short", Road::CommandLine, Damage::CutShort},
  };
  test::EnsureQtApp();
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder dir;
    test::CopyProgramFolder(dir.path());
    stdfs::create_directories(dir / "DATA");
    stdfs::copy_file(std::string(test::kProgramDir) + "/DATA/" + kSample + ".OPD",
                     dir / "DATA" / (std::string(kSample) + ".OPD"));
    const stdfs::path sample = dir / "DATA" / (std::string(kSample) + ".YZH");
    // The open estimate: the sample with its 小計 row (row 11) a tax row.
    ASSERT_NO_FATAL_FAILURE(MakeChangedCopy(sample, [](std::string& bytes, size_t len) {
      ASSERT_EQ(bytes[10 * len + kKindPos - 1], '#');
      bytes[10 * len + kKindPos - 1] = kKindTax;
    }));
    const stdfs::path damaged = c.openOnesName ? dir / "DATA" / "他" / (std::string(kSample) + ".YZH")
                                               : dir / "DATA" / "BROKEN.YZH";
    ASSERT_NO_FATAL_FAILURE(MakeDamagedCopy(damaged, c.damage));
    const std::string damagedBytes = test::ReadAll(damaged.string());
    // The sample's top-level work file as an open leaves it.
    test::ScriptedUi quiet;
    ProgramState reader{quiet};
    test::StartProgram(reader, dir.path());
    ASSERT_TRUE(UnpackEstimateFile(reader, sample.string()).ok());
    const stdfs::path sampleLevel1 = dir / "WORK" / (std::string(kSample) + reader.LevelExt[1]);
    const std::string sampleLevel1Bytes = test::ReadAll(sampleLevel1.string());
    stdfs::remove_all(dir / "WORK");
    stdfs::create_directories(dir / "WORK");

    EXPECT_EXIT(Take(dir.path().string(), c, sample.string(), damaged.string()), ::testing::ExitedWithCode(0), "");

    EXPECT_TRUE(test::ReadAll(damaged.string()) == damagedBytes) << "the refused file's bytes";
    EXPECT_FALSE(stdfs::exists(damaged.parent_path() / (damaged.stem().string() + ".$$$"))) << "its lock";
    for (const auto& e : stdfs::directory_iterator(dir / "WORK")) {
      const std::string f = e.path().filename().string();
      EXPECT_FALSE(f.starts_with("BROKEN") || f.starts_with(".")) << "left in the work folder: " << f;
    }
    if (c.road == Road::CommandLine) {
      EXPECT_FALSE(stdfs::exists(sampleLevel1)) << "nothing of the sample's";
    } else {
      EXPECT_TRUE(stdfs::exists(dir / "DATA" / (std::string(kSample) + ".$$$"))) << "the open estimate keeps its lock";
      EXPECT_TRUE(test::ReadAll(sampleLevel1.string()) == sampleLevel1Bytes) << "the open estimate's work file";
    }
  }
}

}  // namespace
}  // namespace kv::refused_open_run
