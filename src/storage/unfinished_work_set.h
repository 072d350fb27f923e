#pragma once
// A work set a command is still making in the work folder (the new estimate
// of the classification build): marked, before its first file is written,
// by a hidden file that names its writer, until it is complete, packed and
// the open estimate. The recovery never offers a marked set as an estimate;
// the start-up removes a set whose maker is gone, with its mark.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace kv {

struct ProgramState;

class UnfinishedWorkSet {
 public:
  // Marks the work set of `workBase` (work folder + "/" + work name).
  explicit UnfinishedWorkSet(const std::string& workBase);
  ~UnfinishedWorkSet();  // the mark removed, whatever became of the set
  UnfinishedWorkSet(const UnfinishedWorkSet&) = delete;
  UnfinishedWorkSet& operator=(const UnfinishedWorkSet&) = delete;

  // False when the mark could not be written (`error` says why): then no
  // file of the set may be made.
  bool marked() const { return marked_; }
  const std::error_code& error() const { return error_; }
  // The set is complete: its mark goes now.
  void Finished();

 private:
  std::filesystem::path mark_;
  bool marked_ = false;
  std::error_code error_;
};

// True when the work set `name` of `workFolder` is marked unfinished (by a
// maker alive or gone).
bool IsUnfinishedWorkSet(const std::filesystem::path& workFolder, std::string_view name);

// Removes the files of every work set of the work folder whose maker is
// gone, and its mark. Only the files of that set's work name (its component
// and sheet object files) are touched.
void RemoveUnfinishedWorkSets(const ProgramState& st);

}  // namespace kv
