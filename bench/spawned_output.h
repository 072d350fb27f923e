#pragma once
// A program started directly (posix_spawnp, no shell), its standard output
// read from a pipe to its end, then waited for.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kv::bench {

struct SpawnedOutput {
  std::string out;           // what it wrote to its standard output
  int status = 0;            // as waitpid gives it
  struct rusage usage {};    // its own use of the machine (wait4)
};

// `argv` and `envp` end with a null pointer; aborts when it cannot be
// started or waited for.
inline SpawnedOutput RunForOutput(const char* program, char* const argv[], char* const envp[]) {
  int out[2];
  if (::pipe(out) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, program, &actions, nullptr, argv, envp) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  SpawnedOutput r;
  char buf[256];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  if (::wait4(pid, &r.status, 0, &r.usage) != pid) std::abort();
  return r;
}

}  // namespace kv::bench
