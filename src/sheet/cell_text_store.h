#pragma once
// Storing the text of a text cell into the sheet in memory: the layout of a
// two-line ("W") field, the field any text column takes for a typed text, and
// whether a field holds the whole of the text it was given.
#include <string>
#include <string_view>

namespace kv {

struct ProgramState;

// Stores `text` (display text) into the "W" field (col, level) of
// `SheetRows`(row) and gives back in `text` what the field now reads, without
// trailing blanks. With w the field's width and h = WColumnLineWidth(w), the
// field holds line 1, CR LF, line 2, each at most h bytes:
//   - an empty text changes nothing;
//   - one line of at most h bytes is stored alone, blank-padded, no CR LF;
//   - one longer line is broken after h bytes (a double-byte character at the
//     break moves whole to line 2); what does not fit two lines is lost;
//   - two lines: a line 1 longer than h bytes pushes its overflow in front of
//     line 2, which is then cut to h bytes; a text starting with CR LF stores
//     its line 2 alone; a third line is dropped.
// Only the field's own bytes are written (the rest blank-padded); the field
// never ends in half a double-byte character, also when 2h + 2 exceeds w
// (widths 17, 21, 25 ...).
void CellTextStore(ProgramState& st, std::string& text, int col, int row, int level);

// The bytes CellTextStore lays out for `bytes` (Shift-JIS) in a "W" field of
// `width` bytes, before they are fitted to the field ("" for an empty text).
std::string TwoLineLayout(std::string_view bytes, int width);

// What a text column (col, level) of the types "C", "F", "S" and "W" takes
// for a typed text (Shift-JIS, lines separated by CR LF) that is no wider than
// the column without its trailing blanks, as the cell commit stores it: a
// non-empty text of a "W" column in its two lines (TwoLineLayout), any other
// text with its first two lines joined into one. Not yet fitted to the field
// (FieldStore fits it).
std::string TypedTextLayout(const ProgramState& st, std::string_view bytes, int col, int level);

// True when `field` (the bytes a field holds) keeps every character of
// `text`, in order: blanks and line breaks aside, the two are the same. A
// text cut, or a line the field has no room for, is not held whole.
bool TextHeldWhole(std::string_view text, std::string_view field);

}  // namespace kv
