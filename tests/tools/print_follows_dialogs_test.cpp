// Two estimates printed one after the other on the PDF printer, each as its
// dialogs show it: estimate A (the sample) given its own page-number format,
// company-name position, line widths, paper and rows per page in 印刷設定
// and 詳細設定 and printed; then estimate B (the classification sample,
// opened in its own layout) printed as its own settings stand; then B given
// settings of its own and A printed again. Every PDF is read back with
// poppler-utils and held against what 印刷設定, 詳細設定 and the print
// dialog showed just before it: the footer, the company name and where it
// stands, the widths of the ruled lines, the paper and the rows on a page
// (the print dialog's paper list shows them too).
// After each print the open estimate's paper list and page-break lines show
// what was printed, and its own settings file says the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/ini_file.h"
#include "core/settings_text.h"
#include "editor/print_prep.h"
#include "platform/grid/grid_metrics.h"
#include "platform/grid/grid_model.h"
#include "platform/page_no_write.h"
#include "print/p1_setup.h"
#include "print/p2_setup.h"
#include "print/p3_setup.h"
#include "print/print_forms.h"
#include "sheet/sheet_engine.h"
#include "sheet/sheet_painting.h"
#include "state/stored_number_base.h"
#include "storage/file_command_fixture.h"
#include "storage/file_open.h"
#include "storage/file_save.h"
#include "storage/other_layout.h"
#include "support/build_paths.h"
#include "tools/pdf_reading.h"

namespace kv::test {
namespace {

namespace stdfs = std::filesystem;

// What 印刷設定 and 詳細設定 show, or are given.
struct PrintLook {
  std::string pageFormat;  // ページ番号書式
  int position = 2;        // 会社名の印刷位置: 0 左, 1 中, 2 右
  int underline = 1;       // 項目欄下線幅
  int overline = 1;        // 合計行上線幅
  int dotted = 0;          // 点線強調
  int frame = 2;           // 外枠線幅
  int form = 1;            // 用紙タイプ, 1..7
  int rows = 0;            // 詳細設定's 行数
};

bool operator==(const PrintLook& a, const PrintLook& b) {
  return a.pageFormat == b.pageFormat && a.position == b.position && a.underline == b.underline &&
         a.overline == b.overline && a.dotted == b.dotted && a.frame == b.frame && a.form == b.form && a.rows == b.rows;
}

std::ostream& operator<<(std::ostream& o, const PrintLook& l) {
  return o << "{format \"" << l.pageFormat << "\", position " << l.position << ", lines " << l.underline << "/"
           << l.overline << "/" << l.dotted << "/" << l.frame << ", form " << l.form << ", rows " << l.rows << "}";
}

// A line of weight w as the print program draws it, in hundredths of a point.
long LineWidth(int weight) { return std::lround((0.08 + 0.1 * weight) * 72.0 / 25.4 * 100); }

// The paper of a form name ("B4縦"): its ISO size in points, turned for 横.
std::pair<double, double> PaperPoints(const std::string& formName) {
  const std::pair<const char*, std::pair<double, double>> sizes[] = {
      {"A4", {210, 297}}, {"B4", {250, 353}}, {"A3", {297, 420}}, {"B5", {176, 250}}};
  for (const auto& [name, mm] : sizes) {
    if (formName.rfind(name, 0) != 0) continue;
    const double w = mm.first * 72 / 25.4, h = mm.second * 72 / 25.4;
    return formName.find("横") != std::string::npos ? std::pair(h, w) : std::pair(w, h);
  }
  return {0, 0};
}

struct ScopedEnv {
  std::string name;
  ScopedEnv(std::string n, const std::string& value) : name(std::move(n)) { ::setenv(name.c_str(), value.c_str(), 1); }
  ~ScopedEnv() { ::unsetenv(name.c_str()); }
};

class PrintFollowsDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    stdfs::create_directories(shared.path() / "DATA");
    for (const char* name : {"サンプル見積", "仕訳サンプル見積"})
      for (const char* ext : {".YZH", ".OPD"}) {
        const stdfs::path from = stdfs::path(kProgramDir) / "DATA" / (std::string(name) + ext);
        if (stdfs::exists(from)) stdfs::copy_file(from, shared.path() / "DATA" / (std::string(name) + ext));
      }
    stdfs::create_directories(out);
    ui.printers = {std::string(kPdfPrinterName), "Test Printer"};
    grid.SetFontMetrics(&metrics);
    st.sheetEngine = &engine;
  }

  std::string Estimate(const char* name) const { return (shared.path() / "DATA" / (std::string(name) + ".YZH")).string(); }

  // ﾌｧｲﾙ > 開く; an estimate of another layout is opened in its own (はい).
  void Open(const std::string& file) {
    ui.AnswerOpenDialog(file);
    if (file.find("仕訳") != std::string::npos) ui.AnswerMsgBox(vbYes, kLayoutQuestion);
    FileOpen(st);
    ASSERT_EQ(st.CurrentFilePath, file);
  }

