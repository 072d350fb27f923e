/*
 * Finds, for a mapping of editor fields to reference fields, each editor field whose source
 * differs in type or is wider, and turns them into one yes/no question. RuleMisfits walks the
 * editor fields in order and records the misfits. RuleMisfitQuestion calls it, then asks a lone
 * misfit of a single kind in one sentence and lists every other case one line per field. TypeNote
 * supplies the sentence that depends on the editor field's type.
 */
#include "reference/rule_misfits.h"

#include "core/settings_text.h"

namespace kv {

namespace {

// What a text field feeding a numeric one, or a number feeding a text
// field, does to the values.
std::string TypeNote(const RefField& mf) {
  // Only the editor field's type picks the note: type "N" gets the note that unusable values come
  // in blank, and any other type gets the note that numbers come in as text.
  return mf.type == "N" ? "数値でないデータや桁に入りきらない数値は取り込まず、空欄になります。"
                        : "数値は文字として取り込みます。";
}

}  // namespace

std::vector<RuleMisfit> RuleMisfits(const std::vector<RefField>& m, const std::vector<RefField>& r,
                                    const std::vector<int>& map) {
  std::vector<RuleMisfit> out;
  // The loop stops at the shorter of `m` and `map`, so editor fields past the map's end are never
  // reported.
  for (size_t i = 0; i < m.size() && i < map.size(); ++i) {
    const int j = map[i];
    // A negative entry (field not mapped) or one past `r`'s end is skipped silently rather than
    // reported.
    if (j < 0 || static_cast<size_t>(j) >= r.size()) continue;
    const RefField& rf = r[static_cast<size_t>(j)];
    // `narrower` holds when the editor field has fewer digits than its source, e.g. editor width 8
    // fed by width 10; equal widths are no misfit.
    RuleMisfit f{static_cast<int>(i), rf.type != m[i].type, m[i].width < rf.width};
    if (f.typeDiffers || f.narrower) out.push_back(f);
  }
  return out;
}

std::string RuleMisfitQuestion(const std::vector<RefField>& m, const std::vector<RefField>& r,
                               const std::vector<int>& map, const std::string& verb) {
  const std::vector<RuleMisfit> misfits = RuleMisfits(m, r, map);
  if (misfits.empty()) return {};
  // Only called on recorded misfits, whose map entries RuleMisfits already checked to lie inside
  // `r`.
  const auto names = [&](const RuleMisfit& f, std::string& mn, std::string& rn) {
    mn = std::string(TrimBlanks(m[static_cast<size_t>(f.field)].name));
    rn = std::string(TrimBlanks(r[static_cast<size_t>(map[static_cast<size_t>(f.field)])].name));
  };
  std::string mn, rn;
  // The short form is used only for exactly one misfit of one kind; a field both of the other type
  // and narrower goes to the list so both facts are named.
  if (misfits.size() == 1 && !(misfits.front().typeDiffers && misfits.front().narrower)) {
    const RuleMisfit& f = misfits.front();
    names(f, mn, rn);
    if (f.typeDiffers)
      return TypeNote(m[static_cast<size_t>(f.field)]) + "\r編集画面側の項目 [ " + mn + " ] と編集画面へ取り込む項目 [ " +
             rn + " ] のフィールド属性が違っていますが、" + verb + "しますか？";
    return "編集画面側の項目 [ " + mn + " ] の桁数が編集画面へ取り込む項目 [ " + rn + " ] の桁数より少ない為\r" +
           "編集画面へ取り込む項目 [ " + rn + " ] のデータが削られて変換されますが、" + verb + "しますか？";
  }
  std::string text = "次の編集画面側の項目は、編集画面へ取り込む項目とフィールド属性が違うか桁数が少ない為、"
                     "データが削られるか空欄になって変換されます。";
  for (const RuleMisfit& f : misfits) {
    names(f, mn, rn);
    const RefField& mf = m[static_cast<size_t>(f.field)];
    const RefField& rf = r[static_cast<size_t>(map[static_cast<size_t>(f.field)])];
    text += "\r・[ " + mn + " ] ← [ " + rn + " ]：";
    // Source width first, then the editor's, e.g. "10 → 8".
    if (f.narrower) text += "桁数 " + std::to_string(rf.width) + " → " + std::to_string(mf.width);
    // The separator is only needed when the width part was written before it.
    if (f.typeDiffers) text += std::string(f.narrower ? "、" : "") + "フィールド属性が違います。" + TypeNote(mf);
  }
  return text + "\r" + verb + "しますか？";
}

}  // namespace kv
