// The untitled estimate saved under a name, the whole program as main() wires
// it on a copy of the default program folder: a name typed into row 1 of a
// fresh start, then either ファイル > 名前を付けて保存 with a path in DATA and
// ファイル > Korvaneの終了, or ファイル > Korvaneの終了 at once, はい to the
// close question and the same path. Of the untitled name the work folder
// holds after the save only the untitled layout, the system's layout the
// program compares every estimate with (it goes with the work folder at the
// end); the close removes the work folder whole and keeps the saved file.
// The program ends the process, so each run happens in a child process that
// writes what the work folder held after the save into the program folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "editor/file_menu.h"
#include "editor/windows/edtsheet_frm.h"
#include "platform/dialog_codes.h"
#include "platform/qt/window_helpers.h"
#include "storage/estimate_unpack.h"
#include "storage/program_copy.h"
#include "support/build_paths.h"
#include "support/qt_test_app.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "support/whole_program.h"
#include "editor/windows/typed_cell.h"

// A namespace of its own: the files of this folder are compiled in batches,
// and the helpers here are named like those of the close test.
namespace kv::untitled_save_run {
namespace {

namespace stdfs = std::filesystem;

constexpr const char* kTyped = "KAKUNIN";

// Exit codes of the child.
enum : int {
  kNoWindow = 10,
  kNotTyped,
  kNotSaved,
  kNotEnded,
};

enum class Road { SaveAsThenClose, CloseAnsweredYes };

#ifdef KORVANE_HAVE_QT_TEST
[[noreturn]] void TypeSaveAndClose(const std::string& prog, Road road) {
  ::alarm(120);
  test::WholeProgram program(prog);
  ProgramState& st = program.st;
  const std::string chosen = prog + "/DATA/新しい見積.YZH";
  program.Watch([&] {
    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      d->selectFile(ToQ(chosen));
      static_cast<QDialog*>(d)->accept();
    }
  });
  program.answer = [](QMessageBox& box) {
    if (box.text().toStdString() != "見積データ [ 無題 ]の内容は変更されています、保存して終了しますか？") return false;
    for (QAbstractButton* b : box.buttons())
      if (b->text() == QString::fromStdString(MsgBoxButtonText(vbYes))) b->click();
    return true;
  };
  program.Start();
  EDTSHEET_FRM* w = LoadedEditWindow(program.qt);
  if (w == nullptr) std::_Exit(kNoWindow);

  if (!test::TypeIntoCell(*w, 1, 1, kTyped) || !st.SheetModified) std::_Exit(kNotTyped);

  if (road == Road::SaveAsThenClose) {
    w->MenuAction("Menu_1Sub", kFileSaveAsItem)->trigger();
    test::Settle();
    if (st.CurrentFilePath != chosen || st.SheetModified) std::_Exit(kNotSaved);
    std::ofstream list(prog + "/work_after_save.txt");
    for (const auto& e : stdfs::directory_iterator(prog + "/WORK")) list << e.path().filename().string() << "\n";
  }
  w->MenuAction("Menu_1Sub", kExitItem)->trigger();
  test::Settle();
  std::_Exit(kNotEnded);
}

std::set<std::string> Lines(const stdfs::path& p) {
  std::set<std::string> out;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) out.insert(line);
  return out;
}

std::string Bytes(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
#endif

class UntitledSaveRun : public ::testing::TestWithParam<Road> {};

TEST_P(UntitledSaveRun, LeavesOnlyTheSystemLayoutOfTheUntitledNameAndTheCloseEmptiesTheWorkFolder) {
#ifndef KORVANE_HAVE_QT_TEST
  GTEST_SKIP() << "Qt Test is not installed";
#else
  test::EnsureQtApp();
  test::TempFolder dir;
  test::CopyProgramFiles(dir.path());
  stdfs::create_directory(dir / "DATA");
  const std::string prog = dir.path().string();

  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(TypeSaveAndClose(prog, GetParam()), ::testing::ExitedWithCode(0), "");

  if (GetParam() == Road::SaveAsThenClose) {
    std::set<std::string> untitled;
    const std::set<std::string> work = Lines(dir / "work_after_save.txt");
    for (const std::string& f : work)
      if (f.find("無題") != std::string::npos) untitled.insert(f);
    EXPECT_EQ(untitled, std::set<std::string>{"無題.Y$"});
    EXPECT_TRUE(work.count("新しい見積.Y1") && work.count("新しい見積.Y$") && work.count("新しい見積.INI"));
  }
  EXPECT_FALSE(stdfs::exists(dir / "WORK"));
  // The saved file holds the typed name in its level-1 file.
  test::ScriptedUi quiet;
  ProgramState st{quiet};
  test::StartProgram(st, dir.path());
  ASSERT_TRUE(UnpackEstimateFile(st, (dir / "DATA/新しい見積.YZH").string()).ok());
  EXPECT_NE(Bytes(dir / ("WORK/新しい見積" + st.LevelExt[1])).find(kTyped), std::string::npos);
#endif
}

INSTANTIATE_TEST_SUITE_P(, UntitledSaveRun, ::testing::Values(Road::SaveAsThenClose, Road::CloseAnsweredYes),
                         [](const auto& info) {
                           return info.param == Road::SaveAsThenClose ? "SaveAsThenClose" : "CloseAnsweredYes";
                         });

}  // namespace
}  // namespace kv::untitled_save_run
