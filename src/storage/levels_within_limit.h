#pragma once
// The check a save makes before it packs the work set into the estimate's
// file: no level file goes into it past its most records.
namespace kv {

struct ProgramState;

// True when every level file of the open estimate's work set holds no more
// records than its limit, or no more than it held when the estimate was
// opened already past it (told at the open; it can still be edited and
// saved, and no recording lets it grow). A set past it is compacted first (the records of
// rows deleted since they were recorded go); one still past it is named to
// the user, file by file with its record count, and false returned: nothing
// is packed, the estimate's file stays as it was.
bool LevelsWithinLimit(ProgramState& st);

}  // namespace kv
