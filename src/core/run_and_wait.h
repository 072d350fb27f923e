#pragma once
// Running an outside program while the user interface stays alive.
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/runner.h"

namespace kv {

class Ui;

// How often a running outside program is looked at; pending window events
// are processed between the looks.
inline constexpr int kProcessPollMs = 200;

// Returns when the process has ended: waits for it kProcessPollMs at a time
// and lets the user interface process its pending events after every wait
// that timed out. A process that does not exist (or an id of 0 or below)
// returns at once. How a child of ours ended goes into `end` when given.
void WaitForProcess(Ui& ui, long pid, ProcessEnd* end = nullptr);

// Starts the command line (the program, then its arguments; a part holding
// blanks is written in double quotes) and waits until its process ends
// (WaitForProcess). The program runs in its own folder, so a bare file name
// argument names a file beside it. `windowStyle` is the system's show-window
// style; programs here open their windows as they like. Returns the error
// when the program cannot be started (no wait then).
std::error_code RunAndWait(Ui& ui, std::string_view commandLine, int windowStyle);

// What running a program came to.
struct ProgramRun {
  std::error_code startError;  // it could not be started: nothing ran
  ProcessEnd end;              // how it ended
  std::string errorOutput;     // the end (64 KB) of what it wrote to its standard error
};

// RunAndWait, and more: `environment` ("NAME=value") is set for the program,
// its standard error is kept (it reaches the user in the caller's message,
// not this program's standard error), its process
// id stands in `runningPid` while it runs (0 again afterwards), so that a
// window event may stop it, and how it ended is told.
ProgramRun RunAndWatch(Ui& ui, std::string_view commandLine, const std::vector<std::string>& environment,
                       long& runningPid);

}  // namespace kv
