#pragma once
// Reading the records of one sheet out of a level work file, with every
// record checked on the way in: a level file holds whole records only, and a
// chain is walked by the one checked walk of core/level_links.h (well-formed
// numbers, a record naming itself by its position, links inside the file, no
// loop, no record reached from two sheets; a self-link ends a chain on its
// closing record only).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/level_links.h"

namespace kv {

class RecordFile;

// The records of a level file, read by number from 1.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  virtual std::int64_t Length() const = 0;
  virtual int RecordLength() const = 0;
  // Record n (1-based) into `bytes`; false when the file has no such record.
  virtual bool Get(int recordNo, std::string& bytes) const = 0;
  // The records `recordNos` into `out` (as many strings as numbers, their
  // memory reused): how many were read before the first the file has not.
  virtual size_t GetMany(const std::vector<int>& recordNos, std::vector<std::string>& out) const;
  // The walk of `LevelLinks::Walk` from `first` over links the source keeps
  // between reads (its records into `chain`, their next links into `nexts`,
  // the verdict into `problem`); false when it keeps none.
  virtual bool KeptLinksWalk(bool /*hex*/, int /*first*/, int /*maxRecords*/, std::vector<int>& /*chain*/,
                             std::vector<int>& /*nexts*/, LevelFileProblem& /*problem*/) const {
    return false;
  }
  // The links of every record (LevelLinksRead); by default read record by
  // record.
  virtual LevelFileProblem ReadLinks(bool hex, LevelLinks& links) const;
  // ReadLinks, for a check that reads the links of a whole file on every
  // move: a file that keeps its links between reads gives a copy of them.
  virtual LevelFileProblem KeptLinks(bool hex, LevelLinks& links) const { return ReadLinks(hex, links); }
};

// A level file held in memory. The bytes must stay as they are while the
// source is used: the links of its records, read at its first chain walk,
// are kept for the next, so that reading many sheets of one file reads its
// links once.
class MemoryRecords : public RecordSource {
 public:
  MemoryRecords(std::string_view bytes, int recordLength) : bytes_(bytes), length_(recordLength) {}
  std::int64_t Length() const override { return static_cast<std::int64_t>(bytes_.size()); }
  int RecordLength() const override { return length_; }
  bool Get(int recordNo, std::string& bytes) const override;
  bool KeptLinksWalk(bool hex, int first, int maxRecords, std::vector<int>& chain, std::vector<int>& nexts,
                     LevelFileProblem& problem) const override;
  LevelFileProblem ReadLinks(bool hex, LevelLinks& links) const override;

 private:
  std::string_view bytes_;
  int length_;
  mutable std::optional<LevelLinks> links_;  // read at the first walk
  mutable bool linksHex_ = false;
  mutable LevelFileProblem linksProblem_{};  // why the links could not be read
};

// A level file on disk.
class FileRecords : public RecordSource {
 public:
  explicit FileRecords(const RecordFile& file) : file_(file) {}
  std::int64_t Length() const override;
  int RecordLength() const override;
  bool Get(int recordNo, std::string& bytes) const override;
  size_t GetMany(const std::vector<int>& recordNos, std::vector<std::string>& out) const override;
  bool KeptLinksWalk(bool hex, int first, int maxRecords, std::vector<int>& chain, std::vector<int>& nexts,
                     LevelFileProblem& problem) const override;
  // Read in large pieces, not record by record.
  LevelFileProblem ReadLinks(bool hex, LevelLinks& links) const override;
  // The links kept with the file's cached blocks (RecordFile::Links).
  LevelFileProblem KeptLinks(bool hex, LevelLinks& links) const override;

 private:
  const RecordFile& file_;
};

// The number of records of a level file; BadLength when its length is not a
// whole number of records (count is then 0).
LevelFileProblem CountRecords(const RecordSource& src, int& count);

// The links of every record of a level file (core/level_links.h), read once
// for the walks over its chains; BadLength when its length is not a whole
// number of records.
LevelFileProblem LevelLinksRead(const RecordSource& src, bool hex, LevelLinks& links);

// One sheet as found in a level file.
struct SheetChain {
  std::vector<std::string> records;  // in sheet order, the closing record included when read
  // recNos[0] is the first record; recNos[i] the next link of records[i - 1]
  // (kNoRecord for none).
  std::vector<int> recNos;
};

// Reads a sheet: for the top level the records 1, 2, ... in file order; for a
// deeper level the chain that begins at `first` (kNoRecord: no sheet), walked
// by `LevelLinks::Walk` (a chain entered in its middle or running into
// another is damage). At most `maxRecords` records are read. On a fault `out`
// holds what was read before it. A first record past the end of the file is
// LinkPastEnd of record 0: BreakdownProblem names the record holding the
// link.
LevelFileProblem ReadSheetChain(const RecordSource& src, bool topLevel, int first, bool hex,
                                int maxRecords, SheetChain& out);
// The record numbers of a deeper level's sheet from `first` (kNoRecord: no
// sheet), walked as ReadSheetChain walks it and with the same verdict, for a
// caller that needs no more of the sheet than where its records lie.
LevelFileProblem SheetChainNumbers(const RecordSource& src, int first, bool hex, int maxRecords,
                                   std::vector<int>& numbers);
// The verdict on a sheet found longer than a reader takes: ChainTooLong with
// the sheet's rows (its records to the end of its chain, without a closing
// record), or the damage met on the way to that end.
LevelFileProblem LongSheetProblem(const RecordSource& src, bool topLevel, int first, bool hex);
// The chain of a deeper level over links read before (`LevelLinksRead` of
// the same file), for a walk that reads many sheets of one file.
LevelFileProblem ReadSheetChain(const RecordSource& src, const LevelLinks& links, int first, int maxRecords,
                                SheetChain& out);

// A sheet read whole, of a level that has a level below (the rows of the
// last level have no breakdown, whatever their links say): a breakdown
// belongs to one row, so two of its records naming one first record of the
// level below as their breakdown are damage, SharedRecord at that record, in
// the level below (levelShift 1). Every reader of a sheet asks this; a
// command that walks the tree counts the breakdown links of all the sheets
// it reads together (BreakdownsEntered).
LevelFileProblem SheetBreakdownsCheck(const SheetChain& sheet, bool hex);

// The level files of one work set by level (1 ..), for a check that reads
// the levels above a sheet: null for a level whose file is not there. What
// it gives stays valid while the check runs.
using LevelSourceOf = std::function<const RecordSource*(int level)>;

// A breakdown belongs to one row. The sheet of `level` (2 or deeper) that
// begins at `first` is damage, SharedRecord at `first` in the file of
// `level`, when two rows of the estimate name `first` as their breakdown:
// two rows of one sheet or of two sheets anywhere in the level above. The
// rows are the records of the sheets reached from the top sheet down: a
// record left behind past the end of a sheet written shorter keeps the
// links it had, and names nothing. The file of the level above is read for
// its links (one that cannot be read is left to the readers of its own
// sheets); only when two of its records name `first` are the levels above
// it walked, to tell the rows among them.
LevelFileProblem BreakdownOwnersCheck(const LevelSourceOf& files, int level, int first, bool hex);
// The same over the level files of one work set on disk, `pathOf`(level),
// read as records of `recordLength` bytes, each opened when the check first
// asks for it (a file that is not there holds no rows). Throws
// RecordFileError when a file that is there cannot be opened.
LevelFileProblem BreakdownOwnersCheck(const std::function<std::filesystem::path(int level)>& pathOf,
                                      int recordLength, int level, int first, bool hex);

}  // namespace kv
