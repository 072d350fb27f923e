// The classification sample estimate of the program folder, tried as the
// manual walks a new user through it: the program started with its path (Yes
// to the question whether its layout becomes the current one), then
// 拡張機能 > 仕訳ﾌｧｲﾙ作成 for 工種 and for 業者, a new file named in the save
// dialog. The classification file replaces the sample in the editor and is
// complete as built, without a recalculation: its top sheet holds one
// "code:name" row of 1 式 for every code of the master, in code order, each
// carrying the total of the rows gathered under it: a coded row counted once
// with its whole breakdown, the breakdowns of uncoded rows looked into.
// Together the groups hold every amount of the buildings and the yard. The
// program ends the process, so each run happens in a child process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "classify/siwake_make_frm.h"
#include "core/stored_number.h"
#include "editor/windows/edtsheet_frm.h"
#include "platform/dialog_codes.h"
#include "platform/fs.h"
#include "platform/ui.h"
#include "storage/level_files.h"
#include "storage/program_copy.h"
#include "storage/row_record.h"
#include "support/build_paths.h"
#include "support/qt_test_app.h"
#include "support/temp_folder.h"
#include "support/whole_program.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

struct Group {
  const char* label;  // the 名称 of the group row: code, ":", name
  int rows;           // rows gathered under it
  const char* total;  // its 金額
};

struct Classification {
  int option;  // 0: 工種 (I1), 1: 業者 (I2)
  const char* caption;
  std::vector<Group> groups;
};

const Classification kByKind{0,
                             "工種名",
                             {{"K010:仮設工事", 2, "2,754,200"},
                              {"K020:土工事", 2, "3,400,000"},
                              {"K030:地業工事", 1, "712,000"},
                              {"K040:鉄筋工事", 4, "7,143,400"},
                              {"K050:コンクリート工事", 4, "7,829,500"},
                              {"K060:型枠工事", 3, "13,436,000"},
                              {"K070:防水工事", 1, "1,806,000"},
                              {"K080:金属工事", 2, "4,208,000"},
                              {"K090:内装工事", 1, "5,612,000"},
                              {"K100:塗装工事", 2, "2,052,000"},
                              {"K110:電気設備工事", 2, "5,318,000"},
                              {"K120:外構工事", 1, "3,208,000"}}};
const Classification kByFirm{1,
                             "業者名",
                             {{"G010:東和リース", 4, "2,055,400"},
                              {"G020:大地土木", 2, "3,400,000"},
                              {"G030:松葉基礎工業", 1, "712,000"},
                              {"G040:北斗鉄筋", 4, "7,143,400"},
                              {"G050:中央生コン", 4, "7,829,500"},
                              {"G060:三協型枠", 4, "13,576,800"},
                              {"G070:青空防水", 1, "1,806,000"},
                              {"G080:丸昭金属", 2, "4,208,000"},
                              {"G090:日之出内装", 3, "4,676,000"},
                              {"G100:彩光塗装", 3, "2,988,000"},
                              {"G110:光和電設", 4, "5,876,000"},
                              {"G120:緑地造園", 1, "3,208,000"}}};
void PrintTo(const Classification& c, std::ostream* os) { *os << c.caption; }

// The 小計 of the sample's top sheet: the buildings and the yard.
constexpr const char* kCodedTotal = "57,479,100";

