#pragma once
// The classification file build: every row of the open estimate that carries
// a code of the chosen classification, at whatever level, is gathered under
// its code into a new two-level estimate. Three steps, each true on success:
// CreateIndexDb makes a fresh index database (SYSIDX.MDB in the program
// folder), BuildSiwakeIndex walks the estimate's level work files and adds a
// row per coded row, MakeSiwakeFile reads the index in code order and writes
// the new estimate's level 1 and level 2 work files.
//
// Every refusal and failure tells the user why (the floating windows lowered
// around the box) and returns false; nothing of the open estimate is changed.
// The walk reads the level files with the checked chain reader; a damaged
// file stops it with the level-file message.
//
// A group is named by the code list (the master's lookup table), never by
// the name column of its rows: a code the list does not hold gives a group
// of the code alone. The walk notes those codes, and the coded total rows
// whose amount holds rows the file counts as well, for the message the user
// reads once the file is made.
#include <functional>
#include <string>
#include <vector>

namespace kv {

struct ProgramState;
class IndexDbWriter;

// How the build reports progress and learns that it should stop.
struct SiwakeProgress {
  // The record being handled (its first 40 bytes, display text) for label 0
  // (rows walked, level-1 group rows) or label 1 (level-2 records).
  std::function<void(int label, const std::string& text)> Show;
  // Asked after every record: true stops the build, which returns false.
  std::function<bool()> StopAsked;
};

// A row the walk tells the user of: where it stands (its level, the name of
// the row whose breakdown holds it, "" on the top sheet, and its place in
// that sheet from 1), its own name and its code, as display text.
struct SiwakeRowFound {
  int level = 0;
  std::string sheet;
  int row = 0;
  std::string name;
  std::string code;
};

// What the walk found, for the message after the build.
struct SiwakeFindings {
  // The lookup table the codes are held to (1 or 2); 0: no code is held to
  // a table, and none is told as missing.
  int master = 0;
  // Coded rows whose code the table does not hold, in walk order.
  std::vector<SiwakeRowFound> unknown;
  // Coded total rows (小計 .. the higher totals) among whose rows some reach
  // the file themselves: the file counts those amounts twice.
  std::vector<SiwakeRowFound> twice;
};

// The message of the findings; "" when there is nothing to tell.
std::string SiwakeFindingsText(const ProgramState& st, const SiwakeFindings& found);

// The most index rows: 30000 with hexadecimal links, else 9800.
int SiwakeRowLimit(const ProgramState& st);

bool CreateIndexDb(ProgramState& st, int codeWidth, int nameWidth);
// `found`, when given, gathers what the user is told after the build.
bool BuildSiwakeIndex(ProgramState& st, const std::string& sourceBase, int codeStart, int codeWidth, int nameStart,
                      int nameWidth, const SiwakeProgress& progress = {}, SiwakeFindings* found = nullptr);
// Walks the sheet of `level` that begins at `record` (level 1: the whole
// file), adding the coded rows to `table` and descending into the breakdowns
// of uncoded rows. `record` becomes the last next link read.
bool AddIndexRecords(ProgramState& st, const std::string& sourceBase, int level, int& record, int codeStart,
                     int codeWidth, int nameStart, int nameWidth, IndexDbWriter& table,
                     const SiwakeProgress& progress = {}, SiwakeFindings* found = nullptr);
// The groups are named from lookup table `master` (1 or 2).
bool MakeSiwakeFile(ProgramState& st, const std::string& targetBase, const std::string& sourceBase, int master,
                    const SiwakeProgress& progress = {});

}  // namespace kv
