#pragma once
// The links of a level work file and the one walk along its chains.
//
// A level file is a run of fixed-length row records; bytes 4-7 of a record
// hold its own record number, bytes 8-11 the next record of its sheet, bytes
// 12-15 the first record of its breakdown (the level below). The links of
// every record are read once into a table; every walk over a chain of the
// program goes through `LevelLinks::Walk`, which checks what it passes:
// - every stored number of a record it passes is well formed, the record
//   names itself by its own position, and its next link stays inside the
//   file;
// - a record whose next link names itself ends its chain when it is the
//   sheet's closing record (byte 3 "G"); on any other record the self-link
//   is damage, a loop of one record;
// - a chain that comes back to a record it already passed is a loop;
// - a record belongs to one sheet: a chain entered in its middle (its first
//   record is the next record of another) or two chains running into each
//   other (a record named by two next links) is damage.
// A breakdown belongs to one row: two records naming the same first record
// of the level below as their breakdown, in one sheet or in two sheets of
// the tree a command walks, are damage too (the breakdown would be read as
// each one's own). A walk over a sheet's chain does not see the level below;
// the readers count the breakdown links of the records they pass with
// `BreakdownsEntered`.
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class LevelFault {
  None,
  BadLength,          // the file's length is not a whole number of records
  BadNumber,          // a stored number of bytes 4-15 is not a record number
  OwnNumberMismatch,  // bytes 4-7 do not name the record's own position
  LinkPastEnd,        // a link names a record the file does not hold
  LinkLoop,           // a chain comes back to a record it already passed
  SharedRecord,       // a record reached from two sheets
  ChainTooLong,       // a chain longer than a sheet holds
};

struct LevelFileProblem {
  LevelFault fault = LevelFault::None;
  int record = 0;  // the record where it was found (0: the file as a whole)
  // ChainTooLong: the rows of the sheet (its records without the closing
  // record), counted to the end of its chain.
  int rows = 0;
  // The level file `record` lies in, counted from the file read: 0 that
  // file; +1 the level below it (a first record two of its records name as
  // their breakdown); -1 the level above it (the record whose breakdown link
  // names a record past the end of the file read).
  int levelShift = 0;
  explicit operator bool() const { return fault != LevelFault::None; }
};

// The reason of a fault in words for the user.
std::string LevelFaultText(LevelFault fault);

// BadLength of a file of `length` bytes that is no whole number of records:
// the record cut short is the one after its whole records (none when the
// record length is not known).
LevelFileProblem CutFileProblem(std::int64_t length, int recordLength);

// What the walk of a breakdown from its first record found, where the
// damage lies: a first record past the end of the file (Walk's LinkPastEnd
// of record 0) is damage of record `holder` of the level above, whose
// breakdown link names it (levelShift -1; as walked when `holder` is not
// known, below 1).
LevelFileProblem BreakdownProblem(const LevelFileProblem& walked, int holder);

// The breakdowns one command enters from the records it reads, for one level
// file: every chain of a deeper level is the breakdown of one record of the
// level above. A first record named as their breakdown by two records (of
// one sheet, or of two sheets of the tree the command walks) is damage.
class BreakdownsEntered {
 public:
  // A record names `first` as the first record of its breakdown (below 1:
  // none): SharedRecord at `first` when a record entered before named it.
  LevelFileProblem Enter(int first) {
    if (first < 1) return {};
    if (static_cast<size_t>(first) >= marks_.size()) Grow(first);
    std::uint32_t& mark = marks_[static_cast<size_t>(first)];
    if (mark == round_) return {LevelFault::SharedRecord, first};
    mark = round_;
    return {};
  }
  // Forgets every breakdown entered (the next walk counts anew).
  void Clear();

 private:
  void Grow(int first);
  std::vector<std::uint32_t> marks_;  // by first record: the round that entered it
  std::uint32_t round_ = 1;
};

// What StoredLinkValue gives for a field that holds no record number.
inline constexpr int kBadStoredLink = INT_MIN;

// Reads a stored-number field strictly, for checking records read from disk:
// kNoRecord for "none" (" -99", "FFFF"/"EEEE"/blank in hexadecimal, blank or 0
// in decimal), the number (1 or more) for a well-formed record number, and
// kBadStoredLink for anything else: other negative numbers, fractions, signs,
// letters in a decimal field, characters that are no digits. A plain int, so
// that the links of every record of a file come back in a register.
int StoredLinkValue(std::string_view field, bool hex);

