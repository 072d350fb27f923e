#pragma once
// A breakdown sheet opened below a row that has none: its first row, the
// heading copied from the parent row on the way down, and whether the sheet
// in memory is still nothing more than that.
#include <string>

#include "core/level_links.h"

namespace kv {

struct ProgramState;

// The first row of a new breakdown below `parent`, a row of `parentLevel`:
// the parent's heading columns (`DownCopyColmun1` .. `DownCopyColmun2`) at
// the parent level's byte positions, every other byte blank. `caption`, when
// given, gets the heading text the level bar shows while the breakdown is
// read.
std::string BreakdownHeadingRow(const ProgramState& st, const std::string& parent, int parentLevel,
                                std::string* caption = nullptr);

// With the heading switch (`DownCopyColmunSw`) on: each heading column of
// `row`, the first row of a breakdown of `parentLevel` + 1, that differs
// from the parent's is made the parent's. True when a column changed.
bool HeadingFollowsParent(const ProgramState& st, std::string& row, const std::string& parent, int parentLevel);

// Record n of the level file of `level`, checked as every reader checks it:
// the file of whole records, the record there and naming itself by its
// number. Throws RecordFileError when the file cannot be read.
LevelFileProblem LevelRecordRead(const ProgramState& st, int level, int n, std::string& rec);

// The sheet in memory is a breakdown the user has made nothing of yet: its
// parent row on the path has no breakdown, neither in memory nor in its level
// file, and the sheet holds no more than the heading row made on the way
// down (as that move leaves it, the customer variant's row calculation and
// the heading switch included), or nothing at all; no object lies on it.
// Such a sheet is in no level file, and recording it would only take the
// parent row's price away.
bool UntouchedNewBreakdown(ProgramState& st);

}  // namespace kv
