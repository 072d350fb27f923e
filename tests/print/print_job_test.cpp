// The print job: the windows minimised and given back around it, the
// programs run from the program folder with the job file, a program that
// cannot start or a job file that cannot be written reported with
// everything put back, the print form saved with its page numbers, and the
// first page number following a renumbering.
#include "print/print_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "editor/page_numbers.h"
#include "print/print_fixture.h"
#include "support/recording_services.h"

namespace kv::test {
namespace {

class PrintJobTest : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    in.firstPage = "1";
    in.companyName = in.activatedCompanyName = "本社";
    in.activatedForm = 1;
    st.UnitWindowOpen = st.SearchWindowOpen = st.RefWindowOpen = true;
    ui.windowStates["EDTSHEET_FRM"] = WindowState::Maximized;
    ui.windowStates["SchSheet_Frm"] = WindowState::Minimized;
  }
  // Runs the job; `closed` tells whether the dialog was closed.
  void Run() {
    PrintJob(st, in, [this] {
      closed = true;
      runningWhenClosed = st.PrintRunning;
    });
  }
  void ExpectPutBack() {
    EXPECT_FALSE(st.PrintRunning);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ui.windowStates["EDTSHEET_FRM"], WindowState::Maximized);
    EXPECT_EQ(ui.windowStates["UNIT2_Frm"], WindowState::Normal);
    EXPECT_EQ(ui.windowStates["SchSheet_Frm"], WindowState::Minimized);
    EXPECT_EQ(ui.CallsStartingWith("ActivateWindow("), std::vector<std::string>{"ActivateWindow(EDTSHEET_FRM)"});
  }
  PrintJobInputs in;
  bool closed = false;
  bool runningWhenClosed = false;
};

TEST_F(PrintJobTest, RunsTheProgramsInTheProgramFolderWhileTheWindowsAreDown) {
  StandIn("pixOut.exe", "echo \"pixOut $1 $(pwd)\" >> run.log");
  StandIn("DOZUR3.exe", "echo \"DOZUR3 $1 $(pwd)\" >> run.log; cp MP_INFO.dat job.copy; cp KVSYSTEM.INI ini.copy");
  in.option1Enabled = in.option1 = true;
  ui.onProcessEvents = [this] {
    // While a program runs the editor is down.
    EXPECT_TRUE(st.PrintRunning);
    EXPECT_EQ(ui.windowStates["EDTSHEET_FRM"], WindowState::Minimized);
    EXPECT_EQ(ui.windowStates["UNIT2_Frm"], WindowState::Minimized);
  };
  Run();
  EXPECT_TRUE(runningWhenClosed);
  EXPECT_EQ(FileText("run.log"), "pixOut MP_INFO.DAT " + st.AppPath + "\nDOZUR3 MP_INFO.DAT " + st.AppPath + "\n");
  EXPECT_EQ(FileText("job.copy"), FileText("MP_INFO.dat"));
  EXPECT_EQ(Get(st.AppPath + "/ini.copy", "PrintInformation", "CompanyName"), "本社");
  ExpectPutBack();
}

TEST_F(PrintJobTest, TheImageProgramRunsOnlyWhenAskedOutsideTheEquipmentEdition) {
  StandIn("pixOut.exe", "echo pixOut >> run.log");
  StandIn("DOZUR3.exe", "echo DOZUR3 >> run.log");
  struct Case {
    int kind;
    bool enabled, checked;
    const char* log;
  };
  const Case cases[] = {{2, true, true, "pixOut\nDOZUR3\n"},
                        {2, false, true, "DOZUR3\n"},
                        {2, true, false, "DOZUR3\n"},
                        {1, true, true, "DOZUR3\n"}};
  for (const Case& c : cases) {
    std::filesystem::remove(app.path() / "run.log");
    st.SystemKind = c.kind;
    in.option1Enabled = c.enabled;
    in.option1 = c.checked;
    Run();
    EXPECT_EQ(FileText("run.log"), c.log) << c.kind << c.enabled << c.checked;
  }
}

