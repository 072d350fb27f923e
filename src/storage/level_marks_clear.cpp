#include "storage/level_marks_clear.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Clears the marks of one opened level file and closes it, read a piece at
// a time, each mark byte replaced where it lies by a positioned write of
// that one byte: a record changes by that one byte, and a stop at any point
// leaves whole records, some cleared and the rest as they were. A file cut
// shorter meanwhile is cleared as far as it goes.
LevelMarksClearResult ClearOpened(LevelToClear& f, size_t len, size_t at, char mark) {
  bool changed = false;
  auto clear = [&](const char* bytes, size_t first, size_t count) {
    for (size_t pos = at; pos < count * len; pos += len) {
      if (bytes[pos] != mark) continue;
      static constexpr char kBlank = ' ';
      const off_t offset = static_cast<off_t>(first * len + pos);
      ssize_t w;
      do w = ::pwrite(f.fd, &kBlank, 1, offset);
      while (w < 0 && errno == EINTR);
      if (w != 1) return w < 0 ? errno : EIO;
      changed = true;
    }
    return 0;
  };
  int err = ReadRecordPieces(f.fd, f.whole, len, clear).error;
  if (changed) RecordFileChanged(f.path);
  if (::close(f.fd) != 0 && err == 0) err = errno;
  f.fd = -1;
  if (err != 0) return {false, f.path, ErrnoText(err)};
  return {};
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
  // Those opened are cleared several at once, each by one thread: the copy
  // out of the system's cache and the writes are the processor's work.
  std::vector<LevelMarksClearResult> cleared(files.size());
  auto clearOne = [&](size_t i) { cleared[i] = ClearOpened(files[i], len, at, mark); };
  SpreadWork(files.size(), clearOne);
  for (LevelMarksClearResult& r : cleared)
    if (!r.ok) return std::move(r);
  return stop;
}

}  // namespace kv
