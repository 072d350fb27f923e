#pragma once
// Whether the level work files of an estimate still hold a whole estimate,
// before they are packed over its file: a pack of a damaged set would replace
// a good estimate with one that lost its breakdowns.
#include <string>

namespace kv {

struct ProgramState;

// Walks every sheet reachable from the top sheet of the work base's level
// files, as the compaction walks them (the one checked walk of each chain;
// a breakdown link into a missing level or past its end, and a first record
// two records name as their breakdown, are damage),
// reading nothing but the links. False after one message naming the file and
// the record (damage) or the file and the error (a file that cannot be read).
// Without a top sheet nothing is reachable, and the set counts as whole.
bool WorkSetWhole(ProgramState& st, const std::string& workBase);

}  // namespace kv
