// Build step of the program folder: a classification master file from a
// readable table.
//
//   make_siwake_master <program-dir> <master 1 or 2> <rows.tsv> <master file>
//
// The program folder must already hold KVSSYS.INI: its [仕訳画面] section
// names the master's file (the output must bear that name), its most rows and
// the byte widths of its items. The table (UTF-8) has a header line that
// names the items, one field for each item of the settings, then one master
// row a line, fields separated by one Tab (missing fields at the end of a
// line are blank). Lines beginning with "#" and empty lines are skipped.
//
// The file is written as the master window saves it: 256-byte records in the
// order of their codes. A row without a code, a code twice, more rows than
// the settings allow, a text longer than its item or a character without a
// Shift-JIS form stops the build with a message naming the line; nothing is
// written then.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classify/siwake_master.h"
#include "core/settings_text.h"
#include "core/sjis_text.h"
#include "platform/codepage.h"
#include "state/siwake_code.h"
#include "table_text.h"

namespace {

namespace stdfs = std::filesystem;
using kv::tools::Failure;
using kv::tools::ReadTableLines;
using kv::tools::Stored;
using kv::tools::TableLine;

void Run(int argc, char** argv) {
  if (argc != 5) throw Failure{"usage: make_siwake_master <program-dir> <1|2> <rows.tsv> <master file>"};
  const stdfs::path programDir = argv[1];
  const std::string number = argv[2];
  if (number != "1" && number != "2") throw Failure{"the master is 1 or 2"};
  const stdfs::path output = argv[4];

  kv::SiwakeLayout layout;
  if (const std::string bad = kv::SiwakeLayoutRead(programDir / "KVSSYS.INI", number == "1" ? 1 : 2, layout);
      !bad.empty())
    throw Failure{"KVSSYS.INI: [仕訳画面] " + bad + " cannot be used"};
  const std::string named = kv::FromSjis(std::string(kv::TrimBlanks(layout.fileName)));
  if (!kv::EqualsNoCase(named, output.filename().string()))
    throw Failure{"KVSSYS.INI names " + named + " as master " + number + ", not " + output.filename().string()};

  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> wheres;
  bool header = true;
  for (TableLine& l : ReadTableLines(argv[3])) {
    const std::string& where = l.where;
    std::vector<std::string>& f = l.fields;
    if (header) {
      if (static_cast<int>(f.size()) != layout.itemCount)
        throw Failure{where + ": the header names " + std::to_string(f.size()) + " items; the settings have " +
                      std::to_string(layout.itemCount)};
      header = false;
      continue;
    }
    if (static_cast<int>(f.size()) > layout.itemCount) throw Failure{where + ": more fields than items"};
    f.resize(static_cast<size_t>(layout.itemCount));
    std::vector<std::string> items;
    for (size_t k = 0; k < f.size(); ++k) {
      std::string bytes = Stored(f[k], where);
      if (static_cast<int>(bytes.size()) > layout.itemWidth[k])
        throw Failure{where + ": " + f[k] + " is longer than item " + std::to_string(k + 1) + " (" +
                      std::to_string(layout.itemWidth[k]) + " bytes)"};
      items.push_back(std::move(bytes));
    }
    if (kv::TrimBlanks(items[0]).empty()) throw Failure{where + ": a row needs a code"};
    for (size_t i = 0; i < rows.size(); ++i)
      if (kv::SiwakeCodeCompare(rows[i][0], items[0]) == 0)
        throw Failure{where + ": code " + f[0] + " is already on " + wheres[i]};
    rows.push_back(std::move(items));
    wheres.push_back(where);
  }
  if (rows.empty()) throw Failure{std::string(argv[3]) + ": no rows"};
  if (static_cast<int>(rows.size()) > layout.rowsMax)
    throw Failure{std::string(argv[3]) + ": more rows than ROWSMAX (" + std::to_string(layout.rowsMax) + ")"};

  const std::string bytes = kv::MasterFileBytes(kv::MasterRowsSorted(rows), layout.itemWidth);
  const stdfs::path part = output.string() + ".tmp";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw Failure{"cannot write " + part.string()};
  }
  stdfs::rename(part, output);
}

}  // namespace

int main(int argc, char** argv) {
  return kv::tools::RunTool("make_siwake_master", [&] { Run(argc, argv); });
}
