// References of another layout and another record form in the whole
// program, as a new user opens them: the sample estimate open in the editor
// (the default layout current), the reference window opened from the File
// menu, then
// - a copy of the classification sample (its own columns: 名称 50, 計算式 20,
//   備考 20 and four code columns), No to the layout question: the window
//   shows its rows in its own columns, 事務所棟 at 1.00 式 and 42,969,500,
//   合計 at 60,679,100, and nothing else is said;
// - a copy of the sample written in 512-byte records with decimal links (its
//   settings file says so): opened without a word, shown as stored, and
//   entered by a row header.
// The window showing the first is saved as a picture to look at
// (/tmp/korvane_reference_own_layout.png). The program ends the process, so
// the run happens in a child process.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/ini_file.h"
#include "core/record_file.h"
#include "core/stored_number.h"
#include "editor/windows/edtsheet_frm.h"
#include "platform/dialog_codes.h"
#include "platform/packing.h"
#include "reference/windows/ref_sheet_frm.h"
#include "reference/windows/reference_from_menu.h"
#include "reference/windows/sample_reference.h"
#include "storage/row_record.h"
#include "support/build_paths.h"
#include "support/qt_test_app.h"
#include "support/whole_program.h"

namespace kv {
namespace {

namespace fsys = std::filesystem;

enum : int {
  kStoredNoMainWindow = 3,
  kStoredNoRefWindow,
  kStoredOwnColumnsNotShown,
  kStoredOwnValuesNotShown,
  kStoredUnexpectedBoxes,
  kStoredLongFormNotShown,
  kStoredLongFormNotEntered,
};

const PackFileSet kStoredFormSet{".YZH", "OPD", {".Y1", ".Y2", ".Y3", ".Y$", ".INI"}, {".Y1", ".Y2", ".Y3"}};

std::string TrimCell(const std::string& t) {
  const size_t b = t.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : t.substr(b, t.find_last_not_of(' ') - b + 1);
}

// A copy of the sample under `name` in 512-byte records with decimal links.
void PackLongDecimalCopy(const fsys::path& prog, const std::string& name) {
  const fsys::path tmp = prog / "long";
  fsys::create_directories(tmp);
  ASSERT_EQ(MMelt(prog / "DATA", tmp, "サンプル見積", prog, kStoredFormSet), kPackOk);
  for (const char* ext : {".Y1", ".Y2", ".Y3", ".Y$", ".INI"})
    fsys::rename(tmp / (std::string("サンプル見積") + ext), tmp / (name + ext));
  for (const char* ext : {".Y1", ".Y2", ".Y3"}) {
    const fsys::path level = tmp / (name + ext);
    const fsys::path longer = tmp / (name + ext + ".new");
    {
      RecordFile in(level, 256, RecordFileMode::ReadOnly);
      RecordFile out(longer, 512);
      std::string rec;
      for (int n = 1; in.GetRecordText(n, rec); ++n) {
        for (int pos : {kOwnPos, kNextPos, kChildPos}) {
          const std::optional<int> link = ReadStoredLink(LinkField(rec, pos), true);
          ASSERT_TRUE(link.has_value());
          SetLinkField(rec, pos, *link, false);
        }
        out.PutRecordText(n, FitRecord(rec, 512));
      }
      out.Close();
    }
    fsys::rename(longer, level);
  }
  IniPutString("Boot", "DataLen", "512", tmp / (name + ".INI"));
  IniPutString("Boot", "H_Link", "10", tmp / (name + ".INI"));
  ASSERT_EQ(MCompress(prog / "DATA", tmp, name, prog, kStoredFormSet), kPackOk);
  fsys::remove_all(tmp);
}

int RowNamed(const GridModel& g, int rows, const std::string& name) {
  for (int r = 1; r <= rows; ++r)
    if (TrimCell(g.CellText(1, r)) == name) return r;
  return 0;
}

[[noreturn]] void OpenStoredForms(const std::string& prog, const std::string& sample, const std::string& own,
                                  const std::string& longForm) {
  test::WholeProgram program(prog, sample);
  ProgramState& st = program.st;
  program.answer = [](QMessageBox& box) {
    if (!box.text().contains(QString::fromUtf8("変換しますか"))) return false;
    for (QAbstractButton* b : box.buttons())
      if (b->text() == QString::fromStdString(MsgBoxButtonText(vbNo))) b->click();
    return true;
  };
  program.Watch();
  program.Start();
  EDTSHEET_FRM* editor = LoadedEditWindow(program.qt);
  if (editor == nullptr) std::_Exit(kStoredNoMainWindow);
  RefSheet_Frm* ref = test::ReferenceFromMenu(program, *editor, own, QRect(0, 30, 1500, 640));
  if (ref == nullptr || !st.RefWindowOpen) std::_Exit(kStoredNoRefWindow);

  // Its own columns, its own values.
  GridModel& g = ref->RefSheet();
  if (st.RefFilePath != own || g.ColCount() != 12 || TrimCell(g.CellText(4, 0)) != "数量" ||
      TrimCell(g.CellText(12, 0)) != "業者名")
    std::_Exit(kStoredOwnColumnsNotShown);
  const int office = RowNamed(g, st.RefUsedRows, "事務所棟");
  const int total = RowNamed(g, st.RefUsedRows, "合計");
  if (office != 1 || TrimCell(g.CellText(4, office)) != "1.00" || TrimCell(g.CellText(5, office)) != "式" ||
      TrimCell(g.CellText(7, office)) != "42,969,500" || total < 1 || TrimCell(g.CellText(7, total)) != "60,679,100")
    std::_Exit(kStoredOwnValuesNotShown);
  ref->grab().save("/tmp/korvane_reference_own_layout.png");
  if (program.boxesShown != 1) std::_Exit(kStoredUnexpectedBoxes);

  // The long decimal copy: the same layout as the editor's, so no question.
  st.RecentRefFiles[1] = "1 " + longForm;
  ref->Logic().RefM1Sub_Click(3);
  test::Settle();
  if (st.RefFilePath != longForm || st.RefUsedRows != 14 || TrimCell(g.CellText(1, 1)) != "仮設工事" ||
      TrimCell(g.CellText(7, st.Imax + 1)) != "115,872,200")
    std::_Exit(kStoredLongFormNotShown);
  int owner = 1;
  while (owner < st.RefUsedRows && g.CellColour(0, owner) != 14) ++owner;
  g.LeftButtonDown(1, 0, owner, false);
  test::Settle();
  if (st.RefCurrentLevel != 2 || st.RefUsedRows < 1) std::_Exit(kStoredLongFormNotEntered);
  if (program.boxesShown != 1) std::_Exit(kStoredUnexpectedBoxes);
  std::_Exit(0);
}

TEST(RefStoredFormProgram, AReferenceOfItsOwnColumnsOrRecordFormIsShownAsStored) {
  test::EnsureQtApp();
  const test::SampleWithReference files;
  const fsys::path prog = files.prog;
  const std::string data = std::string(kv::test::kProgramDir) + "/DATA/";
  for (const char* ext : {".YZH", ".OPD"})
    fsys::copy_file(data + "仕訳サンプル見積" + ext, prog / (std::string("DATA/仕訳参考") + ext));
  PackLongDecimalCopy(prog, "長形式参考");
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(OpenStoredForms(files.prog, files.sample, files.prog + "/DATA/仕訳参考.YZH",
                              files.prog + "/DATA/長形式参考.YZH"),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kv
