#pragma once
// The columns the equipment definitions name, held against the columns of a
// level: definitions that name a column the layout lacks would read its
// codes as empty and compute amounts without them, so the equipment
// recalculation refuses such a layout with a message instead.
#include <vector>

namespace kv {

struct ProgramState;

// The columns the loaded definitions name, each once, in ascending order:
// the rule column, the columns of the body ("[#", "[[") and the result column
// of every SIKI rule; both columns of every ZOKU pair; the column of every
// AUTO line; the three of every KEIHI line; the five of every SZATU and
// SKEIHI entry.
std::vector<int> EquipDefinitionColumns(const ProgramState& st);

// The columns of `EquipDefinitionColumns` beyond the columns of `level`.
std::vector<int> EquipColumnsLacking(const ProgramState& st, int level);

// True when the current level holds every column the definitions name.
// Otherwise false, after the message (title "計算") when `alwaysTell` is set
// or when it was not yet shown for this estimate and these columns: the
// steps that record and move between levels run the recalculation once for
// each sheet they pass, and the user is told once, not at every sheet.
bool EquipLayoutHoldsColumns(ProgramState& st, bool alwaysTell);

}  // namespace kv
