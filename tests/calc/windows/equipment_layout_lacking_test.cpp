// The equipment edition as it ships, an estimate of the default columns
// opened in it with its own layout kept (Yes to the question): 集計再計算
// computes nothing and names the two code columns the estimate lacks as the
// user knows them from the edition's own columns, by heading and letter.
#include <gtest/gtest.h>

#include <filesystem>

#include "calc/windows/equipment_window_fixture.h"
#include "editor/recent_file_open.h"
#include "platform/grid/grid_keys.h"
#include "support/build_paths.h"

namespace kv::equipment_layout_lacking {
namespace {

namespace stdfs = std::filesystem;

class EquipmentLayoutLacking : public test::EquipmentWindowFixture {
 protected:
  test::TempFolder shared;
};

TEST_F(EquipmentLayoutLacking, TheMissingCodeColumnsAreNamedByTheirHeadings) {
  stdfs::create_directory(shared.path() / "DATA");
  for (const char* ext : {".YZH", ".OPD"})
    stdfs::copy_file(stdfs::path(test::kProgramStageDir) / "DATA" / (std::string("サンプル見積") + ext),
                     shared.path() / "DATA" / (std::string("サンプル見積") + ext));
  const std::string estimate = (shared.path() / "DATA" / "サンプル見積.YZH").string();
  st.RecentFiles[1] = "1 " + estimate;
  ui.answer = vbYes;  // its own layout kept
  ASSERT_TRUE(RecentFileOpen(st, 1));
  test::Settle();
  ASSERT_EQ(st.CurrentFilePath, estimate);
  ASSERT_EQ(st.ColCount[1], 8);
  ui.messages.clear();
  ui.answer = vbOK;

  w->EdtSheet().KeyDown(gridkey::kF2, true, false);
  test::Settle();

  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0],
            "設備版の定義ファイル VEZ_SIKI.DAT が使う集計記号（I 列）、丸め（J 列）が、この見積の第1階層にありません"
            "（8 列まで）。\n集計行・丸め・諸経費計算行・消耗品雑材行は計算しませんでした。\n"
            "設備版の列定義で作った見積で計算してください。");
}

}  // namespace
}  // namespace kv::equipment_layout_lacking
