#pragma once
// Whether an estimate unpacked into the work folder can be opened: its top
// level is read whole before the estimate open now is given up for it, so
// that an estimate whose top sheet cannot be read is refused with one
// message instead of being shown as an empty sheet under its name.
#include <string>

namespace kv {

struct ProgramState;

// True when the level-1 work file of the work set `workBase` reads whole as
// the editor reads it (LevelChainCheck: whole records, every record naming
// itself, links inside the file, no loop, no two rows naming one breakdown,
// no more rows than a sheet holds). It is read with the record length, the
// number base and the sheet size of the work set's own settings file, of
// DAVIROV.INI where that gives none, else the current ones; the open
// estimate's settings and work base are as they were afterwards. False after
// the level file's message (once, naming the file and the record): nothing
// is written.
bool TopLevelReadable(ProgramState& st, const std::string& workBase);

}  // namespace kv