  // 印刷設定 given `look`, 詳細設定 its rows, both closed with OK.
  void SetUpWith(const PrintLook& look) {
    ui.AnswerModal("frmP2SetUp", [&] {
      P2SetUpForm f(st);
      f.Form_Load();
      f.Form_Activate();
      f.Text1.text = look.pageFormat;
      for (int i = 0; i < 3; ++i) f.Option1[size_t(i)].value = i == look.position ? 1 : 0;
      f.Slider2 = look.underline;
      f.Slider3 = look.overline;
      f.Slider1 = look.dotted;
      f.Slider4 = look.frame;
      f.cobPaperType_Click(look.form - 1);
      ui.AnswerModal("frmP3SetUp", [&] {
        P3SetUpForm d(st);
        d.Form_Load();
        d.Text1[kDetailRows].text = std::to_string(look.rows);
        d.cmdOK_Click();
      });
      f.cmdSet_Click();
      f.cmdOK_Click();
    });
    ASSERT_TRUE(PrintSetUpRun(st));
  }

  // What 印刷設定 shows, closed with ｷｬﾝｾﾙ, and the rows the editor's paper
  // list shows for its paper.
  PrintLook Shown() {
    PrintLook look;
    ui.AnswerModal("frmP2SetUp", [&] {
      P2SetUpForm f(st);
      f.Form_Load();
      f.Form_Activate();
      look.pageFormat = f.Text1.text;
      for (int i = 0; i < 3; ++i)
        if (f.Option1[size_t(i)].value == 1) look.position = i;
      look.underline = f.Slider2;
      look.overline = f.Slider3;
      look.dotted = f.Slider1;
      look.frame = f.Slider4;
      look.form = f.cobPaperType.index + 1;
      f.cmdCancel_Click();
    });
    PrintSetUpRun(st);
    look.rows = ListRows(look.form);
    return look;
  }

  // The rows the editor's paper list shows for print form `form`.
  int ListRows(int form) const {
    const std::string caption = PaperTypeCaptions(st)[size_t(form - 1)];
    const size_t rows = caption.find("行");
    return rows == std::string::npos || rows < 2 ? 0 : std::atoi(caption.substr(rows - 2, 2).c_str());
  }

  // 印刷 of every level with page numbers and `company` on the paper of
  // `look`, which the print dialog shows with its rows; the PDF's path.
  std::string Print(const std::string& company, const PrintLook& look) {
    const ScopedEnv target("KV_PRINT_OUT", out.string());
    const ScopedEnv quiet("KV_PRINT_QUIET", "1");
    if (st.SheetModified) ui.AnswerMsgBox(vbOK, "編集中のﾌｧｲﾙを保存後に印刷をします");
    ui.AnswerModal("frmP1SetUp", [&] {
      P1SetUpForm f(st);
      f.Form_Load();
      f.Form_Activate();
      EXPECT_EQ(f.cobPrinterName.Selected(), kPdfPrinterName);
      f.cobPType_Click(look.form - 1);
      EXPECT_EQ(f.cobPType.Selected(), PaperCaption(look));
      f.Option3_Click(0);
      f.Option1_Click(0);
      f.chkPageFlag.value = 1;
      f.txtKaisyaName.text = company;
      f.cmndPrint_Click();
      EXPECT_TRUE(f.Unloaded());
    });
    EXPECT_TRUE(PrintRun(st));
    ui.ExpectAllAnswered();
    return (out / (stdfs::path(st.WorkFileBase).stem().string() + ".pdf")).string();
  }

  // A paper list's entry for the form and rows of `look`.
  std::string PaperCaption(const PrintLook& look) const {
    PrintInfo info = st;
    info.PrintRows[size_t(look.form)] = look.rows;
    info.PrintRowsStored[size_t(look.form)].clear();
    return PaperTypeCaptions(info)[size_t(look.form - 1)];
  }

  // The PDF against `look` and `company`; the open estimate's lists, page
  // lines and settings file after it.
  void CheckPrint(const std::string& pdf, const PrintLook& look, const std::string& company) {
    SCOPED_TRACE(pdf);
    ASSERT_TRUE(stdfs::exists(pdf));
    const std::string formName = st.PrintFormSections[size_t(look.form)];
    std::vector<std::string> exts;
    for (int l = 1; l <= st.LevelCount; ++l) exts.push_back(st.LevelExt[size_t(l)]);
    const PagePlan plan = PagePlanOfFiles(st.WorkFileBase, exts, {st.DataLen, IsHexBase(st.H_Link), look.rows, false});
    const std::string info = Capture("pdfinfo '" + pdf + "'");
    const size_t pagesAt = info.find("\nPages:");
    ASSERT_NE(pagesAt, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + pagesAt + 7), plan.pageCount) << "pages of " << look.rows << " rows";

