// The one checked walk over a level file's chains: what ends a chain, what
// is damage and which record it names.
#include "core/level_links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/stored_number.h"

namespace kv::test {
namespace {

constexpr int kLen = 64;

// A level file of records given as (next, child); own numbers by position.
// The records listed in `closing` are closing records ("G" in byte 3).
std::string File(const std::vector<std::pair<int, int>>& links, bool hex = false,
                 const std::vector<int>& closing = {}) {
  std::string bytes;
  for (size_t i = 0; i < links.size(); ++i) {
    std::string rec(kLen, ' ');
    if (std::find(closing.begin(), closing.end(), static_cast<int>(i) + 1) != closing.end()) rec[2] = 'G';
    rec.replace(3, 4, StoredNumberField(static_cast<int>(i) + 1, hex));
    rec.replace(7, 4, StoredNumberField(links[i].first, hex));
    rec.replace(11, 4, StoredNumberField(links[i].second, hex));
    bytes += rec;
  }
  return bytes;
}

constexpr int N = kNoRecord;

TEST(LevelLinks, WalksAndTheirDamage) {
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> file;
    int first;
    std::vector<int> chain;  // as walked (up to the damage)
    LevelFault fault;
    int record;
    std::vector<int> closing = {};
  } cases[] = {
      {"a plain chain", {{3, N}, {N, N}, {2, 5}}, 1, {1, 3, 2}, LevelFault::None, 0},
      {"a closing record's self-link ends the chain", {{2, N}, {2, N}, {N, N}}, 1, {1, 2}, LevelFault::None, 0, {2}},
      {"a self-link on another record is a loop", {{2, N}, {2, N}, {N, N}}, 1, {1}, LevelFault::LinkLoop, 2, {3}},
      {"a next link of 0 ends it", {{0, N}, {N, N}}, 1, {1}, LevelFault::None, 0},
      {"no first record: no chain", {{N, N}}, N, {}, LevelFault::None, 0},
      {"a loop back to the first", {{2, N}, {3, N}, {1, N}}, 1, {1, 2, 3}, LevelFault::LinkLoop, 1},
      {"a loop behind the first", {{2, N}, {3, N}, {2, N}}, 1, {1, 2, 3}, LevelFault::LinkLoop, 2},
      {"a next link past the end", {{2, N}, {9, N}}, 1, {1}, LevelFault::LinkPastEnd, 2},
      {"a first record past the end", {{N, N}}, 4, {}, LevelFault::LinkPastEnd, 0},
      {"entered in its middle", {{2, N}, {3, N}, {N, N}}, 2, {2, 3}, LevelFault::SharedRecord, 2},
      {"two chains running into each other", {{3, N}, {3, N}, {N, N}}, 2, {2, 3}, LevelFault::SharedRecord, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelLinks links;
    ASSERT_FALSE(links.Read(File(c.file, false, c.closing), kLen, false));
    std::vector<int> chain;
    const LevelFileProblem p = links.Walk(c.first, 100, chain);
    EXPECT_EQ(p.fault, c.fault);
    EXPECT_EQ(p.record, c.record);
    EXPECT_EQ(chain, c.chain);
  }
}

// A breakdown belongs to one record. The chain two records name as their
// breakdown is whole, walked from either; counted from the records a command
// reads, its first record named a second time is damage at it. "None" is
// never counted, a count cleared begins anew, and a first record far out is
// counted as well.
TEST(LevelLinks, AFirstRecordNamedByTwoRecordsIsDamage) {
  LevelLinks links;
  ASSERT_FALSE(links.Read(File({{2, N}, {N, N}, {N, 1}, {N, 1}}), kLen, true));
  std::vector<int> chain;
  EXPECT_FALSE(links.Walk(1, 100, chain));
  EXPECT_EQ(chain, (std::vector<int>{1, 2}));
  BreakdownsEntered entered;
  EXPECT_FALSE(entered.Enter(links.Child(1)));
  EXPECT_FALSE(entered.Enter(links.Child(2)));
  EXPECT_FALSE(entered.Enter(links.Child(3)));
  const LevelFileProblem p = entered.Enter(links.Child(4));
  EXPECT_EQ(p.fault, LevelFault::SharedRecord);
  EXPECT_EQ(p.record, 1);
  entered.Clear();
  EXPECT_FALSE(entered.Enter(1));
  EXPECT_FALSE(entered.Enter(65534));
  EXPECT_EQ(entered.Enter(65534).record, 65534);
  EXPECT_EQ(entered.Enter(1).record, 1);
}

// A first record past the end of the file is damage of the record whose
// breakdown link names it, in the level above; any other verdict stays as
// the walk gave it, and so does this one when that record is not known.
TEST(LevelLinks, ABreakdownLinkPastTheEndIsTheLinkingRecordsDamage) {
  LevelLinks links;
  ASSERT_FALSE(links.Read(File({{2, N}, {1, N}}), kLen, false));
  std::vector<int> chain;
  const LevelFileProblem walked = links.Walk(3, 100, chain);
  ASSERT_EQ(walked.fault, LevelFault::LinkPastEnd);
  const LevelFileProblem p = BreakdownProblem(walked, 7);
  EXPECT_EQ(p.fault, LevelFault::LinkPastEnd);
  EXPECT_EQ(p.record, 7);
  EXPECT_EQ(p.levelShift, -1);
  EXPECT_EQ(BreakdownProblem(walked, 0).levelShift, 0);
  const LevelFileProblem loop = BreakdownProblem(links.Walk(1, 100, chain), 7);
  EXPECT_EQ(loop.fault, LevelFault::LinkLoop);
  EXPECT_EQ(loop.levelShift, 0);
}

// Chains walked side by side give what each gives walked alone: chains that
// cross, loop, run past the end or past the limit, and firsts named twice or
// none, every first of the file at once, with and without the limit's damage.
TEST(LevelLinks, ChainsWalkedSideBySideAsAlone) {
  LevelLinks links;
  // 1-2-3 | 4-5-6-5 (loop) | 7-3 (into the first chain) | 8-20 (past the end)
  // | 9-10-11-12-13-14 (long) | 15-9 (into its middle) | 16-16 (self-link)
  // | 17 bad own number | 18 shared first.
  std::string file = File({{2, N}, {3, N}, {N, N}, {5, N}, {6, N}, {5, N}, {3, N}, {20, N}, {10, N}, {11, N},
                           {12, N}, {13, N}, {14, N}, {N, N}, {9, N}, {16, N}, {N, N}, {N, N}, {N, 18}});
  file.replace(16 * kLen + 3, 4, StoredNumberField(4, false));
  ASSERT_FALSE(links.Read(file, kLen, false));
  std::vector<int> firsts = {N, 0, 25};
  for (int first = 1; first <= links.Count(); ++first) firsts.push_back(first);
  firsts.push_back(1);
  firsts.push_back(18);
  for (const bool longIsDamage : {false, true}) {
    for (const int max : {3, 100}) {
      SCOPED_TRACE(testing::Message() << "limit " << max << (longIsDamage ? ", damage" : ""));
      std::vector<std::vector<int>> chains;
      std::vector<LevelFileProblem> problems;
      links.WalkEach(firsts, max, chains, problems, longIsDamage);
      ASSERT_EQ(chains.size(), firsts.size());
      ASSERT_EQ(problems.size(), firsts.size());
      for (size_t i = 0; i < firsts.size(); ++i) {
        SCOPED_TRACE(firsts[i]);
        std::vector<int> alone;
        const LevelFileProblem p = links.Walk(firsts[i], max, alone, longIsDamage);
        EXPECT_EQ(problems[i].fault, p.fault);
        EXPECT_EQ(problems[i].record, p.record);
        EXPECT_EQ(chains[i], alone);
      }
    }
  }
  // The faults above are there to be compared.
  std::vector<int> chain;
  EXPECT_EQ(links.Walk(4, 100, chain).fault, LevelFault::LinkLoop);
  EXPECT_EQ(links.Walk(7, 100, chain).fault, LevelFault::SharedRecord);
  EXPECT_EQ(links.Walk(8, 100, chain).fault, LevelFault::LinkPastEnd);
  // Past the limit the walk goes on to the chain's end (15 runs into 9).
  EXPECT_EQ(links.Walk(9, 3, chain, true).fault, LevelFault::SharedRecord);
  EXPECT_EQ(links.Walk(17, 100, chain).fault, LevelFault::OwnNumberMismatch);
  EXPECT_FALSE(links.Walk(18, 100, chain));
}

TEST(LevelLinks, RecordsAndFilesThatCannotBeWalked) {
  std::string file = File({{2, N}, {N, N}});
  LevelLinks links;
  EXPECT_EQ(links.Read(file + "cut", kLen, false).fault, LevelFault::BadLength);
  EXPECT_EQ(links.Count(), 0);

  std::string badOwn = file;
  badOwn.replace(kLen + 3, 4, "   7");
  ASSERT_FALSE(links.Read(badOwn, kLen, false));
  std::vector<int> chain;
  EXPECT_EQ(links.Walk(1, 100, chain).fault, LevelFault::OwnNumberMismatch);

  std::string badNumber = file;
  badNumber.replace(7, 4, " 2.0");
  ASSERT_FALSE(links.Read(badNumber, kLen, false));
  const LevelFileProblem p = links.Walk(1, 100, chain);
  EXPECT_EQ(p.fault, LevelFault::BadNumber);
  EXPECT_EQ(p.record, 1);

  // Longer than a sheet: cut short, or damage when asked, with the sheet's
  // rows counted to its end (its closing record left out); damage further on
  // is told instead.
  ASSERT_FALSE(links.Read(file, kLen, false));
  EXPECT_FALSE(links.Walk(1, 1, chain));
  EXPECT_EQ(chain, (std::vector<int>{1}));
  EXPECT_EQ(links.Walk(1, 1, chain, true).fault, LevelFault::ChainTooLong);
  EXPECT_EQ(links.Walk(1, 1, chain, true).rows, 2);
  EXPECT_EQ(links.Walk(1, 0, chain, true).rows, 2);  // no record taken: counted from the first
  ASSERT_FALSE(links.Read(File({{2, N}, {3, N}, {4, N}, {N, N}}, false, {4}), kLen, false));
  const LevelFileProblem closed = links.Walk(1, 2, chain, true);
  EXPECT_EQ(closed.fault, LevelFault::ChainTooLong);
  EXPECT_EQ(closed.record, 1);
  EXPECT_EQ(closed.rows, 3);
  EXPECT_EQ(chain, (std::vector<int>{1, 2}));
  ASSERT_FALSE(links.Read(File({{2, N}, {3, N}, {4, N}, {2, N}}), kLen, false));
  const LevelFileProblem looped = links.Walk(1, 2, chain, true);
  EXPECT_EQ(looped.fault, LevelFault::LinkLoop);
  EXPECT_EQ(looped.record, 2);
}

// A stored number is read strictly: "none" in its forms, a record number, or
// not a record number at all.
TEST(StoredLinks, FieldsAreReadStrictly) {
  constexpr int B = kBadStoredLink;
  const struct {
    const char* field;
    bool hex;
    int value;
  } cases[] = {
      {"   1", false, 1},     {"9999", false, 9999}, {" 12 ", false, 12},  {"1   ", false, 1},
      {" -99", false, N},     {"-99 ", false, N},    {"    ", false, N},   {"   0", false, N},
      {"0000", false, N},     {" 1 2", false, B},    {" -98", false, B},   {"  -1", false, B},
      {"- 99", false, B},     {"  +1", false, B},    {" 2.0", false, B},   {"   A", false, B},
      {"FFFF", false, B},     {"\x82\xa0 1", false, B},
      {"   A", true, 10},     {"   a", true, 10},    {"7D00", true, 32000}, {"FFFE", true, 65534},
      {"ffff", true, 65535},  {"FFFF", true, N},     {"EEEE", true, N},    {" -99", true, N},
      {"    ", true, N},      {"0000", true, N},     {"   G", true, B},    {"F F ", true, B},
      {"", false, N},         {"  -99 ", false, N},  {"12", false, 12},   {"  FFFF  ", true, N},
      {"12345", false, 12345}, {"1 2345", false, B},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.field << '"' << (c.hex ? " hex" : ""));
    EXPECT_EQ(StoredLinkValue(c.field, c.hex), c.value);
    EXPECT_EQ(StoredLinkRead(c.field, c.hex), c.value == B ? std::nullopt : std::optional<int>(c.value));
  }
}

// A field of the stored width is read by a shortcut; a field a blank wider
// (the same number) by the reading of any width. Every field of four
// characters out of blanks, signs, digits, letters, the characters beside
// the digits and letters, and bytes of 0x80 and above (Shift-JIS, those
// that are a digit, a letter or a blank with the top bit set, and those that
// overflow when the digit test adds to them) reads the same both ways.
// Calls visit(field) for every 4-character field of that alphabet; stops at
// a fatal failure.
template <typename Visit>
void ForEveryField(Visit visit) {
  const std::string chars = std::string(" -+./:@0129AEFG`aefgx\x82\xa0\xb0\xc1\xca\xcf\xfa") + '\0';
  std::string f(4, ' ');
  for (char a : chars)
    for (char b : chars)
      for (char c : chars)
        for (char d : chars) {
          f = {a, b, c, d};
          visit(f);
          if (::testing::Test::HasFatalFailure()) return;
        }
}

TEST(StoredLinks, StoredWidthReadsAsAnyWidth) {
  for (const bool hex : {false, true})
    ForEveryField([hex](const std::string& f) {
      const int value = StoredLinkValue(f, hex);
      ASSERT_EQ(value, StoredLinkValue(" " + f, hex)) << '"' << f << '"' << (hex ? " hex" : "");
      ASSERT_EQ(value, StoredLinkValue(f + " ", hex)) << '"' << f << '"' << (hex ? " hex" : "");
    });
}

// A record's three stored numbers are read in place, each as a field of
// the stored width: every 4-character field of the alphabet above, in each
// of the three places of a record (the other two usual), reads as
// StoredLinkValue reads it alone, also when the record comes in with others
// to fill a table (AddMany reads the usual forms in a loop of its own).
TEST(StoredLinks, EachFieldOfARecordReadsAsAlone) {
  constexpr int kCount = 70000;  // above every number a field holds: no link past the end
  constexpr int kAt = 7;         // the record the fields are put into
  std::string rec(kLen, ' ');
  const auto put = [&rec](int place, std::string_view field) {
    rec.replace(3 + 4 * static_cast<size_t>(place), 4, field);
  };
  for (const bool hex : {false, true}) {
    LevelLinks links, filled;
    links.Reset(kCount, hex);
    filled.Reset(kCount, hex);
    const auto add = [&](int n) {
      links.Add(n, rec);
      filled.AddMany(n, rec.data(), 1, rec.size());
      return filled.Check(n).fault == links.Check(n).fault && filled.Next(n) == links.Next(n) &&
             filled.Child(n) == links.Child(n);
    };
    ForEveryField([&](const std::string& f) {
      const int v = StoredLinkValue(f, hex);
      const std::string trace = '"' + f + '"' + (hex ? " hex" : "");
      // Its own number: a record number names the record it is in.
      const int n = v >= 1 && v <= kCount ? v : kAt;
      put(0, f);
      put(1, StoredNumberField(kNoRecord, hex));
      put(2, StoredNumberField(3, hex));
      ASSERT_TRUE(add(n)) << trace << " own, filling";
      const LevelFault own = v == kBadStoredLink ? LevelFault::BadNumber
                             : v != n            ? LevelFault::OwnNumberMismatch
                                                 : LevelFault::None;
      ASSERT_EQ(links.Check(n).fault, own) << trace << " own";
      // Its next link (naming the record itself: a loop but on a closing
      // record, whose chain it ends), then its breakdown link.
      const LevelFault linked = v == kBadStoredLink ? LevelFault::BadNumber : LevelFault::None;
      put(0, StoredNumberField(kAt, hex));
      put(1, f);
      ASSERT_TRUE(add(kAt)) << trace << " filling";
      ASSERT_EQ(links.Check(kAt).fault, v == kAt ? LevelFault::LinkLoop : linked) << trace << " next";
      if (v != kBadStoredLink && v != kAt) { ASSERT_EQ(links.Next(kAt), v >= 1 ? v : N) << trace << " next"; }
      rec[2] = 'G';
      ASSERT_TRUE(add(kAt)) << trace << " filling";
      ASSERT_EQ(links.Check(kAt).fault, linked) << trace << " next of a closing record";
      if (v != kBadStoredLink) { ASSERT_EQ(links.Next(kAt), v >= 1 && v != kAt ? v : N) << trace << " next"; }
      rec[2] = ' ';
      put(1, StoredNumberField(kNoRecord, hex));
      put(2, f);
      ASSERT_TRUE(add(kAt)) << trace << " filling";
      ASSERT_EQ(links.Check(kAt).fault, linked) << trace << " child";
      if (v != kBadStoredLink) { ASSERT_EQ(links.Child(kAt), v >= 1 ? v : N) << trace << " child"; }
    });
  }
}

// A record appended, or a record rewritten with other links, is walked as it
// now is.
TEST(LevelLinks, ChangedRecordsAreTakenIn) {
  std::string file = File({{2, N}, {N, N}});
  LevelLinks links;
  ASSERT_FALSE(links.Read(file, kLen, false));
  const std::string added = File({{N, N}, {N, N}, {N, N}}).substr(2 * kLen);
  links.Append(added);
  std::string second = file.substr(kLen);
  second.replace(7, 4, StoredNumberField(3, false));
  links.Add(2, second);
  std::vector<int> chain;
  EXPECT_FALSE(links.Walk(1, 100, chain));
  EXPECT_EQ(chain, (std::vector<int>{1, 2, 3}));

  // Changed after a walk: 4 appended and linked into 3, which 2 names too,
  // then taken out again.
  std::string fourth = File({{N, N}, {N, N}, {N, N}, {3, N}}).substr(3 * kLen);
  links.Append(fourth);
  EXPECT_EQ(links.Walk(1, 100, chain).fault, LevelFault::SharedRecord);
  EXPECT_EQ(links.Walk(4, 100, chain).record, 3);
  fourth.replace(7, 4, kNoneField);
  links.Add(4, fourth);
  EXPECT_FALSE(links.Walk(1, 100, chain));
  EXPECT_FALSE(links.Walk(4, 100, chain));
}

}  // namespace
}  // namespace kv::test
