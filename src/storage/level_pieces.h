#pragma once
// A level work file read once from its start in pieces of whole records, all
// read into one buffer that is used again piece after piece (and kept for the
// next reading: core/kept_memory.h), for a pass over
// every record that keeps only what it needs of them. A level file of a
// large estimate is tens of megabytes: read whole, into memory of its own, it
// costs the clearing of that memory and copies that miss the processor's
// cache; a piece stays in the cache while it is looked at.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/level_links.h"

namespace kv {

enum class LevelPiecesEnd {
  Read,        // every record handed on
  Missing,     // no such file: no records
  CannotRead,  // the file cannot be opened or read
  Cut,         // no whole number of records (also when it was shortened while
               // read): its whole records handed on, `problem` says where
};

struct LevelPiecesRead {
  LevelPiecesEnd end = LevelPiecesEnd::Read;
  LevelFileProblem problem;  // Cut: BadLength
};

// `start` is told how many whole records the file holds before the first
// piece; `piece` is handed the number of the first record of each piece and
// the bytes of its records, one after another in file order.
LevelPiecesRead ReadLevelPieces(const std::filesystem::path& path, int recordLength,
                                const std::function<void(int count)>& start,
                                const std::function<void(int first, std::string_view records)>& piece);

// Records (or parts of records) of a level file kept out of its pieces, in
// the order of their numbers, found by number.
class KeptRecords {
 public:
  // Room for `records` records of `bytes` bytes in all, made at once.
  void Reserve(size_t records, size_t bytes);
  // Record n's bytes; n above every number kept before.
  void Keep(int n, std::string_view bytes);
  // What was kept of record n; empty when nothing was.
  std::string_view Find(int n) const;

 private:
  std::vector<int> numbers_;
  std::vector<size_t> starts_;
  std::string bytes_;
};

}  // namespace kv