    const auto [paperW, paperH] = PaperPoints(formName);
    for (int n = 1; n <= std::min(plan.pageCount, 3); ++n) {
      SCOPED_TRACE("page " + std::to_string(n));
      const PdfPage page = PdfPageRead(pdf, n);
      EXPECT_NEAR(page.width, paperW, 2) << formName;
      EXPECT_NEAR(page.height, paperH, 2) << formName;
      ASSERT_FALSE(page.words.empty());
      // The footer: the lowest line holds the page number in its format.
      double lowest = 0;
      for (const PdfWord& w : page.words) lowest = std::max(lowest, w.yMin);
      std::string footer;
      for (const PdfWord& w : page.words)
        if (w.yMin > lowest - 1) footer += "[" + w.text + "]";
      std::string number = look.pageFormat.empty() ? std::to_string(n) : look.pageFormat;
      if (const size_t p = number.find("&P"); p != std::string::npos) number.replace(p, 2, std::to_string(n));
      EXPECT_NE(footer.find("[" + number + "]"), std::string::npos) << footer;
      // The company name where the dialog puts it.
      const auto name = std::find_if(page.words.begin(), page.words.end(), [&](const PdfWord& w) { return w.text == company; });
      ASSERT_NE(name, page.words.end()) << company;
      const double middle = (name->xMin + name->xMax) / 2 / page.width;
      const char* where[] = {"左", "中", "右"};
      const int at = middle < 0.3 ? 0 : middle > 0.7 ? 2 : std::abs(middle - 0.5) < 0.1 ? 1 : -1;
      EXPECT_EQ(at, look.position) << "the name's middle at " << middle << " of the width, set " << where[look.position];
      // The ruled lines: the column separators (thinnest) and the three
      // solid lines the dialog sets.
      const std::set<long> expected{LineWidth(0), LineWidth(look.underline), LineWidth(look.overline), LineWidth(look.frame)};
      EXPECT_EQ(PdfSolidLineWidths(pdf, n), expected);
    }

    // The estimate's paper list, page-break lines and settings file.
    EXPECT_EQ(st.PrnTypeNo, look.form);
    EXPECT_EQ(st.PrintRows[size_t(look.form)], look.rows);
    EXPECT_EQ(PaperTypeCaptions(st)[size_t(look.form - 1)], PaperCaption(look));
    EXPECT_EQ(IniGetInt("印刷件数", formName, st.WorkFileBase + ".INI"), look.rows);
    PageLinesDraw(st, grid);
    for (int r = 1; r <= 2 * look.rows + 1; ++r) EXPECT_EQ(grid.PageBreak(r), r % look.rows == 0) << "row " << r;
  }

  TempFolder shared;
  const stdfs::path out = shared.path() / "out";
  Program p{"MACHINE-A"};
  ProgramState& st = p.st;
  ScriptedUi& ui = p.ui;
  UiGridFontMetrics metrics{ui};
  GridModel grid;
  SheetEngine engine{grid, nullptr};
};

TEST_F(PrintFollowsDialogs, EachEstimatePrintsAsItsOwnDialogsShow) {
  const std::string a = Estimate("サンプル見積"), b = Estimate("仕訳サンプル見積");
  ASSERT_TRUE(stdfs::exists(a) && stdfs::exists(b));
  const PrintLook lookA{"Pg&P/x", 1, 4, 2, 0, 4, 3, 8};  // B4縦, 8 rows
  const PrintLook lookB{"No.&P", 0, 2, 3, 1, 1, 1, 20};  // A4縦, 20 rows

  // A, as its dialogs are set, then saved.
  Open(a);
  SetUpWith(lookA);
  EXPECT_EQ(Shown(), lookA);
  CheckPrint(Print("AcmeKensetsuA", lookA), lookA, "AcmeKensetsuA");
  FileSave(st);

  // B as its own settings stand, printed on A's paper: not A's look, and
  // B's own rows for that paper.
  Open(b);
  PrintLook ownB = Shown();
  EXPECT_EQ(ownB.pageFormat, "");
  EXPECT_EQ(ownB.position, 2);
  EXPECT_EQ(std::max({ownB.underline, ownB.overline, ownB.frame}), 2);
  ownB.form = lookA.form;
  ownB.rows = ListRows(ownB.form);
  EXPECT_EQ(ownB.rows, IniGetInt("印刷件数", st.PrintFormSections[size_t(ownB.form)], st.WorkFileBase + ".INI"));
  EXPECT_NE(ownB.rows, lookA.rows);
  CheckPrint(Print("AcmeKensetsuB", ownB), ownB, "AcmeKensetsuB");

  // B set otherwise, printed and saved; then A prints as its own again.
  SetUpWith(lookB);
  CheckPrint(Print("AcmeKensetsuB", lookB), lookB, "AcmeKensetsuB");
  FileSave(st);
  Open(a);
  EXPECT_EQ(Shown(), lookA);
  CheckPrint(Print("AcmeKensetsuA", lookA), lookA, "AcmeKensetsuA");
}

}  // namespace
}  // namespace kv::test