TEST_F(PrintJobTest, AProgramThatCannotStartIsReportedAndTheEditorComesBack) {
  // No DOZUR3.exe in the program folder; a failing image program lets the
  // print go on.
  in.option1Enabled = in.option1 = true;
  ui.AnswerMsgBox(vbOK, "画像出力プログラム [ " + st.AppPath + "/pixOut.exe ] を起動できません。\n");
  ui.AnswerMsgBox(vbOK, "印刷プログラム [ " + st.AppPath + "/DOZUR3.exe ] を起動できません。\n");
  Run();
  ui.ExpectAllAnswered();
  EXPECT_EQ(ui.Prompts().back().title, "印刷");
  ExpectPutBack();
}

// A print program that ends with a failure is reported once, with its own
// message where it wrote one, else with how it ended; it was started quiet
// (its own message box left to the editor), and the settings the job saved
// stay. A print that succeeds says nothing.
TEST_F(PrintJobTest, APrintProgramThatFailsIsReportedOnceWithItsOwnMessage) {
  const std::string dozur = st.AppPath + "/DOZUR3.exe";
  const struct {
    const char* body;
    const char* report;  // "" for none
  } cases[] = {
      {"echo \"quiet=$KV_PRINT_QUIET\" > env.txt", ""},
      {"echo 'qt.qpa: a warning' >&2; echo 'DOZUR3.exe: PDF ファイル [ /o/EST.pdf ] を書き込めません。ディスクの空き容量が足りません。' >&2; exit 1",
       "印刷は完了しませんでした。\nPDF ファイル [ /o/EST.pdf ] を書き込めません。ディスクの空き容量が足りません。"},
      {"printf 'DOZUR3.exe: 見積データ [ a ] が壊れています。\\nループがあります\\n' >&2; exit 1",
       "印刷は完了しませんでした。\n見積データ [ a ] が壊れています。\nループがあります"},
      {"kill -9 $$", "印刷は完了しませんでした。\n印刷プログラム [ %s ] が強制終了されました。(シグナル 9)"},
      {"exit 2", "印刷は完了しませんでした。\n印刷プログラム [ %s ] が終了コード 2 で終わりました。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    StandIn("DOZUR3.exe", c.body);
    std::string report = c.report;
    if (const size_t at = report.find("%s"); at != std::string::npos) report.replace(at, 2, dozur);
    if (!report.empty()) ui.AnswerMsgBox(vbOK, report);
    const size_t shown = ui.Prompts().size();
    in.companyName = "支社";
    Run();
    ui.ExpectAllAnswered();
    ASSERT_EQ(ui.Prompts().size(), shown + (report.empty() ? 0 : 1));
    if (!report.empty()) {
      EXPECT_EQ(ui.Prompts().back().text, report);
      EXPECT_EQ(ui.Prompts().back().title, "印刷");
    }
    EXPECT_EQ(Get(EstimateIni(), "PrintInformation", "CompanyName"), "支社");
    EXPECT_FALSE(st.PrintRunning);
    EXPECT_EQ(ui.windowStates["EDTSHEET_FRM"], WindowState::Maximized);
  }
  EXPECT_EQ(FileText("env.txt"), "quiet=1\n");
}

// The editor restored while a program runs offers to stop it: Yes ends the
// program, clears PrintRunning and starts no other program (the print after
// the image program); nothing is reported. No leaves it running.
TEST_F(PrintJobTest, TheRestoredEditorOffersToStopTheRunningProgram) {
  StandIn("pixOut.exe", "echo pixOut >> run.log; exec sleep 30");
  StandIn("DOZUR3.exe", "echo DOZUR3 >> run.log");
  in.option1Enabled = in.option1 = true;
  bool asked = false, stopped = false;
  ui.onProcessEvents = [&] {
    if (asked || st.PrintProgramPid <= 0) return;
    asked = true;
    ui.AnswerMsgBox(vbYes, "印刷を中止しますか？");
    stopped = PrintStopOffer(st);
    EXPECT_FALSE(st.PrintRunning);
  };
  const auto t0 = std::chrono::steady_clock::now();
  Run();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
  ui.ExpectAllAnswered();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(FileText("run.log"), "pixOut\n");
  EXPECT_EQ(ui.Prompts().back().style, vbYesNo | vbQuestion);
  ExpectPutBack();

  // No: the program goes on; nothing runs to ask without a program.
  StandIn("DOZUR3.exe", "sleep 0.5; echo printed >> run.log");
  in.option1 = false;
  asked = false;
  ui.onProcessEvents = [&] {
    if (asked || st.PrintProgramPid <= 0) return;
    asked = true;
    ui.AnswerMsgBox(vbNo, "印刷を中止しますか？");
    EXPECT_FALSE(PrintStopOffer(st));
    EXPECT_TRUE(st.PrintRunning);
  };
  Run();
  ui.ExpectAllAnswered();
  EXPECT_EQ(FileText("run.log"), "pixOut\nprinted\n");
  EXPECT_FALSE(PrintStopOffer(st));
  EXPECT_FALSE(st.PrintRunning);
}

TEST(JobProgramMessage, TheLastLineOfTheProgramAndWhatFollows) {
  EXPECT_EQ(JobProgramMessage("DOZUR3.exe: one\nQt: noise\nDOZUR3.exe: two\nmore\n", "DOZUR3.exe"), "two\nmore");
  EXPECT_EQ(JobProgramMessage("noise DOZUR3.exe: no\n", "DOZUR3.exe"), "");
  EXPECT_EQ(JobProgramMessage("pixOut.exe: picture\n", "DOZUR3.exe"), "");
  EXPECT_EQ(JobProgramMessage("", "DOZUR3.exe"), "");
}

TEST_F(PrintJobTest, JobFilesThatCannotBeWrittenStopTheJobBeforeAnyProgram) {
  StandIn("DOZUR3.exe", "echo DOZUR3 >> run.log");
  for (const char* blocked : {"MP_INFO.dat", "KVSYSTEM.INI"}) {
    SCOPED_TRACE(blocked);
    std::filesystem::remove(app.path() / blocked);
    std::filesystem::create_directory(app.path() / blocked);
    closed = false;
    ui.AnswerMsgBox(vbOK, std::string("印刷用のファイル [ ") + st.AppPath + "/" + blocked + " ] を書き込めません。");
    ui.windowStates["EDTSHEET_FRM"] = WindowState::Maximized;
    Run();
    ui.ExpectAllAnswered();
    EXPECT_FALSE(std::filesystem::exists(app.path() / "run.log"));
    EXPECT_FALSE(st.PrintRunning);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ui.windowStates["EDTSHEET_FRM"], WindowState::Maximized);
    std::filesystem::remove(app.path() / blocked);
  }
}

