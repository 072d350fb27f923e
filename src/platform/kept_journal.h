#pragma once
// The journal file this process keeps in a folder for its in-place writes
// (platform/record_journal.h): made once, then written over for every set of
// writes and marked spent after it.
//
// Writing over blocks the file already holds, at an unchanged size, and
// flushing only its bytes changes nothing the file system must commit in its
// own log; a new file (a new name in the folder, a new size) is committed with
// everything else written on the disk since, which on a busy disk takes tens
// of milliseconds. So the file stays between sets: its journal first, then
// zeros up to the end of the file (a reader drops them); a spent journal
// begins with a byte that no journal begins with, so the settling of a
// writer that is gone removes it as torn.
//
// A process forked from the keeper makes a journal of its own, and a kept
// file that was removed or replaced since (the settling removes this
// process's spent journals) is made anew.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace kv::fs {

// Writes `journal` into this process's journal of `folder` (made, named after
// `label`, when there is none) and flushes it. The name of the journal file
// is `name` either way; false with `ec` when it could not be written whole,
// and then no journal file of it is left.
bool WriteKeptJournal(const std::filesystem::path& folder, const std::string& label, std::string_view journal,
                      std::string& name, std::error_code& ec);

// Marks the journal of `folder` spent and flushes the mark; when that fails
// the file is removed instead (and the folder flushed).
void SpendKeptJournal(const std::filesystem::path& folder);

// Lets go of the journal of `folder` as it stands: it holds writes that could
// neither be finished nor taken back, for the settling to finish. The next
// set of writes makes a new journal.
void LeaveKeptJournal(const std::filesystem::path& folder);

// Removes this process's kept journal of `folder` (always spent between sets
// of writes), so that the folder can be emptied and removed; the next set of
// writes makes a new one. A journal left for the settling is not this
// process's any more and stays.
void DropKeptJournal(const std::filesystem::path& folder);

// A journal read back with the zeros that pad it dropped.
std::string_view WithoutPadding(std::string_view text);

}  // namespace kv::fs
