// Build step of the program folder: writes the base text file set (the
// default column definitions of every level) from readable column tables.
//
//   make_base_text <program-dir> [--set <name>] <columns-of-level-1.tsv> [<level 2> ...]
//
// The set is the one DAVIROV.INI [Boot] KVtext names, or with --set another
// set of the folder (a name without extension), for settings that name it
// instead. What the folder must hold and what a table holds: base_text_write.h.
#include <string>
#include <vector>

#include "base_text_write.h"
#include "table_text.h"

int main(int argc, char** argv) {
  return kv::tools::RunTool("make_base_text", [&] {
    const kv::tools::Failure usage{
        "usage: make_base_text <program-dir> [--set <name>] <columns.tsv> [<level 2 columns.tsv> ...]"};
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string setName;
    if (args.size() >= 2 && args[1] == "--set") {
      if (args.size() < 3 || args[2].empty()) throw usage;
      setName = args[2];
      args.erase(args.begin() + 1, args.begin() + 3);
    }
    if (args.size() < 2) throw usage;
    kv::tools::WriteBaseText(args[0], std::vector<std::filesystem::path>(args.begin() + 1, args.end()), setName);
  });
}
