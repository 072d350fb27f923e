#pragma once
// The sheet's embedded objects follow the rows they lie on when whole rows
// are inserted or deleted: an object belongs to the row of its top-left
// corner, which it keeps through every row command, and goes with that row
// when the row is deleted.
namespace kv {

struct ProgramState;
class GridModel;

// `count` rows inserted at `row`: the objects on that row and below move down
// by `count`. An object that would pass `SheetRowLimit` stops on its last row.
void ObjectsFollowRowInsert(ProgramState& st, GridModel& grid, int row, int count);

// Rows `row` .. `row` + `count` - 1 deleted: the objects on them are deleted,
// those below move up by `count`.
void ObjectsFollowRowDelete(ProgramState& st, GridModel& grid, int row, int count);

}  // namespace kv
