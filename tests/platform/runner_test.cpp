#include "platform/runner.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "platform/machine.h"
#include "support/temp_folder.h"

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

TEST(Runner, SplitsCommandLinesAtBlanksOutsideQuotes) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitCommandLine("/app/DOZUR3.exe MP_INFO.DAT"), (V{"/app/DOZUR3.exe", "MP_INFO.DAT"}));
  EXPECT_EQ(SplitCommandLine("  a   b  "), (V{"a", "b"}));
  EXPECT_EQ(SplitCommandLine("\"/my app/x\" \"a b\" c"), (V{"/my app/x", "a b", "c"}));
  EXPECT_EQ(SplitCommandLine("x \"\""), (V{"x", ""}));
  EXPECT_EQ(SplitCommandLine(""), V{});
}

TEST(Runner, WaitsForAShortLivedProgram) {
  std::error_code ec;
  auto t0 = Clock::now();
  long pid = StartProgram("/bin/sh", {"-c", "sleep 0.3"}, {}, ec);
  ASSERT_GT(pid, 0) << ec.message();
  EXPECT_TRUE(ProcessRunning(pid));
  EXPECT_FALSE(WaitProcessEnd(pid, 50));
  while (!WaitProcessEnd(pid, 200)) {
  }
  EXPECT_GE(SecondsSince(t0), 0.25);
  EXPECT_LT(SecondsSince(t0), 3.0);
  EXPECT_FALSE(ProcessRunning(pid));
  // Reaped: no zombie is left behind.
  EXPECT_EQ(::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG), -1);
}

TEST(Runner, DeadOrInvalidProcessIdsReturnAtOnce) {
  std::error_code ec;
  long pid = StartProgram("/bin/true", {}, {}, ec);
  ASSERT_GT(pid, 0);
  while (!WaitProcessEnd(pid, 200)) {
  }
  auto t0 = Clock::now();
  EXPECT_TRUE(WaitProcessEnd(pid, 5000));
  EXPECT_TRUE(WaitProcessEnd(0, 5000));    // never the process group
  EXPECT_TRUE(WaitProcessEnd(-1, 5000));   // never every process
  EXPECT_LT(SecondsSince(t0), 0.5);
  EXPECT_FALSE(ProcessRunning(0));
  EXPECT_FALSE(ProcessRunning(-1));
}

