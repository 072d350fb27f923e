// Which row definitions a recomputation for one changed column evaluates,
// and when that is all a second recomputation could store.
#include "calc/row_definition_reads.h"

#include <gtest/gtest.h>

#include "calc_fixture.h"

namespace kv::test {
namespace {

class RowDefinitionReadsTest : public CalcFixture {};

constexpr std::uint64_t Bit(int col) { return std::uint64_t{1} << col; }

TEST_F(RowDefinitionReadsTest, PureDefinitionsOfUncomputedCellsAreNamedByTheColumnsTheyRead) {
  struct Case {
    const char* what;
    std::string e, f;  // the definitions of columns E and F
    std::optional<std::uint64_t> readingC, readingD;
  };
  const Case cases[] = {
      {"a product of two cells", "[[C*[[D", "", Bit(5), Bit(5)},
      {"two definitions", "[[C*[[D", "[[D*2", Bit(5), Bit(5) | Bit(6)},
      {"the parent row and the closing record", "[[C*[$D-[#D", "", Bit(5), 0},
      {"a column nothing reads", "[[D*2", "", 0, Bit(5)},
      {"a chain", "[[C*[[D", "[[E/2", std::nullopt, std::nullopt},
      {"its own column", "[[C+[[E", "", std::nullopt, std::nullopt},
      {"a named variable", "[[C*RATE", "", std::nullopt, std::nullopt},
      {"parentheses (not taken apart)", "([[C)*[[D", "", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout(1, {{"A", "C", 6}, {"B", "S", 12}, {"C", "A2", 10}, {"D", "0", 10}, {"E", "0", 12}, {"F", "0", 12}});
    Build();
    st.ColFormula[1][5] = c.e;
    st.ColFormula[1][6] = c.f;
    EXPECT_EQ(RowDefinitionsReading(st, 1, 3), c.readingC);
    EXPECT_EQ(RowDefinitionsReading(st, 1, 4), c.readingD);
  }
  // The equipment edition rounds what it computes; the customer variant
  // splits it over two more columns.
  st.ColFormula[1][5] = "[[C*[[D";
  st.ColFormula[1][6] = "";
  st.SystemKind = 1;
  EXPECT_EQ(RowDefinitionsReading(st, 1, 3), std::nullopt);
  st.SystemKind = 2;
  st.CustomerVariant = true;
  EXPECT_EQ(RowDefinitionsReading(st, 1, 3), std::nullopt);
}

}  // namespace
}  // namespace kv::test
