/*
 * Reads the records of an estimate's level files, held in memory or in a record file, through one
 * RecordSource interface, and walks them as sheets: the top level in file order, deeper levels
 * along next links from a first record. Walks use a source's kept links when it offers them:
 * MemoryRecords keeps the table it read for the last hex setting, FileRecords asks its file.
 * Otherwise the whole file's links are read anew. On these walks rest a count of a too-long
 * sheet's rows, a check that no sheet names one breakdown twice, and a check that no two rows
 * above own one breakdown chain.
 */
#include "storage/level_chain.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <memory>

#include "core/record_file.h"
#include "core/stored_number.h"
#include "state/file_set_def.h"
#include "storage/row_record.h"

namespace kv {

// Records are read one by one and reading stops at the first that fails, so the return is the
// count of leading entries of `out` filled; `out` is never grown.
size_t RecordSource::GetMany(const std::vector<int>& recordNos, std::vector<std::string>& out) const {
  for (size_t i = 0; i < recordNos.size() && i < out.size(); ++i)
    if (!Get(recordNos[i], out[i])) return i;
  return std::min(recordNos.size(), out.size());
}

bool MemoryRecords::Get(int recordNo, std::string& bytes) const {
  if (recordNo < 1 || length_ <= 0) return false;
  // The 64-bit product keeps a large record number from wrapping before the bound check.
  std::uint64_t start = static_cast<std::uint64_t>(recordNo - 1) * static_cast<std::uint64_t>(length_);
  if (start + static_cast<std::uint64_t>(length_) > bytes_.size()) return false;
  bytes.assign(bytes_.substr(start, static_cast<size_t>(length_)));
  return true;
}

bool MemoryRecords::KeptLinksWalk(bool hex, int first, int maxRecords, std::vector<int>& chain,
                                  std::vector<int>& nexts, LevelFileProblem& problem) const {
  chain.clear();
  nexts.clear();
  // The links are read once and kept until a walk asks for the other hex setting; the reading's
  // problem is kept with them, so a damaged file reports the same problem on each later walk
  // without being read again.
  if (!links_ || linksHex_ != hex) {
    links_.emplace();
    linksHex_ = hex;
    linksProblem_ = ReadLinks(hex, *links_);
  }
  if (linksProblem_) {
    problem = linksProblem_;
    // True says the kept links answered, so the caller takes this problem and the empty chain
    // instead of reading the links itself.
    return true;
  }
  problem = links_->Walk(first, maxRecords, chain);
  nexts.reserve(chain.size());
  // `nexts[i]` is the next link of `chain[i]`, the pairing ReadSheetChain relies on.
  for (int n : chain) nexts.push_back(links_->Next(n));
  return true;
}

std::int64_t FileRecords::Length() const { return file_.FileLength(); }
int FileRecords::RecordLength() const { return file_.RecordLength(); }
bool FileRecords::Get(int recordNo, std::string& bytes) const {
  return file_.GetRecordText(recordNo, bytes);
}

size_t FileRecords::GetMany(const std::vector<int>& recordNos, std::vector<std::string>& out) const {
  return file_.GetRecordTexts(recordNos, out);
}

bool FileRecords::KeptLinksWalk(bool hex, int first, int maxRecords, std::vector<int>& chain,
                                std::vector<int>& nexts, LevelFileProblem& problem) const {
  return file_.CachedChainWalk(hex, first, maxRecords, chain, nexts, problem);
}

LevelFileProblem CountRecords(const RecordSource& src, int& count) {
  count = 0;
  std::int64_t length = src.Length();
  int recordLength = src.RecordLength();
  // A length that is not a whole number of records is a cut file: 1000 bytes at 256 a record leave
  // 232 over.
  if (recordLength <= 0 || length % recordLength != 0) return CutFileProblem(length, recordLength);
  std::int64_t n = length / recordLength;
  count = n > INT_MAX ? INT_MAX : static_cast<int>(n);
  return {};
}

LevelFileProblem RecordSource::ReadLinks(bool hex, LevelLinks& links) const {
  int count = 0;
  if (LevelFileProblem p = CountRecords(*this, count)) {
    // On a cut file the table is left empty, so no walk finds records in it.
    links.Reset(0, hex);
    return p;
  }
  links.Reset(count, hex);
  std::string rec;
  for (int n = 1; n <= count; ++n) {
    if (!Get(n, rec)) return {LevelFault::LinkPastEnd, n};
    links.Add(n, rec);
  }
  return {};
}

LevelFileProblem MemoryRecords::ReadLinks(bool hex, LevelLinks& links) const {
  return links.Read(bytes_, length_, hex);
}

LevelFileProblem FileRecords::ReadLinks(bool hex, LevelLinks& links) const { return file_.ReadLinks(hex, links); }

LevelFileProblem FileRecords::KeptLinks(bool hex, LevelLinks& links) const { return file_.Links(hex, links); }

LevelFileProblem LevelLinksRead(const RecordSource& src, bool hex, LevelLinks& links) {
  return src.ReadLinks(hex, links);
}

namespace {

// The top level: its records in file order, each checked.
LevelFileProblem ReadTopSheet(const RecordSource& src, bool hex, int maxRecords, SheetChain& out) {
  int count = 0;
  if (LevelFileProblem p = CountRecords(src, count)) return p;
  std::string rec;
  // The top sheet is the file itself, at most maxRecords rows, each record's numbers checked
  // against its place n and the record count.
  for (int n = 1; n <= count && static_cast<int>(out.records.size()) < maxRecords; ++n) {
    if (!src.Get(n, rec)) return {LevelFault::LinkPastEnd, n};
    if (LevelFileProblem p = CheckRecordNumbers(rec, n, count, hex)) return p;
    out.records.push_back(rec);
  }
  return {};
}

}  // namespace

LevelFileProblem ReadSheetChain(const RecordSource& src, bool topLevel, int first, bool hex, int maxRecords,
                                SheetChain& out) {
  // For a deeper sheet recNos holds the first record and then the next link of each record read,
  // so recNos[i+1] is where records[i] points. A deeper sheet's records are not cleared, so the
  // strings already there are read into again.
  out.recNos.assign(1, topLevel ? 1 : first);
  if (topLevel || first < 1) out.records.clear();
  if (topLevel) return ReadTopSheet(src, hex, maxRecords, out);
  if (first < 1) return {};
  std::vector<int> chain, nexts;
  LevelFileProblem kept;
  if (src.KeptLinksWalk(hex, first, maxRecords, chain, nexts, kept)) {
    out.records.resize(chain.size());  // the strings kept read into again
    const size_t got = src.GetMany(chain, out.records);
    // Only the next links of records actually read are added, keeping recNos one longer than
    // records.
    out.recNos.insert(out.recNos.end(), nexts.begin(), nexts.begin() + static_cast<std::ptrdiff_t>(got));
    if (got < chain.size()) {
      out.records.resize(got);
      return {LevelFault::LinkPastEnd, chain[got]};
    }
    // The kept walk's own problem, if any, lies after the last record read, so the readable part
    // of a damaged sheet is still returned.
    return kept;
  }
  out.records.clear();
  LevelLinks links;
  if (LevelFileProblem p = LevelLinksRead(src, hex, links)) return p;
  // With no kept walk the whole file's links are read and walked by the overload taking a table.
  return ReadSheetChain(src, links, first, maxRecords, out);
}

LevelFileProblem SheetChainNumbers(const RecordSource& src, int first, bool hex, int maxRecords,
                                   std::vector<int>& numbers) {
  numbers.clear();
  if (first < 1) return {};
  std::vector<int> nexts;
  LevelFileProblem kept;
  // Only the record numbers are wanted, so no record bytes are read here.
  if (src.KeptLinksWalk(hex, first, maxRecords, numbers, nexts, kept)) return kept;
  LevelLinks links;
  if (LevelFileProblem p = LevelLinksRead(src, hex, links)) return p;
  return links.Walk(first, maxRecords, numbers);
}

LevelFileProblem LongSheetProblem(const RecordSource& src, bool topLevel, int first, bool hex) {
  int records = 0;
  int last = kNoRecord;
  if (topLevel) {
    if (LevelFileProblem p = CountRecords(src, records)) return p;
    last = records;
  } else {
    std::vector<int> numbers;
    // INT_MAX as the limit walks the whole sheet, so the count given is its true length, not the
    // limit the reading stopped at.
    if (LevelFileProblem p = SheetChainNumbers(src, first, hex, INT_MAX, numbers)) return p;
    records = static_cast<int>(numbers.size());
    if (records > 0) last = numbers.back();
  }
  std::string rec;
  // A last record with 'G' as its third byte closes the sheet and is no row: 1201 records ending
  // in one count 1200 rows.
  const bool closing = last >= 1 && src.Get(last, rec) && rec.size() >= 3 && rec[2] == 'G';
  return {LevelFault::ChainTooLong, topLevel ? 1 : first, records - (closing ? 1 : 0)};
}

LevelFileProblem ReadSheetChain(const RecordSource& src, const LevelLinks& links, int first, int maxRecords,
                                SheetChain& out) {
  out.records.clear();
  out.recNos.assign(1, first);
  std::vector<int> chain;
  // The walk's problem is returned only after the records it reached are read, so the caller gets
  // the readable part of a damaged sheet.
  const LevelFileProblem problem = links.Walk(first, maxRecords, chain);
  std::string rec;
  for (int n : chain) {
    if (!src.Get(n, rec)) return {LevelFault::LinkPastEnd, n};
    out.records.push_back(rec);
    out.recNos.push_back(links.Next(n));
  }
  return problem;
}

LevelFileProblem SheetBreakdownsCheck(const SheetChain& sheet, bool hex) {
  // The breakdowns of the sheet checked last, counted anew for each sheet.
  thread_local BreakdownsEntered entered;
  entered.Clear();
  for (const std::string& rec : sheet.records) {
    // The breakdown links name records of the file below, so a problem found here is shifted one
    // level down to the file the named record lies in.
    LevelFileProblem p = entered.Enter(StoredLinkValue(LinkField(rec, kChildPos), hex));
    if (p) {
      p.levelShift = 1;
      return p;
    }
  }
  return {};
}

namespace {

// Marks in `rows` (by record number) the records of the file of `level` that
// are rows of the estimate: at level 1 every record, deeper the records of
// the chains its rows above name as their breakdowns, each walked by the
// checked walk up to any damage on its way. `tables[k]` holds the links of
// the file of level k (1 .. level).
void RowsOfLevel(const std::vector<LevelLinks>& tables, int level, std::vector<char>& rows) {
  // At level 1 every record is a row; index 0 stays unmarked since record numbers start at 1.
  rows.assign(static_cast<size_t>(tables[1].Count()) + 1, 1);
  rows[0] = 0;
  std::vector<char> below;
  std::vector<int> chain;
  // Each step carries the marks one level down: `below` marks the records on chains named by
  // marked rows of the level above, and then takes the place of `rows`.
  for (int k = 2; k <= level; ++k) {
    const LevelLinks& above = tables[static_cast<size_t>(k - 1)];
    const LevelLinks& here = tables[static_cast<size_t>(k)];
    below.assign(static_cast<size_t>(here.Count()) + 1, 0);
    for (int n = 1; n <= above.Count(); ++n) {
      const int child = above.Child(n);
      // A first record marked already lies on a chain walked before.
      if (!rows[static_cast<size_t>(n)] || child < 1 || child > here.Count() || below[static_cast<size_t>(child)])
        continue;
      // The walk is limited to the file's record count, so a loop ends, and damage ends the chain
      // where it is found.
      here.Walk(child, here.Count(), chain);
      for (int r : chain) below[static_cast<size_t>(r)] = 1;
    }
    rows.swap(below);
  }
}

}  // namespace

LevelFileProblem BreakdownOwnersCheck(const LevelSourceOf& files, int level, int first, bool hex) {
  // Level 1 has no rows above to own a breakdown, and no first record means no chain to own.
  if (level < 2 || first < 1) return {};
  const RecordSource* above = files(level - 1);
  if (above == nullptr) return {};
  // The links of the level above, into the memory of the last check's: a
  // move down checks once, and a copy into fresh memory would cost more than
  // the count.
  thread_local LevelLinks kept;
  // A level above that cannot be read is told by the reading of its own
  // sheets.
  if (above->KeptLinks(hex, kept)) return {};
  int named = 0;
  // Counting stops at two: one or no record naming `first` cannot share it, so the costlier walk
  // below is skipped.
  for (int n = 1; n <= kept.Count() && named < 2; ++n) named += kept.Child(n) == first ? 1 : 0;
  if (named < 2) return {};

  // Two records name it: the levels above are walked from the top sheet, and
  // only those of the records that are rows count.
  std::vector<LevelLinks> tables(static_cast<size_t>(level));
  LevelLinks& holders = tables.back();
  holders = kept;
  // Levels 1 to level-2 are read; one missing or unreadable leaves sharing unreported.
  for (int k = 1; k < level - 1; ++k) {
    const RecordSource* src = files(k);
    if (src == nullptr || src->KeptLinks(hex, tables[static_cast<size_t>(k)])) return {};
  }
  std::vector<char> rows;
  // At level 2 every level-1 record is a row, so two level-1 records naming `first` are at once a
  // SharedRecord.
  RowsOfLevel(tables, level - 1, rows);
  int owners = 0;
  // Only records reached from the top sheet as rows count as owners: a record no sheet reaches
  // that still names `first` does not make it shared.
  for (int n = 1; n <= holders.Count(); ++n)
    if (rows[static_cast<size_t>(n)] && holders.Child(n) == first && ++owners == 2)
      return {LevelFault::SharedRecord, first};
  return {};
}

LevelFileProblem BreakdownOwnersCheck(const std::function<std::filesystem::path(int level)>& pathOf,
                                      int recordLength, int level, int first, bool hex) {
  if (level < 2 || level > kMaxLevels || first < 1) return {};
  std::array<std::unique_ptr<RecordFile>, kMaxLevels + 1> files;
  std::array<std::unique_ptr<FileRecords>, kMaxLevels + 1> sources;
  // Each level's file is opened read-only only when first asked for and stays open for the rest of
  // the check; `files` owns it, `sources` reads it, and both live until the call returns.
  const LevelSourceOf source = [&](int k) -> const RecordSource* {
    if (k < 1 || k > kMaxLevels) return nullptr;
    const size_t i = static_cast<size_t>(k);
    if (!sources[i]) {
      const std::filesystem::path path = pathOf(k);
      try {
        files[i] = std::make_unique<RecordFile>(path, recordLength, RecordFileMode::ReadOnly);
      } catch (const RecordFileError&) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return nullptr;  // a level file that is not there holds no rows
        // Any other failure to open an existing file goes on to the caller.
        throw;
      }
      sources[i] = std::make_unique<FileRecords>(*files[i]);
    }
    return sources[i].get();
  };
  return BreakdownOwnersCheck(source, level, first, hex);
}

}  // namespace kv
