// The sample estimate opened with the calculation and given a row whose
// amount lies beyond the calculable range (1,000,000 x 999,999,999), typed
// as a user types it; then saved and printed through the print dialog into
// a PDF with the installed DOZUR3.exe. The amount beyond the range is told
// once; the printed 合計 of the top sheet is the overflow mark, never a total
// that leaves the row out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "calc/calc_engine.h"
#include "editor/level_estimate.h"
#include "editor/print_prep.h"
#include "platform/grid/grid_model.h"
#include "print/p1_setup.h"
#include "sheet/cell_commit.h"
#include "sheet/sheet_engine.h"
#include "storage/file_command_fixture.h"
#include "storage/file_open.h"
#include "support/build_paths.h"
#include "tools/command_output.h"

namespace kv::test {
namespace {

namespace stdfs = std::filesystem;

TEST(PrintOverflowTotal, TheTopSheetsPrintedTotalIsTheOverflowMark) {
  TempFolder shared;
  stdfs::create_directories(shared.path() / "DATA");
  const stdfs::path file = shared.path() / "DATA" / "サンプル見積.YZH";
  stdfs::copy_file(stdfs::path(kv::test::kProgramDir) / "DATA" / "サンプル見積.YZH", file);
  const stdfs::path out = shared.path() / "out";
  stdfs::create_directories(out);

  Program p("MACHINE-A");
  ProgramState& st = p.st;
  ScriptedUi& ui = p.ui;
  // The real calculation, and the PDF printer beside a printer of the system.
  CalcEngine calc;
  st.calc = &calc;
  ui.printers = {std::string(kPdfPrinterName), "Test Printer"};
  GridModel grid;
  SheetEngine engine{grid, nullptr};
  st.sheetEngine = &engine;
  ui.AnswerOpenDialog(file.string());
  FileOpen(st);
  ASSERT_EQ(st.CurrentLevel, 1);

  // A new row below the last: its quantity, then its unit price.
  const int row = st.UsedRows + 1;
  const auto type = [&](int col, const std::string& text) {
    st.CurrentCol = col;
    st.CurrentRow = row;
    grid.SetCurrentCol(col);
    grid.SetCurrentRow(row);
    ASSERT_TRUE(CellCommit(st, grid, text));
  };
  type(kLayoutQty, "1000000");
  ui.AnswerMsgBox(vbOK, kBeyondRangeMessage);
  type(kLayoutPrice, "999999999");
  ui.ExpectAllAnswered();
  const std::string mark(static_cast<size_t>(st.ColWidth[1][kLayoutAmount]), '+');
  ASSERT_EQ(FieldText(st, st.SheetRows[size_t(row)], kLayoutAmount, 1), mark);
  ASSERT_EQ(FieldText(st, st.SheetTotalRecord, kLayoutAmount, 1), mark);

  struct ScopedEnv {
    std::string name;
    ScopedEnv(std::string n, const std::string& value) : name(std::move(n)) { ::setenv(name.c_str(), value.c_str(), 1); }
    ~ScopedEnv() { ::unsetenv(name.c_str()); }
  };
  const ScopedEnv target("KV_PRINT_OUT", out.string());
  const ScopedEnv quiet("KV_PRINT_QUIET", "1");
  ui.AnswerMsgBox(vbOK, "編集中のﾌｧｲﾙを保存後に印刷をします");
  ui.AnswerModal("frmP1SetUp", [&] {
    P1SetUpForm f(st);
    f.Form_Load();
    f.Form_Activate();
    const auto& names = f.cobPrinterName.items;
    const auto pdf = std::find(names.begin(), names.end(), std::string(kPdfPrinterName));
    ASSERT_NE(pdf, names.end());
    f.cobPrinterName_Click(static_cast<int>(pdf - names.begin()));
    f.Option3_Click(0);
    f.Option1_Click(0);
    f.cmndPrint_Click();
  });
  ASSERT_TRUE(PrintRun(st));
  ui.ExpectAllAnswered();

  std::vector<stdfs::path> pdfs;
  for (const auto& e : stdfs::directory_iterator(out)) pdfs.push_back(e.path());
  ASSERT_EQ(pdfs.size(), 1u);
  const std::string text = Capture("pdftotext -raw '" + pdfs.front().string() + "' -");
  ASSERT_NE(text, "") << "pdftotext (poppler-utils) must be installed";
  // Each sheet's totals line; only the top sheet's takes the mark.
  std::vector<std::string> totals;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find("合計") != std::string::npos) totals.push_back(line);
  ASSERT_GE(totals.size(), 2u) << text;
  EXPECT_NE(totals.front().find(mark), std::string::npos) << totals.front();
  EXPECT_EQ(std::count_if(totals.begin(), totals.end(), [&](const std::string& l) { return l.find('+') != std::string::npos; }),
            1)
      << text;
}

}  // namespace
}  // namespace kv::test