std::string Trim(const std::string& t) {
  const size_t b = t.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : t.substr(b, t.find_last_not_of(' ') - b + 1);
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "FAILED: %s\n", what.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

// Rows of the breakdown sheet that begins at `first` in the level-2 file,
// its heading row and closing record left out.
int BreakdownRows(const std::string& level2, int dataLen, int first, bool hex) {
  int rows = 0;
  for (int r = first; r > 0;) {
    const size_t at = size_t(r - 1) * size_t(dataLen);
    if (at + size_t(dataLen) > level2.size()) return -1;
    const std::string rec = level2.substr(at, size_t(dataLen));
    if (rec[kKindPos - 1] == kClosingKind) break;
    if (r != first) ++rows;
    r = BaseStrToNum(LinkField(rec, kNextPos), hex);
  }
  return rows;
}

[[noreturn]] void BuildClassificationFile(const std::string& prog, const Classification& c) {
  ::alarm(120);
  const std::string sample = prog + "/DATA/仕訳サンプル見積.YZH";
  const std::string target = prog + "/DATA/仕訳ファイル.YZH";
  test::WholeProgram program(prog, sample);
  ProgramState& st = program.st;
  int layoutQuestions = 0;
  std::string otherBoxes;
  bool optionFound = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      if (box->text().contains(QString::fromUtf8("形式が異なります"))) {
        ++layoutQuestions;
        for (QAbstractButton* b : box->buttons())
          if (b->text() == QString::fromStdString(MsgBoxButtonText(vbYes))) b->click();
      } else {
        otherBoxes += box->text().toStdString() + "\n";
        box->accept();
      }
    } else if (auto* files = qobject_cast<QFileDialog*>(w)) {
      files->selectFile(QString::fromStdString(target));
      static_cast<QDialog*>(files)->accept();  // the dialog's own accept, as its button
    } else if (w != nullptr && w->objectName() == kSiwakeMakeWindow) {
      auto* option = w->findChild<QRadioButton*>(QString("SiwakeOption(%1)").arg(c.option));
      auto* ok = w->findChild<QPushButton*>("SiwakeOk");
      if (option == nullptr || ok == nullptr || !ok->isVisible()) return;
      optionFound = option->isVisible() && option->text().trimmed() == QString::fromUtf8(c.caption);
      option->click();
      ok->click();
    }
  });
  user.start(10);
  program.Start();
  EDTSHEET_FRM* editor = LoadedEditWindow(program.qt);
  if (editor == nullptr) Fail("no editor window");
  if (layoutQuestions != 1 || !otherBoxes.empty())
    Fail("opening: " + std::to_string(layoutQuestions) + " layout questions; other boxes: " + otherBoxes);
  // The sample's layout is the current one: its code columns and their names.
  if (st.ColCount[1] != 12 || st.ColType[1][9] != "I1" || st.ColType[1][10] != "D" || st.ColType[1][11] != "I2" ||
      st.ColType[1][12] != "D")
    Fail("the sample's layout did not become the current one");

  editor->MenuAction("Tokusyusub", 11)->trigger();
  test::Settle();
  if (!otherBoxes.empty()) Fail("building: " + otherBoxes);
  if (!optionFound) Fail(std::string("no option ") + c.caption + " in the dialog");
  if (st.CurrentFilePath != target || !stdfs::exists(target)) Fail("the classification file is not the open one");

  std::error_code ec;
  const std::optional<std::string> level2 = fs::ReadFileBytes(LevelFilePath(st, st.WorkFileBase, 2), ec);
  if (!level2) Fail("no level 2 file");
  const bool hex = IsHexBase(st.H_Link);
  GridModel& g = editor->EdtSheet();
  std::string wrong;
  if (st.UsedRows != int(c.groups.size()))
    wrong += "rows " + std::to_string(st.UsedRows) + " for " + std::to_string(c.groups.size()) + " groups\n";
  for (int r = 1; r <= std::min<int>(st.UsedRows, int(c.groups.size())); ++r) {
    const Group& want = c.groups[size_t(r - 1)];
    const std::string label = Trim(g.CellText(1, r)), quantity = Trim(g.CellText(4, r)), unit = Trim(g.CellText(5, r)),
                      total = Trim(g.CellText(7, r));
    const int rows =
        BreakdownRows(*level2, st.DataLen, BaseStrToNum(LinkField(st.SheetRows[size_t(r)], kChildPos), hex), hex);
    if (label != want.label || quantity != "1.00" || unit != "式" || total != want.total || rows != want.rows)
      wrong += "row " + std::to_string(r) + ": " + label + " " + quantity + " " + unit + " " + total + " (" +
               std::to_string(rows) + " rows), not " + want.label + " 1.00 式 " + want.total + " (" +
               std::to_string(want.rows) + " rows)\n";
  }
  if (Trim(g.CellText(7, st.Imax + 1)) != kCodedTotal)
    wrong += "the totals line holds " + Trim(g.CellText(7, st.Imax + 1)) + ", not " + kCodedTotal + "\n";
  if (!wrong.empty()) Fail(wrong);
  std::_Exit(0);
}

class ClassifySample : public ::testing::TestWithParam<Classification> {};

TEST_P(ClassifySample, BuildsTheClassificationFileOfEveryCode) {
  test::EnsureQtApp();
  test::TempFolder dir;
  test::CopyProgramFolder(dir.path());
  stdfs::create_directory(dir / "DATA");
  for (const char* ext : {".YZH", ".OPD"})
    stdfs::copy_file(std::string(kv::test::kProgramDir) + "/DATA/仕訳サンプル見積" + ext,
                     dir / (std::string("DATA/仕訳サンプル見積") + ext));
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(BuildClassificationFile(dir.path().string(), GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(ByKindAndByFirm, ClassifySample, ::testing::Values(kByKind, kByFirm),
                         [](const auto& info) { return info.param.option == 0 ? "Kind" : "Firm"; });

}  // namespace
}  // namespace kv
