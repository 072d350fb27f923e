#pragma once
// The work files of the open estimate kept while an estimate of the same
// work name is unpacked over them (the same file name in another folder, or
// the open estimate's own file opened again): should that estimate be
// refused, the open one is put back as it was, not left with the refused
// one's work files under its name.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/packing_files.h"

namespace kv {

struct ProgramState;

class KeptWorkSet {
 public:
  // Keeps the component and sheet object files of `name` in the work folder:
  // each is linked (copied where it cannot be) into a hidden folder of the
  // work folder. Nothing is kept for "" or an untitled name.
  KeptWorkSet(ProgramState& st, const std::string& name);
  // What is still kept goes with the folder.
  ~KeptWorkSet() = default;
  KeptWorkSet(const KeptWorkSet&) = delete;
  KeptWorkSet& operator=(const KeptWorkSet&) = delete;

  // The work files of the name as they were kept: those there now (the
  // unpacked ones) are deleted first. False, after a message naming the
  // work set, when a file could not be put back.
  bool PutBack();

 private:
  ProgramState& st_;
  std::string name_;
  std::unique_ptr<packing::TempFolder> folder_;
  std::vector<std::string> files_;  // the kept files' names
  bool whole_ = false;              // every work file of the name was kept
};

}  // namespace kv
