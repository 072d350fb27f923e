#pragma once
// The most records a level work file may hold, and the one check every
// command that adds records to a level file makes before its first write.
#include <string>

namespace kv {

struct ProgramState;

inline constexpr const char* kRecordLimitText = "記録できる最大行数を越えました。\r\n記録を中止します。";

// The most records the work file of `level` may hold: for levels 3 and
// deeper 32000 with hexadecimal record numbers, 9800 with decimal ones; 0 for
// levels 1 and 2, which have no limit of their own.
int LevelRecordLimit(const ProgramState& st, int level);

// The records the work file of `level` of the open estimate holds (0 when it
// does not exist or cannot be measured: the write that follows reports that).
int LevelFileRecords(const ProgramState& st, int level);

// Whether the work file of `level`, holding `count` records, can take
// `adding` more without passing its limit. A command that adds none always
// fits, also in a file already past its limit: a change on existing rows is
// recorded. Otherwise the record-limit message is shown and false returned.
bool RecordsFitIn(ProgramState& st, int level, int count, int adding);
// The same with the count read from the file.
bool RecordsFitIn(ProgramState& st, int level, int adding);

// The records the sheet in memory appends to the work file of `level` when
// written with `usedRows` rows and its closing record: those for which the
// chain it was read from (`RowRecNos`) holds no record number. None for the
// top level, which is rewritten whole.
int SheetRecordsAdded(const ProgramState& st, int level, int usedRows);

// The levels of a work set whose files hold more records than their limit,
// as one message naming each file and its record count ("" when none).
// With `grownOnly`, a level that holds no more records than it did when the
// estimate was opened past its limit is not named.
std::string LevelsPastLimitText(const ProgramState& st, const std::string& workBase, bool grownOnly = false);

// Tells the user once, when an estimate opens, of the levels whose files are
// already past their limit: they can still be edited and saved, but no row
// can be added to them. Remembers their record counts for the save's check.
void LevelsPastLimitWarn(ProgramState& st);

}  // namespace kv
