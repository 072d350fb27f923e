/*
 * Checks that waiting on a started process keeps pumping window events through the scripted UI
 * double until the process ends, and returns at once for an ended process or id 0. It also checks
 * that RunAndWait starts a quoted command line in the program's own folder and waits for it, and
 * that it returns a start failure as an error code without pumping events. RunAndWatch is checked
 * to add environment entries, collect standard error, report the exit code and publish the running
 * process id through its out-parameter. Timing bounds are loose so that a loaded machine still
 * passes.
 */
#include "core/run_and_wait.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "platform/runner.h"
#include "support/temp_folder.h"
#include "support/scripted_ui.h"

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;

// Elapsed seconds on the steady clock, so a change to the system clock cannot move the timing
// bounds.
double SecondsSince(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

TEST(WaitForProcess, KeepsTheWindowsAliveWhileTheProgramRuns) {
  test::ScriptedUi ui;
  std::error_code ec;
  long pid = StartProgram("/bin/sh", {"-c", "sleep 0.5"}, {}, ec);
  ASSERT_GT(pid, 0) << ec.message();
  auto t0 = Clock::now();
  WaitForProcess(ui, pid);
  double s = SecondsSince(t0);
  EXPECT_GE(s, 0.4);
  EXPECT_LT(s, 3.0);
  // One event pass per 200 ms wait that timed out: as many as the time the
  // program took allows (a loaded machine runs the half-second sleep longer).
  EXPECT_GE(ui.ProcessEventsCount(), 1);
  // Worked bound: with s = 0.5 at most int(2.5) + 1 = 3 passes are allowed, the +1 covering the
  // last wait, which ends when the process exits.
  EXPECT_LE(ui.ProcessEventsCount(), static_cast<int>(s / 0.2) + 1);
  EXPECT_FALSE(ProcessRunning(pid));
}

TEST(WaitForProcess, DeadProcessReturnsAtOnce) {
  test::ScriptedUi ui;
  std::error_code ec;
  long pid = StartProgram("/bin/true", {}, {}, ec);
  ASSERT_GT(pid, 0);
  WaitForProcess(ui, pid);
  auto t0 = Clock::now();
  // The process has already ended after the first wait, so this wait and the one on id 0 must both
  // return well inside 100 ms, without a 200 ms timeout.
  WaitForProcess(ui, pid);
  WaitForProcess(ui, 0);
  EXPECT_LT(SecondsSince(t0), 0.1);
}

TEST(RunAndWait, RunsTheProgramInItsOwnFolderAndWaits) {
  test::TempFolder t;
  std::filesystem::create_directory(t / "my app");
  auto tool = t.Write("my app/tool.sh", "#!/bin/sh\nsleep 0.3\npwd > \"$1\"\n");
  ::chmod(tool.c_str(), 0755);
  test::ScriptedUi ui;
  auto t0 = Clock::now();
  // The quotes keep the path, with its space, as one program word. MP_INFO.DAT is relative, so it
  // ends up in "my app" only if the tool runs with that folder as its working directory.
  std::error_code ec = RunAndWait(ui, "\"" + tool.string() + "\" MP_INFO.DAT", 1);
  EXPECT_FALSE(ec) << ec.message();
  EXPECT_GE(SecondsSince(t0), 0.25);
  EXPECT_EQ(test::ReadAll(t / "my app/MP_INFO.DAT"),
            std::filesystem::canonical(t / "my app").string() + "\n");
}

TEST(RunAndWait, ProgramThatCannotStartIsReturnedToTheCaller) {
  test::ScriptedUi ui;
  EXPECT_EQ(RunAndWait(ui, "/no/such/DOZUR3.exe MP_INFO.DAT", 1), std::errc::no_such_file_or_directory);
  // A blank command line is refused as well; neither refusal pumps any events.
  EXPECT_TRUE(RunAndWait(ui, "   ", 1));
  EXPECT_EQ(ui.ProcessEventsCount(), 0);
}

// A program watched: its environment entries set, its standard error kept,
// its process id known while it runs and how it ended told.
TEST(RunAndWatch, KeepsTheStandardErrorAndTellsHowTheProgramEnded) {
  test::TempFolder t;
  auto tool = t.Write("tool.sh", "#!/bin/sh\necho \"warming up\" >&2\nsleep 0.3\necho \"tool.sh: $KV_WATCH_TEST $1\" >&2\nexit 4\n");
  ::chmod(tool.c_str(), 0755);
  test::ScriptedUi ui;
  long running = -1;
  long seen = 0;
  // Each event pass copies the out-parameter, so a positive seen shows it held the process id
  // while waiting; after the run it is back to 0.
  ui.onProcessEvents = [&] { seen = running; };
  const ProgramRun run = RunAndWatch(ui, tool.string() + " JOB", {"KV_WATCH_TEST=set"}, running);
  EXPECT_FALSE(run.startError);
  EXPECT_EQ(run.errorOutput, "warming up\ntool.sh: set JOB\n");
  EXPECT_TRUE(run.end.known);
  EXPECT_EQ(run.end.exitCode, 4);
  EXPECT_GT(seen, 0) << "the process id while it runs";
  EXPECT_EQ(running, 0);

  const ProgramRun missing = RunAndWatch(ui, "/no/such/DOZUR3.exe MP_INFO.DAT", {}, running);
  EXPECT_EQ(missing.startError, std::errc::no_such_file_or_directory);
  EXPECT_FALSE(missing.end.known);
}

}  // namespace
}  // namespace kv
