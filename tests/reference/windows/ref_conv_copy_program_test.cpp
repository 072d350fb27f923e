// A row copied from a reference converted by a rule, in the whole program, on
// the road a new user takes: the classification sample open in its own
// layout (Yes to its layout question), サンプル見積 opened as the reference
// and converted with the rule 全項目追加, then 数量 <- 規格, 工種 <- 単価 and
// 業者名 <- 規格; 土工事 copied by 行コピー (No to its breakdown) into the
// first empty row of level 1, then 上書き保存. Every misfit is named in the
// one question before the conversion; the copied row's 数量 holds no text,
// its 金額 is computed from its 数量 and 単価 and the total follows, 工種
// holds the price's digits, and a two-line 規格 keeps its line break in the
// two-line 規格 and is joined in the one-line 業者名. The program ends the
// process, so the run happens in a child process.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/settings_text.h"
#include "core/sjis_text.h"
#include "editor/windows/edtsheet_frm.h"
#include "platform/dialog_codes.h"
#include "platform/grid/grid_api.h"
#include "reference/ref_link_n.h"
#include "reference/ref_window.h"
#include "reference/windows/ref_link_n_frm.h"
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
  kRuleNoWindows = 3,
  kRuleNotConverted,
  kRuleMisfitsNotNamed,
  kRuleNoRow,
  kRuleTextInANumber,
  kRuleAmountCarried,
  kRuleTotalNotFollowing,
  kRuleNumberDropped,
  kRuleLineBreakMoved,
};

// The classification sample's level-1 columns.
constexpr int kRuleSpec = 2, kRuleQty = 4, kRulePrice = 6, kRuleAmount = 7, kRuleWork = 9, kRuleTraderName = 12;

std::string RuleTrimmed(std::string_view t) { return std::string(TrimBlanks(t)); }
std::string RowField(ProgramState& st, int row, int col) {
  return ToUnicodeStr(FieldBytes(st, st.SheetRows[static_cast<size_t>(row)], col, 1));
}
long ShownNumber(const std::string& shown) {
  std::string digits;
  for (char c : shown)
    if ((c >= '0' && c <= '9') || c == '-') digits += c;
  return digits.empty() ? 0 : std::stol(digits);
}

