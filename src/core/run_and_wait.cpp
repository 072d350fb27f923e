#include "core/run_and_wait.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runner.h"
#include "platform/ui.h"

namespace kv {

namespace {

// The most of a program's standard error that is kept: its end.
constexpr off_t kErrorOutputKept = 64 * 1024;

// Starts the command line's program; the error when it cannot be started.
// A program given with its folder runs in that folder (named absolutely,
// since the folder changes before the program is loaded); a bare name is
// looked up in PATH and runs in the current folder.
std::error_code StartCommandLine(std::string_view commandLine, const StartOptions& options, long& pid) {
  std::vector<std::string> parts = SplitCommandLine(commandLine);
  if (parts.empty()) return std::make_error_code(std::errc::invalid_argument);
  std::string program = parts.front();
  parts.erase(parts.begin());
  std::error_code ec;
  std::filesystem::path folder;
  if (program.find('/') != std::string::npos) {
    std::filesystem::path full = std::filesystem::absolute(program, ec);
    if (ec) return ec;
    program = full.string();
    folder = full.parent_path();
  }
  pid = StartProgram(program, parts, folder, ec, options);
  return ec;
}

// The end of what was written to the file `fd`.
std::string KeptOutput(int fd) {
  struct stat s {};
  if (::fstat(fd, &s) != 0 || s.st_size <= 0) return {};
  const off_t from = std::max<off_t>(0, s.st_size - kErrorOutputKept);
  std::string out(static_cast<size_t>(s.st_size - from), '\0');
  const ssize_t n = ::pread(fd, out.data(), out.size(), from);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

}  // namespace

void WaitForProcess(Ui& ui, long pid, ProcessEnd* end) {
  while (!WaitProcessEnd(pid, kProcessPollMs, end)) ui.ProcessEvents();
}

std::error_code RunAndWait(Ui& ui, std::string_view commandLine, int windowStyle) {
  long pid = 0;
  if (std::error_code ec = StartCommandLine(commandLine, {}, pid)) return ec;
  WaitForProcess(ui, pid);
  return {};
}

ProgramRun RunAndWatch(Ui& ui, std::string_view commandLine, const std::vector<std::string>& environment,
                       long& runningPid) {
  ProgramRun run;
  StartOptions options;
  options.environment = environment;
  options.errorOutput = ::memfd_create("error-output", MFD_CLOEXEC);
  long pid = 0;
  run.startError = StartCommandLine(commandLine, options, pid);
  if (!run.startError) {
    runningPid = pid;
    WaitForProcess(ui, pid, &run.end);
    runningPid = 0;
    if (options.errorOutput >= 0) run.errorOutput = KeptOutput(options.errorOutput);
  }
  if (options.errorOutput >= 0) ::close(options.errorOutput);
  return run;
}

}  // namespace kv
