#pragma once
// The columns the reference window reads its records through: the
// reference's own layout (RefColCount, RefColStart, RefColWidth, RefColType,
// RefColTypeCode, RefMaskDef, RefColTotalKind, RefLevelCaption,
// RefTotalRecordDefaults), never the editor's. A reference shown without
// conversion has the columns of its own layout file; a converted one, whose
// records were rewritten into the editor's layout, has the editor's.
#include <string>
#include <string_view>

#include "core/number_text.h"

namespace kv {

struct ProgramState;

// The editor's column tables as the reference's (every level).
void RefLayoutFromEditor(ProgramState& st);

// The reference's columns for its work set `base`: first the editor's (its
// layout file, else its tables), then, unless the reference was `converted`
// into them, the levels of the reference's own layout file. A layout file of
// the reference that is missing or refused leaves the editor's (a refused
// one was told when the layouts were compared).
void RefColumnsLoad(ProgramState& st, const std::string& base, bool converted);

// The bytes of column `col` of `level` in a record of the reference (as far
// as the record reaches; empty outside it).
std::string_view RefFieldBytes(const ProgramState& st, std::string_view rec, int level, int col);

// The column is shown on the editor's current mask screen of the level (by
// the editor's masks while the reference fits the editor's columns).
bool RefColumnShown(const ProgramState& st, int level, int col);
// The column holds numbers (its type code "0".."4" or "A...").
bool RefColumnNumeric(const ProgramState& st, int level, int col);
// What its number texts depend on (width, decimals, [Boot] Zero).
NumColumn RefNumColumn(const ProgramState& st, int level, int col);

// The level bar's label of a parent row of the reference: ":" and its
// heading columns CaptionColmun1 .. CaptionColmun2, each a "W" column's one
// line, read at the reference's positions of `level`.
std::string RefPathLabel(const ProgramState& st, std::string_view rec, int level);

}  // namespace kv
