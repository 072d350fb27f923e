// The sample estimate saved in one edition and opened in another, each run
// a start of the program with its own KVEDITION.INI: an expense row made with
// its rate keeps the amount its rate gives, and the equipment edition's rows
// that another edition cannot compute are named when the estimate opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QMenu>

#include "core/ini_file.h"
#include "state/edition_ini.h"
#include "storage/lan_lock.h"
#include "editor/windows/sample_editor_fixture.h"
#include "platform/codepage.h"
#include "sheet/sheet_fields.h"
#include "support/sheet_typing.h"
#include "storage/row_record.h"

namespace kv::test {
namespace {

// The rate box answered with `rate`.
class RateUi : public AnsweringUi {
 public:
  RateUi(ProgramState*& st) : AnsweringUi(st), st_(st) {}
  std::string rate = "*0.05";
  void ShowModal(std::string_view name) override {
    if (name != "Z_InputBox") return AnsweringUi::ShowModal(name);
    st_->InputText = rate;
    st_->InputOk = true;
  }

 private:
  ProgramState*& st_;
};

// One start of the program in the edition `systemKind`, with the sample
// estimate of `app` opened from the recent-file list.
struct EditionRun {
  ProgramState* stp = nullptr;
  RateUi ui{stp};
  ProgramState st{ui};
  FileCommands files;
  CalcEngine engine;
  EditorWindowHooks hooks;
  EDTSHEET_FRM* w = nullptr;

  EditionRun(const std::filesystem::path& app, int systemKind) {
    stp = &st;
    EXPECT_TRUE(IniPutString("Edition", "SystemKind", std::to_string(systemKind), app / "KVEDITION.INI"));
    st.MachineName = "MACHINE-A";
    st.calc = &engine;
    EditionLoad(st, app.string());
    StartProgram(st, app);
    EXPECT_EQ(st.SystemKind, systemKind);
    w = OpenInEditor(ui, st, files, hooks, app / "DATA/サンプル見積.YZH");
    EXPECT_NE(w, nullptr);
  }
  // The program's end lets go of the estimate, for the next start.
  ~EditionRun() {
    LanLockRelease(st);
    delete ui.LoadedWindow(kSearchWindow);
    delete ui.LoadedWindow(kEditWindow);
    Settle();
  }

  // The calculation-row menu's item `index` at sheet row `row`.
  void Menu3(int index, int row) {
    w->EdtSheet().SetCursor(1, row);
    emit w->MenuAction("Menu_3", 3)->menu()->aboutToShow();
    QAction* item = w->MenuAction("Menu_3Sub", index);
    ASSERT_TRUE(item != nullptr && item->isVisible() && item->isEnabled()) << index;
    item->trigger();
    Settle();
  }
  // ﾌｧｲﾙ > 上書き保存.
  void Save() {
    w->MenuAction("Menu_1Sub", 3)->trigger();
    Settle();
  }
  std::string Text(int row, int col) const { return TrimmedCell(st, st.SheetRows[size_t(row)], col, st.CurrentLevel); }
  std::string Total(int col) const { return TrimmedCell(st, st.SheetTotalRecord, col, st.CurrentLevel); }
};

class EditionTotals : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    CopyProgramWithSample(app.path());
  }
  TempFolder app;
  // The sample's top sheet: 共通費 on row 12, 大計 on row 13, a memo on row
  // 14; its 数量, 単価 and 金額 columns.
  static constexpr int kCommonRow = 12, kGrandRow = 13, kMemoRow = 14, kQty = 4, kPrice = 6, kAmount = 7;
};

#ifdef KORVANE_HAVE_QT_TEST
// 経費行 *0.05 made in kind 4 under 大計; 共通費's 単価 raised in kind 2 and
// set back in kind 1: each save keeps 5 % of what the row stands under, and
// the closing total with it, as the next start reads them back.
TEST_F(EditionTotals, AnExpenseRowFollowsItsRateInEveryEdition) {
  std::string price;
  {
    EditionRun run(app.path(), 4);
    price = run.Text(kCommonRow, kPrice);
    run.Menu3(19, kMemoRow);
    ASSERT_EQ(RecordByte(run.st.SheetRows[kMemoRow], kKindPos), '\xB9');
    run.Save();
  }
  const std::string raised = std::to_string(std::stoll(price) + 1000000);
  for (const auto& [kind, newPrice] : {std::pair{2, raised}, std::pair{1, price}}) {
    {
      EditionRun run(app.path(), kind);
      SCOPED_TRACE(kind);
      ASSERT_TRUE(TypeIntoCell(*run.w, kPrice, kCommonRow, newPrice.c_str()));
      run.Save();
      for (const std::string& m : run.ui.messages) EXPECT_EQ(m.find("計算できない行"), std::string::npos) << m;
    }
    EditionRun reopened(app.path(), 4);
    const long long grand = std::stoll(reopened.Text(kGrandRow, kAmount));
    const long long expense = grand / 20 / 1000 * 1000;  // 5 %, cut to thousands as the sample rounds
    EXPECT_EQ(reopened.Text(kCommonRow, kPrice), newPrice);
    EXPECT_EQ(reopened.Text(kMemoRow, kAmount), std::to_string(expense));
    EXPECT_EQ(reopened.Total(kAmount), std::to_string(grand + expense));
  }
}

// The equipment edition's 経費行 (with an amount of its own) on the top sheet
// and its 諸経費 on 仮設工事's breakdown, opened in kind 2: one message names
// both where they stand; after an edit and a save the 経費行 keeps its amount
// and the closing total counts it.
TEST_F(EditionTotals, EquipmentRowsAreNamedAndKeptInAnotherEdition) {
  std::string amount;
  {
    EditionRun run(app.path(), 1);
    run.Menu3(19, kMemoRow);
    ASSERT_EQ(RecordByte(run.st.SheetRows[kMemoRow], kKindPos), '\xB9');
    ASSERT_TRUE(TypeIntoCell(*run.w, kQty, kMemoRow, "1"));
    ASSERT_TRUE(TypeIntoCell(*run.w, kPrice, kMemoRow, "300000"));
    amount = run.Text(kMemoRow, kAmount);
    ASSERT_EQ(amount, "300000");
    run.ui.answers.push_back({"記録後に下の階層に移動しますか", vbYes});
    run.w->EdtSheet().SetCursor(1, 1);
    QTest::keyClick(run.w->EdtSheetView(), Qt::Key_F9);
    Settle();
    ASSERT_EQ(run.st.CurrentLevel, 2);
    run.Menu3(17, 2);
    ASSERT_EQ(RecordByte(run.st.SheetRows[2], kKindPos), 'Z');
    run.Save();
  }
  {
    EditionRun run(app.path(), 2);
    std::vector<std::string> told;
    for (const std::string& m : run.ui.messages)
      if (m.find("計算できない行") != std::string::npos) told.push_back(m);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("第1階層の 14 行目: 経費行"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("第2階層「仮設工事」の 2 行目: 諸経費行"), std::string::npos) << told[0];
    const std::string price = run.Text(kCommonRow, kPrice);
    ASSERT_TRUE(TypeIntoCell(*run.w, kPrice, kCommonRow, std::to_string(std::stoll(price) + 1000000).c_str()));
    run.Save();
  }
  EditionRun reopened(app.path(), 2);
  const long long grand = std::stoll(reopened.Text(kGrandRow, kAmount));
  EXPECT_EQ(reopened.Text(kMemoRow, kAmount), amount);
  EXPECT_EQ(reopened.Total(kAmount), std::to_string(grand + std::stoll(amount)));
}
#endif

}  // namespace
}  // namespace kv::test
