#pragma once
// A small disk for the tests of writes that run out of space: a tmpfs of a
// few KiB mounted over a folder in a child process's own user and mount
// namespaces, so no superuser is needed and nobody else sees it.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

namespace kv::test {

// The status a child ends with when no such disk can be made here.
inline constexpr int kNoSmallDisk = 77;

// Runs `body` in a child process that sees `folder` as an empty tmpfs of
// `kib` KiB (the rest of the file system as it is, with the user's own
// rights); the child's exit status is `body`'s. kNoSmallDisk when the mount
// cannot be made, -1 when the child was killed.
inline int InSmallDisk(const std::filesystem::path& folder, int kib, const std::function<int()>& body) {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    const auto put = [](const char* file, const std::string& text) {
      const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
      const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      if (fd >= 0) ::close(fd);
      return ok;
    };
    // The user keeps its own id in the new namespace, so that it may make
    // files on the new mount.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
      ::_exit(kNoSmallDisk);
    const std::string options = "size=" + std::to_string(kib) + "k,mode=0755";
    if (::mount("none", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) ::_exit(kNoSmallDisk);
    ::_exit(body());
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kv::test
