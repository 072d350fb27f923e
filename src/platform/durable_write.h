#pragma once
// Small steps of writing files that must survive a kill or a power loss:
// a new file written whole and flushed with its folder, a folder's entries
// flushed, and the checksum that seals a record of such a write.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kv::fs {

std::error_code Errno(int e);

// The CRC-32 of `bytes` (zlib's), and as eight lower-case hexadecimal digits.
unsigned long Crc(std::string_view bytes);
// The CRC-32 `crc` of the bytes before, carried on over `bytes`.
unsigned long CrcOn(unsigned long crc, std::string_view bytes);
std::string Hex32(unsigned long v);

// Flushes the entries of `folder` (new, renamed and removed names).
void SyncFolder(const std::filesystem::path& folder);

// Flushes the open files (or folders) `fds` together: the writing out of
// all of them is started first, then each is waited for, so the disk takes
// their pages at once instead of one file after another. (One thread: a
// thread a file was slower on a machine whose cores were all busy, each
// having to wait for a core.) `dataOnly` flushes the files' bytes and size
// but not their times. Returns the index of the first of `fds` whose flush
// failed, with its errno in `error`, or -1 when all were flushed.
int FlushTogether(const std::vector<int>& fds, bool dataOnly, int& error);

// Flushes the open file `fd` whole (bytes, size and times) together with the
// entries of `folder`; false with errno set when the file's flush failed (a
// folder that cannot be opened or flushed is passed over, as SyncFolder).
bool FlushWithFolder(int fd, const std::filesystem::path& folder);

// Bytes a file is written in at most, each piece ending at a multiple of it.
// The system keeps a file's pages in runs as long as the writes that made
// them (up to 2 MB), and a later write of a few bytes in place (a record, a
// page number, a print mark) costs the file system time in proportion to
// the run it falls in: some 2 us in a run of 256 KB, 5 to 10 us in one of 2
// MB. Reading is no slower over the shorter runs.
inline constexpr size_t kWritePieceBytes = size_t{256} << 10;

// Writes all of `bytes` at offset `at` of the open file, in pieces of at
// most kWritePieceBytes; false with errno set when it could not.
bool WriteAt(int fd, std::string_view bytes, std::uint64_t at);

// Writes a new file (it must not exist) and, unless `flush` is false, flushes
// it and its folder; false with `ec`, and nothing of it left, when it cannot
// be.
bool WriteNewFile(const std::filesystem::path& p, std::string_view bytes, std::error_code& ec, bool flush = true);

// A name that may stand in a record: one plain path component without the
// characters records use to separate their fields.
bool RecordableName(std::string_view name);

}  // namespace kv::fs
