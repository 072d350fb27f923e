#pragma once
// A file mapped into memory for reading, and the guard that makes touching
// the mapping safe. Reading through a mapping fails with a bus error instead
// of an error code when a page cannot be had (the file was cut shorter by
// another program meanwhile): every access to mapped bytes therefore runs
// inside `MappedAccess`, which turns such a bus error into a false result
// the caller reports as any other failure.
//
// A reader that looks at a few bytes of each record of a level file takes
// them out of a mapping without copying the rest of each record: a read
// copies every byte of the file into memory of its own, and that copy is
// most of the time such a reader takes.
#include <cstddef>
#include <filesystem>

namespace kv {

class MappedFile {
 public:
  MappedFile() = default;
  // Maps the first `size` bytes of the open file `fd` for reading. On
  // failure the mapping is empty and `error` holds the errno.
  MappedFile(int fd, size_t size, int& error);
  // Maps the file at `path` for reading when it holds one or more whole
  // records of `recordLength` bytes (at most INT_MAX of them); empty when it
  // is not there, is no plain file, holds no whole number of records, or
  // cannot be mapped.
  MappedFile(const std::filesystem::path& path, size_t recordLength);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  explicit operator bool() const { return data_ != nullptr; }
  const char* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  // The mapping of the first `size` bytes of `fd`; 0, or the errno.
  int Map(int fd, size_t size);

  const char* data_ = nullptr;
  size_t size_ = 0;
};

// Runs fn(arg) with bus errors guarded: a bus error on this thread while it
// runs ends it at once and gives false; true when it ran to its end. The
// guard's signal handler is installed once for the process and hands any bus
// error outside a guarded run to the handler that was there before it (or
// to the default action). fn is left by a jump: it must only read and store
// plain memory, with no object alive in it that has a destructor, and must
// not allocate or throw.
bool MappedAccess(void (*fn)(void*), void* arg);

// The same for a callable taken by reference (a lambda with captures).
template <typename F>
bool MappedAccess(F& fn) {
  return MappedAccess([](void* f) { (*static_cast<F*>(f))(); }, &fn);
}

}  // namespace kv
