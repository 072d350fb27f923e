#include "core/file_stamp.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <map>
#include <mutex>

namespace kv {
namespace {

// A file changed this recently may still be in the middle of a write.
constexpr std::int64_t kSettleNanoseconds = 100'000'000;

std::int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the file system of `fd` (device `dev`) keeps fine change times
// locally; asked once a device.
bool LocalFineTimes(int fd, std::uint64_t dev) {
  static std::mutex mutex;
  static std::map<std::uint64_t, bool> known;
  std::lock_guard lock(mutex);
  if (auto it = known.find(dev); it != known.end()) return it->second;
  struct statfs info {};
  bool fine = false;
  if (::fstatfs(fd, &info) == 0) {
    switch (static_cast<unsigned long>(info.f_type)) {
      case EXT4_SUPER_MAGIC:  // also ext2 and ext3
      case XFS_SUPER_MAGIC:
      case BTRFS_SUPER_MAGIC:
      case TMPFS_MAGIC:
      case F2FS_SUPER_MAGIC:
      case OVERLAYFS_SUPER_MAGIC: fine = true; break;
      default: break;
    }
  }
  known.emplace(dev, fine);
  return fine;
}

}  // namespace

bool FileStamp::operator==(const FileStamp& o) const {
  return dev == o.dev && ino == o.ino && size == o.size && SameTime(ctime, o.ctime) && SameTime(mtime, o.mtime);
}

std::optional<FileStamp> StampOf(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                   static_cast<std::int64_t>(info.st_size), info.st_ctim, info.st_mtim};
}

bool StampSettled(int fd, const FileStamp& stamp) {
  if (stamp.ctime.tv_nsec == 0) return false;  // times of whole seconds: not fine
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  if (Nanoseconds(now) - Nanoseconds(stamp.ctime) < kSettleNanoseconds) return false;
  return LocalFineTimes(fd, stamp.dev);
}

}  // namespace kv
