// The print job file of the print dialog, of the test print and of the
// classification master list: the whole text for each profile (print modes,
// options, system kind, footer, special form), Shift-JIS with CR LF.
#include "print/job_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/codepage.h"
#include "print/print_fixture.h"

namespace kv::test {
namespace {

// Every "<app>" becomes the given path, and each LF becomes CR LF, so expected texts can be
// written with plain "\n". For example, "A\n<app>/X" with "/p" gives "A\r\n/p/X".
std::string Replaced(std::string text, const std::string& app) {
  for (size_t at; (at = text.find("<app>")) != std::string::npos;) text.replace(at, 5, app);
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The fixture starts both name flags at 0. Each profile case sets the flag it needs on top of
// that.
class JobFileTest : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    st.CompanyNameFlag = 0;
    st.KoujiNameFlag = 0;
  }
};

// Each case sets its state and inputs from one baseline inside the loop. The produced bytes are
// then decoded from Shift-JIS and compared with the expected text.
TEST_F(JobFileTest, PrintDialogProfiles) {
  struct Case {
    const char* name;
    std::function<void(PrintJobInputs&)> set;
    const char* text;
  };
  const Case cases[] = {
      {"level print from level 1, decimal, no options, no company name",
       [](PrintJobInputs&) {},
       "[WinPrint]\nPRINTER=Test Printer\nNUMERIC=10\nHEADER=OFF\nPRNFILE=<app>/WORK/EST.Y1\n"
       "KVTEXT=<app>/WORK/EST.Y$\nLEVEL=1\nPRN_REC_NO=1\nPRN_LEVEL=0\nPAGE_NO=1\nPRN_FORM=1\nPRN_LOOP=1\n"
       "PAGE_S=0\nPAGE_E=0\nPRN_MULTILAYER=OFF\nPRN_COMPNAME=OFF\n"},
      {"page range from level 3: level 1, every level, page 1; continuous print disabled",
       [this](PrintJobInputs& in) {
         // With H_Link "16" the file says NUMERIC=16. In this case CompanyNameFlag -1 writes no
         // PRN_COMPNAME line, where 0 writes PRN_COMPNAME=OFF.
         st.H_Link = "16";
         st.CurrentLevel = 3;
         st.CompanyNameFlag = -1;
         in.mode = 1;
         // The start page " 3 " is written trimmed as PAGE_S=3. PAGE_NO stays 1 although firstPage
         // is "7". Option 2 is set but disabled, so no PRN_KEISEN line appears.
         in.startPage = " 3 ";
         in.endPage = "9";
         in.firstPage = "7";
         in.option2Enabled = false;
         in.option2 = true;
       },
       "[WinPrint]\nPRINTER=Test Printer\nNUMERIC=16\nHEADER=OFF\nPRNFILE=<app>/WORK/EST.Y1\n"
       "KVTEXT=<app>/WORK/EST.Y$\nLEVEL=1\nPRN_REC_NO=1\nPRN_LEVEL=2\nPAGE_NO=1\nPRN_FORM=1\nPRN_LOOP=1\n"
       "PAGE_S=3\nPAGE_E=9\nPRN_MULTILAYER=OFF\n"},
      {"level print on level 3 of a hexadecimal estimate, continuous, footer, continuous form, special form",
       [this](PrintJobInputs& in) {
         st.H_Link = "16";
         st.CurrentLevel = 3;
         // The row at index CurrentLevel - 1 holds the number in four columns after 11 spaces.
         // Here "  1A", read as hexadecimal, gives PRN_REC_NO=26.
         st.ParentRows[2] = std::string(11, ' ') + "  1A" + std::string(241, ' ');
         st.KoujiNameFlag = -1;
         st.KoujiNamePos = "中";
         st.SpecialPrintSpec = true;
         st.OrviKenPrn = 1;
         // The stored project name is cut at the NUL byte and its trailing spaces are dropped. The
         // footer becomes ":東京本社ビル新築工事:", and "junk" never appears.
         app.Write("WORK/EST.YT", ToSjis("東京本社ビル新築工事  ") + std::string(1, '\0') + "junk" +
                                      std::string(200, ' '));
         // " 12 " is trimmed to PAGE_NO=12, form 6 gives PRN_FORM=6, and 3 copies give PRN_LOOP=3.
         // OrviKenPrn 1 adds ORKN_PRN=ON.
         in.firstPage = " 12 ";
         in.depth = 1;
         in.form = 6;
         in.copies = 3;
         in.option2Enabled = in.option2 = true;
       },
       "[WinPrint]\nPRINTER=Test Printer\nNUMERIC=16\nHEADER=OFF\nPRNFILE=<app>/WORK/EST.Y1\n"
       "KVTEXT=<app>/WORK/EST.Y$\nLEVEL=3\nPRN_REC_NO=26\nPRN_LEVEL=1\nPAGE_NO=12\nPRN_FORM=6\nPRN_LOOP=3\n"
       "PAGE_S=0\nPAGE_E=0\nPRN_KEISEN=OFF\nPRN_MULTILAYER=ON\nFOOTER_TTL=:東京本社ビル新築工事:\nFOOTER_POS=中\n"
       "PRN_COMPNAME=OFF\nORKN_PRN=ON\n"},
      {"row range, equipment edition, form 5, non-print levels ignored, no page numbers",
       [this](PrintJobInputs& in) {
         st.SystemKind = 1;
         st.CurrentLevel = 2;
         // Here the column text is "   7", read in decimal because H_Link stays "10", so
         // PRN_REC_NO=7.
         st.ParentRows[1] = std::string(11, ' ') + "   7" + std::string(241, ' ');
         st.CompanyNameFlag = -1;
         // Mode 2 writes the row range as PRN_RENGE_S=5 and PRN_RENGE_E=12, with " 12" trimmed.
         // With page numbers off, PAGE_NO is 0 even though firstPage is "3".
         in.mode = 2;
         in.rowFrom = "5";
         in.rowTo = " 12";
         in.pageNumbers = false;
         in.firstPage = "3";
         in.depth = 1;
         in.form = 5;
         in.option1Enabled = in.option1 = true;
       },
       "[WinPrint]\nPRINTER=Test Printer\nNUMERIC=10\nHEADER=OFF\nPRNFILE=<app>/WORK/EST.Y1\n"
       "KVTEXT=<app>/WORK/EST.Y$\nLEVEL=2\nPRN_REC_NO=7\nPRN_LEVEL=1\nPAGE_NO=0\nPRN_FORM=5\nPRN_LOOP=1\n"
       "PAGE_S=0\nPAGE_E=0\nNUMCLM_ADD = 2\nPRN_UNDERLAYER=ON\nPRN_RENGE_S=5\nPRN_RENGE_E=12\nPRN_MULTILAYER=OFF\n"},
      {"equipment edition, another form, every level, blank project name; the customer variant changes nothing",
       [this](PrintJobInputs& in) {
         st.SystemKind = 1;
         st.CustomerVariant = true;
         st.KoujiNameFlag = -1;
         // A name file of spaces alone gives an empty footer title, "::".
         app.Write("WORK/EST.YT", std::string(2000, ' '));
         in.allLevels = true;
         in.form = 2;
         in.option3 = true;
       },
       "[WinPrint]\nPRINTER=Test Printer\nNUMERIC=10\nHEADER=OFF\nPRNFILE=<app>/WORK/EST.Y1\n"
       "KVTEXT=<app>/WORK/EST.Y$\nLEVEL=1\nPRN_REC_NO=1\nPRN_LEVEL=2\nPAGE_NO=1\nPRN_FORM=2\nPRN_LOOP=1\n"
       "PAGE_S=0\nPAGE_E=0\nPRN_UNDERLAYER=OFF\nPRN_MULTILAYER=OFF\nFOOTER_TTL=::\nFOOTER_POS=左\n"
       "PRN_COMPNAME=OFF\n"},
      {"a project name holding a line end is its first line, the rest no key of its own",
       [this](PrintJobInputs&) {
         st.CompanyNameFlag = -1;
         st.KoujiNameFlag = -1;
         // Only the name's first line, "ABC", is kept. The "PRN_LOOP=99" after the line end does
         // not become a key, and PRN_LOOP stays 1.
         app.Write("WORK/EST.YT", "ABC\nPRN_LOOP=99" + std::string(1985, ' '));
       },
       "[WinPrint]\nPRINTER=Test Printer\nNUMERIC=10\nHEADER=OFF\nPRNFILE=<app>/WORK/EST.Y1\n"
       "KVTEXT=<app>/WORK/EST.Y$\nLEVEL=1\nPRN_REC_NO=1\nPRN_LEVEL=0\nPAGE_NO=1\nPRN_FORM=1\nPRN_LOOP=1\n"
       "PAGE_S=0\nPAGE_E=0\nPRN_MULTILAYER=OFF\nFOOTER_TTL=:ABC:\nFOOTER_POS=左\n"},
  };
  // The loop resets the baseline because earlier cases change st and write the name file. Removing
  // EST.YT makes a case that writes none run without a project name file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    st.H_Link = "10";
    st.CurrentLevel = 1;
    st.SystemKind = 2;
    st.CustomerVariant = st.SpecialPrintSpec = false;
    st.OrviKenPrn = 0;
    st.CompanyNameFlag = st.KoujiNameFlag = 0;
    st.KoujiNamePos = "左";
    std::filesystem::remove(app.path() / "WORK/EST.YT");
    PrintJobInputs in;
    in.firstPage = "1";
    c.set(in);
    EXPECT_EQ(FromSjis(MpInfoText(PrintJobFileOf(st, in))), Replaced(c.text, st.AppPath));
  }
}

