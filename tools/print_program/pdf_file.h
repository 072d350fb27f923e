#pragma once
// The PDF file the print program writes, complete or not at all: its bytes
// go to a file without a name in the target's folder (O_TMPFILE), which gets
// the target's name only once every byte was written, flushed to the disk and
// its size read back. A program killed while it writes leaves nothing; a
// failure leaves an earlier file of the target's name as it was.
//
// Where the file system has no unnamed files (a network share), the bytes go
// to a hidden ".<name>.XXXXXX" beside the target instead, removed when the
// program is stopped by a signal it can catch. Such a file is locked while a
// print uses it, so that a print of the same target removes the ones that
// killed prints left (hidden files of that pattern no print holds), and never
// another file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kv::print_program {

// Why a file cannot be written, in words for the user: a full disk says so
// ("ディスクの空き容量が足りません。").
std::string WriteFailureText(int err);

// The hidden leftovers of killed prints of `target` in its folder: the names
// ".<target's name>.XXXXXX" (six letters or digits) of regular files that no
// running print holds. Returns how many were removed.
int RemoveLeftoverTemps(const std::filesystem::path& target);

class PdfFile {
 public:
  explicit PdfFile(std::filesystem::path target);
  // A file not put in place is removed (an unnamed one goes by itself).
  ~PdfFile();
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  // Removes the leftovers of killed prints of the target and opens the file;
  // false with `error` (the message for the user) when it cannot be made.
  bool Open(std::string& error);
  // Appends `n` bytes; false from the first failed write on (the bytes are
  // kept in memory and written in large pieces).
  bool Write(const char* data, size_t n);
  // Writes what is left, flushes the file to the disk, checks its size and
  // gives it the target's name, replacing an earlier file. False with
  // `error` when any of it failed; the earlier file is as it was then.
  bool Commit(std::string& error);

  // True after a write failed.
  bool Failed() const { return error_ != 0; }
  // Bytes handed to Write so far.
  std::uint64_t Size() const { return written_ + buffer_.size(); }
  // True when the file has no name until it is complete.
  bool Unnamed() const { return unnamed_; }

 private:
  bool Flush();
  std::string Failure(int err) const;
  bool LinkUnnamed(std::string& error);

  std::filesystem::path target_;
  std::filesystem::path temp_;  // the hidden name while it has one
  int fd_ = -1;
  bool unnamed_ = false;
  bool committed_ = false;
  int error_ = 0;  // errno of the first failed write
  std::uint64_t written_ = 0;
  std::string buffer_;
};

}  // namespace kv::print_program
