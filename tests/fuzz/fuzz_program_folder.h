#pragma once
// The program folder of a fuzz target that works on an estimate's work
// files: a fresh temporary folder holding an empty WORK folder, the program
// state's paths set to the estimate "F" in it.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "state/program_state.h"

namespace kv::fuzz {

inline void UseTemporaryProgramFolder(ProgramState& st, const char* name) {
  namespace stdfs = std::filesystem;
  std::string pattern = (stdfs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) std::abort();
  stdfs::create_directories(stdfs::path(pattern) / "WORK");
  st.AppPath = pattern;
  st.WorkFolderName = "/WORK";
  st.WorkFileBase = st.AppPath + "/WORK/F";
  st.CurrentFilePath = st.AppPath + "/DATA/F.YZH";
}

}  // namespace kv::fuzz
