#pragma once
// What the file system tells of a file's identity and last change, to know
// later, without reading it, that the file is still as it was read.
//
// Such knowledge holds only where change times are fine and kept locally (a
// network file system may answer from a cache of its own), and only for a
// file last changed some time before it was read: a write in the same tick
// of the clock could otherwise leave the times as they were.
#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <optional>

namespace kv {

struct FileStamp {
  std::uint64_t dev = 0, ino = 0;
  std::int64_t size = 0;
  struct timespec ctime {};
  struct timespec mtime {};

  bool operator==(const FileStamp& o) const;
};

// The stamp of the open file `fd` as it is now; nullopt when it cannot be
// asked or the file is no regular file.
std::optional<FileStamp> StampOf(int fd);

// Whether `stamp` (of the file open as `fd`) may stand for the file's
// contents later, so that an equal stamp then means the file is unchanged: a
// regular file on a local file system with fine change times, last changed
// at least a settling time ago.
bool StampSettled(int fd, const FileStamp& stamp);

}  // namespace kv
