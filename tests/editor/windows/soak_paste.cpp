// The random estimator pasting rows another program copied (another
// estimate, open in a second editor of another layout): texts and formulas
// as wide as the default layout's columns take them (名称 62, 計算式 30, 備考 40
// bytes), some wider than the columns here, numbers of every size, now and
// then over a total or tax row. Each cell is held to what typing it would
// store (soak_intent.cpp, CheckPasted).
#include <QApplication>
#include <QClipboard>

#include <algorithm>
#include <map>

#include "editor/windows/soak_session.h"
#include "platform/grid/grid_model.h"

namespace kv::soak {

namespace {

const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const std::string kKana = "仮設工事事務所棟倉庫外構鉄骨足場型枠鉄筋養生清掃";

// The bytes the default layout's column of that heading holds (the layout
// of the estimates another editor copies from); 0 for another heading.
int DefaultWidth(const std::string& heading) {
  static const std::map<std::string, int> widths = {{"名称", 62}, {"規格", 42}, {"計算式", 30}, {"単位", 6}, {"備考", 40}};
  const auto it = widths.find(heading);
  return it == widths.end() ? 0 : it->second;
}

// A text of about `bytes` bytes: letters, or double-byte characters.
std::string TextOf(int bytes, bool wide) {
  if (!wide) return kLetters.substr(0, size_t(std::clamp(bytes, 1, int(kLetters.size()))));
  std::string t;
  for (int n = 0; n + 2 <= bytes; n += 2) t += kKana.substr(size_t((n / 2) % 24) * 3, 3);
  return t.empty() ? kKana.substr(0, 3) : t;
}

}  // namespace

void Session::ActPasteCopied() {
  if (Off("paste")) return;
  const LevelColumns& cols = Cols(ShownLevel());
  if (cols.empty()) return;
  const int used = std::max(1, UsedRowsShown());
  // The row: now and then a total or tax row.
  const ShownSheet sheet = ReadShown();
  std::vector<int> totals;
  for (int r = 1; r <= std::min(used, sheet.imax); ++r)
    if (!sheet.rows[size_t(r)].memo && TotalCellRefuses(sheet.rows[size_t(r)].kind, ColumnDef{"", "0"})) totals.push_back(r);
  const int row = !totals.empty() && Chance(40) ? Pick(totals) : 1 + Rand(used + 1);
  const int col = Chance(40) ? 1 : 1 + Rand(int(cols.size()));
  GoToCell(col, row);
  Settle();
  if (QApplication::activeModalWidget()) return;
  // A line or a few, each a cell a column from the cursor's on.
  const auto cell = [this](const ColumnDef& d) -> std::string {
    if (d.Numeric()) return Pick(std::vector<std::string>{"1200", "907200", "1.5", "-4", "0", "42969500", "12345678901234"});
    if (d.type.rfind("S", 0) == 0) {
      std::string f = "520*1";
      for (int k = Rand(15); k > 0; --k) f += "+0";
      return f;
    }
    if (d.type.rfind("I", 0) == 0 || d.type.rfind("D", 0) == 0) return Chance(50) ? "" : "01";
    // Mostly about as wide as the column here or as the default layout's,
    // now and then half as wide again.
    const int bytes = 1 + Rand(std::max({1, d.width, DefaultWidth(d.heading)}) * 3 / 2);
    return TextOf(bytes, Chance(40));
  };
  const int lines = 1 + Rand(3);
  const int cells = 1 + Rand(int(cols.size()) - Grid().CurrentCol() + 1);
  std::string text, shown;
  for (int l = 0; l < lines; ++l) {
    for (int j = 0; j < cells; ++j) {
      const int c = Grid().CurrentCol() + j;
      const std::string x = c >= 1 && c <= int(cols.size()) ? cell(cols[size_t(c - 1)]) : std::string();
      text += (j ? "\t" : "") + x;
      shown += (j ? "|" : "") + x;
    }
    text += "\r\n";
    shown += l + 1 < lines ? " / " : "";
  }
  Act("paste copied rows «" + shown + "» at " + std::to_string(Grid().CurrentCol()) + "," +
      std::to_string(Grid().CurrentRow()));
  QApplication::clipboard()->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
  // (A text field with the focus, the calculator box left open, takes the
  // text itself.)
  if (!TextFieldHasKeys()) Mean(Intent::Kind::Paste);
  undoable_ = mayCopy_ = true;
  Key(Qt::Key_V, Qt::ControlModifier);
}

}  // namespace kv::soak
