#pragma once
// A command run in a child process that is killed (SIGKILL) at a chosen
// instant, and the files of a folder kept and put back between runs, for
// the tests of what a killed run leaves behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "support/temp_folder.h"

namespace kv::test {

// Runs `command` in a child, killed `delay` after it starts (never without
// one: it may also kill itself, or end by `_exit` with the status it
// chooses). The child's wait status.
inline int RunKilledChild(const std::function<void()>& command, std::optional<std::chrono::microseconds> delay) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::raise(SIGSTOP);
    command();
    ::_exit(0);
  }
  EXPECT_GT(pid, 0);
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
  EXPECT_TRUE(WIFSTOPPED(status));
  ::kill(pid, SIGCONT);
  if (delay) {
    std::this_thread::sleep_for(*delay);
    ::kill(pid, SIGKILL);
  }
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  return status;
}

// The plain files of a folder (hidden ones too) with their bytes.
using FolderFiles = std::map<std::string, std::string>;
inline FolderFiles FilesIn(const std::filesystem::path& folder) {
  FolderFiles files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.is_regular_file()) files[e.path().filename().string()] = ReadAll(e.path());
  return files;
}

// The folder holding `files` and nothing else.
inline void RestoreFolder(const std::filesystem::path& folder, const FolderFiles& files) {
  for (const auto& e : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(e.path());
  for (const auto& [name, bytes] : files) std::ofstream(folder / name, std::ios::binary) << bytes;
}

}  // namespace kv::test
