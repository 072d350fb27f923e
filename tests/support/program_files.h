#pragma once
// The files of the built default program folder, put into a test's own
// program folder.
#include <filesystem>
#include <system_error>

#include "support/build_paths.h"

namespace kv::test {

// Puts every file of the folder `from` (the built program folder by default;
// the program itself only with `withProgram`) into `to`. The programs of the
// folder (the print program, the image and cover tools: tens of megabytes
// each with their debugging information) are hard-linked where the two
// folders share a file system, since nothing writes into a program file; the
// settings and data files, which the program rewrites, are copied.
inline void CopyProgramFiles(const std::filesystem::path& to, bool withProgram = false,
                             const std::filesystem::path& from = kProgramDir) {
  namespace stdfs = std::filesystem;
  for (const auto& entry : stdfs::directory_iterator(from)) {
    if (!entry.is_regular_file()) continue;
    const stdfs::path name = entry.path().filename();
    if (name == "korvane" && !withProgram) continue;
    const stdfs::path target = to / name;
    stdfs::remove(target);
    const bool program = (entry.status().permissions() & stdfs::perms::owner_exec) != stdfs::perms::none;
    std::error_code linked;
    if (program) stdfs::create_hard_link(entry.path(), target, linked);
    if (!program || linked) stdfs::copy_file(entry.path(), target);
  }
}

}  // namespace kv::test
