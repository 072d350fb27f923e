#pragma once
// The name dialog of Save As, also used by the level writer to name an
// untitled estimate.
#include <optional>
#include <string>

namespace kv {

struct ProgramState;

// Shows the save dialog ("TheKorvaneのﾌｧｲﾙ名入力", the packed files, initial
// folder `KVData`) until a name is accepted; nullopt when the user cancels
// (an empty name). The chosen path is made the packed estimate file's: an
// extension other than the packed one is replaced by it ("a.Y1" becomes
// "a.YZH"), a name without one gets it. Refused with a warning, and asked
// again: a path of more than 200 bytes in Shift-JIS; one containing "無題";
// one containing the base text file's name (letter case aside); one that
// StoredNameRefusal refuses; one in the
// reference work folder WORK2 or in the work folder WORK (the folders as the
// file system has them). An existing file is overwritten only after Yes to
// "このファイルはすでに存在します。"; the file the reference window shows
// is never overwritten.
std::optional<std::string> SaveAsNameInput(ProgramState& st);

// Why a path chosen for an estimate file cannot be kept as one ("" when it
// can): a character without a Shift-JIS form (every name is kept in
// Shift-JIS, in the recent files, the lock files and the settings, and would
// come back as "?"), or a name (`name`, without folder and extension) too
// long for the file system once the work files and their temporary copies
// add their endings to it.
std::string StoredNameRefusal(const std::string& path, const std::string& name);

}  // namespace kv
