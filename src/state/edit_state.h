#pragma once
// The state of editing the sheet in memory: the one-level undo copy, the
// memo-row editor, the grid's editing events and the non-print marking modes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/grid/grid_item_file.h"
#include "state/sheet_state.h"

namespace kv {

struct EditState {
  // The undo copy: UndoRows[r] = SheetRows[r] for r = 1 .. UndoRowCount at the
  // time of the copy; slot 1001 holds the closing record. Slots above
  // UndoRowCount keep whatever an earlier copy left and are never read.
  // UndoTaken tells a copy of an empty sheet (count 0: the undo of the first
  // entry blanks the sheet again) from no copy at all (nothing to restore).
  std::array<std::string, kMaxSheetRows + 2> UndoRows;
  int UndoRowCount = 0;
  bool UndoTaken = false;
  int UndoCursorCol = 0;
  int UndoCursorRow = 0;
  SheetTopCell UndoTopCell;  // the grid's top-left visible cell at the copy
  // The sheet grid's embedded objects at the copy, with the grid's serial of
  // each (an object's data is copied once while its serial stays). Not taken
  // (UndoObjectsTaken false) by a copy of a sheet just shown: the undo reads
  // them from the sheet's object file.
  GridItemLayer UndoObjects;
  std::vector<uint64_t> UndoObjectSerials;
  bool UndoObjectsTaken = false;

  // The memo-row editor: the sheet row being edited and whether a "ﾒ" row is
  // open in it.
  int MemoEditRow = 0;
  bool MemoEditOpen = false;

  // The editor grid's editing events.
  bool CellEditActive = false;   // a cell of the sheet grid is being edited
  bool CellCommitting = false;   // a commit is running (keys are swallowed)
  int DivideCol = 0;             // the column where the grid's panes are split
  std::string HeldCellText;      // the cell text held by Shift+Home, written by Home

  // The non-print marking modes (rows, levels): false until they are built.
  bool NotPrintLineMode = false;
  bool NotPrintLvlLineMode = false;
  // Status panel 1 shows the text of a marking mode while it lasts.
  static constexpr std::string_view kNotPrintLineText = "非印刷行設定解除,ESCｷｰまたはﾏｳｽ右ﾎﾞﾀﾝ";
  static constexpr std::string_view kNotPrintLvlLineText = "非印刷階層行設定解除,ESCｷｰ,ﾏｳｽ右ﾎﾞﾀﾝ";
  // The text of the marking mode that is on ("" when none).
  std::string_view MarkingModeText() const {
    if (NotPrintLvlLineMode) return kNotPrintLvlLineText;
    if (NotPrintLineMode) return kNotPrintLineText;
    return {};
  }

  // The row clipboard: the records of sheet rows RowClipTop .. RowClipBottom
  // of the last row copy, in RowClip[1 ..]. RowClipTop 0 = empty (at start).
  // Program-wide: level moves and other estimates keep it.
  std::array<std::string, kMaxSheetRows + 2> RowClip;
  int RowClipTop = 0;
  int RowClipBottom = 0;
};

}  // namespace kv
