#pragma once
// The records of a file held in memory as the file was read, each kept the
// first time it is written over, so that the records whose bytes end up
// different can be told from those put back as they were. Kept side by side
// in one block of memory and found by record number: a walk that rewrites
// every record of a file costs one copy of each, not an allocation each.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

class RecordsBefore {
 public:
  // For a file of `readSize` bytes as read, in records of `recordLength`.
  void Reset(std::size_t recordLength, std::size_t readSize);

  // Puts `rec` at byte `at` of `bytes` (a record, or the end), keeping the
  // record it writes over unless kept already.
  void Replace(std::string& bytes, std::size_t at, std::string_view rec);

  // Keeps the record at byte `at` of `bytes` (the file's bytes before they
  // are written over by other means) unless it is kept already or lies past
  // the file as read.
  void Keep(std::string_view bytes, std::size_t at);

  bool Empty() const { return kept_.empty(); }

  // The kept records (offset, length) whose bytes in `bytes` differ from
  // those kept, in file order.
  std::vector<std::pair<std::size_t, std::size_t>> Changed(std::string_view bytes) const;

 private:
  // What is known of a record against its kept copy.
  enum : std::uint8_t { kNotKept, kSame, kDiffers, kUnknown };

  std::size_t length_ = 0;
  std::size_t readSize_ = 0;
  std::vector<std::uint32_t> slot_;   // by record index: 1 + the index of its copy in kept_, 0 for none
  std::vector<std::uint8_t> state_;   // by record index
  std::string kept_;
};

}  // namespace kv
