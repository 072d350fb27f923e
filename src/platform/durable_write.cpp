/*
 * POSIX helpers for durable writes. WriteNewFile writes through WriteAt, then flushes through
 * FlushWithFolder, which passes the file and its folder to FlushTogether. CRCs come from
 * libdeflate's crc32, chained through CrcOn from 0.
 */
#include "platform/durable_write.h"

#include <fcntl.h>
#include <unistd.h>
#include <libdeflate.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace kv::fs {

std::error_code Errno(int e) { return std::error_code(e, std::generic_category()); }

unsigned long Crc(std::string_view bytes) { return CrcOn(0, bytes); }

unsigned long CrcOn(unsigned long crc, std::string_view bytes) {
  return libdeflate_crc32(static_cast<std::uint32_t>(crc), bytes.data(), bytes.size());
}

std::string Hex32(unsigned long v) {
  char buf[16];
  // Masked to 32 bits because unsigned long may be wider: 0x1a2b prints as "00001a2b".
  std::snprintf(buf, sizeof buf, "%08lx", v & 0xFFFFFFFFUL);
  return buf;
}

void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

int FlushTogether(const std::vector<int>& fds, bool dataOnly, int& error) {
  // The writing out of every file started first (a hint: a folder or a file
  // system that does not take it is flushed all the same below).
  for (int fd : fds) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  int failed = -1;
  for (size_t i = 0; i < fds.size(); ++i) {
    // After a failure the remaining descriptors are still flushed; only the first failure's index
    // and errno are kept.
    if ((dataOnly ? ::fdatasync(fds[i]) : ::fsync(fds[i])) == 0 || failed >= 0) continue;
    failed = static_cast<int>(i);
    error = errno;
  }
  return failed;
}

bool FlushWithFolder(int fd, const std::filesystem::path& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::vector<int> fds{fd};
  if (dir >= 0) fds.push_back(dir);
  int error = 0;
  const int failed = FlushTogether(fds, false, error);
  if (dir >= 0) ::close(dir);
  // Only a failure at index 0, the file, counts; a folder that failed to flush is passed over.
  // errno is set again because close may have changed it.
  if (failed == 0) {
    errno = error;
    return false;
  }
  return true;
}

bool WriteAt(int fd, std::string_view bytes, std::uint64_t at) {
  while (!bytes.empty()) {
    // Each piece stops at the next multiple of kWritePieceBytes: 100 bytes at 10 below such a
    // boundary go as 10, then 90.
    const size_t piece = std::min(bytes.size(), kWritePieceBytes - static_cast<size_t>(at % kWritePieceBytes));
    const ssize_t n = ::pwrite(fd, bytes.data(), piece, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets EIO so that the caller sees an errno.
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    at += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool WriteNewFile(const std::filesystem::path& p, std::string_view bytes, std::error_code& ec, bool flush) {
  // With O_EXCL an existing file makes this fail, so the unlink below only removes a file this
  // call created.
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    ec = Errno(errno);
    return false;
  }
  // The file and its folder's new entry flushed together.
  bool ok = WriteAt(fd, bytes, 0) && (!flush || FlushWithFolder(fd, p.parent_path()));
  int error = ok ? 0 : errno;
  // A close error counts only when everything before succeeded, so the first error is the one
  // reported.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ec = Errno(error);
    ::unlink(p.c_str());
    return false;
  }
  return true;
}

bool RecordableName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The length 6 makes the NUL byte part of the set.
  return name.find_first_of(std::string_view("/\\\t\n\r\0", 6)) == std::string_view::npos;
}

}  // namespace kv::fs