TEST_F(PrintJobTest, TheProgramPathIsQuotedWhenTheFolderHoldsBlanks) {
  EXPECT_EQ(JobCommandLine("/opt/kv", "DOZUR3.exe"), "/opt/kv/DOZUR3.exe MP_INFO.DAT");
  EXPECT_EQ(JobCommandLine("/home/a b/kv", "DOZUR3.exe"), "\"/home/a b/kv/DOZUR3.exe\" MP_INFO.DAT");
  const std::filesystem::path folder = app.path() / "Program Files";
  std::filesystem::create_directories(folder / "WORK");
  for (const char* f : {"DAVIROV.INI", "Test Printer.INI"})
    if (std::filesystem::exists(app.path() / f)) std::filesystem::copy_file(app.path() / f, folder / f);
  st.AppPath = folder.string();
  StandIn("Program Files/DOZUR3.exe", "pwd > ran");
  Run();
  EXPECT_TRUE(std::filesystem::exists(folder / "ran"));
}

TEST_F(PrintJobTest, AnotherFormIsSavedWithItsPageNumbersAndTheFirstPageFollows) {
  StandIn("DOZUR3.exe", "cp MP_INFO.dat job.copy");
  ThreeRowsEstimate();
  RecordingSheet sheet;
  st.sheetEngine = &sheet;
  // The page numbers as written for form 1 (2 rows a page): the breakdown
  // starts on page 4; the dialog offered that page.
  PageNumbersWrite(st);
  st.CurrentLevel = 2;
  SetParent(2, 1);
  st.SheetRows[1] = ReadLevel(2).at(0);
  st.PrintRequest = "4";
  in.firstPage = "4";
  in.form = 2;  // 3 rows a page: the breakdown starts on page 3
  Run();
  EXPECT_EQ(Get(EstimateIni(), "印刷タイプ", "PrnTypeNo"), "2");
  EXPECT_EQ(Get(PrinterIni(), "印刷タイプ", "PrnTypeNo"), "2");
  EXPECT_TRUE(st.SheetModified);
  EXPECT_EQ(ReadLevel(2).at(0).substr(15, 4), "  3P");
  EXPECT_EQ(st.SheetRows[1].substr(15, 4), "  3P");
  EXPECT_TRUE(sheet.Has("StatusPageShow(1)"));
  EXPECT_NE(FileText("job.copy").find("PAGE_NO=3\r\n"), std::string::npos);

  // A number the user typed stays.
  in.form = 1;
  in.firstPage = "10";
  st.PrintRequest = "3";
  Run();
  EXPECT_EQ(ReadLevel(2).at(0).substr(15, 4), "  4P");
  EXPECT_NE(FileText("job.copy").find("PAGE_NO=10\r\n"), std::string::npos);
}

