// The start after a run that ended by a fatal signal says so once, with the
// report's path, once the main window has replaced the title screen and
// before the recovery wizard; the start after that says nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/startup_fixture.h"
#include "core/window_services.h"
#include "platform/crash_report.h"

namespace kv {
namespace {

class CrashNotice : public test::StartupFixture {
 protected:
  // What a crashed run leaves: its report and the note naming it.
  void LeaveCrash() {
    const std::string folder = CrashReportFolder(prog);
    std::filesystem::create_directories(folder);
    report = folder + "/20250110-093000-4242.txt";
    std::ofstream(report) << "TheKorvane: シグナル SIGSEGV (11) で異常終了しました。\n";
    std::ofstream(folder + "/.untold") << report;
  }

  int NoticeIndex() const { return CallIndex("MsgBox(" + LastCrashNoticeText(report) + ")"); }

  std::string report;
};

TEST_F(CrashNotice, TheStartAfterACrashSaysItOnceWithWhereTheReportIs) {
  LeaveCrash();
  ui.AnswerMsgBox(vbOK, report);
  ASSERT_FALSE(RunMain());
  ui.ExpectAllAnswered();
  ASSERT_EQ(ui.Prompts().size(), 1u);
  EXPECT_EQ(ui.Prompts()[0].title, kMsgTitle);
  EXPECT_EQ(ui.Prompts()[0].style, vbOKOnly + vbExclamation);
  EXPECT_NE(ui.Prompts()[0].text.find("前回の TheKorvane は異常終了しました。"), std::string::npos);
  // After the title screen, over the shown main window.
  EXPECT_GT(NoticeIndex(), CallIndex("UnloadWindow(ST_Gamen)"));
  EXPECT_GT(NoticeIndex(), CallIndex("ShowModeless(EDTSHEET_FRM)"));
  EXPECT_TRUE(std::filesystem::exists(report));

  // The next start: nothing more to say.
  ASSERT_FALSE(RunMain());
  EXPECT_EQ(ui.Prompts().size(), 1u);
}

// The crash explains the work files the wizard offers: the notice first.
TEST_F(CrashNotice, APendingRecoveryComesAfterTheNotice) {
  LeaveCrash();
  steps.RecoverFilesExist = [](ProgramState&) { return true; };
  ui.AnswerMsgBox(vbOK, report);
  ui.AnswerModal("frmRecover");
  ASSERT_FALSE(RunMain());
  ui.ExpectAllAnswered();
  ASSERT_GE(NoticeIndex(), 0);
  EXPECT_LT(NoticeIndex(), CallIndex("ShowModal(frmRecover)"));
  EXPECT_LT(NoticeIndex(), CallIndex("SetWindowState(EDTSHEET_FRM, Minimized)"));
}

}  // namespace
}  // namespace kv
