#pragma once
// Level files as the last recalculation of all levels left them, kept from
// one run to the next: the memory each file is read into (reading into memory
// already in use costs no page faults), and the table of its records' links
// with the link fields it was read from, so that the next run reads again
// only the links of records whose link fields differ. A file the file system
// shows unchanged since its bytes were read is not read again.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/file_stamp.h"
#include "core/level_links.h"

namespace kv {

// Chains walked over a table of links: the first record of each, the
// records of each and what the walk found in each (LevelLinks::WalkEach).
struct WalkedChains {
  std::vector<int> firsts;
  std::vector<std::vector<int>> chains;
  std::vector<LevelFileProblem> problems;
};

struct KeptLevelFile {
  std::string bytes;       // the memory the file is read into
  LevelLinks links;        // the links of `linkFields`, when `linksKnown`
  std::string linkFields;  // bytes 4-15 of every record, in file order
  bool linksKnown = false;
  int recordLength = 0;
  bool hex = false;
  // The file `bytes` were read from, taken before the read, when its stamp
  // may stand for them later (core/file_stamp.h); none once the bytes no
  // longer are the file's.
  std::optional<FileStamp> stamp;
  // The chains the last recalculation walked over `links`, kept while not a
  // link of the table has been read again since: the same walk then finds
  // the same chains.
  std::optional<WalkedChains> walked;
};

// What slot `slot` kept (nothing the first time, or while another caller
// holds it).
KeptLevelFile TakeKeptLevelFile(std::size_t slot);
// Kept in slot `slot` for the next taker.
void KeepLevelFile(std::size_t slot, KeptLevelFile&& file);

// Reads the whole file at `path` into `out`, reusing its memory; false with
// `ec` when it cannot be read (`out` is then unspecified).
bool ReadWholeFileInto(const std::filesystem::path& path, std::string& out, std::error_code& ec);

// The links of `file.bytes` into `file.links` and `file.linkFields`: from
// the kept table where the link fields are as kept, read again where they
// differ, all read when nothing fits. BadLength for bytes that are no whole
// number of records.
LevelFileProblem RefreshLinks(KeptLevelFile& file, int recordLength, bool hex);

// The stamp of the file at `path` right after this process wrote it (whole
// or in place: it holds the bytes written), when it may stand for those bytes
// later as a settled stamp does (ReadLevelFileInto): a stamp of a file on the
// same device was found settled before (its file system keeps fine change
// times locally), and any change after this call is sure to give the file
// another change time. A change takes its time from a clock of coarse ticks:
// when that clock has passed the change time, a later change takes a later
// time. A file system that was seen to give a change a time finer than that
// clock gives one after a query of the change time (as here) a later time in
// any case. Otherwise (a change time of this very tick, as a change in the
// same tick could give again; a file that cannot be opened) nullopt: the
// file is read again.
std::optional<FileStamp> StampOfOwnWrite(const std::filesystem::path& path);

// ReadWholeFileInto into `file.bytes` and then RefreshLinks, the links of
// each part of the file compared as soon as it is read (while it is still in
// the cache); nothing read when the file still has `file.stamp`. False with
// `ec` when the file cannot be read; otherwise `problem` is what RefreshLinks
// gives.
bool ReadLevelFileInto(const std::filesystem::path& path, KeptLevelFile& file, int recordLength, bool hex,
                       std::error_code& ec, LevelFileProblem& problem);

}  // namespace kv