TEST_F(PrintJobTest, TheStoredFormDecidesNotTheActivatedOne) {
  StandIn("DOZUR3.exe", "true");
  // The set-up button changed the form in memory only: the activation took
  // that form, but the estimate's settings still hold form 1.
  in.activatedForm = 3;
  in.form = 3;
  Run();
  EXPECT_EQ(Get(EstimateIni(), "印刷タイプ", "PrnTypeNo"), "3");
  EXPECT_TRUE(st.SheetModified);
}

// A sheet in no level file (a breakdown never written: its parent row has no
// breakdown link) gives the print program no job naming a record that is not
// there, in any mode that prints from the current sheet: nothing to print,
// said before a job file is written, and no program runs. The page range
// prints from level 1 and goes ahead.
TEST_F(PrintJobTest, NoJobNamesASheetThatIsInNoLevelFile) {
  StandIn("DOZUR3.exe", "echo DOZUR3 >> run.log");
  ThreeRowsEstimate();
  st.CurrentLevel = 2;
  SetParent(2, 2);  // T2, no breakdown
  ASSERT_EQ(Child(st.ParentRows[1]), kNoRecord);
  const struct {
    const char* name;
    int mode;
    bool allLevels;
    bool printed;
  } modes[] = {{"levels chosen", 0, false, false},
               {"all levels from the current one", 0, true, false},
               {"row range", 2, false, false},
               {"page range", 1, false, true}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    for (const char* f : {"run.log", "MP_INFO.dat", "KVSYSTEM.INI"}) std::filesystem::remove(app.path() / f);
    in.mode = m.mode;
    in.allLevels = m.allLevels;
    in.depth = 1;
    in.rowFrom = "1";
    in.rowTo = "1";
    if (!m.printed) ui.AnswerMsgBox(vbOK, "印刷するデータがありません。");
    closed = false;
    Run();
    ui.ExpectAllAnswered();
    EXPECT_EQ(std::filesystem::exists(app.path() / "MP_INFO.dat"), m.printed);
    EXPECT_EQ(std::filesystem::exists(app.path() / "KVSYSTEM.INI"), m.printed);
    EXPECT_EQ(FileText("run.log"), m.printed ? "DOZUR3\n" : "");
    if (m.printed) EXPECT_NE(FileText("MP_INFO.dat").find("PRN_REC_NO=1\r\n"), std::string::npos);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(st.PrintRunning);
  }
}

}  // namespace
}  // namespace kv::test
