// The running sums of the level calculation: reading cell texts.
#include "calc/fixed_sum.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kv {
namespace {

// The usual cells and the texts only the general reader takes (more than
// four decimals, an exponent, a whole part beyond 20 digits) read the same
// value: each text against itself with decimals added that change nothing.
TEST(FixedSumParse, CellsReadTheirValue) {
  struct Case {
    const char* text;
    const char* value;
  };
  const Case cases[] = {
      {"        1234", "1234"},
      {"  -12.5", "-12.5"},
      {"+7.25", "7.25"},
      {"\t.5", ".5"},
      {"0.0001", ".0001"},
      {"-0", "0"},
      {"", "0"},
      {"      ", "0"},
      {"-", "0"},
      {".", "0"},
      {"12abc", "12"},
      {"12.5.3", "12.5"},
      {"1 2", "1"},
      {"1.5E2", "150"},
      {"1.5e", "1.5"},
      {"1.23456", "1.2346"},
      {"1.23455", "1.2346"},  // halves to the even digit
      {"1.23445", "1.2344"},
      {"00000000000000000000000012", "12"},
      {"99999999999999999999", "99999999999999999999"},
      {"123456789012345678", "123456789012345678"},
      {"1234567890123456789.1234", "1234567890123456789.1234"},
      {"-98765432109876543210.05", "-98765432109876543210.05"},
      {"0.0502", ".0502"},
      {"  -007", "-7"},
      {"000.0500", ".05"},
      {"1234567890123456789", "1234567890123456789"},  // 19 digits: the most in 64 bits
      {"12345678901234567890", "12345678901234567890"},
      {"999999999999999.9999", "999999999999999.9999"},
      {"9999999999999999.9999", "9999999999999999.9999"},
      {"-18446744073709551616", "-18446744073709551616"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FixedSum::Parse(c.text).ToText(), c.value) << '"' << c.text << '"';
    const std::string text = c.text;
    if (text.find_first_of(".eE") != std::string::npos || text.find_first_of("0123456789") == std::string::npos)
      continue;
    EXPECT_EQ(FixedSum::Parse(text + ".000000").ToText(), c.value) << '"' << c.text << '"';
  }
  // Beyond 20 whole digits the value is held at the bound, read either way.
  EXPECT_EQ(FixedSum::Parse("123456789012345678901").ToText(), FixedSum::Parse("999999999999999999999").ToText());
}

// A cell read inside its record, its usual form in one piece, reads what
// the general reading gives: the cases above and random cells of every
// width.
TEST(FixedSumParse, CellsInARecordReadAsTheirTextAlone) {
  std::mt19937 gen(11);
  const std::string alphabet = "   0123456789-.+xE";
  for (int n = 0; n < 100000; ++n) {
    const size_t width = 1 + gen() % 18;
    std::string cell;
    for (size_t i = 0; i < width; ++i) cell += n % 2 ? alphabet[gen() % alphabet.size()] : "  0123456789."[gen() % 13];
    const std::string record = std::string(1 + gen() % 20, '9') + cell + std::string(gen() % 3, '8');
    const std::string_view inside = std::string_view(record).substr(record.find(cell), cell.size());
    ASSERT_EQ(FixedSum::ParseCell(record, inside).ToText(), FixedSum::Parse(cell).ToText()) << '"' << cell << '"';
  }
}

// An overflow mark read from a cell marks every sum that takes it in, and
// such a sum is written as the mark ("++", or "--" when every mark was of a
// value too small), whatever numbers are added; a running total taken since
// a point is marked only when a mark came in since.
TEST(FixedSumMarks, AMarkTakenInMarksTheSum) {
  const struct {
    std::vector<const char*> cells;
    const char* written;
  } cases[] = {
      {{"  ++++++"}, "++"},
      {{"------  "}, "--"},
      {{"12", "++++", "-30"}, "++"},
      {{"----", "5", "----"}, "--"},
      {{"----", "++"}, "++"},
      {{"12", "-", "+"}, "12"},  // a lone sign is no mark
  };
  for (const auto& c : cases) {
    FixedSum sum;
    for (const char* cell : c.cells) sum += FixedSum::Parse(cell);
    EXPECT_EQ(sum.ToText(), c.written) << c.cells.front();
    EXPECT_EQ(sum.IsMarked(), c.written[0] == '+' || c.written[0] == '-') << c.cells.front();
    if (sum.IsMarked()) { EXPECT_EQ(sum.ToSignedText(), c.written) << "no sign position before a mark"; }
    EXPECT_FALSE(sum.IsZero());
  }
  FixedSum sum = FixedSum::Parse("10");
  const FixedSum before = sum;
  sum += FixedSum::Parse("+++");
  const FixedSum marked = sum;
  sum += FixedSum::Parse("7");
  EXPECT_EQ(sum.Less(before).ToText(), "++");
  EXPECT_EQ(sum.Less(marked).ToText(), "7");
  // A rate of a marked sum is marked; a negative rate turns the mark.
  EXPECT_EQ(marked.Times(*Currency::Parse(".08")).ToText(), "++");
  EXPECT_EQ(marked.Times(*Currency::Parse("-1")).ToText(), "--");
  EXPECT_EQ(FixedSum::Percent(FixedSum::Parse("5"), marked).ToText(), "++");
  EXPECT_EQ(FixedSum::Percent(FixedSum::Parse("0"), marked).ToText(), "0");
}

// Sums written back as text: the shortest form, any size the sums hold.
TEST(FixedSumText, ShortestFormOfEverySize) {
  struct Case {
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      {"10", "10"},
      {"-0.0001", "-.0001"},
      {"100.1", "100.1"},
      {"-100.0100", "-100.01"},
      {"18446744073709551615", "18446744073709551615"},
      {"18446744073709551616.5", "18446744073709551616.5"},
      {"-99999999999999999999.9999", "-99999999999999999999.9999"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FixedSum::Parse(c.text).ToText(), c.written) << c.text;
    const std::string signedText = FixedSum::Parse(c.text).ToSignedText();
    EXPECT_EQ(signedText, c.written[0] == '-' ? std::string(c.written) : " " + std::string(c.written)) << c.text;
  }
}

}  // namespace
}  // namespace kv
