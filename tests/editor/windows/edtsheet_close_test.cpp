// Closing the program after a change to a saved estimate, the whole program
// as main() wires it on a copy of the sample: a typed 備考 left on the sheet,
// recorded by a move down and back to level 1 (and another typed after it),
// or recorded by a search that records first. Every close asks 「見積データ [ … ]の内容は変更されています、
// 保存して終了しますか？」, by ファイル > Korvaneの終了 and by the window's
// close alike: はい saves the change into the estimate file, いいえ leaves the
// file byte for byte as it was, キャンセル keeps the program open. The program
// ends the process, so each run happens in a child process and the test reads
// the estimate file it left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include "classify/windows/sch_sheet_window.h"
#include "editor/toolbars/windows/toolbar_actions.h"
#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/typed_cell.h"
#include "platform/dialog_codes.h"
#include "platform/grid/qt/grid_view.h"
#include "state/float_windows.h"
#include "storage/estimate_unpack.h"
#include "storage/program_copy.h"
#include "support/build_paths.h"
#include "support/qt_test_app.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "support/whole_program.h"

#ifdef KORVANE_HAVE_QT_TEST
#include <QTest>
#endif

namespace kv {
namespace {

namespace stdfs = std::filesystem;

constexpr const char* kTyped = "KAKUNIN59";
constexpr const char* kCloseQuestion = "見積データ [ サンプル見積 ]の内容は変更されています、保存して終了しますか？";

// Exit codes of the child.
enum : int {
  kStayedOpen = 10,  // the close was refused and the window is there
  kNoWindow,
  kNotTyped,
  kNotRecorded,
  kNotEnded,  // the close went through but the program did not end
};

enum class Change { Typed, RecordedThenLevelOne, RecordedBySearch, RecordedThenTypedAgain };
enum class Road { Menu, CloseBox };

struct Case {
  const char* what;
  Change change;
  int answer;
  Road road;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

std::string Bytes(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

#ifdef KORVANE_HAVE_QT_TEST
void Click(QMessageBox& box, int answer) {
  for (QAbstractButton* b : box.buttons())
    if (b->text() == QString::fromStdString(MsgBoxButtonText(answer))) {
      b->click();
      return;
    }
  box.reject();
}

[[noreturn]] void ChangeAndClose(const std::string& prog, const Case& c) {
  ::alarm(120);
  test::WholeProgram program(prog, prog + "/DATA/サンプル見積.YZH");
  ProgramState& st = program.st;
  program.answer = [&](QMessageBox& box) {
    const std::string text = box.text().toStdString();
    if (text == kCloseQuestion) {
      std::ofstream(prog + "/asked") << "asked\n";
      Click(box, c.answer);
    } else if (text.find("記録後に下の階層に移動しますか") != std::string::npos) {
      Click(box, vbYes);
    } else if (text.find("記録後に検索を実行します") != std::string::npos) {
      Click(box, vbOK);
    } else {
      return false;
    }
    return true;
  };
  program.Watch();
  program.Start();
  EDTSHEET_FRM* w = LoadedEditWindow(program.qt);
  if (w == nullptr) std::_Exit(kNoWindow);

  // A 備考 of level 1 typed and committed with Enter.
  GridView* view = w->EdtSheetView();
  const auto typeRemark = [&](int row) {
    if (!test::TypeIntoCell(*w, 8, row, kTyped) || !st.SheetModified) std::_Exit(kNotTyped);
  };
  typeRemark(1);

  if (c.change == Change::RecordedThenLevelOne || c.change == Change::RecordedThenTypedAgain) {
    // F9 and はい, then 1.階層.
    w->EdtSheet().SetCursor(1, 1);
    QTest::keyClick(view, Qt::Key_F9);
    test::Settle();
    if (st.CurrentLevel != 2) std::_Exit(kNotRecorded);
    w->DM_Button(1)->click();
    test::Settle();
  } else if (c.change == Change::RecordedBySearch) {
    // A word typed into the search window and searched, OK to recording first.
    w->Toolbar2Actions()->Action("SEARCH")->trigger();
    test::Settle();
    auto* search = dynamic_cast<SchSheetWindow*>(program.qt.LoadedWindow(kSearchWindow));
    if (search == nullptr) std::_Exit(kNotRecorded);
    QTest::keyClicks(search->SearchTextBox(), "Fc24");
    search->CommandSearch()->click();
    test::Settle();
  }
  if (c.change != Change::Typed && (st.CurrentLevel != 1 || st.SheetModified || !st.PackPending))
    std::_Exit(kNotRecorded);
  if (c.change == Change::RecordedThenTypedAgain) typeRemark(2);

  if (c.road == Road::Menu)
    w->MenuAction("Menu_1Sub", 23)->trigger();
  else
    w->close();
  test::Settle();
  std::_Exit(w->isVisible() ? kStayedOpen : kNotEnded);
}
#endif

// The 備考 the estimate file holds in its level-1 file, read by a program
// state of the test's own.
bool FileHoldsTheTypedText(const stdfs::path& prog) {
  test::ScriptedUi quiet;
  ProgramState st{quiet};
  test::StartProgram(st, prog);
  if (!UnpackEstimateFile(st, (prog / "DATA/サンプル見積.YZH").string()).ok()) return false;
  return Bytes(prog / ("WORK/サンプル見積" + st.LevelExt[1])).find(kTyped) != std::string::npos;
}

class EdtSheetClose : public ::testing::TestWithParam<Case> {};

TEST_P(EdtSheetClose, AsksAndSavesOnlyOnYes) {
#ifndef KORVANE_HAVE_QT_TEST
  GTEST_SKIP() << "Qt Test is not installed";
#else
  const Case& c = GetParam();
  test::EnsureQtApp();
  test::TempFolder dir;
  test::CopyProgramFolder(dir.path());
  stdfs::create_directory(dir / "DATA");
  for (const char* ext : {".YZH", ".OPD"})
    stdfs::copy_file(std::string(test::kProgramDir) + "/DATA/サンプル見積" + ext,
                     dir / (std::string("DATA/サンプル見積") + ext));
  const stdfs::path estimate = dir / "DATA/サンプル見積.YZH";
  const std::string before = Bytes(estimate);

  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(ChangeAndClose(dir.path().string(), c),
              ::testing::ExitedWithCode(c.answer == vbCancel ? kStayedOpen : 0), "");

  EXPECT_TRUE(stdfs::exists(dir / "asked"));
  if (c.answer == vbYes) {
    EXPECT_TRUE(Bytes(estimate) != before);
    EXPECT_TRUE(FileHoldsTheTypedText(dir.path()));
  } else {
    EXPECT_TRUE(Bytes(estimate) == before);
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(
    , EdtSheetClose,
    ::testing::Values(Case{"typed, Yes, menu", Change::Typed, vbYes, Road::Menu},
                      Case{"typed, No, close box", Change::Typed, vbNo, Road::CloseBox},
                      Case{"typed, Cancel, menu", Change::Typed, vbCancel, Road::Menu},
                      Case{"recorded then level 1, Yes, close box", Change::RecordedThenLevelOne, vbYes,
                           Road::CloseBox},
                      Case{"recorded then level 1, No, menu", Change::RecordedThenLevelOne, vbNo, Road::Menu},
                      Case{"recorded then level 1, Cancel, close box", Change::RecordedThenLevelOne, vbCancel,
                           Road::CloseBox},
                      Case{"recorded by a search, Yes, menu", Change::RecordedBySearch, vbYes, Road::Menu},
                      Case{"recorded by a search, No, close box", Change::RecordedBySearch, vbNo, Road::CloseBox},
                      Case{"recorded by a search, Cancel, menu", Change::RecordedBySearch, vbCancel, Road::Menu},
                      Case{"recorded then typed again, No, menu", Change::RecordedThenTypedAgain, vbNo, Road::Menu}),
    [](const ::testing::TestParamInfo<Case>& i) { return "Case" + std::to_string(i.index); });

}  // namespace
}  // namespace kv
