#include "platform/runner.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace kv {
namespace {

std::error_code Errno(int e) { return std::error_code(e, std::generic_category()); }

// How a reaped child ended.
ProcessEnd EndOf(int status) {
  ProcessEnd end;
  end.known = true;
  if (WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

// Reaps the process when it is an ended child of ours; true when it was.
bool ReapIfChild(pid_t pid, ProcessEnd* end) {
  int status = 0;
  for (;;) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      if (end) *end = EndOf(status);
      return true;
    }
    if (r < 0 && errno == EINTR) continue;
    return false;
  }
}

// True when our child has ended, without reaping it.
bool ChildEnded(pid_t pid) {
  siginfo_t info{};
  int r;
  do r = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
  while (r < 0 && errno == EINTR);
  return r == 0 && info.si_pid == pid;
}

// This program's environment with `extra` ("NAME=value") set over it.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || nameOf(x) == nameOf(entry);
    if (!replaced) env.emplace_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

int OpenPidFd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> parts;
  std::string cur;
  bool inPart = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inPart = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inPart) parts.push_back(std::move(cur));
      cur.clear();
      inPart = false;
    } else {
      cur.push_back(c);
      inPart = true;
    }
  }
  if (inPart) parts.push_back(std::move(cur));
  return parts;
}

long StartProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::filesystem::path& workDir, std::error_code& ec, const StartOptions& options) {
  ec.clear();
  if (program.empty()) {
    ec = Errno(ENOENT);
    return -1;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  if (options.errorOutput >= 0) posix_spawn_file_actions_adddup2(&actions, options.errorOutput, STDERR_FILENO);
  std::vector<std::string> env;
  std::vector<char*> envp;
  if (!options.environment.empty()) {
    env = EnvironmentWith(options.environment);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
  }
  // The program starts with no signal blocked and every handler at its default.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), envp.empty() ? environ : envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    ec = Errno(rc);
    return -1;
  }
  return pid;
}

bool ProcessRunning(long pid) {
  if (pid <= 0) return false;
  pid_t p = static_cast<pid_t>(pid);
  int status = 0;
  pid_t r;
  do r = ::waitpid(p, &status, WNOHANG);
  while (r < 0 && errno == EINTR);
  if (r == p) return false;  // our child, ended and now reaped
  if (r == 0) return true;   // our child, still running
  // Not a child of ours: ask whether the process exists.
  return ::kill(p, 0) == 0 || errno == EPERM;
}

bool WaitProcessEnd(long pid, int timeoutMs, ProcessEnd* end) {
  if (pid <= 0) return true;
  pid_t p = static_cast<pid_t>(pid);
  int fd = OpenPidFd(p);
  if (fd >= 0) {
    pollfd pfd{fd, POLLIN, 0};
    int r;
    do r = ::poll(&pfd, 1, timeoutMs < 0 ? 0 : timeoutMs);
    while (r < 0 && errno == EINTR);
    ::close(fd);
    if (r == 0) return false;  // still running after the timeout
    ReapIfChild(p, end);
    return true;
  }
  if (errno == ESRCH) return true;
  // No process descriptors here: look at the process every few milliseconds.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (ReapIfChild(p, end) || !ProcessRunning(pid)) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool StopProcess(long pid, int graceMs) {
  if (pid <= 0) return false;
  const pid_t p = static_cast<pid_t>(pid);
  siginfo_t info{};
  // Our child, running: an ended one is a zombie until it is reaped and
  // must not count as stopped.
  if (::waitid(P_PID, static_cast<id_t>(p), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == p) return false;
  // A process held stopped gets the request when it goes on.
  ::kill(p, SIGTERM);
  ::kill(p, SIGCONT);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
  while (!ChildEnded(p)) {
    if (std::chrono::steady_clock::now() >= until) {
      ::kill(p, SIGKILL);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace kv
