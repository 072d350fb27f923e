#include "core/record_pieces.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/kept_memory.h"

namespace kv {

namespace {

// Bytes read at a time: few enough reads that their calls cost little (a
// system call takes microseconds on a virtual machine), and a piece small
// enough to stay in the processor's cache while its records are looked at:
// the copy out of the file's pages passes through the same cache, and with
// pieces of 1 MB the next piece's copy pushed the one before out of a core's
// 2 MB of cache.
constexpr size_t kPieceBytes = size_t{256} << 10;

// The bytes of a range of RecordRanges: few enough ranges that taking one
// costs nothing beside its reading, enough that the last ones even out.
constexpr size_t kRangeBytes = size_t{1} << 20;

}  // namespace

RecordPiecesRead ReadRecordPieces(int fd, size_t whole, size_t len,
                                  int (*visit)(void* arg, const char* bytes, size_t first, size_t count),
                                  void* arg) {
  return ReadRecordPieces(fd, 0, whole, len, visit, arg);
}

RecordPiecesRead ReadRecordPieces(int fd, size_t from, size_t to, size_t len,
                                  int (*visit)(void* arg, const char* bytes, size_t first, size_t count),
                                  void* arg) {
  RecordPiecesRead r;
  if (len == 0) return r;
  const size_t piece = std::max<size_t>(1, kPieceBytes / len) * len;
  KeptBuffer<struct RecordPieces> room(piece);
  char* const buf = room.data();
  from = from / len * len;
  to = to / len * len;
  for (size_t start = from; start < to;) {
    const size_t want = std::min(piece, to - start);
    size_t got = 0;
    while (got < want) {
      const ssize_t n = ::pread(fd, buf + got, want - got, static_cast<off_t>(start + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        r.error = errno;
        return r;
      }
      if (n == 0) break;  // the file ends here
      got += static_cast<size_t>(n);
    }
    const size_t count = got / len;
    if (count > 0) {
      if (const int e = visit(arg, buf, start / len, count)) {
        r.error = e;
        return r;
      }
      r.records += count;
    }
    if (got < want) break;  // cut shorter than it was
    start += got;
  }
  return r;
}

std::vector<RecordRange> RecordRanges(const std::vector<size_t>& wholes, size_t len, RangeOrder order) {
  std::vector<RecordRange> ranges;
  if (len == 0) return ranges;
  const size_t step = std::max<size_t>(1, kRangeBytes / len) * len;
  if (order == RangeOrder::FileAfterFile) {
    for (size_t i = 0; i < wholes.size(); ++i) {
      const size_t whole = wholes[i] / len * len;
      for (size_t from = 0; from < whole; from += step) ranges.push_back({i, from, std::min(whole, from + step)});
    }
    return ranges;
  }
  for (size_t from = 0;; from += step) {
    bool any = false;
    for (size_t i = 0; i < wholes.size(); ++i) {
      const size_t whole = wholes[i] / len * len;
      if (from >= whole) continue;
      ranges.push_back({i, from, std::min(whole, from + step)});
      any = true;
    }
    if (!any) return ranges;
  }
}

}  // namespace kv
