// Writing a field of a row record: fitted to its bytes, never splitting a
// double-byte character, never writing past the record, and right when the
// bytes written are a piece of the record itself.
#include "sheet/sheet_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace kv::test {
namespace {

TEST(FieldStore, FitsTheBytesToTheField) {
  struct Case {
    const char* what;
    std::string rec;
    int start, width;
    std::string bytes;
    int recordLength;
    std::string after;
  };
  const Case cases[] = {
      {"shorter: padded", "..........", 3, 4, "ab", 0, "..ab  ...."},
      {"longer: cut", "..........", 3, 4, "abcdef", 0, "..abcd...."},
      {"a double-byte character cut in half: a blank", "..........", 3, 3, "ab\x82\xA0", 0, "..ab ....."},
      {"whole double-byte characters", "..........", 3, 4, "\x82\xA0\x82\xA2", 0, "..\x82\xA0\x82\xA2...."},
      {"the field past the record's end: cut there", "......", 5, 4, "abcd", 0, "....ab"},
      {"a start past the end: nothing", "......", 8, 4, "abcd", 0, "......"},
      {"a short record: padded first", "....", 6, 2, "ab", 8, ".... ab "},
  };
  for (const Case& c : cases) {
    std::string rec = c.rec;
    FieldStore(rec, c.start, c.width, c.bytes, c.recordLength);
    EXPECT_EQ(rec, c.after) << c.what;
  }
}

TEST(FieldStore, BytesFromTheSameRecord) {
  std::string rec = "abcdefghij";
  FieldStore(rec, 3, 4, std::string_view(rec).substr(0, 4), 0);
  EXPECT_EQ(rec, "ababcdghij");
  rec = "abcdefghij";
  FieldStore(rec, 1, 4, std::string_view(rec).substr(2, 3), 0);
  EXPECT_EQ(rec, "cde efghij");
}

TEST(FitBytes, AppendedOrAlone) {
  EXPECT_EQ(FitBytes("abc", 5), "abc  ");
  EXPECT_EQ(FitBytes("a\x82\xA0", 2), "a ");
  EXPECT_EQ(FitBytes("abc", 0), "");
  // Bytes that fit: a lone lead byte at the end is dropped; a character
  // whose second byte has the value of a lead byte is kept.
  EXPECT_EQ(FitBytes("ab\x82", 5), "ab   ");
  EXPECT_EQ(FitBytes("\x82\x9F", 2), "\x82\x9F");
  EXPECT_EQ(FitBytes("a\x82\x9F\x82", 5), "a\x82\x9F  ");
  std::string out = "x";
  AppendFitBytes("abc", 2, out);
  AppendFitBytes("d", 3, out);
  EXPECT_EQ(out, "xabd  ");
}

}  // namespace
}  // namespace kv::test
