// The program itself (the built executable, on a program folder of the
// test's own and the offscreen platform) ended by a fatal signal while it
// runs: it ends by that signal, and the signal and a backtrace are on its
// standard error and in a report in the program folder's CRASH folder. The
// whole program started on that folder afterwards says once, in a box, that
// the last run ended abnormally and where the report is; the start after
// that says nothing. The sanitizers keep SIGSEGV for their own report, so
// under them the signal sent is SIGABRT.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QMessageBox>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/program_entry.h"
#include "platform/crash_report.h"
#include "support/program_files.h"
#include "support/qt_test_app.h"
#include "support/temp_folder.h"
#include "support/whole_program.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

// The start of the whole program on `prog`; exits with the number of boxes
// that told of a crash, 10 more when one did not name `report`.
[[noreturn]] void StartCountingNotices(const std::string& prog, const std::string& report) {
  test::WholeProgram program(prog);
  // With KORVANE_SCREENSHOTS set to a folder, the box as it is shown.
  if (const char* shots = std::getenv("KORVANE_SCREENSHOTS"))
    program.answer = [shots](QMessageBox& box) {
      box.grab().save(QString::fromStdString(std::string(shots) + "/crash_notice.png"));
      return false;
    };
  program.Watch();
  program.Start();
  int notices = 0;
  for (const std::string& text : program.boxTexts) {
    if (text.find("異常終了") == std::string::npos) continue;
    ++notices;
    if (text != LastCrashNoticeText(report)) notices += 10;
  }
  std::_Exit(notices);
}

TEST(CrashReportRun, TheProgramEndedByASignalLeavesItsReportAndTheNextStartSaysItOnce) {
  test::EnsureQtApp();
  test::TempFolder dir;
  // The program itself too: it is the one that crashes.
  test::CopyProgramFiles(dir.path(), true);
  const std::string prog = dir.path().string();
  const stdfs::path exe = dir / "korvane";
  std::error_code ec;
  // A runtime folder of its own: the program's per-user lock is nobody else's.
  const stdfs::path runtime = dir / "run";
  stdfs::create_directory(runtime);
  stdfs::permissions(runtime, stdfs::perms::owner_all);

  struct sigaction segv {};
  ::sigaction(SIGSEGV, nullptr, &segv);
  const bool sanitizers = (segv.sa_flags & SA_SIGINFO) != 0 || segv.sa_handler != SIG_DFL;
  const int sig = sanitizers ? SIGABRT : SIGSEGV;
  const std::string name = sanitizers ? "SIGABRT" : "SIGSEGV";

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const int fd = ::open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDERR_FILENO);
    ::execl(exe.c_str(), "korvane", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  // Running: the start-up has written the untitled layout into WORK.
  int status = 0;
  bool ended = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!stdfs::exists(dir / "WORK" / "無題.Y$") && std::chrono::steady_clock::now() < until) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(ended) << "the program ended by itself: " << status << "\n" << test::ReadAll(dir / "stderr.txt");
  ::kill(pid, sig);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  const std::string err = test::ReadAll(dir / "stderr.txt");
  ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << err;
  EXPECT_EQ(WTERMSIG(status), sig);

  std::string report;
  for (const auto& e : stdfs::directory_iterator(CrashReportFolder(prog), ec))
    if (e.path().extension() == ".txt") report = e.path().string();
  ASSERT_FALSE(report.empty()) << err;
  const std::string text = test::ReadAll(report);
  for (const std::string* out : {&text, &err}) {
    EXPECT_NE(out->find("シグナル " + name), std::string::npos) << *out;
    EXPECT_NE(out->find("バックトレース:"), std::string::npos) << *out;
    // A frame of the program itself: "korvane(+0x…)" in a position-independent
    // build, "korvane[0x…]" in the sanitizers' build.
    EXPECT_TRUE(out->find("korvane(") != std::string::npos || out->find("korvane[") != std::string::npos)
        << "a frame of the program itself\n"
        << *out;
  }
  EXPECT_NE(err.find("記録: " + report), std::string::npos) << err;

  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(StartCountingNotices(prog, report), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(StartCountingNotices(prog, report), ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(stdfs::exists(report));
}

}  // namespace
}  // namespace kv
