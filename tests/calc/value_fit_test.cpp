// A value fitted straight into a column of whole numbers stores what the
// general fitting of its text stores: over widths around every limit, values
// at and beside each power of ten with and without a fraction, both signs,
// and columns the shortcut leaves to the general fitting. Fitted in place, a
// record's field holds the same bytes, or is left as it was when the value
// takes the general way, and the value it reports is what a sum reads from
// the written text.
#include "calc/value_fit.h"

#include "calc/fixed_sum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kv::test {
namespace {

std::vector<std::int64_t> RawValues() {
  std::vector<std::int64_t> raws = {0, 1, 5000, 9999, 10000, 10001, 15000, 99995000,
                                    std::numeric_limits<std::int64_t>::max()};
  for (std::int64_t whole = 1; whole <= 1'000'000'000'000'000; whole *= 10) {
    for (std::int64_t w : {whole - 1, whole, whole + 1}) {
      if (w > 922'337'203'685'477) continue;  // within the raw range
      for (std::int64_t fraction : {0, 1, 10, 5000, 9999}) raws.push_back(w * 10000 + fraction);
    }
  }
  std::vector<std::int64_t> both;
  for (std::int64_t r : raws) {
    both.push_back(r);
    both.push_back(-r);
  }
  both.push_back(std::numeric_limits<std::int64_t>::min() + 1);
  return both;
}

TEST(ValueFit, WholeColumnsFitAsTheGeneralFitting) {
  const std::vector<std::int64_t> raws = RawValues();
  for (int width = 0; width <= 20; ++width) {
    for (const char* type : {"0", "A", "2", "A4", "C"}) {
      for (const char* zero : {"0", ""}) {
        const NumColumn col = NumColumnFor(width, type, zero);
        for (std::int64_t raw : raws) {
          const Currency value = Currency::FromRaw(raw);
          std::string expected;
          NumFitValue(expected, value, col);
          std::string fitted = "old text";
          FitValueToColumn(fitted, value, col);
          EXPECT_EQ(fitted, expected) << "raw " << raw << " width " << width << " type " << type;
          // In a record long enough to be read in one piece.
          const std::string before = std::string(16, '<') + std::string(static_cast<size_t>(width), '#') + ">";
          std::string record = before;
          Currency shown = Currency::FromRaw(-1);
          if (FitValueInPlace(record.data() + 16, value, col, &shown)) {
            EXPECT_EQ(record, std::string(16, '<') + expected + ">")
                << "raw " << raw << " width " << width << " type " << type;
            // What it says the text reads as is what a sum reads; an
            // overflow mark is no value: a sum reads it as the mark.
            const std::string_view cell = std::string_view(record).substr(16, static_cast<size_t>(width));
            const FixedSum read = FixedSum::ParseCell(record, cell);
            if (IsOverflowMarkText(cell)) {
              EXPECT_TRUE(read.IsMarked()) << "raw " << raw << " width " << width << " type " << type;
            } else {
              EXPECT_EQ(FixedSum::FromCurrency(shown).ToText(), read.ToText())
                  << "raw " << raw << " width " << width << " type " << type;
            }
          } else {
            EXPECT_EQ(record, before) << "raw " << raw << " width " << width << " type " << type;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kv::test
