#include "calc/records_before.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kv {
namespace {

// Records compared with the file at most this many bytes at a time.
constexpr std::size_t kCompareBytes = std::size_t{64} << 10;

// Up to `n` bytes at `at` of the open file `fd` into `out`: fewer where the
// file ends sooner or cannot be read further.
void ReadAt(int fd, std::size_t at, std::size_t n, std::string& out) {
  out.resize(n);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, out.data() + got, n - got, static_cast<off_t>(at + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  out.resize(got);
}

}  // namespace

void RecordsBefore::Reset(std::size_t recordLength, std::size_t readSize) {
  length_ = recordLength;
  readSize_ = readSize;
  touched_ = false;
  state_.clear();
}

std::uint8_t* RecordsBefore::State(std::size_t at) {
  if (length_ == 0 || at >= readSize_ || at % length_ != 0) return nullptr;
  if (state_.empty()) state_.assign((readSize_ + length_ - 1) / length_, kUntouched);
  touched_ = true;
  return &state_[at / length_];
}

void RecordsBefore::Keep(std::size_t at) {
  if (std::uint8_t* state = State(at)) *state = kUnknown;
}

void RecordsBefore::Replace(std::string& bytes, std::size_t at, std::string_view rec) {
  if (std::uint8_t* state = State(at)) {
    const std::size_t n = std::min(length_, readSize_ - at);
    // Told now, while the bytes it had are at hand: as read when it was never
    // written over, or written over with the same bytes.
    if ((*state == kUntouched || *state == kSame) && rec.size() == length_ && bytes.size() >= at + n)
      *state = rec.substr(0, n) == std::string_view(bytes).substr(at, n) ? kSame : kDiffers;
    else
      *state = kUnknown;
  }
  bytes.replace(at, rec.size(), rec);
}

std::vector<std::pair<std::size_t, std::size_t>> RecordsBefore::Changed(std::string_view bytes,
                                                                          const std::filesystem::path& asRead) const {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  int fd = -1;
  std::string file;  // a run of the file's records, read to be compared
  std::size_t fileAt = 0;
  for (std::size_t index = 0; index < state_.size(); ++index) {
    if (state_[index] == kUntouched || state_[index] == kSame) continue;
    const std::size_t at = index * length_;
    const std::size_t n = std::min(length_, readSize_ - at);
    if ((state_[index] == kDiffers && bytes.size() >= at + n) || bytes.size() <= at) {
      out.emplace_back(at, n);
      continue;
    }
    // Compared with the file: the records up to the next one known, read
    // together.
    if (at < fileAt || at + n > fileAt + file.size()) {
      if (fd < 0) fd = ::open(asRead.c_str(), O_RDONLY | O_CLOEXEC);
      std::size_t end = index + 1;
      while (end < state_.size() && state_[end] == kUnknown && (end + 1 - index) * length_ <= kCompareBytes) ++end;
      fileAt = at;
      file.clear();
      if (fd >= 0) ReadAt(fd, at, std::min(end * length_, readSize_) - at, file);
    }
    if (at + n > fileAt + file.size() || bytes.substr(at, n) != std::string_view(file).substr(at - fileAt, n))
      out.emplace_back(at, n);
  }
  if (fd >= 0) ::close(fd);
  return out;
}

}  // namespace kv
