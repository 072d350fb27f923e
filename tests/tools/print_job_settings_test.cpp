// What the print program reads of its job file, of the settings copy and of
// the page formats, and the page-number text.
#include <gtest/gtest.h>

#include "job_file.h"
#include "print/job_file.h"
#include "platform/codepage.h"
#include "print_failure.h"
#include "print_settings.h"
#include "support/temp_folder.h"

namespace kv::print_program {
namespace {

// The job file the print dialog writes for a level print, then optional keys.
std::string JobText(const std::string& more) {
  return ToSjis(
      "[WinPrint]\r\nPRINTER=TheKorvane PDF\r\nNUMERIC=10\r\nHEADER=OFF\r\nPRNFILE=/p/WORK/見積.Y1\r\nKVTEXT=/p/WORK/見積.Y$\r\n"
      "LEVEL=2\r\nPRN_REC_NO=12\r\nPRN_LEVEL=1\r\nPAGE_NO=7\r\nPRN_FORM=3\r\nPRN_LOOP=2\r\nPAGE_S=0\r\nPAGE_E=0\r\n" +
      more + "PRN_MULTILAYER=OFF\r\n");
}

TEST(PrintJobFile, KeysAndOptionalLines) {
  const PrintJob plain = ParsePrintJob(JobText(""), "MP_INFO.dat");
  EXPECT_EQ(plain.printer, "TheKorvane PDF");
  EXPECT_FALSE(plain.hex);
  EXPECT_EQ(plain.dataFile, "/p/WORK/見積.Y1");
  EXPECT_EQ(plain.layoutFile, "/p/WORK/見積.Y$");
  EXPECT_EQ(plain.level, 2);
  EXPECT_EQ(plain.firstRecord, 12);
  EXPECT_EQ(plain.depth, 1);
  EXPECT_EQ(plain.firstPageNumber, 7);
  EXPECT_EQ(plain.form, 3);
  EXPECT_EQ(plain.copies, 2);
  EXPECT_TRUE(plain.ruledLines);
  EXPECT_TRUE(plain.companyName);
  EXPECT_EQ(plain.numericAdd, 0);
  EXPECT_EQ(plain.rowFrom, 0);

  const PrintJob full = ParsePrintJob(
      JobText("PRN_KEISEN=OFF\r\nNUMCLM_ADD = 2\r\nPRN_UNDERLAYER=ON\r\nPRN_RENGE_S=5\r\nPRN_RENGE_E=12\r\n"
              "FOOTER_TTL=:本社改修:\r\nFOOTER_POS=中\r\nPRN_COMPNAME=OFF\r\nORKN_PRN=ON\r\nPRN_MASTLIST=ON\r\n"),
      "MP_INFO.dat");
  EXPECT_FALSE(full.ruledLines);
  EXPECT_EQ(full.numericAdd, 2);
  EXPECT_TRUE(full.ignoreLevelMarks);
  EXPECT_EQ(full.rowFrom, 5);
  EXPECT_EQ(full.rowTo, 12);
  EXPECT_EQ(full.footerTitle, ":本社改修:");
  EXPECT_EQ(full.footerPosition, "中");
  EXPECT_FALSE(full.companyName);
  EXPECT_TRUE(full.leaveOutX);
}

// What the editor's job writer writes, the print program reads back.
TEST(PrintJobFile, ReadsWhatTheEditorWrites) {
  kv::PrintJobFile written;
  written.printer = "Office Laser";
  written.hexNumbers = true;
  written.prnFile = "/p/WORK/見積.Y1";
  written.kvText = "/p/WORK/見積.Y$";
  written.level = 3;
  written.recNo = 44;
  written.prnLevel = 2;
  written.pageNo = "9";
  written.form = 5;
  written.copies = 3;
  written.formName = "連続用紙";
  written.systemKind = 1;
  written.option1 = true;
  written.rowRange = true;
  written.rowFrom = "4";
  written.rowTo = "17";
  written.multiLayer = true;
  written.footerTitle = ":工事:";
  written.footerPos = "右";
  written.companyName = false;
  written.specialForm = true;
  const PrintJob job = ParsePrintJob(MpInfoText(written), "MP_INFO.dat");
  EXPECT_EQ(job.printer, "Office Laser");
  EXPECT_TRUE(job.hex);
  EXPECT_EQ(job.dataFile, written.prnFile);
  EXPECT_EQ(job.layoutFile, written.kvText);
  EXPECT_EQ(job.level, 3);
  EXPECT_EQ(job.firstRecord, 44);
  EXPECT_EQ(job.depth, 2);
  EXPECT_EQ(job.firstPageNumber, 9);
  EXPECT_EQ(job.form, 5);
  EXPECT_EQ(job.copies, 3);
  EXPECT_FALSE(job.ruledLines);
  EXPECT_EQ(job.numericAdd, 2);
  EXPECT_TRUE(job.ignoreLevelMarks);
  EXPECT_EQ(job.rowFrom, 4);
  EXPECT_EQ(job.rowTo, 17);
  EXPECT_TRUE(job.continuous);
  EXPECT_EQ(job.footerTitle, ":工事:");
  EXPECT_EQ(job.footerPosition, "右");
  EXPECT_FALSE(job.companyName);
  EXPECT_TRUE(job.leaveOutX);
}

TEST(PrintJobFile, Refusals) {
  for (const std::string& bad : {std::string("[Other]\r\nPRNFILE=a\r\n"), ToSjis("[WinPrint]\r\nKVTEXT=a.Y$\r\n"),
                                 JobText("").replace(JobText("").find("LEVEL=2"), 7, "LEVEL=9"),
                                 JobText("").replace(JobText("").find("PRN_LEVEL=1"), 11, "PRN_LEVEL=8"),
                                 JobText("").replace(JobText("").find("PRN_FORM=3"), 10, "PRN_FORM=x")}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParsePrintJob(bad, "MP_INFO.dat"), PrintFailure);
  }
}

TEST(PrintSettings, FormPageFormatAndRefusals) {
  test::TempFolder folder;
  const auto settings = folder.Write("KVSYSTEM.INI", ToSjis(
      "[印刷書式]\r\n1=A4縦\r\n2=狭い\r\n3=行なし\r\n4=枠なし\r\n[印刷桁数]\r\nA4縦=96\r\n狭い=120\r\n行なし=96\r\n枠なし=96\r\n"
      "[印刷件数]\r\nA4縦=25\r\n狭い=40\r\n枠なし=25\r\n[左マージン]\r\nA4縦=4\r\n狭い=4\r\n"
      "[上マージン]\r\nA4縦=4\r\n狭い=4\r\n[最左スペーシング]\r\nA4縦=2\r\n狭い=2\r\n"
      "[ページフォーマット]\r\nA4縦=A4縦\r\n狭い=A4縦\r\n行なし=A4縦\r\n枠なし=B9\r\n"));
  const auto formats = folder.Write("MTMPRNW.INI", ToSjis("[A4縦]\r\n桁=104\r\n行=60\r\n用紙=A4\r\n向き=縦\r\n"));

  const PageForm a4 = ReadPageForm(settings, formats, 1);
  EXPECT_EQ(a4.name, "A4縦");
  EXPECT_EQ(a4.gridColumns, 104);
  EXPECT_EQ(a4.gridLines, 60);
  EXPECT_EQ(a4.paper, "A4");
  EXPECT_FALSE(a4.landscape);
  const struct {
    int form;
    const char* message;
  } refusals[] = {
      // Columns beyond the page format (104 less the spacing of 2) do not fit
      // it: refused, as the detail dialog refuses them.
      {2, "の [印刷桁数] 狭い=120 は 40 から 102 までの整数ではありません。"},
      {3, "用紙タイプ [ 行なし ] の印刷件数が設定されていないため、印刷できません。"},
      {4, "] に [ B9 ] の設定がありません。"},
      {5, "用紙タイプ 5 が印刷設定"},
  };
  for (const auto& r : refusals) {
    try {
      ReadPageForm(settings, formats, r.form);
      ADD_FAILURE() << r.form;
    } catch (const PrintFailure& f) {
      EXPECT_NE(std::string(f.what()).find(r.message), std::string::npos) << f.what();
    }
  }
  // Without the limits file the message says the file is missing, not a
  // section of it.
  try {
    ReadPageForm(settings, formats.parent_path() / "NONE.INI", 1);
    ADD_FAILURE() << "no limits file";
  } catch (const PrintFailure& f) {
    EXPECT_EQ(std::string(f.what()), "用紙の制限値ファイル [ " + (formats.parent_path() / "NONE.INI").string() + " ] がありません。");
  }
}

// Every number of the settings copy and the page formats lies within what the
// dialog storing it allows (the detail dialog's limits from the page format,
// its 40 columns and one row at least, no negative margin, the set-up
// dialog's line width sliders 0..10, the columns a sheet has): any other
// value stops the print with the file, the key and the range named, where a
// damaged rows count used to print without end. A missing key keeps its
// default.
TEST(PrintSettings, NumbersOutsideTheirDialogsRangeAreRefusedByName) {
  test::TempFolder folder;
  const std::string good =
      "[印刷書式]\r\n1=A4縦\r\n[印刷桁数]\r\nA4縦=96\r\n[印刷件数]\r\nA4縦=25\r\n[左マージン]\r\nA4縦=4\r\n"
      "[上マージン]\r\nA4縦=4\r\n[最左スペーシング]\r\nA4縦=2\r\n[ページフォーマット]\r\nA4縦=A4縦\r\n"
      "[枠線スタイル]\r\n項目欄下線幅=1\r\nTop=2\r\n[Boot]\r\nDataLen=256\r\n[固定マスク]\r\nA4縦=0,1,2\r\n";
  const std::string formatsGood = "[A4縦]\r\n桁=104\r\n行=60\r\n用紙=A4\r\n向き=縦\r\n";
  const auto formats = folder.Write("MTMPRNW.INI", ToSjis(formatsGood));
  const auto settings = folder.Write("KVSYSTEM.INI", ToSjis(good));
  EXPECT_NO_THROW(ReadPageForm(settings, formats, 1));
  EXPECT_NO_THROW(ReadPageLook(settings, "A4縦"));

  const struct {
    const char* from;  // in the settings copy, or with "桁=" / "行=" in the page formats
    const char* to;
    const char* named;
  } cases[] = {
      {"[印刷件数]\r\nA4縦=25", "[印刷件数]\r\nA4縦=2000000000", "の [印刷件数] A4縦=2000000000 は 1 から 27 までの整数ではありません。"},
      {"[印刷件数]\r\nA4縦=25", "[印刷件数]\r\nA4縦=25行", "の [印刷件数] A4縦=25行 は"},
      {"[印刷桁数]\r\nA4縦=96", "[印刷桁数]\r\nA4縦=39", "の [印刷桁数] A4縦=39 は 40 から 102 までの整数ではありません。"},
      {"[印刷桁数]\r\nA4縦=96", "[印刷桁数]\r\nA4縦=10000", "の [印刷桁数] A4縦=10000 は 40 から 102"},
      {"[左マージン]\r\nA4縦=4", "[左マージン]\r\nA4縦=-4", "の [左マージン] A4縦=-4 は 0 から 12"},
      {"[上マージン]\r\nA4縦=4", "[上マージン]\r\nA4縦=99999", "の [上マージン] A4縦=99999 は 0 から 10"},
      {"[最左スペーシング]\r\nA4縦=2", "[最左スペーシング]\r\nA4縦=2147483648", "の [最左スペーシング] A4縦=2147483648 は"},
      {"項目欄下線幅=1", "項目欄下線幅=11", "の [枠線スタイル] 項目欄下線幅=11 は 0 から 10 までの整数ではありません。"},
      {"Top=2", "Top=-1", "の [枠線スタイル] Top=-1 は 0 から 10"},
      {"A4縦=0,1,2\r\n", "A4縦=0,1,52\r\n", "の [固定マスク] A4縦=0,1,52 は 0 から 51 までの列番号の並びではありません。"},
      {"桁=104", "桁=1000000", "MTMPRNW.INI ] の [A4縦] 桁=1000000 は 40 から 9999 までの整数ではありません。"},
      {"行=60", "行=0", "MTMPRNW.INI ] の [A4縦] 行=0 は 7 から 9999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    const bool inFormats = std::string(c.from).rfind("桁=", 0) == 0 || std::string(c.from).rfind("行=", 0) == 0;
    std::string s = inFormats ? formatsGood : good;
    s.replace(s.find(c.from), std::string(c.from).size(), c.to);
    folder.Write(inFormats ? "MTMPRNW.INI" : "KVSYSTEM.INI", ToSjis(s));
    try {
      ReadPageForm(settings, formats, 1);
      ReadPageLook(settings, "A4縦");
      ADD_FAILURE() << "not refused";
    } catch (const PrintFailure& f) {
      EXPECT_NE(std::string(f.what()).find(c.named), std::string::npos) << f.what();
    }
    folder.Write(inFormats ? "MTMPRNW.INI" : "KVSYSTEM.INI", ToSjis(inFormats ? formatsGood : good));
  }

  // Missing margins, spacing and line widths take their defaults.
  folder.Write("KVSYSTEM.INI", ToSjis("[印刷書式]\r\n1=A4縦\r\n[印刷桁数]\r\nA4縦=96\r\n[印刷件数]\r\nA4縦=25\r\n"
                                       "[ページフォーマット]\r\nA4縦=A4縦\r\n[Boot]\r\nDataLen=512\r\n"));
  const PageForm bare = ReadPageForm(settings, formats, 1);
  EXPECT_EQ(bare.leftMargin, 0);
  EXPECT_EQ(bare.topMargin, 0);
  EXPECT_EQ(bare.leftSpacing, 0);
  const PageLook look = ReadPageLook(settings, "A4縦");
  EXPECT_EQ(look.itemUnderline, 1);
  EXPECT_EQ(look.frame, 2);
  EXPECT_FALSE(look.fixedColumns);
}

// A value refused names the printer's own settings file when it came from
// there (the copy is made from it at each print), and the copy when only the
// copy holds it (a key the job sets).
TEST(PrintSettings, ARefusedValueNamesTheFileItCameFrom) {
  test::TempFolder folder;
  const std::string good =
      "[印刷書式]\r\n1=A4縦\r\n[印刷桁数]\r\nA4縦=96\r\n[印刷件数]\r\nA4縦=25\r\n[ページフォーマット]\r\nA4縦=A4縦\r\n"
      "[Boot]\r\nDataLen=256\r\n";
  const auto formats = folder.Write("MTMPRNW.INI", ToSjis("[A4縦]\r\n桁=104\r\n行=60\r\n用紙=A4\r\n向き=縦\r\n"));
  std::string bad = good;
  bad.replace(bad.find("A4縦=25"), std::string("A4縦=25").size(), "A4縦=2000000000");
  const auto settings = folder.Write("KVSYSTEM.INI", ToSjis(bad));
  const auto printer = folder.path() / "TheKorvane PDF.INI";
  const auto named = [&] {
    try {
      ReadPageForm(settings, formats, 1, printer);
    } catch (const PrintFailure& f) {
      return std::string(f.what());
    }
    return std::string("not refused");
  };
  const std::string tail = " ] の [印刷件数] A4縦=2000000000 は 1 から 27 までの整数ではありません。";
  EXPECT_EQ(named(), "印刷設定 [ " + settings.string() + tail);  // no printer's file
  folder.Write("TheKorvane PDF.INI", ToSjis(good));
  EXPECT_EQ(named(), "印刷設定 [ " + settings.string() + tail);  // the printer's file holds another value
  folder.Write("TheKorvane PDF.INI", ToSjis(bad));
  EXPECT_EQ(named(), "印刷設定 [ " + printer.string() + tail);
}

TEST(PrintSettings, PageNumberText) {
  EXPECT_EQ(PageNumberText("No.&P", 12), "No.12");
  EXPECT_EQ(PageNumberText("", 12), "12");
  EXPECT_EQ(PageNumberText("- &P -", 3), "- 3 -");
  EXPECT_EQ(PageNumberText("頁", 3), "頁");
}

}  // namespace
}  // namespace kv::print_program
