// The reference window's セルコピー in the whole program, on the
// classification sample (started on it, Yes to making its layout current)
// with a copy of it as the reference: 外構工事's 工種名 copied onto
// 事務所棟's is refused, as typing refuses the name column, and the cell
// stays blank; 外構工事's 工種 copied onto 事務所棟's brings its name along,
// as typing the code does. The program ends the process, so the run happens
// in a child process.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/settings_text.h"
#include "editor/windows/edtsheet_frm.h"
#include "editor/windows/menu_bar_view.h"
#include "platform/dialog_codes.h"
#include "platform/grid/grid_api.h"
#include "reference/ref_cell_copy.h"
#include "reference/ref_window.h"
#include "reference/windows/ref_sheet_frm.h"
#include "reference/windows/reference_from_menu.h"
#include "sheet/sheet_fields.h"
#include "storage/program_copy.h"
#include "support/build_paths.h"
#include "support/qt_test_app.h"
#include "support/temp_folder.h"
#include "support/whole_program.h"

namespace kv {
namespace {

enum : int {
  kCopyNoWindows = 3,
  kCopyReferenceNotShown,
  kCopyNameWritten,
  kCopyNameNotRefused,
  kCopyCodeWithoutName,
  kCopyOtherBoxes,
};

// The classification sample's columns 工種 and 工種名; its top sheet's rows
// 事務所棟 (no code) and 外構工事 (K120 外構工事).
constexpr int kCodeCol = 9, kCodeNameCol = 10, kOffice = 1, kYard = 3;

std::string Trimmed(const std::string& t) { return std::string(TrimBlanks(t)); }

// Copies the reference's cell (col, kYard) onto the editor's (col, kOffice)
// by the copy menu.
void CopyYardOntoOffice(RefSheet_Frm& ref, GridModel& editorGrid, int col) {
  SetSheetLocate32(editorGrid, col, kOffice);
  SetSelect32(ref.RefSheet(), col, kYard, col, kYard);
  ref.Menus().Action("MnuEItem", 0)->trigger();
  test::Settle();
}

[[noreturn]] void CopyCodeColumns(const std::string& prog, const std::string& sample, const std::string& reference) {
  test::WholeProgram program(prog, sample);
  ProgramState& st = program.st;
  program.answer = [](QMessageBox& box) {
    if (!box.text().contains(QString::fromUtf8("形式が異なります"))) return false;
    for (QAbstractButton* b : box.buttons())
      if (b->text() == QString::fromStdString(MsgBoxButtonText(vbYes))) b->click();
    return true;
  };
  program.Watch();
  program.Start();
  EDTSHEET_FRM* editor = LoadedEditWindow(program.qt);
  if (editor == nullptr) std::_Exit(kCopyNoWindows);
  RefSheet_Frm* ref = test::ReferenceFromMenu(program, *editor, reference, QRect(0, 30, 1500, 640));
  if (ref == nullptr) std::_Exit(kCopyNoWindows);
  GridModel& g = ref->RefSheet();
  GridModel& e = editor->EdtSheet();
  if (st.RefFilePath != reference || Trimmed(g.CellText(1, kYard)) != "外構工事" ||
      Trimmed(g.CellText(kCodeCol, kYard)) != "K120" || Trimmed(g.CellText(kCodeNameCol, kYard)) != "外構工事" ||
      Trimmed(e.CellText(1, kOffice)) != "事務所棟" || !Trimmed(e.CellText(kCodeNameCol, kOffice)).empty())
    std::_Exit(kCopyReferenceNotShown);
  const int boxesBefore = program.boxesShown;

  CopyYardOntoOffice(*ref, e, kCodeNameCol);
  if (!Trimmed(e.CellText(kCodeNameCol, kOffice)).empty() ||
      !IsBlank(FieldBytes(st, st.SheetRows[kOffice], kCodeNameCol, st.CurrentLevel)))
    std::_Exit(kCopyNameWritten);
  if (program.boxesShown != boxesBefore + 1 || program.boxTexts.back() != kRefBadDestination)
    std::_Exit(kCopyNameNotRefused);

  CopyYardOntoOffice(*ref, e, kCodeCol);
  if (Trimmed(e.CellText(kCodeCol, kOffice)) != "K120" || Trimmed(e.CellText(kCodeNameCol, kOffice)) != "外構工事")
    std::_Exit(kCopyCodeWithoutName);
  if (program.boxesShown != boxesBefore + 1) std::_Exit(kCopyOtherBoxes);
  std::_Exit(0);
}

TEST(RefCellCopyProgram, TheNameColumnIsRefusedAndACopiedCodeBringsItsName) {
  test::EnsureQtApp();
  const test::TempFolder dir;
  test::CopyProgramFolder(dir.path());
  std::filesystem::create_directory(dir / "DATA");
  const std::string data = std::string(test::kProgramDir) + "/DATA/仕訳サンプル見積";
  for (const char* ext : {".YZH", ".OPD"}) {
    std::filesystem::copy_file(data + ext, dir / (std::string("DATA/仕訳サンプル見積") + ext));
    std::filesystem::copy_file(data + ext, dir / (std::string("DATA/仕訳参考") + ext));
  }
  const std::string prog = dir.path().string();
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(CopyCodeColumns(prog, prog + "/DATA/仕訳サンプル見積.YZH", prog + "/DATA/仕訳参考.YZH"),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kv