// A printer name holding CR LF keeps only its first line. No line can then carry another key, and
// the text shows no empty line.
TEST_F(JobFileTest, TheFileIsShiftJisWithCrLfAndAValueNeverSpansLines) {
  PrintJobInputs in;
  in.firstPage = "1";
  st.CurrentPrinterName = "事務所プリンタ\r\nPRN_LOOP=99";
  const std::string bytes = MpInfoText(PrintJobFileOf(st, in));
  // The search runs on the raw bytes, so the match proves both the Shift-JIS encoding and the CR
  // LF line end.
  EXPECT_NE(bytes.find(ToSjis("PRINTER=事務所プリンタ\r\nNUMERIC=")), std::string::npos);
  EXPECT_EQ(bytes.find("PRN_LOOP=99"), std::string::npos);
  EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
}

// In these three calls NUMCLM_ADD appears only for form 5 with the fourth value 1. Form 5 with 2
// and form 3 with 1 leave it out.
TEST_F(JobFileTest, TestPrintProfile) {
  const std::string head =
      "[WinPrint]\nPRINTER=Test Printer\nNUMERIC=16\nHEADER=OFF\nPRNFILE=<app>/TESTPRN.Y1\nKVTEXT=<app>/TESTPRN.Y$\n"
      "LEVEL=1\nPRN_REC_NO=1\nPRN_LEVEL=0\nPAGE_NO=1\n";
  EXPECT_EQ(MpInfoTestText({"Test Printer", st.AppPath, 5, 1}),
            Replaced(head + "PRN_FORM=5\nPRN_LOOP=1\nPAGE_S=0\nPAGE_E=0\nNUMCLM_ADD = 2\n", st.AppPath));
  EXPECT_EQ(MpInfoTestText({"Test Printer", st.AppPath, 5, 2}),
            Replaced(head + "PRN_FORM=5\nPRN_LOOP=1\nPAGE_S=0\nPAGE_E=0\n", st.AppPath));
  EXPECT_EQ(MpInfoTestText({"Test Printer", st.AppPath, 3, 1}),
            Replaced(head + "PRN_FORM=3\nPRN_LOOP=1\nPAGE_S=0\nPAGE_E=0\n", st.AppPath));
}

