#pragma once
// Reading every record of a file of fixed-length records in turn, for
// commands that look at each record once (the clearing of print marks, the
// page numbers, the links of a file read apart from its cache). The records are read
// with a few large positioned reads into memory each thread keeps from one
// reading to the next: no fresh memory (a page fault for every page of it).
#include <cstddef>
#include <vector>

namespace kv {

// What a reading of records came to.
struct RecordPiecesRead {
  int error = 0;       // the errno of a failed read, or of the visitor that stopped it
  size_t records = 0;  // the whole records handed to the visitor
};

// Hands the records of the first `whole` bytes of the open file `fd` (a
// whole number of `len`-byte records) to visit(arg, bytes, first, count)
// a piece at a time: `count` whole records at `bytes`, the first of them
// record `first` (0-based) of the file. The bytes are valid during the call
// only. A visitor answering other than 0 stops the reading with that error.
// A file that ends before `whole` bytes stops it without an error, with
// `records` telling how far it went.
RecordPiecesRead ReadRecordPieces(int fd, size_t whole, size_t len,
                                  int (*visit)(void* arg, const char* bytes, size_t first, size_t count),
                                  void* arg);

// The same for the records of bytes [from, to) of the file only (`from` and
// `to` on record boundaries); `first` still counts from the file's start.
RecordPiecesRead ReadRecordPieces(int fd, size_t from, size_t to, size_t len,
                                  int (*visit)(void* arg, const char* bytes, size_t first, size_t count),
                                  void* arg);

// The same for a callable taken by reference (a lambda with captures):
// int fn(const char* bytes, size_t first, size_t count).
template <typename F>
RecordPiecesRead ReadRecordPieces(int fd, size_t whole, size_t len, F& fn) {
  return ReadRecordPieces(
      fd, whole, len,
      [](void* f, const char* bytes, size_t first, size_t count) { return (*static_cast<F*>(f))(bytes, first, count); },
      &fn);
}

template <typename F>
RecordPiecesRead ReadRecordPieces(int fd, size_t from, size_t to, size_t len, F& fn) {
  return ReadRecordPieces(
      fd, from, to, len,
      [](void* f, const char* bytes, size_t first, size_t count) { return (*static_cast<F*>(f))(bytes, first, count); },
      &fn);
}

// Several files' records cut into ranges of about a mebibyte (whole
// records), so that a spread over the ranges (spread_work.h) keeps every
// thread busy to the end whatever the files' sizes: with a file a task, the
// thread that takes the last large file works alone while the others wait.
struct RecordRange {
  size_t file = 0;  // index into the sizes given
  size_t from = 0;  // first byte
  size_t to = 0;    // byte after the last
};
// `wholes[i]`: the bytes of file i's whole records. The ranges of each file
// are in record order. In turn (`RangeOrder::FilesInTurn`) the first range of
// every file comes first, then the second of every file, and so on: ranges
// taken one after another are of different files, whose writes do not wait
// for each other. File after file (`RangeOrder::FileAfterFile`) every range
// of a file comes before those of the next: the files are read whole one
// after another, for work that takes a file once all of it is read.
enum class RangeOrder { FilesInTurn, FileAfterFile };
std::vector<RecordRange> RecordRanges(const std::vector<size_t>& wholes, size_t len,
                                      RangeOrder order = RangeOrder::FilesInTurn);

}  // namespace kv
