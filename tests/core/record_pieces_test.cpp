#include "core/record_pieces.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "core/spread_work.h"
#include "support/temp_folder.h"

namespace kv {
namespace {

// `count` records of `len` bytes, each starting with its 0-based index, and
// `tail` bytes of a record cut short after them.
std::string Records(size_t count, size_t len, size_t tail = 0) {
  std::string bytes;
  bytes.reserve(count * len + tail);
  for (size_t n = 0; n < count; ++n) {
    std::string rec(len, '.');
    const std::string index = std::to_string(n);
    rec.replace(0, index.size(), index);
    bytes += rec;
  }
  return bytes + std::string(tail, 'T');
}

struct Fd {
  int fd;
  explicit Fd(const std::filesystem::path& p, int flags = O_RDONLY) : fd(::open(p.c_str(), flags)) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Every whole record reaches the visitor once, in file order, with its index
// right, whether the file fits one piece or runs over several; a record cut
// short at the end is left out.
TEST(RecordPieces, EveryWholeRecordInOrderAcrossPieces) {
  test::TempFolder dir;
  for (size_t len : {256u, 512u}) {
    for (size_t count : {1u, 511u, 512u, 513u, 1023u, 1024u, 1025u, 2047u, 2048u, 2049u, 4096u, 9001u}) {
      const std::string bytes = Records(count, len, 100);
      Fd f(dir.Write("L" + std::to_string(len) + "-" + std::to_string(count), bytes));
      size_t next = 0;
      bool inOrder = true;
      auto visit = [&](const char* b, size_t first, size_t n) {
        inOrder = inOrder && first == next;
        for (size_t k = 0; k < n; ++k)
          inOrder = inOrder && std::string(b + k * len, len) == bytes.substr((first + k) * len, len);
        next = first + n;
        return 0;
      };
      const RecordPiecesRead r = ReadRecordPieces(f.fd, bytes.size(), len, visit);
      EXPECT_EQ(r.error, 0) << len << " " << count;
      EXPECT_EQ(r.records, count) << len << " " << count;
      EXPECT_EQ(next, count) << len << " " << count;
      EXPECT_TRUE(inOrder) << len << " " << count;
    }
  }
}

// A visitor's error stops the reading at once; a file shorter than asked
// for (cut by another program meanwhile) ends it without an error; a read
// that fails gives its errno.
TEST(RecordPieces, StopsOnTheVisitorsErrorACutFileAndAFailedRead) {
  test::TempFolder dir;
  const size_t len = 512, count = 9001;
  const std::string bytes = Records(count, len);
  const auto path = dir.Write("L", bytes);
  {
    Fd f(path);
    size_t pieces = 0, handed = 0;
    auto stopSecond = [&](const char*, size_t, size_t n) {
      if (++pieces == 2) return ENOSPC;
      handed += n;
      return 0;
    };
    const RecordPiecesRead r = ReadRecordPieces(f.fd, bytes.size(), len, stopSecond);
    EXPECT_EQ(r.error, ENOSPC);
    EXPECT_EQ(pieces, 2u);
    EXPECT_EQ(r.records, handed);
  }
  {
    Fd f(path);
    auto none = [](const char*, size_t, size_t) { return 0; };
    const RecordPiecesRead r = ReadRecordPieces(f.fd, bytes.size() + 10 * len, len, none);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.records, count);
  }
  {
    Fd f(path, O_WRONLY);
    auto none = [](const char*, size_t, size_t) { return 0; };
    const RecordPiecesRead r = ReadRecordPieces(f.fd, bytes.size(), len, none);
    EXPECT_EQ(r.error, EBADF);
    EXPECT_EQ(r.records, 0u);
  }
}

// The reader's buffer is kept from one reading to the next: files of other
// sizes read one after another each come whole and right, a file cut
// between two readings gives what it still holds, and a reading begun from
// inside another's visitor leaves the outer reading's bytes as they were.
TEST(RecordPieces, TheKeptBufferServesFilesOfAnySizeInTurnAndNested) {
  test::TempFolder dir;
  const size_t len = 512;
  // Every record of `path` read, compared with `bytes`; how many came.
  const auto readAll = [&](const std::filesystem::path& path, const std::string& bytes, size_t whole) {
    Fd f(path);
    bool same = true;
    auto visit = [&](const char* b, size_t first, size_t n) {
      same = same && std::string(b, n * len) == bytes.substr(first * len, n * len);
      return 0;
    };
    const RecordPiecesRead r = ReadRecordPieces(f.fd, whole, len, visit);
    EXPECT_EQ(r.error, 0);
    EXPECT_TRUE(same) << path;
    return r.records;
  };
  const std::string large = Records(9001, len), small = Records(3, len);
  const auto largePath = dir.Write("large", large), smallPath = dir.Write("small", small);
  EXPECT_EQ(readAll(largePath, large, large.size()), 9001u);
  EXPECT_EQ(readAll(smallPath, small, small.size()), 3u);
  EXPECT_EQ(readAll(largePath, large, large.size()), 9001u);

  std::filesystem::resize_file(largePath, 100 * len + 7);  // cut by another program
  EXPECT_EQ(readAll(largePath, large, large.size()), 100u);

  Fd outer(dir.Write("outer", large));
  bool same = true;
  size_t inner = 0;
  auto visit = [&](const char* b, size_t first, size_t n) {
    if (first == 0) inner = readAll(smallPath, small, small.size());
    same = same && std::string(b, n * len) == large.substr(first * len, n * len);
    return 0;
  };
  EXPECT_EQ(ReadRecordPieces(outer.fd, large.size(), len, visit).records, 9001u);
  EXPECT_TRUE(same);
  EXPECT_EQ(inner, 3u);
}

// Files cut into ranges and the ranges read at once by several threads:
// every whole record of every file reaches a visitor once, with its own
// bytes and index, whatever the files' sizes (none, less than a range, a
// range and a record, several ranges with a cut record after them).
TEST(RecordPieces, RangesOfSeveralFilesReadAtOnceCoverEveryRecordOnce) {
  test::TempFolder dir;
  const size_t len = 512;
  const std::vector<size_t> counts = {0, 3, 2048, 2049, 9001};
  std::vector<std::string> files;
  std::vector<size_t> wholes;
  std::vector<std::unique_ptr<Fd>> fds;
  for (size_t i = 0; i < counts.size(); ++i) {
    files.push_back(Records(counts[i], len, i == 4 ? 100 : 0));
    wholes.push_back(files.back().size() / len * len);
    fds.push_back(std::make_unique<Fd>(dir.Write("F" + std::to_string(i), files.back())));
  }
  for (const RangeOrder order : {RangeOrder::FilesInTurn, RangeOrder::FileAfterFile}) {
  SCOPED_TRACE(order == RangeOrder::FilesInTurn ? "files in turn" : "file after file");
  const std::vector<RecordRange> ranges = RecordRanges(wholes, len, order);
  std::vector<std::vector<int>> seen(counts.size());
  for (size_t i = 0; i < counts.size(); ++i) seen[i].assign(counts[i], 0);
  std::vector<int> wrongBytes(ranges.size(), 0);
  std::vector<RecordPiecesRead> reads(ranges.size());
  auto read = [&](size_t k) {
    const RecordRange& r = ranges[k];
    auto visit = [&](const char* b, size_t first, size_t n) {
      if (std::string(b, n * len) != files[r.file].substr(first * len, n * len)) ++wrongBytes[k];
      for (size_t j = first; j < first + n; ++j) ++seen[r.file][j];  // each record by one range only
      return 0;
    };
    reads[k] = ReadRecordPieces(fds[r.file]->fd, r.from, r.to, len, visit);
  };
  SpreadWork(ranges.size(), read);
  for (size_t k = 0; k < ranges.size(); ++k) {
    EXPECT_EQ(reads[k].error, 0) << k;
    EXPECT_EQ(reads[k].records * len, ranges[k].to - ranges[k].from) << k;
    EXPECT_EQ(wrongBytes[k], 0) << k;
  }
  for (size_t i = 0; i < counts.size(); ++i)
    EXPECT_EQ(std::count(seen[i].begin(), seen[i].end(), 1), static_cast<std::ptrdiff_t>(counts[i])) << "file " << i;
  EXPECT_GT(ranges.size(), counts.size());  // the large file is cut
  std::vector<size_t> readTo(counts.size(), 0);  // each file's ranges in record order
  for (size_t k = 0; k < ranges.size(); ++k) {
    EXPECT_EQ(ranges[k].from, readTo[ranges[k].file]) << k;
    readTo[ranges[k].file] = ranges[k].to;
    if (order == RangeOrder::FileAfterFile && k > 0) {
      EXPECT_LE(ranges[k - 1].file, ranges[k].file) << k;
    }
  }
  if (order == RangeOrder::FilesInTurn) {
    EXPECT_NE(ranges[0].file, ranges[1].file);
  }
  }
}

}  // namespace
}  // namespace kv
