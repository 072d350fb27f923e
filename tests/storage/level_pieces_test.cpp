// A level file read in pieces into the reader's kept buffer: files of other
// sizes in turn, a file cut between two readings, and a reading begun from
// inside another's.
#include "storage/level_pieces.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>

#include "support/temp_folder.h"

namespace kv {
namespace {

constexpr int kPieceRecordLen = 256;

// `count` records, each starting with its number.
std::string Records(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) {
    std::string rec(kPieceRecordLen, '.');
    const std::string number = std::to_string(n);
    rec.replace(0, number.size(), number);
    bytes += rec;
  }
  return bytes;
}

// What a reading of `path` gave: the count announced, whether every record
// came right and in order, how it ended.
struct Read {
  int count = -1;
  int came = 0;
  bool right = true;
  LevelPiecesRead end;
};

Read ReadFile(const std::filesystem::path& path, const std::string& bytes,
              const std::function<void()>& inside = {}) {
  Read r;
  r.end = ReadLevelPieces(
      path, kPieceRecordLen, [&](int count) { r.count = count; },
      [&](int first, std::string_view records) {
        if (inside && first == 1) inside();
        r.right = r.right && first == r.came + 1 &&
                  records == std::string_view(bytes).substr(static_cast<size_t>(first - 1) * kPieceRecordLen, records.size());
        r.came += static_cast<int>(records.size() / kPieceRecordLen);
      });
  return r;
}

TEST(LevelPieces, TheKeptBufferServesFilesOfAnySizeInTurnAndNested) {
  test::TempFolder dir;
  const std::string large = Records(5000), small = Records(2);  // 1.25 MB: several pieces
  const auto largePath = dir.Write("L2", large), smallPath = dir.Write("L3", small);
  for (const auto& [path, bytes, count] :
       {std::tuple{largePath, large, 5000}, {smallPath, small, 2}, {largePath, large, 5000}}) {
    const Read r = ReadFile(path, bytes);
    EXPECT_EQ(r.end.end, LevelPiecesEnd::Read) << path;
    EXPECT_EQ(r.count, count);
    EXPECT_EQ(r.came, count);
    EXPECT_TRUE(r.right) << path;
  }

  // Cut between two readings, inside a record: its whole records, then the
  // cut one told.
  std::filesystem::resize_file(largePath, 1200 * kPieceRecordLen + 10);
  const Read cut = ReadFile(largePath, large);
  EXPECT_EQ(cut.end.end, LevelPiecesEnd::Cut);
  EXPECT_EQ(cut.end.problem.fault, LevelFault::BadLength);
  EXPECT_EQ(cut.end.problem.record, 1201);
  EXPECT_EQ(cut.came, 1200);
  EXPECT_TRUE(cut.right);

  const auto outerPath = dir.Write("L4", large);
  Read inner;
  const Read outer = ReadFile(outerPath, large, [&] { inner = ReadFile(smallPath, small); });
  EXPECT_EQ(outer.came, 5000);
  EXPECT_TRUE(outer.right);
  EXPECT_EQ(inner.came, 2);
  EXPECT_TRUE(inner.right);
}

}  // namespace
}  // namespace kv