// StoredLinkValue with nullopt for a field that holds no record number.
inline std::optional<int> StoredLinkRead(std::string_view field, bool hex) {
  const int value = StoredLinkValue(field, hex);
  if (value == kBadStoredLink) return std::nullopt;
  return value;
}

// Checks the stored numbers of record n of a file of `count` records: the own
// number must be n; the next link and the child link must be well formed; a
// next link must name a record of the file, and names record n itself only
// on a closing record (LinkLoop otherwise).
LevelFileProblem CheckRecordNumbers(std::string_view rec, int n, int count, bool hex);

class LevelLinks {
 public:
  // An empty table for a file of `count` records; `Add` fills it.
  void Reset(int count, bool hex);
  // Takes in the links of record n (1 .. count), also again when they changed.
  // The next links naming each record are counted at the first walk after
  // the table was filled (the links of a chain lie scattered through the
  // table, and counting each as it comes in costs a fetch from anywhere in
  // it), and kept counted as records change after that.
  void Add(int n, std::string_view rec);
  // Add for `count` records of `length` bytes one after another at `bytes`,
  // the first of them record `first`.
  void AddMany(int first, const char* bytes, size_t count, size_t length);
  // The table of a whole level file held in memory; BadLength (and an empty
  // table) when its length is not a whole number of records.
  LevelFileProblem Read(std::string_view bytes, int recordLength, bool hex);

  int Count() const { return static_cast<int>(links_.size()) - 1; }
  // The stored numbers of record n checked: well formed, its own number n,
  // its next link inside the file.
  LevelFileProblem Check(int n) const;
  // The record after n in its chain; kNoRecord for none, a link below 1 or a
  // closing record's link naming n itself.
  int Next(int n) const { return links_[static_cast<size_t>(n)].next; }
  // The first record of n's breakdown in the level below; kNoRecord for none.
  int Child(int n) const { return links_[static_cast<size_t>(n)].child; }

  // A record appended to the file: its links, as Add takes them.
  void Append(std::string_view rec);

  // The records of the chain that begins at `first`, in order, into `chain`
  // (first below 1: no chain, empty). At most `maxRecords` are taken; with
  // `longIsDamage` a chain longer than that is ChainTooLong, its rows counted
  // by walking on to its end (damage met on the way is told instead). On
  // damage `chain` holds the records passed before it.
  LevelFileProblem Walk(int first, int maxRecords, std::vector<int>& chain, bool longIsDamage = false) const;

  // The chains that begin at `firsts`, each walked by `Walk` (`chains[i]` and
  // `problems[i]` are what Walk gives for `firsts[i]`), after their records'
  // links were all fetched side by side: a chain lies scattered through its
  // file and each of its records waits for the one before, so the records of
  // the other chains are fetched meanwhile.
  void WalkEach(const std::vector<int>& firsts, int maxRecords, std::vector<std::vector<int>>& chains,
                std::vector<LevelFileProblem>& problems, bool longIsDamage = false) const;

 private:
  // One record's links and the walk's mark, in one place: a chain lies
  // scattered through its file, and each record it passes costs one fetch.
  struct Links {
    std::int32_t next = -99;
    std::int32_t child = -99;
    mutable std::uint32_t seen = 0;  // the walk that last passed the record
    mutable std::uint16_t into = 0;  // next links naming this record (at most 65535)
    std::uint8_t fault = 0;          // a LevelFault of the record's own numbers
    std::uint8_t closing = 0;        // 1: a closing record ("G" in byte 3)
  };
  void Count(int target, int delta);
  // Walk's end for a chain longer than `maxRecords` with `longIsDamage`: the
  // walk goes on from record n (`passed` records passed, the last of them
  // `last`, a record reached from two sheets in `shared`) to the chain's end,
  // so that its rows are counted and damage further on is told instead.
  [[gnu::cold]] LevelFileProblem LongChain(int first, int n, int passed, int last, int shared) const;
  // Sets the links of record n (of a file of `records`) from its bytes.
  void Set(Links& l, int n, int records, std::string_view rec) const;
  // Set from the record's stored numbers read already, and out of line.
  static void SetUsual(Links& l, int n, int records, int own, int next, int child, bool closing);
  void SetOther(Links& l, int n, int records, std::string_view rec) const;
  // Counts the next links naming each record, once after the table was
  // filled.
  void CountAll() const;

  std::vector<Links> links_{Links{}};  // by record number; [0] unused
  bool hex_ = false;
  mutable bool counted_ = true;  // `into` of every record is up to date
  mutable std::uint32_t walk_ = 0;
};

}  // namespace kv
