#pragma once
// A small disk for the tests of writes that run out of space: a tmpfs of a
// few KiB mounted over a folder in a child process's own user and mount
// namespaces, so no superuser is needed and nobody else sees it; and in the
// same way a read-only folder.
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

// In a child process: its own user and mount namespaces, and `folder` seen as
// an empty tmpfs of `kib` KiB; false when that cannot be made here.
inline bool OwnTmpfsOver(const std::filesystem::path& folder, int kib, uid_t uid, gid_t gid) {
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
    return false;
  const std::string options = "size=" + std::to_string(kib) + "k,mode=0755";
  return ::mount("none", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Runs `child` in a child process; its exit status (-1 when it was killed).
inline int InChild(const std::function<int()>& child) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) ::_exit(child());
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `body` in a child process that sees `folder` as an empty tmpfs of
// `kib` KiB (the rest of the file system as it is, with the user's own
// rights); the child's exit status is `body`'s. kNoSmallDisk when the mount
// cannot be made, -1 when the child was killed.
inline int InSmallDisk(const std::filesystem::path& folder, int kib, const std::function<int()>& body) {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  return InChild([&] { return OwnTmpfsOver(folder, kib, uid, gid) ? body() : kNoSmallDisk; });
}

// Runs `body` in a child process that sees `folder` as a read-only file
// system holding what `fill` wrote into it (a read-only mount, where no file
// can be made whatever the user's rights, the superuser's too); the child's
// exit status is `body`'s, kNoSmallDisk when no such mount can be made here.
inline int InReadOnlyFolder(const std::filesystem::path& folder, const std::function<void()>& fill,
                            const std::function<int()>& body) {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  return InChild([&] {
    if (!OwnTmpfsOver(folder, 8192, uid, gid)) return kNoSmallDisk;
    fill();
    if (::mount("none", folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return kNoSmallDisk;
    return body();
  });
}

}  // namespace kv::test
