#pragma once
// A one-line text field that never holds a line end. A text put in by paste,
// drop or from code is kept up to its first line end (CR or LF); the field's
// text after the insertion point stays. The values these fields hold go to
// line-based files (settings files, search conditions), where a line end
// would split a value into a second line.
//
// A field whose text is stored as Shift-JIS bytes holds only what its file
// can take: a character without a Shift-JIS form is refused as it is put in
// (typed, pasted, dropped or composed), and the user is told which one; the
// text stops at the file's width in bytes (a double-byte character counts
// two) as the user types, and a longer text put in is cut at the insertion
// point, never in the middle of a character.
#include <QLineEdit>

#include <functional>
#include <string>

namespace kv {

struct ProgramState;

// Tells the user of a refused character (given as UTF-8). Called after the
// change, outside the edit, so that it may show a message box.
using RefusedCharTell = std::function<void(const std::string& ch)>;

// Makes any line edit such a field: line ends cut; with `tell`, characters
// without a Shift-JIS form left out and the first of them told; with
// `maxBytes` above 0, the text at most that many Shift-JIS bytes.
void KeepStorable(QLineEdit& edit, int maxBytes, RefusedCharTell tell);

// The program's warning naming the character ("保存できない文字..."),
// over the program state (floating windows lowered around it).
RefusedCharTell WarnRefusedChar(ProgramState& st);

class SingleLineEdit : public QLineEdit {
 public:
  explicit SingleLineEdit(QWidget* parent = nullptr);
};

}  // namespace kv
