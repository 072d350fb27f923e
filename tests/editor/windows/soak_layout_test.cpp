// The random estimator's reading of an estimate by its own layout and
// record form, on the classification sample (名称 50, 計算式 20, 備考 20,
// then four code columns) and the sample of the default layout.
#include <gtest/gtest.h>

#include <sstream>

#include "editor/windows/soak_layout.h"
#include "editor/windows/soak_session.h"
#include "support/build_paths.h"

namespace kv::soak {
namespace {

std::map<std::string, std::string> Sample(const std::string& name) {
  std::map<std::string, std::string> entries, byExt;
  std::string why;
  EXPECT_TRUE(ReadArchive(std::string(kv::test::kProgramDir) + "/DATA/" + name + ".YZH", entries, why)) << why;
  for (auto& [entry, bytes] : entries) byExt[fs::path(entry).extension().string()] = bytes;
  return byExt;
}

// The layout file without the lines of the columns whose heading starts so.
std::string WithoutColumns(const std::string& layout, const std::string& heading) {
  std::istringstream in(layout);
  std::string line, out;
  const std::string sjis = Utf8ToSjis(heading);
  while (std::getline(in, line))
    if (line.rfind(sjis, 0) != 0) out += line + "\n";
  return out;
}

// The classification sample against itself as other readings give it: the
// same values in another record form read the same; the records read
// through another layout, a layout that lacks the code columns, or records
// of 512 bytes under settings that say 256, do not, and the first wrong value
// is named.
TEST(SoakLayout, AFileReadByItsOwnLayoutAndFormHoldsItsValues) {
  const std::map<std::string, std::string> siwake = Sample("仕訳サンプル見積");
  const std::map<std::string, std::string> plain = Sample("サンプル見積");
  const OwnReading own = ReadOwn(siwake);
  ASSERT_EQ(own.why, "");
  ASSERT_EQ(own.layout[1].size(), 12u);
  const RecordForm wide{512, false};
  std::map<std::string, std::string> otherLayout = siwake, noCodes = siwake, wrongLength = InForm(siwake, {}, wide);
  otherLayout[".Y$"] = plain.at(".Y$");
  noCodes[".Y$"] = WithoutColumns(WithoutColumns(siwake.at(".Y$"), "工種"), "科目");
  wrongLength[".INI"] = siwake.at(".INI");
  const struct {
    const char* what;
    std::map<std::string, std::string> set;
    const char* diff;  // a part of the first difference, "" none
  } cases[] = {
      {"512-byte records, decimal links", InForm(siwake, {}, wide), ""},
      {"hexadecimal links again", InForm(InForm(siwake, {}, wide), wide, {}), ""},
      {"read through the default layout", otherLayout, "level 1 row 1 column 名称"},
      {"a layout without the code columns", noCodes, "column 工種: the file holds"},
      {"512-byte records under settings of 256", wrongLength, "not read whole"},
  };
  for (const auto& c : cases) {
    const OwnReading other = ReadOwn(c.set);
    const std::string d = ByHeadingDiff(own, other, false);
    if (*c.diff == '\0')
      EXPECT_EQ(d, "") << c.what;
    else
      EXPECT_NE(d.find(c.diff), std::string::npos) << c.what << ": " << d;
  }
  EXPECT_EQ(ReadOwn(InForm(siwake, {}, wide)).form, wide);
  // Its own layout is the same columns in any form, not in another layout.
  EXPECT_TRUE(SameColumns(own.layout, ReadOwn(InForm(siwake, {}, wide)).layout));
  EXPECT_FALSE(SameColumns(own.layout, ReadOwn(noCodes).layout));
  EXPECT_FALSE(SameColumns(own.layout, ReadOwn(otherLayout).layout));
}

// A sheet of the classification sample laid out in the default layout's
// columns for a comparison with the screen: each shared column as wide as
// the wider of the two, the code columns left out, a memo row's text kept.
TEST(SoakLayout, ASheetIsLaidOutInTheShownColumnsWhole) {
  const OwnReading siwake = ReadOwn(Sample("仕訳サンプル見積"));
  const OwnReading plain = ReadOwn(Sample("サンプル見積"));
  ASSERT_EQ(siwake.why, "");
  ASSERT_EQ(plain.why, "");
  const FileSheet& sheet = siwake.files.sheets[1][0];
  LevelColumns wide;
  const FileSheet laid = SheetByHeading(sheet, siwake.layout[1], plain.layout[1], wide);
  ASSERT_EQ(wide.size(), plain.layout[1].size());
  EXPECT_EQ(wide[0].width, 62);  // 名称: the shown column is the wider
  EXPECT_EQ(wide[2].start, 20 + 62 + 42);
  for (size_t r = 0; r < sheet.rows.size(); ++r)
    for (int c = 1; c <= int(wide.size()) && !IsMemoKind(SjisToUtf8(sheet.rows[r].substr(2, 1))); ++c) {
      const int own = c;  // the first eight columns share their headings and order
      EXPECT_TRUE(SameCell(SjisToUtf8(Field(laid.rows[r], wide, c)), SjisToUtf8(Field(sheet.rows[r], siwake.layout[1], own))))
          << "row " << r + 1 << " column " << wide[size_t(c - 1)].heading;
    }
  for (size_t r = 0; r < sheet.rows.size(); ++r)
    if (IsMemoKind(SjisToUtf8(sheet.rows[r].substr(2, 1))))
      EXPECT_EQ(Plain(SjisToUtf8(laid.rows[r].substr(19))), Plain(SjisToUtf8(sheet.rows[r].substr(19)))) << "row " << r + 1;
  EXPECT_EQ(laid.children, sheet.children);
}

}  // namespace
}  // namespace kv::soak