// The result is compared with the Shift-JIS of the expected text. The master path, with its space
// and Japanese name, is written whole.
TEST_F(JobFileTest, MasterListProfile) {
  const std::string head = "[WinPrint]\nPRINTER=事務所プリンタ\nNUMERIC=10\nHEADER=OFF\nPRNFILE=<app>/仕訳 1.DAT\n"
                           "KVTEXT=<app>/仕訳 1.DAT.Y$\nLEVEL=1\nPRN_REC_NO=1\nPRN_LEVEL=0\n";
  const std::string tail = "PAGE_S=0\nPAGE_E=0\nPRN_MASTLIST=ON\n";
  const std::string master = st.AppPath + "/仕訳 1.DAT";
  // The fourth value gives PAGE_NO 1 when true and 0 when false. The last two values become
  // PRN_FORM and PRN_LOOP, so 3 and 10 give PRN_FORM=3 and PRN_LOOP=10.
  EXPECT_EQ(MpInfoMasterListText({"事務所プリンタ", master, master + ".Y$", true, 1, 1}),
            ToSjis(Replaced(head + "PAGE_NO=1\nPRN_FORM=1\nPRN_LOOP=1\n" + tail, st.AppPath)));
  EXPECT_EQ(MpInfoMasterListText({"事務所プリンタ", master, master + ".Y$", false, 3, 10}),
            ToSjis(Replaced(head + "PAGE_NO=0\nPRN_FORM=3\nPRN_LOOP=10\n" + tail, st.AppPath)));
}

}  // namespace
}  // namespace kv::test
