#pragma once
// The plain file work the benchmarks of whole-estimate commands compare
// with: every level file read whole into memory kept from one run to the
// next, and written once to a file of its own with one flush a file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "state/program_state.h"
#include "storage/level_files.h"

namespace kv::bench {

// Reads the file at `path` into `out` with one read a piece, into memory
// sized once to the file's size; aborts when it cannot.
inline void PlainReadInto(const std::filesystem::path& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat s {};
  if (fd < 0 || ::fstat(fd, &s) != 0) std::abort();
  out.resize(static_cast<size_t>(s.st_size));
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n <= 0) std::abort();
    got += static_cast<size_t>(n);
  }
  ::close(fd);
}

// Every level file of the estimate read into `files` (index level - 1);
// answers the bytes read.
inline size_t PlainReadLevelFiles(const ProgramState& st, std::vector<std::string>& files) {
  files.resize(static_cast<size_t>(st.LevelCount));
  size_t bytes = 0;
  for (int level = 1; level <= st.LevelCount; ++level) {
    PlainReadInto(LevelFilePath(st, st.WorkFileBase, level), files[static_cast<size_t>(level - 1)]);
    bytes += files[static_cast<size_t>(level - 1)].size();
  }
  return bytes;
}

// The level files written again with `files` (index level - 1), each replaced
// whole as the program writes a level file (not flushed).
inline void WriteLevelFilesAgain(const ProgramState& st, const std::vector<std::string>& files) {
  for (int level = 1; level <= static_cast<int>(files.size()); ++level) {
    std::error_code ec;
    if (!fs::WriteFileAtomic(LevelFilePath(st, st.WorkFileBase, level), files[static_cast<size_t>(level - 1)], ec,
                             fs::Flush::Unflushed))
      std::abort();
  }
}

// The copy each level file is written to by PlainWriteLevelFiles.
inline std::filesystem::path PlainCopyPath(const ProgramState& st, int level) {
  return LevelFilePath(st, st.WorkFileBase, level).string() + ".plain";
}

// `files` written as new files beside the level files, each with one write
// and one flush (fsync).
inline void PlainWriteLevelFiles(const ProgramState& st, const std::vector<std::string>& files) {
  for (int level = 1; level <= static_cast<int>(files.size()); ++level) {
    const std::string& bytes = files[static_cast<size_t>(level - 1)];
    const int fd = ::open(PlainCopyPath(st, level).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    size_t put = 0;
    while (put < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
      if (n <= 0) std::abort();
      put += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) std::abort();
    ::close(fd);
  }
}

// The copies of PlainWriteLevelFiles removed.
inline void PlainCopiesRemove(const ProgramState& st) {
  for (int level = 1; level <= st.LevelCount; ++level) {
    std::error_code ec;
    std::filesystem::remove(PlainCopyPath(st, level), ec);
  }
}

}  // namespace kv::bench
