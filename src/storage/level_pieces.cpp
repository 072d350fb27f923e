/*
 * Reads a level file from its start in pieces of whole records, handing each piece to a caller's
 * function, and keeps chosen records for lookup by number. ReadLevelPieces checks the file and its
 * size, tells `start` the count of whole records, then fills one reused buffer piece after piece.
 * A short read or a partial tail ends the read as Cut. KeptRecords appends bytes to one string
 * beside parallel number and start vectors, so Keep must be called in rising order for Find's
 * binary search.
 */
#include "storage/level_pieces.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <system_error>

#include "core/kept_memory.h"

namespace kv {

namespace {

// Whole records of this many bytes at most in one piece.
constexpr size_t kLevelPieceBytes = size_t{256} << 10;

}  // namespace

LevelPiecesRead ReadLevelPieces(const std::filesystem::path& path, int recordLength,
                                const std::function<void(int count)>& start,
                                const std::function<void(int first, std::string_view records)>& piece) {
  LevelPiecesRead out;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    out.end = ec ? LevelPiecesEnd::CannotRead : LevelPiecesEnd::Missing;
    return out;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(ec ? nullptr : std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f || recordLength < 1) {
    out.end = LevelPiecesEnd::CannotRead;
    return out;
  }
  // Without stdio's own buffer, each fread fills the piece buffer directly.
  std::setvbuf(f.get(), nullptr, _IONBF, 0);
  const size_t len = static_cast<size_t>(recordLength);
  // Record numbers are ints, so a file of more than INT_MAX records is refused as BadLength at
  // record 0, before any piece is read.
  if (size / len > static_cast<std::uintmax_t>(INT_MAX)) {
    out.end = LevelPiecesEnd::Cut;
    out.problem = {LevelFault::BadLength, 0};
    return out;
  }
  const int count = static_cast<int>(size / len);
  if (start) start(count);
  // Example: 262144 bytes with 200-byte records gives 1310 records a piece; a record longer than
  // that still makes a piece of one.
  const size_t pieceRecords = std::max<size_t>(kLevelPieceBytes / len, 1);
  KeptBuffer<struct LevelPieces> buffer(pieceRecords * len);
  for (int first = 1; first <= count;) {
    // count - first + 1 records remain; count 3000 and first 2621 leave 380.
    const size_t records = std::min(pieceRecords, static_cast<size_t>(count - first) + 1);
    const size_t got = std::fread(buffer.data(), 1, records * len, f.get());
    if (std::ferror(f.get())) {
      out.end = LevelPiecesEnd::CannotRead;
      return out;
    }
    // Only the whole records of a short read are handed on.
    if (got / len > 0) piece(first, std::string_view(buffer.data(), got / len * len));
    if (got != records * len) {  // shortened while it was read: cut where it now ends
      out.end = LevelPiecesEnd::Cut;
      // The cut lies where the bytes actually read end: (first - 1) * len + got.
      out.problem = CutFileProblem(static_cast<std::int64_t>(static_cast<size_t>(first - 1) * len + got), recordLength);
      return out;
    }
    first += static_cast<int>(records);
  }
  if (size % len != 0) {
    out.end = LevelPiecesEnd::Cut;
    out.problem = CutFileProblem(static_cast<std::int64_t>(size), recordLength);
  }
  return out;
}

void KeptRecords::Reserve(size_t records, size_t bytes) {
  numbers_.reserve(records);
  starts_.reserve(records);
  bytes_.reserve(bytes);
}

void KeptRecords::Keep(int n, std::string_view bytes) {
  numbers_.push_back(n);
  starts_.push_back(bytes_.size());
  bytes_.append(bytes);
}

std::string_view KeptRecords::Find(int n) const {
  const auto at = std::lower_bound(numbers_.begin(), numbers_.end(), n);
  // A number not kept gives an empty view, as does a record kept with no bytes.
  if (at == numbers_.end() || *at != n) return {};
  const size_t i = static_cast<size_t>(at - numbers_.begin());
  // A record's bytes run to the next record's start, and the last one's to the end of bytes_.
  const size_t end = i + 1 < starts_.size() ? starts_[i + 1] : bytes_.size();
  return std::string_view(bytes_).substr(starts_[i], end - starts_[i]);
}

}  // namespace kv
