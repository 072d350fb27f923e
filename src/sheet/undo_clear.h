#pragma once
// The one-level undo copy of the sheet in memory, and clearing the selected
// cells.
namespace kv {

struct ProgramState;
class GridModel;

// Copies the sheet rows, the closing record, the cursor, the grid's top cell
// and the grid's embedded objects into the undo copy.
void UndoSave(ProgramState& st, const GridModel& grid);

// The undo copy of a sheet just read and shown: as UndoSave, but the objects
// are left to the sheet's object file (the grid may not hold them yet).
void UndoSaveSheetShown(ProgramState& st, const GridModel& grid);

// Puts the undo copy back and redraws the sheet; nothing without a copy. The
// objects come back as copied (read from the sheet's object file for a copy
// of a sheet just shown), flagged to be saved when they differ from those
// shown. The closing record keeps its record number and object file number:
// a recording since the copy may have changed both.
void UndoRestore(ProgramState& st, GridModel& grid);

// Blanks the selected cells' fields and recomputes what depends on them.
// Computed cells and the cells typing refuses (CellEntryRefused) stay as
// they are; a code takes its name with it; a memo-type row loses the part of
// its text that lies in the selected columns.
void ClearSelCells(ProgramState& st, GridModel& grid);

}  // namespace kv
