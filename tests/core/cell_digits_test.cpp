// Numeric cells read in one piece: the usual form, and everything else left
// to the readers that go a character at a time.
#include "core/cell_digits.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace kv {
namespace {

// The usual form read a character at a time: blanks, an optional "-",
// digits with at most one point (a digit at least) to the last byte; or
// all blanks.
std::optional<CellDigits> UsualForm(const std::string& cell) {
  size_t i = cell.find_first_not_of(' ');
  CellDigits v;
  if (i == std::string::npos) return v;
  if (cell[i] == '-') {
    v.negative = true;
    ++i;
  }
  bool point = false, digit = false;
  for (; i < cell.size(); ++i) {
    if (cell[i] >= '0' && cell[i] <= '9') {
      v.digits = v.digits * 10 + static_cast<unsigned>(cell[i] - '0');
      digit = true;
      if (point) ++v.scale;
    } else if (cell[i] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  return v;
}

// The cell at the end of a record whose bytes before it are not blanks, so
// a reader that looks before the cell reads them wrong.
std::optional<CellDigits> Read(const std::string& cell) {
  const std::string record = std::string(20, '7') + cell;
  CellDigits v;
  if (!ReadUsualCellDigits(record, std::string_view(record).substr(20), v)) return std::nullopt;
  return v;
}

TEST(CellDigits, UsualFormsAreReadAndOthersLeft) {
  struct Case {
    const char* cell;
    bool read;
    bool negative;
    std::uint64_t digits;
    int scale;
  };
  const Case cases[] = {
      {"     1250.00", true, false, 125000, 2},
      {"          -3", true, true, 3, 0},
      {"          .5", true, false, 5, 1},
      {"         12.", true, false, 12, 0},
      {"           0", true, false, 0, 0},
      {"        -0.0", true, true, 0, 1},
      {"            ", true, false, 0, 0},
      {"7", true, false, 7, 0},
      {"9999999999999999", true, false, 9999999999999999u, 0},
      {".000000000000001", true, false, 1, 15},
      {"-.5", true, true, 5, 1},
      {"  0012.50", true, false, 1250, 2},
      {"       12   ", false, false, 0, 0},  // trailing blanks
      {"     1 2", false, false, 0, 0},
      {"     1.2.3", false, false, 0, 0},
      {"    -", false, false, 0, 0},
      {"     .", false, false, 0, 0},
      {"    --5", false, false, 0, 0},
      {"    5-", false, false, 0, 0},
      {"    +5", false, false, 0, 0},
      {"  ++++", false, false, 0, 0},  // an overflow mark
      {" 1.5E2", false, false, 0, 0},
      {"\t5", false, false, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<CellDigits> v = Read(c.cell);
    ASSERT_EQ(v.has_value(), c.read) << '"' << c.cell << '"';
    if (!v) continue;
    EXPECT_EQ(v->negative, c.negative) << c.cell;
    EXPECT_EQ(v->digits, c.digits) << c.cell;
    EXPECT_EQ(v->scale, c.scale) << c.cell;
  }
}

// Random cells of every width agree with the reading a character at a
// time: the same forms taken, the same number from each.
TEST(CellDigits, RandomCellsAgreeWithReadingACharacterAtATime) {
  std::mt19937 gen(7);
  const std::string alphabet = "   0123456789-.x";
  for (int n = 0; n < 200000; ++n) {
    const size_t width = 1 + gen() % 16;
    std::string cell;
    // Half of them right-aligned numbers, the rest any bytes of the alphabet.
    if (n % 2 == 0) {
      const size_t digits = gen() % (width + 1);
      cell.assign(width - digits, ' ');
      for (size_t i = 0; i < digits; ++i) cell += static_cast<char>('0' + gen() % 10);
      if (digits >= 1 && gen() % 2) cell[width - 1 - gen() % digits] = '.';
      if (digits < width && gen() % 3 == 0) cell[width - digits - 1] = '-';
    } else {
      for (size_t i = 0; i < width; ++i) cell += alphabet[gen() % alphabet.size()];
    }
    const std::optional<CellDigits> want = UsualForm(cell);
    const std::optional<CellDigits> got = Read(cell);
    ASSERT_EQ(got.has_value(), want.has_value()) << '"' << cell << '"';
    if (!got) continue;
    ASSERT_EQ(got->negative, want->negative) << '"' << cell << '"';
    ASSERT_EQ(got->digits, want->digits) << '"' << cell << '"';
    ASSERT_EQ(got->scale, want->scale) << '"' << cell << '"';
  }
}

// A cell is read only where the 16 bytes before its end lie in the record.
TEST(CellDigits, CellsNearTheRecordStartOrOutsideItAreLeft) {
  const std::string record = "        12345678";  // 16 bytes
  CellDigits v;
  EXPECT_TRUE(ReadUsualCellDigits(record, std::string_view(record).substr(8), v));
  EXPECT_EQ(v.digits, 12345678u);
  EXPECT_FALSE(ReadUsualCellDigits(record, std::string_view(record).substr(8, 7), v));  // ends at byte 15
  EXPECT_FALSE(ReadUsualCellDigits(std::string_view(record).substr(1), std::string_view(record).substr(8), v));
  const std::string other = record;
  EXPECT_FALSE(ReadUsualCellDigits(other, std::string_view(record).substr(8), v));
  EXPECT_FALSE(ReadUsualCellDigits(record, std::string_view(record).substr(0, 0), v));
}

}  // namespace
}  // namespace kv
