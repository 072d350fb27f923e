// The option "小数点以下の０を表示" on the running editor with the sample
// estimate: unticked, the sheet shows its numbers without the decimal zeros
// at once and after the estimate is saved and opened again, while the
// stored amounts stay as they were.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <map>
#include <string>
#include <utility>

#include "app/windows/option_windows.h"
#include "app/windows/set_option.h"
#include "editor/file_menu.h"
#include "editor/windows/sample_editor_fixture.h"
#include "sheet/sheet_fields.h"
#include "support/when_shown.h"

namespace kv {
namespace {

constexpr int kOptionsItem = 14;  // 画面 > ｵﾌﾟｼｮﾝ

class EdtSheetZeroOption : public test::SampleEditor {
 protected:
  using Cell = std::pair<int, int>;  // column, row

  static std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  // Every cell of the sheet's rows whose shown text ends in decimal zeros.
  std::map<Cell, std::string> CellsWithDecimalZeros() const {
    std::map<Cell, std::string> cells;
    for (int r = 1; r <= st.UsedRows; ++r)
      for (int c = 1; c <= st.ColCount[st.CurrentLevel]; ++c) {
        const std::string text = Trimmed(w->EdtSheet().CellText(c, r));
        const size_t point = text.find('.');
        if (point != std::string::npos && text.find_first_not_of('0', point + 1) == std::string::npos)
          cells[{c, r}] = text;
      }
    return cells;
  }

  // ｵﾌﾟｼｮﾝ, the box of page 編集１ clicked to `shown`, OK.
  void SetZeroShown(bool shown) {
    test::WhenShown<SetOption>(ui, "SetOption", [shown](SetOption& d) {
      auto* box = d.findChild<QAbstractButton*>("ChkZero");
      ASSERT_NE(box, nullptr);
      ASSERT_TRUE(box->isVisible());
      if (box->isChecked() != shown) box->click();
      d.SetOPButton(0)->click();
    });
    w->MenuAction("Menu_7Sub", kOptionsItem)->trigger();
    test::Settle();
    ASSERT_FALSE(ui.IsWindowLoaded("SetOption"));
  }

  // The cell's stored field, as the level's record holds it.
  std::string Stored(const Cell& cell) const {
    return std::string(FieldBytes(st, st.SheetRows[size_t(cell.second)], cell.first, st.CurrentLevel));
  }
};

TEST_F(EdtSheetZeroOption, UntickedTheSheetShowsNoDecimalZerosAtOnceAndAfterReopening) {
  RegisterOptionWindows(ui, st);
  const std::map<Cell, std::string> zeros = CellsWithDecimalZeros();
  ASSERT_FALSE(zeros.empty());
  std::map<Cell, std::string> stored;
  for (const auto& [cell, text] : zeros) stored[cell] = Stored(cell);

  // "1.00" is shown as "1", "2.00" as "2" (blanks where the decimals were,
  // so that the digits stay in line with the other rows').
  const auto expectWithoutZeros = [&](const char* when) {
    for (const auto& [cell, text] : zeros) {
      EXPECT_EQ(Trimmed(w->EdtSheet().CellText(cell.first, cell.second)), text.substr(0, text.find('.')))
          << when << ": column " << cell.first << ", row " << cell.second;
      EXPECT_EQ(Stored(cell), stored[cell]) << when << ": column " << cell.first << ", row " << cell.second;
    }
  };
  SetZeroShown(false);
  EXPECT_EQ(st.Zero, " ");
  expectWithoutZeros("after OK");

  w->MenuAction("Menu_1Sub", kFileSaveItem)->trigger();
  test::Settle();
  RecentFileOpen(st, 1);
  test::Settle();
  ASSERT_EQ(st.UsedRows, 14);
  EXPECT_EQ(st.Zero, " ");
  expectWithoutZeros("after reopening");

  // Ticked again: the zeros are back.
  SetZeroShown(true);
  for (const auto& [cell, text] : zeros)
    EXPECT_EQ(w->EdtSheet().CellText(cell.first, cell.second), text) << "column " << cell.first << ", row " << cell.second;
}

}  // namespace
}  // namespace kv