TEST(Runner, ProgramThatCannotStartIsReported) {
  std::error_code ec;
  EXPECT_EQ(StartProgram("/no/such/program", {}, {}, ec), -1);
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

TEST(Runner, RunsInTheFolderGiven) {
  test::TempFolder t;
  std::error_code ec;
  long pid = StartProgram("/bin/sh", {"-c", "pwd > where.txt"}, t.path(), ec);
  ASSERT_GT(pid, 0) << ec.message();
  while (!WaitProcessEnd(pid, 200)) {
  }
  EXPECT_EQ(test::ReadAll(t / "where.txt"), std::filesystem::canonical(t.path()).string() + "\n");
}

// How a child ended is told by the wait that reaps it: its exit status, or
// the signal that ended it.
TEST(Runner, TellsHowAChildEnded) {
  const struct {
    const char* script;
    int exitCode, signal;
  } cases[] = {{"exit 0", 0, 0}, {"exit 3", 3, 0}, {"kill -9 $$", 0, 9}, {"kill -15 $$", 0, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::error_code ec;
    const long pid = StartProgram("/bin/sh", {"-c", c.script}, {}, ec);
    ASSERT_GT(pid, 0) << ec.message();
    ProcessEnd end;
    while (!WaitProcessEnd(pid, 200, &end)) {
    }
    EXPECT_TRUE(end.known);
    EXPECT_EQ(end.exitCode, c.exitCode);
    EXPECT_EQ(end.signal, c.signal);
    EXPECT_EQ(end.Failed(), c.exitCode != 0 || c.signal != 0);
  }
}

// The program gets the entries set for it over this program's environment,
// and its standard error goes where it is sent.
TEST(Runner, SetsTheEnvironmentAndTheStandardErrorOfTheProgram) {
  test::TempFolder t;
  ::setenv("KV_RUNNER_TEST_KEPT", "kept", 1);
  ::setenv("KV_RUNNER_TEST_SET", "ours", 1);
  const int err = ::open((t / "err.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(err, 0);
  StartOptions options;
  options.environment = {"KV_RUNNER_TEST_SET=theirs", "KV_RUNNER_TEST_NEW=new"};
  options.errorOutput = err;
  std::error_code ec;
  const long pid = StartProgram(
      "/bin/sh", {"-c", "echo \"$KV_RUNNER_TEST_KEPT $KV_RUNNER_TEST_SET $KV_RUNNER_TEST_NEW\" >&2"}, {}, ec, options);
  ::close(err);
  ASSERT_GT(pid, 0) << ec.message();
  while (!WaitProcessEnd(pid, 200)) {
  }
  EXPECT_EQ(test::ReadAll(t / "err.txt"), "kept theirs new\n");
  EXPECT_STREQ(std::getenv("KV_RUNNER_TEST_SET"), "ours");
  ::unsetenv("KV_RUNNER_TEST_KEPT");
  ::unsetenv("KV_RUNNER_TEST_SET");
}

// A running child is stopped: asked first, ended when it does not listen
// (or is held stopped), and left for the wait to reap and tell. An ended
// child is not stopped again.
TEST(Runner, StopsARunningChild) {
  // No child of the shell is left behind holding the test's output open
  // (ctest would wait for it to close): the first shell becomes the sleep,
  // the second's sleep, which outlives the SIGKILL, writes nowhere.
  const struct {
    const char* script;
    int signal;
  } cases[] = {{"exec sleep 30", SIGTERM}, {"trap '' TERM; sleep 30 >/dev/null 2>&1 & wait", SIGKILL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::error_code ec;
    const long pid = StartProgram("/bin/sh", {"-c", c.script}, {}, ec);
    ASSERT_GT(pid, 0) << ec.message();
    ::usleep(100000);  // the shell sets its trap
    auto t0 = Clock::now();
    EXPECT_TRUE(StopProcess(pid, 300));
    EXPECT_LT(SecondsSince(t0), 3.0);
    ProcessEnd end;
    EXPECT_TRUE(WaitProcessEnd(pid, 5000, &end));
    EXPECT_EQ(end.signal, c.signal);
    EXPECT_FALSE(StopProcess(pid, 300));
  }
  // Held stopped (SIGSTOP): the request reaches it all the same.
  std::error_code ec;
  const long pid = StartProgram("/bin/sleep", {"30"}, {}, ec);
  ASSERT_GT(pid, 0);
  ::kill(static_cast<pid_t>(pid), SIGSTOP);
  auto t0 = Clock::now();
  EXPECT_TRUE(StopProcess(pid, 5000));
  EXPECT_LT(SecondsSince(t0), 3.0);
  ProcessEnd end;
  EXPECT_TRUE(WaitProcessEnd(pid, 5000, &end));
  EXPECT_EQ(end.signal, SIGTERM);
  // An ended child that is not reaped yet is not stopped.
  const long ended = StartProgram("/bin/true", {}, {}, ec);
  ASSERT_GT(ended, 0);
  // Until it has ended (a zombie): a loaded machine may take a while to run it.
  for (auto w0 = Clock::now(); SecondsSince(w0) < 10.0; ::usleep(10000)) {
    std::ifstream stat("/proc/" + std::to_string(ended) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') break;
  }
  EXPECT_FALSE(StopProcess(ended, 300));
  EXPECT_TRUE(WaitProcessEnd(ended, 5000, &end));
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(end.signal, 0);
}

TEST(Machine, NameIsTheHostName) {
  std::ifstream in("/proc/sys/kernel/hostname");
  std::string host;
  std::getline(in, host);
  EXPECT_FALSE(LocalMachineName().empty());
  if (!host.empty()) {
    EXPECT_EQ(LocalMachineName(), host);
  }
}

}  // namespace
}  // namespace kv
