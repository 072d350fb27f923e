// Build step of the program folder: writes the base text file set (the
// default column definitions of every level) from readable column tables.
//
//   make_base_text <program-dir> <columns-of-level-1.tsv> [<level 2> ...]
//
// What the folder must hold and what a table holds: base_text_write.h.
#include <vector>

#include "base_text_write.h"
#include "table_text.h"

int main(int argc, char** argv) {
  return kv::tools::RunTool("make_base_text", [&] {
    if (argc < 3)
      throw kv::tools::Failure{"usage: make_base_text <program-dir> <columns.tsv> [<level 2 columns.tsv> ...]"};
    kv::tools::WriteBaseText(argv[1], std::vector<std::filesystem::path>(argv + 2, argv + argc));
  });
}
