#pragma once
// An estimate opened in the current settings: its settings file becomes a
// copy of the current one.
#include <optional>
#include <string>

namespace kv {

struct ProgramState;

// The text of `workBase`.INI in the current settings: DAVIROV.INI, with what
// belongs to the estimate itself and not to the settings taken over from its
// own file: its object-file counters ([OLE] OleFileNo, OleFileCnt: new object
// files must not take the numbers of existing ones) and its file kind
// ([VEZ_File] FileType). nullopt (after a message) when DAVIROV.INI cannot be
// read. Nothing is written.
std::optional<std::string> CurrentSettingsText(ProgramState& st, const std::string& workBase);

}  // namespace kv
