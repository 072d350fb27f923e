#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace kv::test {

class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kvtest-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    // Give back write permission that a test took away, so all can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Writes a file with exactly these bytes.
  // A file that was there is replaced, not written into: it may be a link
  // to a file of the build (support/program_files.h).
  std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = path_ / name;
    std::error_code ec;
    std::filesystem::remove(p, ec);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

 private:
  std::filesystem::path path_;
};

// The bytes of a file ("" when it cannot be read).
inline std::string ReadAll(const std::filesystem::path& p) {
  // Copied by the stream library in blocks: the tests are compiled without
  // the optimiser, and a copy character by character took a minute for the
  // program folder's executables.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  return bytes.str();
}

// Every entry below `folder` (hidden ones too) with its bytes, "<dir>" for a
// folder. A program file (one its owner may run: the print program, the tools,
// tens of megabytes each) stands with its size and time instead: tests take
// snapshots to see that a command wrote nothing, and no command writes into a
// program.
inline std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder) {
  namespace stdfs = std::filesystem;
  std::map<std::string, std::string> files;
  for (const auto& e : stdfs::recursive_directory_iterator(folder)) {
    std::string& entry = files[stdfs::relative(e.path(), folder).string()];
    if (e.is_directory())
      entry = "<dir>";
    else if (e.is_regular_file() && (e.status().permissions() & stdfs::perms::owner_exec) != stdfs::perms::none)
      entry = "<program> " + std::to_string(e.file_size()) + " " +
              std::to_string(e.last_write_time().time_since_epoch().count());
    else
      entry = ReadAll(e.path());
  }
  return files;
}

}  // namespace kv::test
