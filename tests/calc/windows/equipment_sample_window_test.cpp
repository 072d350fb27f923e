// The equipment sample estimate of the program folder in the equipment
// edition as it ships: it opens without a question (its layout is the
// edition's) and agrees with a recalculation. Its remarks stay what they are,
// free text in kanji or beginning with S (「SUS304」, 「屋上」, 「1階」); codes
// typed into 集計記号 and 丸め put a row into the 保温 row's group and round
// its amount, and Shift+F2 computes the 消耗品雑材行 and, a level up, the
// 諸経費計算行, without a message: only the row whose 丸め says so is
// rounded. With KORVANE_EQUIPMENT_PICTURE set the window is saved there as a
// picture at the breakdown.
#include <gtest/gtest.h>

#include <QPushButton>
#include <cstdlib>
#include <filesystem>

#include "calc/windows/equipment_window_fixture.h"
#include "editor/recent_file_open.h"
#include "platform/grid/grid_keys.h"

namespace kv::equipment_sample_window {
namespace {

namespace stdfs = std::filesystem;
using namespace test::equipment_columns;

class EquipmentSampleWindow : public test::EquipmentWindowFixture {
 protected:
  void SetUp() override {
    EquipmentWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    stdfs::create_directory(shared.path() / "DATA");
    for (const char* ext : {".YZH", ".OPD"})
      stdfs::copy_file(stdfs::path(test::kProgramStageDir) / "DATA" / (std::string("設備サンプル見積") + ext),
                       shared.path() / "DATA" / (std::string("設備サンプル見積") + ext));
    sample = (shared.path() / "DATA" / "設備サンプル見積.YZH").string();
    st.RecentFiles[1] = "1 " + sample;
    ASSERT_TRUE(RecentFileOpen(st, 1));
    test::Settle();
    ASSERT_EQ(st.CurrentFilePath, sample);
  }
  void Key(int key, bool shift) {
    w->EdtSheet().KeyDown(key, shift, false);
    test::Settle();
  }
  // Column `col` of rows 1..n of the sheet in memory.
  std::vector<std::string> Column(int col, int n) const {
    std::vector<std::string> out;
    for (int r = 1; r <= n; ++r) out.push_back(Cell(r, col));
    return out;
  }

  test::TempFolder shared;
  std::string sample;
};

TEST_F(EquipmentSampleWindow, CodesInTheirColumnsRemarksLeftAlone) {
  // The top sheet as shipped: the two sections, 小計, the 諸経費計算行 (8 %
  // of the sections), 合計. A recalculation finds nothing to change.
  EXPECT_EQ(ui.messages, std::vector<std::string>{});
  EXPECT_EQ(Column(kAmount, 5), (std::vector<std::string>{"2775000", "3784000", "6559000", "524720", "7083720"}));
  const auto top = st.SheetRows;
  Key(gridkey::kF2, true);
  EXPECT_EQ(ui.messages, std::vector<std::string>{});
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(st.SheetRows[size_t(r)].substr(19), top[size_t(r)].substr(19)) << r;

  // Down into 給排水衛生設備 (the recalculation marked the sheet changed:
  // it is recorded first).
  ui.answer = vbYes;
  w->EdtSheet().SetCursor(kName, 1);
  Key(gridkey::kF9, false);
  ASSERT_EQ(st.CurrentLevel, 2);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"記録後に下の階層に移動しますか?"});
  ui.messages.clear();
  const std::vector<std::string> remarks = {"SUS304", "屋上", "1階", "", "各階便所", "給湯室", ""};
  EXPECT_EQ(Column(kNote, 7), remarks);
  EXPECT_EQ(Column(kCode, 7), (std::vector<std::string>{"A1", "A1", "A", "*1", "", "", ""}));

  // The 排水管 (its remark 「1階」) coded into the 保温 group and rounded
  // up to the thousand.
  Type(kCode, 3, "A1");
  Type(kRound, 3, "S");
  EXPECT_EQ(Cell(3, kAmount), "301000");  // 95 x 3,160 = 300,200
  Key(gridkey::kF2, true);
  EXPECT_EQ(ui.messages, std::vector<std::string>{});
  if (const char* picture = std::getenv("KORVANE_EQUIPMENT_PICTURE")) w->grab().save(QString::fromLocal8Bit(picture));
  EXPECT_EQ(Column(kNote, 7), remarks);
  // 「SUS304」 rounds nothing; 保温 takes 120 + 80 + 95 m at 1,150; the
  // 電気温水器's 丸め S keeps 375,300 at 376,000.
  EXPECT_EQ(Column(kAmount, 6), (std::vector<std::string>{"579600", "451200", "301000", "339250", "771000", "376000"}));
  EXPECT_EQ(Cell(4, kQty), "295.00");
  // 5 % of the rows coded A (1,331,800): 66,590, and 360 more bring the
  // sheet (2,818,050 above) to 2,885,000.
  EXPECT_EQ(Cell(7, kSpec), "A+(360)");
  EXPECT_EQ(Cell(7, kPrice), "66950");
  EXPECT_EQ(Cell(7, kAmount), "66950");
  EXPECT_EQ(RTrimBlanks(w->EdtSheet().CellText(kAmount, st.Imax + 1)), "2,885,000");

  // Recorded on the way up: the section carries the new total, and the
  // 諸経費計算行 takes 8 % of both sections.
  w->DM_Button(1)->click();
  test::Settle();
  ASSERT_EQ(st.CurrentLevel, 1);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"記録後に  1 階層目に移動しますか?"});
  ui.messages.clear();
  EXPECT_EQ(Column(kAmount, 5), (std::vector<std::string>{"2885000", "3784000", "6669000", "533520", "7202520"}));
  Key(gridkey::kF2, true);
  EXPECT_EQ(ui.messages, std::vector<std::string>{});
  EXPECT_EQ(Column(kAmount, 5), (std::vector<std::string>{"2885000", "3784000", "6669000", "533520", "7202520"}));
}

}  // namespace
}  // namespace kv::equipment_sample_window
