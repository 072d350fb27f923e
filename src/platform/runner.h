#pragma once
// Starting outside programs and watching their processes.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kv {

// Splits a command line into the program and its arguments: blanks separate
// the parts, a part in double quotes may hold blanks (the quotes are dropped).
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// What a started program gets beside its arguments.
struct StartOptions {
  // "NAME=value" entries set for the program only, over the ones this
  // program has.
  std::vector<std::string> environment;
  // An open file the program's standard error goes to; -1 leaves it ours.
  int errorOutput = -1;
};

// Starts `program` (a path, or a bare name looked up in PATH) with `args`
// (not counting the program itself). The program runs in `workDir` when it
// is not empty, else in the current folder. Returns the process id, or -1
// with `ec` set when the program cannot be started.
long StartProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::filesystem::path& workDir, std::error_code& ec, const StartOptions& options = {});

// How a process started by this program ended, as its reaping told.
struct ProcessEnd {
  bool known = false;  // reaped here: the fields below hold
  int exitCode = 0;    // its exit status, when it ended by itself
  int signal = 0;      // the signal that ended it; 0 when it ended by itself
  bool Failed() const { return known && (signal != 0 || exitCode != 0); }
};

// True while the process runs. A process started by this program that has
// ended is reaped here. A process id of 0 or below never runs.
bool ProcessRunning(long pid);

// Waits at most `timeoutMs` milliseconds for the process to end. True when it
// has ended (a process that does not exist has ended); an ended process
// started by this program is reaped, and how it ended goes into `end` when
// given.
bool WaitProcessEnd(long pid, int timeoutMs, ProcessEnd* end = nullptr);

// Ends a process started by this program: asks it to end (SIGTERM, and
// SIGCONT should it be held stopped) and, when
// it has not ended after `graceMs` milliseconds, ends it (SIGKILL). The
// process is not reaped, so its id stays its own until a wait sees the end.
// False (nothing sent) when it had ended already or is no child of ours.
bool StopProcess(long pid, int graceMs);

}  // namespace kv
