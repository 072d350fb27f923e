// A program that ends by a fatal signal leaves the signal and a backtrace on
// its standard error and in a report file of the program folder, ends with
// the signal's own exit status, and leaves a note the next start takes once.
// A signal a sanitizer already handles stays the sanitizer's, its report
// intact. Each crash happens in a child process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/crash_report.h"
#include "support/temp_folder.h"

namespace kv {
namespace {

namespace stdfs = std::filesystem;

struct CrashCase {
  int sig;
  const char* name;
  void (*crash)();
};

void NullWrite() {
  // Not the null pointer itself: the undefined-behaviour sanitizer would
  // stop at the store before it faults.
  volatile int* p = reinterpret_cast<volatile int*>(static_cast<uintptr_t>(16));
  *p = 1;
}
void Abort() { std::abort(); }
void RaiseBus() { ::raise(SIGBUS); }
void RaiseFpe() { ::raise(SIGFPE); }
void RaiseIll() { ::raise(SIGILL); }

// Whether something in this process (a sanitizer) already handles `sig`.
bool HandledAlready(int sig) {
  struct sigaction a {};
  ::sigaction(sig, nullptr, &a);
  return (a.sa_flags & SA_SIGINFO) != 0 || a.sa_handler != SIG_DFL;
}

// The child: the handler installed for `prog`, its standard error into
// `errFile`, then the crash. The wait status.
int CrashedChild(const std::string& prog, const stdfs::path& errFile, void (*crash)()) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDERR_FILENO);
    CrashReportInstall(prog);
    crash();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

std::vector<stdfs::path> Reports(const std::string& prog) {
  std::vector<stdfs::path> found;
  std::error_code ec;
  for (const auto& e : stdfs::directory_iterator(CrashReportFolder(prog), ec))
    if (e.path().extension() == ".txt") found.push_back(e.path());
  return found;
}

int Frames(const std::string& text) {
  int n = 0;
  for (size_t at = text.find("[0x"); at != std::string::npos; at = text.find("[0x", at + 1)) ++n;
  return n;
}

class CrashReport : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashReport, TheSignalAndItsBacktraceAreLeftAndTheNextStartIsTold) {
  const CrashCase c = GetParam();
  test::TempFolder dir;
  const std::string prog = dir.path().string();
  const bool sanitizers = HandledAlready(c.sig);
#if !defined(KORVANE_SANITIZED)
  ASSERT_FALSE(sanitizers) << "no handler may stand before ours in a build without sanitizers";
#endif
  const int status = CrashedChild(prog, dir / "stderr.txt", c.crash);
  const std::string err = test::ReadAll(dir / "stderr.txt");

  if (sanitizers) {
    // The sanitizer's own report, and nothing of ours.
    EXPECT_NE(err.find("Sanitizer"), std::string::npos) << err;
    EXPECT_TRUE(Reports(prog).empty());
    EXPECT_FALSE(UntoldCrashReportTake(prog));
    return;
  }
  // Ended by the signal itself, not by an exit code.
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), c.sig);

  const std::vector<stdfs::path> reports = Reports(prog);
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = test::ReadAll(reports[0]);
  const std::string line = std::string("シグナル ") + c.name + " (" + std::to_string(c.sig) + ")";
  EXPECT_NE(report.find(line), std::string::npos) << report;
  EXPECT_NE(report.find("バックトレース:"), std::string::npos) << report;
  EXPECT_GE(Frames(report), 3) << report;
  // The standard error says the same and where the report is.
  EXPECT_NE(err.find(line), std::string::npos) << err;
  EXPECT_NE(err.find("記録: " + reports[0].string()), std::string::npos) << err;
  EXPECT_GE(Frames(err), 3) << err;

  // Told once; the report stays.
  EXPECT_EQ(UntoldCrashReportTake(prog), reports[0].string());
  EXPECT_FALSE(UntoldCrashReportTake(prog));
  EXPECT_TRUE(stdfs::exists(reports[0]));
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashReport,
                         ::testing::Values(CrashCase{SIGSEGV, "SIGSEGV", NullWrite},
                                           CrashCase{SIGABRT, "SIGABRT", Abort},
                                           CrashCase{SIGBUS, "SIGBUS", RaiseBus},
                                           CrashCase{SIGFPE, "SIGFPE", RaiseFpe},
                                           CrashCase{SIGILL, "SIGILL", RaiseIll}),
                         [](const ::testing::TestParamInfo<CrashCase>& i) { return std::string(i.param.name); });

// A crash with no program folder to write in still says everything on the
// standard error, and still ends by its signal.
TEST(CrashReportNoFolder, AReportThatCannotBeWrittenIsStillOnTheStandardError) {
  test::TempFolder dir;
  const std::string prog = (dir / "missing" / "deeper").string();
  const int status = CrashedChild(prog, dir / "stderr.txt", Abort);
  const std::string err = test::ReadAll(dir / "stderr.txt");
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_NE(err.find("シグナル SIGABRT"), std::string::npos) << err;
  EXPECT_EQ(err.find("記録: "), std::string::npos) << err;
  EXPECT_GE(Frames(err), 3) << err;
  EXPECT_FALSE(UntoldCrashReportTake(prog));
}

}  // namespace
}  // namespace kv
