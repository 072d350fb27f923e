// The question a conversion rule's misfits raise: every editor field fed by
// a reference field of the other type or a wider one is named, once, in one
// message; a single misfit is asked as before, a text feeding a number says
// what becomes of what is no number.
#include <gtest/gtest.h>

#include "reference/rule_misfits.h"

namespace kv {
namespace {

RefField F(const char* name, const char* type, int width) { return RefField{name, type, 0, 20, width}; }

TEST(RuleMisfitQuestion, NamesEveryMisfitOnce) {
  const std::vector<RefField> m = {F("名称", "C", 50), F("数量", "N", 12), F("備考", "C", 20), F("工種", "C", 4),
                                   F("業者名", "C", 20)};
  const std::vector<RefField> r = {F("名称", "C", 62), F("規格", "C", 42), F("単価", "N", 12), F("備考", "C", 40), F("単位", "C", 6)};
  struct Case {
    const char* what;
    std::vector<int> map;
    std::vector<const char*> parts;  // in this order
  } cases[] = {
      {"none", {-1, 2, -1, -1, -1}, {}},
      {"one narrower, as always",
       {0, -1, -1, -1, -1},
       {"編集画面側の項目 [ 名称 ] の桁数が編集画面へ取り込む項目 [ 名称 ] の桁数より少ない為\r編集画面へ取り込む項目 [ 名称 ] "
        "のデータが削られて変換されますが、変換しますか？"}},
      {"one text into a number",
       {-1, 4, -1, -1, -1},
       {"数値でないデータや桁に入りきらない数値は取り込まず、空欄になります。\r編集画面側の項目 [ 数量 ] と編集画面へ取り込む項目 [ "
        "単位 ] のフィールド属性が違っていますが、変換しますか？"}},
      {"a number into a narrower text is one line",
       {-1, -1, -1, 2, -1},
       {"\r・[ 工種 ] ← [ 単価 ]：桁数 12 → 4、フィールド属性が違います。数値は文字として取り込みます。\r変換しますか？"}},
      {"the road: each column once, in field order",
       {0, 1, 3, 2, 1},
       {"データが削られるか空欄になって変換されます。", "\r・[ 名称 ] ← [ 名称 ]：桁数 62 → 50\r",
        "\r・[ 数量 ] ← [ 規格 ]：桁数 42 → 12、フィールド属性が違います。", "\r・[ 備考 ] ← [ 備考 ]：桁数 40 → 20\r",
        "\r・[ 工種 ] ← [ 単価 ]：", "\r・[ 業者名 ] ← [ 規格 ]：桁数 42 → 20\r変換しますか？"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = RuleMisfitQuestion(m, r, c.map, "変換");
    if (c.parts.empty()) EXPECT_EQ(text, "");
    size_t at = 0;
    for (const char* part : c.parts) {
      const size_t found = text.find(part, at);
      ASSERT_NE(found, std::string::npos) << part << " in " << text;
      at = found + 1;
    }
    for (const RefField& f : m) {  // each editor field named at most once
      const std::string line = "・[ " + f.name + " ] ←";
      const size_t first = text.find(line);
      EXPECT_TRUE(first == std::string::npos || text.find(line, first + 1) == std::string::npos) << f.name;
    }
  }
  EXPECT_NE(RuleMisfitQuestion(m, r, {0, -1, -1, -1, -1}, "保存").find("削られて変換されますが、保存しますか？"),
            std::string::npos);
}

}  // namespace
}  // namespace kv
