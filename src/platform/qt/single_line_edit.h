#pragma once
// A one-line text field that never holds a line end. A text put in by paste,
// drop or from code is kept up to its first line end (CR or LF); the field's
// text after the insertion point stays. The values these fields hold go to
// line-based files (settings files, search conditions), where a line end
// would split a value into a second line.
#include <QLineEdit>

namespace kv {

class SingleLineEdit : public QLineEdit {
 public:
  explicit SingleLineEdit(QWidget* parent = nullptr);
};

}  // namespace kv
