// The blanks at either end of a text, counted a word at a time, against a
// count byte by byte: for every length up to five words and every place of
// one or two other bytes (a blank run that ends inside a word, at its edge,
// or covers the text).
#include "calc/blank_runs.h"

#include <gtest/gtest.h>

#include <string>

namespace kv::test {
namespace {

size_t LeadingByBytes(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? s.size() : first;
}

size_t TrailingByBytes(const std::string& s) {
  const size_t last = s.find_last_not_of(' ');
  return last == std::string::npos ? s.size() : s.size() - last - 1;
}

TEST(BlankRuns, CountedAsByteByByte) {
  for (size_t length = 0; length <= 40; ++length) {
    const std::string blank(length, ' ');
    EXPECT_EQ(LeadingBlanks(blank), length);
    EXPECT_EQ(TrailingBlanks(blank), length);
    for (size_t a = 0; a < length; ++a) {
      for (size_t b = a; b < length; ++b) {
        // Bytes other than a blank that share bits with it, or none.
        for (const char other : {'7', '\x21', '\xA0', '\0'}) {
          std::string s = blank;
          s[a] = other;
          s[b] = '.';
          SCOPED_TRACE("length " + std::to_string(length) + " at " + std::to_string(a) + "," + std::to_string(b));
          EXPECT_EQ(LeadingBlanks(s), LeadingByBytes(s));
          EXPECT_EQ(TrailingBlanks(s), TrailingByBytes(s));
        }
      }
    }
  }
}

}  // namespace
}  // namespace kv::test
