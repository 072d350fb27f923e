#include "storage/level_marks_clear.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "core/record_file.h"
#include "core/record_pieces.h"
#include "core/spread_work.h"
#include "platform/fs.h"
#include "state/program_state.h"
#include "storage/level_files.h"

namespace kv {

namespace {

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// A level file that may be read but not written: fine while no record
// carries the mark.
LevelMarksClearResult CheckUnwritable(const std::filesystem::path& path, int openError, size_t len, size_t at,
                                      char mark) {
  std::error_code ec;
  const std::optional<std::string> bytes = fs::ReadFileBytes(path, ec);
  if (!bytes) return {false, path, ec.message()};
  for (size_t r = 0; r < bytes->size() / len; ++r)
    if ((*bytes)[r * len + at] == mark) return {false, path, ErrnoText(openError)};
  return {};
}

// A level file opened for the clearing.
struct LevelToClear {
  std::filesystem::path path;
  int fd = -1;
  size_t whole = 0;  // its whole records' bytes: a partial tail stays untouched
};

// Opens a level file for the clearing: `fd` set when it is to be cleared;
// none with no error for a file that may not be written and holds no mark.
LevelMarksClearResult OpenToClear(LevelToClear& f, size_t len, size_t at, char mark) {
  f.fd = ::open(f.path.c_str(), O_RDWR | O_CLOEXEC);
  if (f.fd < 0) {
    const int err = errno;
    if (err == EACCES || err == EROFS || err == EPERM) return CheckUnwritable(f.path, err, len, at, mark);
    return {false, f.path, ErrnoText(err)};
  }
  struct stat info {};
  if (::fstat(f.fd, &info) != 0) {
    const int err = errno;
    ::close(f.fd);
    f.fd = -1;
    return {false, f.path, ErrnoText(err)};
  }
  f.whole = static_cast<size_t>(info.st_size) / len * len;
  return {};
}

// Clears the marks in bytes [from, to) of an opened level file, read a
// piece at a time, each mark byte replaced where it lies by a positioned
// write of that one byte: a record changes by that one byte, and a stop at
// any point leaves whole records, some cleared and the rest as they were. A
// file cut shorter meanwhile is cleared as far as it goes. The errno of a
// failed read or write, else 0.
int ClearRange(int fd, size_t from, size_t to, size_t len, size_t at, char mark, bool& changed) {
  auto clear = [&](const char* bytes, size_t first, size_t count) {
    for (size_t pos = at; pos < count * len; pos += len) {
      if (bytes[pos] != mark) continue;
      static constexpr char kBlank = ' ';
      const off_t offset = static_cast<off_t>(first * len + pos);
      ssize_t w;
      do w = ::pwrite(fd, &kBlank, 1, offset);
      while (w < 0 && errno == EINTR);
      if (w != 1) return w < 0 ? errno : EIO;
      changed = true;
    }
    return 0;
  };
  return ReadRecordPieces(fd, from, to, len, clear).error;
}

}  // namespace

LevelMarksClearResult NotPrnLevelLineClear(const ProgramState& st, std::string_view workBase, int recordLength,
                                           char mark, int position) {
  if (recordLength <= 0 || position < 1 || position > recordLength) return {};
  const size_t len = static_cast<size_t>(recordLength);
  const size_t at = static_cast<size_t>(position - 1);
  // The files are opened in level order, up to the first that cannot be:
  // the levels below it are left as they are.
  std::vector<LevelToClear> files;
  LevelMarksClearResult stop;
  for (int level = 1; level <= st.LevelCount && level <= kMaxLevels; ++level) {
    LevelToClear f{LevelFilePath(st, workBase, level)};
    std::error_code ec;
    if (!std::filesystem::exists(f.path, ec)) continue;
    stop = OpenToClear(f, len, at, mark);
    if (!stop.ok) break;
    if (f.fd >= 0) files.push_back(std::move(f));
  }
  // Those opened are cleared several at once, a range of records at a
  // time, each range by one thread: the copy out of the system's cache and
  // the writes are the processor's work. A range begun after another of its
  // file failed is left as it is, as a file cleared in order stops there.
  std::vector<size_t> wholes;
  for (const LevelToClear& f : files) wholes.push_back(f.whole);
  const std::vector<RecordRange> ranges = RecordRanges(wholes, len);
  std::vector<int> errors(ranges.size(), 0);
  std::vector<std::atomic<bool>> failed(files.size());
  std::vector<std::atomic<bool>> changed(files.size());
  auto clearRange = [&](size_t i) {
    const RecordRange& r = ranges[i];
    if (failed[r.file].load(std::memory_order_relaxed)) return;
    bool wrote = false;
    errors[i] = ClearRange(files[r.file].fd, r.from, r.to, len, at, mark, wrote);
    if (wrote) changed[r.file].store(true, std::memory_order_relaxed);
    if (errors[i] != 0) failed[r.file].store(true, std::memory_order_relaxed);
  };
  SpreadWork(ranges.size(), clearRange);
  // Each file's first failure in record order is its error.
  std::vector<int> fileError(files.size(), 0);
  for (size_t i = 0; i < ranges.size(); ++i)
    if (int& e = fileError[ranges[i].file]; e == 0) e = errors[i];
  std::optional<LevelMarksClearResult> failure;  // the first file in level order that failed
  for (size_t i = 0; i < files.size(); ++i) {
    LevelToClear& f = files[i];
    if (changed[i].load()) RecordFileChanged(f.path);
    if (::close(f.fd) != 0 && fileError[i] == 0) fileError[i] = errno;
    f.fd = -1;
    if (fileError[i] != 0 && !failure) failure = LevelMarksClearResult{false, f.path, ErrnoText(fileError[i])};
  }
  return failure ? std::move(*failure) : stop;
}

}  // namespace kv
