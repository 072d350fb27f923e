#include "platform/qt/single_line_edit.h"

#include <QMetaObject>
#include <QValidator>

#include <vector>

#include "editor/typed_text.h"
#include "platform/codepage.h"

namespace kv {
namespace {

// One character of the field's text: where it lies (UTF-16 units) and how
// many bytes its stored form takes.
struct Char {
  qsizetype pos = 0, len = 1;
  int bytes = 1;
  qsizetype End() const { return pos + len; }
};

// The line edit asks its validator after every change with the whole text
// and the cursor just past what was put in, whichever way it came (typing,
// paste, drop, an input method's commit, setText): the place to cut the
// inserted text. The text before the change was already cut, so what must
// go lies in the inserted part, just before the cursor.
class StoredTextCut : public QValidator {
 public:
  StoredTextCut(QLineEdit* edit, int maxBytes, RefusedCharTell tell)
      : QValidator(edit), maxBytes_(maxBytes), tell_(std::move(tell)) {}

  State validate(QString& text, int& cursor) const override {
    CutAtLineEnd(text, cursor);
    if (!tell_ && maxBytes_ <= 0) return Acceptable;
    std::string refused;
    std::vector<Char> chars;
    QString kept;
    kept.reserve(text.size());
    int keptCursor = cursor;
    int total = 0;
    for (qsizetype i = 0; i < text.size();) {
      const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
      const qsizetype n = pair ? 2 : 1;
      const QString ch = text.mid(i, n);
      int bytes = 1;
      bool storable = true;
      if (pair || ch[0].unicode() >= 0x80) {
        const std::string sjis = ToSjis(ch.toUtf8().toStdString());
        storable = !(sjis.size() == 1 && sjis[0] == kSjisDefaultChar);
        bytes = static_cast<int>(sjis.size());
      }
      if (!storable && tell_) {
        if (refused.empty()) refused = ch.toUtf8().toStdString();
        if (i < cursor) keptCursor -= static_cast<int>(n);
      } else {
        chars.push_back({kept.size(), n, bytes});
        kept += ch;
        total += bytes;
      }
      i += n;
    }
    if (maxBytes_ > 0 && total > maxBytes_) CutToWidth(chars, kept, keptCursor, total - maxBytes_);
    if (!refused.empty()) {
      // The message waits until the edit is done: a modal box inside the
      // line edit's own change would run events in the middle of it.
      QMetaObject::invokeMethod(
          parent(), [tell = tell_, refused] { tell(refused); }, Qt::QueuedConnection);
    }
    text = kept;
    cursor = keptCursor;
    return Acceptable;
  }

 private:
  static void CutAtLineEnd(QString& text, int& cursor) {
    qsizetype cut = 0;
    while (cut < text.size() && text[cut] != u'\r' && text[cut] != u'\n') ++cut;
    if (cut == text.size()) return;
    text = text.left(cut) + (cursor > cut ? text.mid(cursor) : QString());
    cursor = static_cast<int>(cut);
  }

  // Leaves out `excess` bytes or a little more (a double-byte character is
  // never halved): the characters just before the cursor first (the end of
  // what was put in), then, when those are not enough, the end of the text.
  static void CutToWidth(const std::vector<Char>& chars, QString& text, int& cursor, int excess) {
    size_t before = 0;
    while (before < chars.size() && chars[before].End() <= cursor) ++before;
    size_t from = before;
    int removed = 0;
    while (from > 0 && removed < excess) removed += chars[--from].bytes;
    qsizetype shift = 0;
    if (from < before) {
      shift = chars[before - 1].End() - chars[from].pos;
      text.remove(chars[from].pos, shift);
      cursor = static_cast<int>(chars[from].pos);
    }
    size_t to = chars.size();
    while (to > before && removed < excess) removed += chars[--to].bytes;
    if (to < chars.size()) text.truncate(chars[to].pos - shift);
  }

  int maxBytes_;
  RefusedCharTell tell_;
};

}  // namespace

void KeepStorable(QLineEdit& edit, int maxBytes, RefusedCharTell tell) {
  const QValidator* old = edit.validator();
  edit.setValidator(new StoredTextCut(&edit, maxBytes, std::move(tell)));
  if (old != nullptr && old->parent() == &edit) delete old;
  // The text already there is held to the new limits too.
  edit.setText(edit.text());
}

RefusedCharTell WarnRefusedChar(ProgramState& st) {
  return [&st](const std::string& ch) { WarnUnstorableChar(st, ch); };
}

SingleLineEdit::SingleLineEdit(QWidget* parent) : QLineEdit(parent) { KeepStorable(*this, 0, {}); }

}  // namespace kv
