#include "calc/kept_level_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string_view>

#include "core/stored_number.h"

namespace kv {
namespace {

std::mutex& PoolMutex() {
  static std::mutex m;
  return m;
}
std::map<std::size_t, KeptLevelFile>& Pool() {
  static std::map<std::size_t, KeptLevelFile> pool;
  return pool;
}

// The link fields of a record: its own, next and child numbers.
constexpr std::size_t kLinkAt = 3;
constexpr std::size_t kLinkBytes = 3 * kStoredNumberWidth;

std::error_code Errno(int e) { return std::error_code(e, std::generic_category()); }

// What stamps taken so far tell of the file system of each device.
struct DevicesSeen {
  std::mutex mutex;
  std::set<std::uint64_t> settled;  // a stamp of a file there was found settled (StampSettled)
  std::set<std::uint64_t> finer;    // a change time there was finer than the change clock
};
DevicesSeen& Seen() {
  static DevicesSeen seen;
  return seen;
}

// Where a change time stands against the clock the file system takes change
// times from (the coarse real-time clock), read now: past it, at its very
// time, or ahead of it. A time ahead of it is finer than that clock, which
// only a file system hands out that gives a change after a query of the
// change time a later time than the one asked for; its device is noted.
enum class ChangeTime { Past, Same, Finer };
ChangeTime AgainstChangeClock(const FileStamp& stamp) {
  struct timespec now {};
  if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return ChangeTime::Same;
  if (now.tv_sec == stamp.ctime.tv_sec && now.tv_nsec == stamp.ctime.tv_nsec) return ChangeTime::Same;
  if (now.tv_sec != stamp.ctime.tv_sec ? now.tv_sec > stamp.ctime.tv_sec : now.tv_nsec > stamp.ctime.tv_nsec)
    return ChangeTime::Past;
  std::lock_guard<std::mutex> lock(Seen().mutex);
  Seen().finer.insert(stamp.dev);
  return ChangeTime::Finer;
}

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

// Room for `size` bytes, asked for in large pages where the system offers
// them (a hint): records are read all over a file, in chain order, and small
// pages would cost a translation miss for nearly every record.
void Reserve(std::string& out, std::size_t size) {
  if (out.capacity() >= size) return;
  out.clear();  // what it held is read over: not copied into the new room
  out.reserve(size);
  const auto begin = reinterpret_cast<std::uintptr_t>(out.data());
  const std::uintptr_t first = (begin + kLargePage - 1) / kLargePage * kLargePage;
  const std::uintptr_t last = (begin + out.capacity()) / kLargePage * kLargePage;
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// A file is read a part at a time, so that what is done with each part
// finds it still in the cache.
constexpr std::size_t kReadPart = std::size_t{1} << 20;

// Reads the open file `fd` of `size` bytes (as it was found) into `out` as
// ReadWholeFileInto does; `onRead` sees the bytes read so far after each part.
bool ReadInParts(int fd, std::size_t size, std::string& out, std::error_code& ec,
                 const std::function<void(std::size_t)>& onRead) {
  // Sized as the file is now; a file that grows meanwhile is read to its end.
  // Whether it did is asked into a small buffer of its own: the room is not
  // grown (moved and doubled) for a read that finds nothing more.
  Reserve(out, size);
  out.resize(size);
  std::size_t got = 0;
  char more[4096];
  for (;;) {
    const bool full = got == out.size();
    const ssize_t n = full ? ::read(fd, more, sizeof more) : ::read(fd, out.data() + got, std::min(out.size() - got, kReadPart));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ec = Errno(errno);
      return false;
    }
    if (n == 0) break;
    if (full) out.append(more, static_cast<std::size_t>(n));
    got += static_cast<std::size_t>(n);
    if (onRead) onRead(got);
  }
  out.resize(got);
  return true;
}

// The file at `path` opened for reading, with its stamp; -1 with `ec` when it
// cannot be, or is no ordinary file.
int OpenToRead(const std::filesystem::path& path, std::optional<FileStamp>& stamp, std::error_code& ec) {
  ec.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ec = Errno(errno);
    return -1;
  }
  stamp = StampOf(fd);
  if (stamp) AgainstChangeClock(*stamp);  // notes a file system of finer times
  if (!stamp) {
    struct stat s {};
    ec = Errno(::fstat(fd, &s) == 0 ? (S_ISDIR(s.st_mode) ? EISDIR : EINVAL) : errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the kept links stand for `size` bytes of records of this length
// and base (only the records whose link fields differ then need reading).
bool KeptLinksFit(const KeptLevelFile& file, int recordLength, bool hex, std::size_t size) {
  const std::size_t length = static_cast<std::size_t>(recordLength);
  return file.linksKnown && file.recordLength == recordLength && file.hex == hex && recordLength > 0 &&
         size % length == 0 && file.linkFields.size() == size / length * kLinkBytes;
}

// Records [from, to) of `file.bytes` against the kept link fields: the links
// of each record whose fields differ read again, and of each record naming
// itself (its own and next fields alike): whether that ends its chain or is
// damage depends on its kind, which the kept fields do not hold.
void RefreshRecords(KeptLevelFile& file, std::size_t length, std::size_t from, std::size_t to) {
  const std::string_view bytes = file.bytes;
  for (std::size_t i = from; i < to; ++i) {
    const std::string_view rec = bytes.substr(i * length, length);
    char* kept = file.linkFields.data() + i * kLinkBytes;
    if (std::string_view(kept, kLinkBytes) == rec.substr(kLinkAt, kLinkBytes) &&
        std::memcmp(kept, kept + kStoredNumberWidth, kStoredNumberWidth) != 0)
      continue;
    rec.copy(kept, kLinkBytes, kLinkAt);
    file.links.Add(static_cast<int>(i) + 1, rec);
    file.walked.reset();
  }
}

}  // namespace

KeptLevelFile TakeKeptLevelFile(std::size_t slot) {
  std::lock_guard<std::mutex> lock(PoolMutex());
  auto it = Pool().find(slot);
  if (it == Pool().end()) return {};
  KeptLevelFile out = std::move(it->second);
  Pool().erase(it);
  return out;
}

void KeepLevelFile(std::size_t slot, KeptLevelFile&& file) {
  std::lock_guard<std::mutex> lock(PoolMutex());
  Pool().insert_or_assign(slot, std::move(file));
}

bool ReadWholeFileInto(const std::filesystem::path& path, std::string& out, std::error_code& ec) {
  std::optional<FileStamp> stamp;
  const int fd = OpenToRead(path, stamp, ec);
  if (fd < 0) return false;
  const bool read = ReadInParts(fd, static_cast<std::size_t>(stamp->size), out, ec, {});
  ::close(fd);
  return read;
}

std::optional<FileStamp> StampOfOwnWrite(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const std::optional<FileStamp> stamp = StampOf(fd);
  ::close(fd);
  if (!stamp || stamp->ctime.tv_nsec == 0) return std::nullopt;
  // The clock is read after the stamp was asked for.
  const ChangeTime t = AgainstChangeClock(*stamp);
  std::lock_guard<std::mutex> lock(Seen().mutex);
  if (Seen().settled.count(stamp->dev) == 0) return std::nullopt;
  if (t == ChangeTime::Same && Seen().finer.count(stamp->dev) == 0) return std::nullopt;
  return stamp;
}

LevelFileProblem RefreshLinks(KeptLevelFile& file, int recordLength, bool hex) {
  const std::string_view bytes = file.bytes;
  const std::size_t length = static_cast<std::size_t>(recordLength);
  const std::size_t count = bytes.size() / length;
  if (!KeptLinksFit(file, recordLength, hex, bytes.size())) {
    file.linksKnown = false;
    file.walked.reset();
    file.linkFields.clear();
    if (LevelFileProblem p = file.links.Read(bytes, recordLength, hex)) return p;
    file.linkFields.reserve(count * kLinkBytes);
    for (std::size_t at = 0; at < bytes.size(); at += length) file.linkFields.append(bytes.substr(at + kLinkAt, kLinkBytes));
    file.linksKnown = true;
    file.recordLength = recordLength;
    file.hex = hex;
    return {};
  }
  RefreshRecords(file, length, 0, count);
  return {};
}

bool ReadLevelFileInto(const std::filesystem::path& path, KeptLevelFile& file, int recordLength, bool hex,
                       std::error_code& ec, LevelFileProblem& problem) {
  problem = {};
  std::optional<FileStamp> stamp;
  const int fd = OpenToRead(path, stamp, ec);
  if (fd < 0) {
    file.stamp.reset();
    return false;
  }
  const std::size_t size = static_cast<std::size_t>(stamp->size);
  if (file.stamp && *file.stamp == *stamp && file.bytes.size() == size) {
    // The bytes kept are the file's: only links of another length or base
    // are read again.
    ::close(fd);
    if (!KeptLinksFit(file, recordLength, hex, size)) problem = RefreshLinks(file, recordLength, hex);
    return true;
  }
  file.stamp = StampSettled(fd, *stamp) ? stamp : std::nullopt;
  if (file.stamp) {
    std::lock_guard<std::mutex> lock(Seen().mutex);
    Seen().settled.insert(stamp->dev);
  }
  // The links of the records read so far are refreshed after each part, when
  // the kept links fit the file's size as it was when opened; otherwise (or
  // when the file changed size meanwhile) all of them once at the end.
  const std::size_t length = static_cast<std::size_t>(recordLength);
  const bool fits = KeptLinksFit(file, recordLength, hex, size);
  std::size_t done = 0;  // records refreshed
  const auto onRead = [&](std::size_t got) {
    if (!fits || got > size) return;
    const std::size_t whole = got / length;
    RefreshRecords(file, length, done, whole);
    done = whole;
  };
  const bool read = ReadInParts(fd, size, file.bytes, ec, fits ? std::function<void(std::size_t)>(onRead) : nullptr);
  ::close(fd);
  if (!read) {
    file.stamp.reset();
    return false;
  }
  if (fits && file.bytes.size() == size && done == size / length) return true;
  problem = RefreshLinks(file, recordLength, hex);
  return true;
}

}  // namespace kv