[[noreturn]] void CopyThroughARule(const std::string& prog, const std::string& sample, const std::string& reference) {
  test::WholeProgram program(prog, sample);
  ProgramState& st = program.st;
  std::string misfits;
  program.answer = [&](QMessageBox& box) {
    const QString text = box.text();
    int answer = 0;
    if (text.contains(QString::fromUtf8("形式が異なります"))) answer = vbYes;
    if (text.contains(QString::fromUtf8("編集画面と異なります"))) answer = vbYes;
    if (text.contains(QString::fromUtf8("データが削られるか空欄になって変換されます"))) {
      misfits = text.toStdString();
      answer = vbYes;
    }
    if (text.contains(QString::fromUtf8("下階層も複写しますか"))) answer = vbNo;
    for (QAbstractButton* b : box.buttons())
      if (answer != 0 && b->text() == QString::fromStdString(MsgBoxButtonText(answer))) {
        b->click();
        return true;
      }
    return false;
  };
  bool ruleSet = false;
  program.Watch([&] {
    auto* link = dynamic_cast<RefLinkN*>(QApplication::activeModalWidget());
    if (link == nullptr || ruleSet) return;
    ruleSet = true;
    RefLinkNForm& f = link->Form();
    f.Command3_Click(1);  // 全項目追加
    for (const auto [editorField, refField] : {std::pair{3, 1}, {8, 5}, {11, 1}}) {
      f.List1[1].index = editorField;
      f.List1[2].index = refField;
      f.Command3_Click(0);
    }
    // OK from a timer of its own: the question it raises is answered by
    // the watch, which does not run again while this call is running.
    QTimer::singleShot(0, link, [link] { link->Form().Command1_Click(0); });
  });
  program.Start();
  EDTSHEET_FRM* editor = LoadedEditWindow(program.qt);
  if (editor == nullptr) std::_Exit(kRuleNoWindows);
  RefSheet_Frm* ref = test::ReferenceFromMenu(program, *editor, reference, QRect(0, 30, 1500, 640));
  if (ref == nullptr) std::_Exit(kRuleNoWindows);
  GridModel& g = ref->RefSheet();
  int earth = 0;
  for (int r = 1; r <= st.RefUsedRows; ++r)
    if (RuleTrimmed(g.CellText(1, r)) == "土工事") earth = r;
  if (st.RefFilePath != reference || earth == 0) std::_Exit(kRuleNotConverted);
  for (const char* line : {"・[ 名称 ] ← [ 名称 ]：", "・[ 数量 ] ← [ 規格 ]：", "・[ 備考 ] ← [ 備考 ]：",
                           "・[ 工種 ] ← [ 単価 ]：", "・[ 業者名 ] ← [ 規格 ]："})
    if (misfits.find(line) == std::string::npos) std::_Exit(kRuleMisfitsNotNamed);

  // 土工事's 規格 in the reference, as two lines.
  GridModel& e = editor->EdtSheet();
  const int row = st.UsedRows + 1;
  const long totalBefore = ShownNumber(e.CellText(kRuleAmount, st.Imax + 1));
  SetSheetLocate32(e, 1, row);
  SetSelect32(g, 1, earth, 1, earth);
  st.RefSelEnd = earth;
  ref->Menus().Action("MnuEItem", 1)->trigger();  // 行コピー
  test::Settle();
  if (RuleTrimmed(RowField(st, row, 1)) != "土工事") std::_Exit(kRuleNoRow);
  editor->MenuAction("Menu_1Sub", 3)->trigger();  // 上書き保存
  test::Settle();

  // What the row holds after the save.
  const std::string qty = RuleTrimmed(RowField(st, row, kRuleQty));
  if (!qty.empty() && qty.find_first_not_of("0123456789.-") != std::string::npos) std::_Exit(kRuleTextInANumber);
  const double price = std::stod("0" + RuleTrimmed(RowField(st, row, kRulePrice)));
  const long amount = ShownNumber(RowField(st, row, kRuleAmount));
  if (amount != static_cast<long>(std::stod("0" + qty) * price)) std::_Exit(kRuleAmountCarried);
  if (ShownNumber(e.CellText(kRuleAmount, st.Imax + 1)) != totalBefore + amount) std::_Exit(kRuleTotalNotFollowing);
  if (RuleTrimmed(RowField(st, row, kRuleWork)).empty()) std::_Exit(kRuleNumberDropped);
  const std::string spec = RowField(st, row, kRuleSpec), trader = RowField(st, row, kRuleTraderName);
  const size_t crlf = spec.find("\r\n");
  if (crlf == std::string::npos || trader.find("\r\n") != std::string::npos ||
      RuleTrimmed(trader) != RuleTrimmed(spec.substr(0, crlf) + spec.substr(crlf + 2)).substr(0, RuleTrimmed(trader).size()))
    std::_Exit(kRuleLineBreakMoved);
  std::_Exit(0);
}

TEST(RefConvCopyProgram, ARowCopiedThroughARuleLandsAsItsColumnsHoldValues) {
  test::EnsureQtApp();
  const test::TempFolder dir;
  test::CopyProgramFolder(dir.path());
  std::filesystem::create_directory(dir / "DATA");
  for (const char* ext : {".YZH", ".OPD"}) {
    std::filesystem::copy_file(std::string(test::kProgramDir) + "/DATA/仕訳サンプル見積" + ext,
                               dir / (std::string("DATA/仕訳写し") + ext));
    std::filesystem::copy_file(std::string(test::kProgramDir) + "/DATA/サンプル見積" + ext,
                               dir / (std::string("DATA/参考見積") + ext));
  }
  const std::string prog = dir.path().string();
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(CopyThroughARule(prog, prog + "/DATA/仕訳写し.YZH", prog + "/DATA/参考見積.YZH"),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kv
