#include "platform/qt/single_line_edit.h"

#include <QValidator>

namespace kv {
namespace {

// The line edit asks its validator after every change with the whole text
// and the cursor just past what was put in, whichever way it came (typing,
// paste, drop, setText): the place to cut the inserted text at its first line
// end. The text before the insertion holds none, so the first line end lies
// in the inserted part; the text from the cursor on is what followed it.
class LineEndCut : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& text, int& cursor) const override {
    qsizetype cut = 0;
    while (cut < text.size() && text[cut] != u'\r' && text[cut] != u'\n') ++cut;
    if (cut == text.size()) return Acceptable;
    text = text.left(cut) + (cursor > cut ? text.mid(cursor) : QString());
    cursor = static_cast<int>(cut);
    return Acceptable;
  }
};

}  // namespace

SingleLineEdit::SingleLineEdit(QWidget* parent) : QLineEdit(parent) { setValidator(new LineEndCut(this)); }

}  // namespace kv
