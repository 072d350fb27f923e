#pragma once
// The form the reference's level files in WORK2 are written in: their record
// length and the number base of their stored links, as its own settings file
// (<base>.INI: [Boot] DataLen and H_Link, [ﾒﾓ行] MAX) gives them. A reference
// written with another record length or link base than the editor's is read
// in its own form by every reader of its files (the sheet, the tree, the
// search, the copies); what a copy puts into the estimate is a record of the
// editor's form.
#include <string>
#include <string_view>

namespace kv {

struct ProgramState;

// Takes the form of the work set `base` into RefDataLen, RefHLink and
// RefMemoRowMax: each setting from its settings file, the editor's where the
// file (or the key) is not there. False, with the form unchanged and
// `problem` telling the user why, when the file gives a record length the
// program cannot read (other than 256 or 512).
bool RefRecordFormRead(ProgramState& st, const std::string& base, std::string& problem);

// The editor's form for the reference (its own work files copied, the
// untitled reference).
void RefRecordFormOfEditor(ProgramState& st);

// True when the reference's links are hexadecimal.
bool RefHex(const ProgramState& st);

// A record of the reference as a record of the estimate: `rec` cut or
// blank-padded to the editor's record length (the links are the caller's).
// False when the cut would take away text of a memo-type row, whose text
// runs past the estimate's record length; `out` is then unchanged.
bool RefRecordToEstimate(const ProgramState& st, std::string_view rec, std::string& out);

// Why a memo row cannot be copied: its text does not fit the estimate's
// record. `where` names the row ("3行目", ...).
std::string RefMemoTooLongText(const ProgramState& st, const std::string& where);

}  // namespace kv
