#include "calc/records_before.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace kv {
namespace {

using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

// Four records of four bytes; each case writes some of them (a record put
// back as it was read counts as unchanged) and names the records that differ.
TEST(RecordsBefore, TellsTheRecordsThatEndUpChanged) {
  struct Write {
    std::size_t record;
    std::string bytes;
  };
  struct Case {
    const char* name;
    std::vector<Write> writes;
    Ranges changed;
  };
  const std::string file = "aaaabbbbccccdddd";
  const test::TempFolder folder;
  const auto asRead = folder.Write("level", file);
  const std::vector<Case> cases = {
      {"nothing written", {}, {}},
      {"one record", {{2, "XXXX"}}, {{8, 4}}},
      {"written in any order", {{3, "WWWW"}, {0, "ZZZZ"}}, {{0, 4}, {12, 4}}},
      {"written with what it held", {{2, "cccc"}}, {}},
      {"put back as it was", {{1, "YYYY"}, {1, "bbbb"}}, {}},
      {"written twice", {{1, "YYYY"}, {1, "VVVV"}}, {{4, 4}}},
      {"put back, then written again", {{1, "YYYY"}, {1, "bbbb"}, {1, "UUUU"}}, {{4, 4}}},
      {"two put back side by side", {{1, "YYYY"}, {2, "ZZZZ"}, {2, "cccc"}, {1, "bbbb"}, {3, "QQQQ"}}, {{12, 4}}},
      {"every record", {{0, "1111"}, {1, "2222"}, {2, "3333"}, {3, "4444"}}, {{0, 4}, {4, 4}, {8, 4}, {12, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordsBefore before;
    before.Reset(4, file.size());
    std::string bytes = file;
    for (const Write& w : c.writes) before.Replace(bytes, w.record * 4, w.bytes);
    EXPECT_EQ(before.Changed(bytes, asRead), c.changed);
    EXPECT_EQ(before.Empty(), c.writes.empty());
  }
}

// Records written over by other means (the whole file's bytes replaced) are
// compared with the file when asked; records past the file as read are none
// of its records; a record written over again that the file no longer holds
// (cut meanwhile, or gone) counts as changed.
TEST(RecordsBefore, RecordsWrittenOverByOtherMeansAreComparedWithTheFile) {
  const std::string file = "aaaabbbbcccc";
  const test::TempFolder folder;
  const auto asRead = folder.Write("level", file);
  RecordsBefore before;
  before.Reset(4, file.size());
  std::string bytes = file;
  before.Replace(bytes, 0, "XXXX");
  for (std::size_t at = 0; at < file.size(); at += 4) before.Keep(at);
  before.Keep(12);  // past the end as read
  bytes = "aaaaYYYYccccdddd";
  EXPECT_EQ(before.Changed(bytes, asRead), (Ranges{{4, 4}}));
  bytes = "aaaa";  // shorter than as read: the records past its end differ
  EXPECT_EQ(before.Changed(bytes, asRead), (Ranges{{4, 4}, {8, 4}}));

  bytes = "aaaabbbbcccc";
  folder.Write("level", "aaaab");
  EXPECT_EQ(before.Changed(bytes, asRead), (Ranges{{4, 4}, {8, 4}}));
  EXPECT_EQ(before.Changed(bytes, folder / "gone"), (Ranges{{0, 4}, {4, 4}, {8, 4}}));
}

}  // namespace
}  // namespace kv
