#pragma once
// Which records of a file held in memory end up different from the file as
// it was read, so that the records put back as they were can be told from
// those that changed. No copy of the file is kept (it would double the
// memory of a walk that rewrites every record): each record is told changed
// or not when it is first written over, while the bytes it had are still in
// memory; the few written over again, or written over by other means, are
// compared at the end with the file itself, which still holds the bytes as
// read until the walk writes its changes back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

class RecordsBefore {
 public:
  // For a file of `readSize` bytes as read, in records of `recordLength`.
  void Reset(std::size_t recordLength, std::size_t readSize);

  // Puts `rec` at byte `at` of `bytes` (a record, or the end), telling
  // whether the record it writes over differs from the file as read.
  void Replace(std::string& bytes, std::size_t at, std::string_view rec);

  // Notes that the record at byte `at` (the file's bytes) is about to be
  // written over by other means: it is compared with the file when asked.
  // Nothing for a record past the file as read.
  void Keep(std::size_t at);

  // No record of the file as read was written over.
  bool Empty() const { return !touched_; }

  // The records (offset, length) of the file as read whose bytes in `bytes`
  // differ from the file's, in file order. `asRead` is the file the bytes
  // were read from, unchanged since: records written over more than once
  // are compared with it (a record that cannot be read from it counts as
  // changed).
  std::vector<std::pair<std::size_t, std::size_t>> Changed(std::string_view bytes,
                                                           const std::filesystem::path& asRead) const;

 private:
  // What is known of a record against the file as read.
  enum : std::uint8_t {
    kUntouched,  // never written over: as read
    kSame,       // written over with the bytes it had
    kDiffers,    // written over once with other bytes
    kUnknown,    // written over again, or by other means: compared with the file
  };
  // The state of the record at `at`, made room for; null past the file as read.
  std::uint8_t* State(std::size_t at);

  std::size_t length_ = 0;
  std::size_t readSize_ = 0;
  bool touched_ = false;
  std::vector<std::uint8_t> state_;  // by record index, made at the first write
};

}  // namespace kv
