// The random estimator's own reading of the formula language, held to the
// language's worked examples and to the corners its checks lean on; and the
// formulas it writes, held to what they are for.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "editor/windows/soak_formula.h"

namespace kv::soak {
namespace {

// The answer as one text: the result ("7", "" after an assignment), the
// error text ("!" for an error the rules name no text for, "!range" for one
// beyond the calculable range), "?" where the estimator cannot tell.
std::string Said(const FormulaAnswer& a) {
  switch (a.kind) {
    case FormulaAnswer::Kind::Value: return a.text;
    case FormulaAnswer::Kind::Empty: return "";
    case FormulaAnswer::Kind::Error: return a.range != 0 ? "!range" : a.error.empty() ? "!" : a.error;
    case FormulaAnswer::Kind::Unknown: return "?";
  }
  return "?";
}

// Column C of the row holds 12.5, F an overflow mark; the parent row's F
// holds 300 (level 2); the closing record's G 1,000; columns past H name none.
FormulaWorld Row() {
  FormulaWorld w;
  w.ref = [](char kind, char32_t letter) -> RefRead {
    if (letter < U'A' || letter > U'H') return {RefRead::Kind::NoColumn, ""};
    if (kind == '[' && letter == U'C') return RefRead::Of("12.5");
    if (kind == '[' && letter == U'F') return RefRead::Of("++++++");
    if (kind == '$' && letter == U'F') return RefRead::Of("300");
    if (kind == '#' && letter == U'G') return RefRead::Of("1000");
    return RefRead::Of("");
  };
  return w;
}

TEST(SoakFormulas, TheLanguagesWorkedExamples) {
  const struct {
    const char* formula;
    const char* said;
  } cases[] = {
      {"2*3.5", "7"},
      {"10/4", "2.5"},
      {"1/2", ".5"},
      {"10/3", "3.3333"},
      {"2+3*4", "14"},
      {"(2+3)*4", "20"},
      {"2^3*2", "16"},
      {"-2^2", "4"},
      {"3-2^2", "-1"},
      {"(2+3)^2", "25"},
      {"LOG(1000)", "3"},
      {"LOG(0)+5", "0"},
      {"LOG(10^2)", "2"},
      {"LOG(100)^2", "LOGErr 未定義ﾃﾞｽ"},
      {"A=2.5:B=4:A*B", "10"},
      {"@10/3", "4"},
      {"!-2.5", "-3"},
      {"~2.5", "3"},
      {"~-2.5", "-2"},
      {"[[C*2", "25"},
      {"5-5", "0"},
      {"7/0", "0"},
      {"1/-20", "-.05"},
      {"X+1", "XErr 未定義ﾃﾞｽ"},
      {"2*(3+1", "Err()の数が違います"},
      {"*3", "Err初ﾒﾉ*/ﾊ ﾀﾞﾒ"},
      {"2^2^2", "＾記号は式の中で１ｹの仕様です"},
      {"LOG(10)+LOG(100)", "LOG記号は式の中で１ｹの仕様です"},
      {"2 *3", "6"},
      {"2* 3", " 3Err 未定義ﾃﾞｽ"},
      {"A=5:", "0"},
      {"2(3)", "5"},
      {"=5", "Err ???=5|=5"},
      {"@~2.5:2.5", "2.5"},
      {"@2.5~", "3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Said(EvaluateFormula(c.formula, Row())), c.said) << c.formula;
}

// The rules' corners: marks, assignments, the power's base and exponent,
// the parentheses' sign merging, the flat tokens, the sum's four decimals,
// references, and each error of the evaluator.
TEST(SoakFormulas, CornersOfTheRules) {
  const struct {
    const char* formula;
    const char* said;
  } cases[] = {
      // marks: the first of each kind taken out anywhere, one applied
      {"1@2.5", "13"},          {"!!2.5", "!2.5Err 未定義ﾃﾞｽ"}, {"~-0.5", "0"},       {"~-0.51", "-1"},
      {"@-0.0001", "0"},         {"!7", "7"},                    {"@ A=1", "Err変数定義間違ｲ"},
      // assignments: the name before the first "=", untrimmed; a rounded value
      {"@A=2.1:A*2", "6"},       {"A =2:A +1", "3"},             {"A=3:A=A*A:A", "9"},  {"=A", "Err ???=A|=A"},
      {"+A=1", "Err変数定義間違ｲ"}, {".A=1", "Err変数定義間違ｲ"}, {"A=1:", "0"},         {":5", "0"},
      {"A=1::A", "0"},           {"A=X+1:A", "XErr 未定義ﾃﾞｽ"},  {"A=LOG(0):5", "0"},
      // the power: a plain base scans back, a group keeps its front
      {"2*3^2", "18"},           {"2^-1", ".5"},                 {"4^.5", "2"},          {"(1+1)^(1+1)", "4"},
      {"0^0", "1"},              {"0^-1", kFormulaErrorText},    {"(-4)^.5", kFormulaErrorText},
      {"^2", kFormulaErrorText}, {"2*^3", "!"},                  {"3^", "!"},            {"2+3)^2", "Err 式の設定ｴﾗｰ"},
      {"2^(3", "Err 式の設定ｴﾗｰ"}, {"3^2.5*0", "0"},             {"[[C^2", "CErr 未定義ﾃﾞｽ"}, {"([[C)^2", "156.25"},
      {"1.1^2", "1.21"},         {"3^-1*3", "1"},
      // the logarithm
      {"LOG(2)", ".301"},        {"5-LOG(.5)", "5.301"},         {"LOG(-2)", kFormulaErrorText},
      {"LOG(2", "Err 式の設定ｴﾗｰ"}, {"log(100)*2", "4"},
      // parentheses: the signs they meet merge; a zero group adds nothing
      {"-(-2)", "2"},            {"2-(-3)", "5"},                {"-(+2)", "-2"},        {"2(5-5)", "2"},
      {"(2)(3)", "5"},           {")2+(3", "Err) ﾊ ﾀﾞﾒ"},        {"(2))+(3", kFormulaErrorText},
      {"(*2)", "Err初ﾒﾉ*/ﾊ ﾀﾞﾒ"},   {"()", "0"},
      // flat tokens: signs merge, a sign alone is 0, a blank belongs to its token
      {"--5", "5"},              {"2*--3", "6"},                 {"2-+3", "-1"},         {"2+*3", "2"},
      {"2**3", "!"},             {"2*", "!"},                    {"- 5", " 5Err 未定義ﾃﾞｽ"}, {"2A", "2"},
      {"68\r\n2*2", "1364"},  // a pasted line break inside a number, as a blank
      {"1 2", "12"},             {"2.5.5", "2.5"},               {"1e3", "1000"},        {"1e-3", "-2"},
      // the sum: operands below 0.0001 count 0, four decimals, a tie to even
      {"0.00009+1", "1"},        {"1.00005", "1"},               {"1.00015", "1.0002"},  {"1/32", ".0312"},
      {"3/32", ".0938"},         {"-1.00005", "-1"},             {"0.00016-0.0001", ".0001"},
      {"!1/3*3", "1"},           {"1/3*1000000000000", "333333333333.33"},
      {"3/10*1000000000000", "300000000000"},
      // the range of the fixed point
      {"922337203685477.5807", "922337203685477.5807"}, {"922337203685477.5808", "!range"},
      {"-922337203685477.5808", "-922337203685477.5808"}, {"99999999*99999999", "!range"},
      // references
      {"[[C", "12.5"},           {"-[[C", "-12.5"},              {"[[F+1", "!range"},    {"[[I", kFormulaErrorText},
      {"[$F/3", "100"},          {"[#G*0.1", "100"},             {"[u+1", "1"},          {"[[", kFormulaErrorText},
      {"[[D", "0"},
      // full-width digits, signs and blanks read as their half-width forms
      {"１２＊（３－１）", "24"},   {"足場　一式", "足場 一式Err 未定義ﾃﾞｽ"},
      // a quotient below 1 is cut exactly; one of no end from 1 up, and a
      // root, are told only away from a tie
      {"1/3*1.5", ".5"},         {"10/3*3", "10"},               {"4^.5*1.000025", "?"}, {"4^.5*1.000026", "2.0001"},
  };
  for (const auto& c : cases) EXPECT_EQ(Said(EvaluateFormula(c.formula, Row())), c.said) << c.formula;
}

// The program-wide table: a name another formula may have set is not read
// by what the estimator tells; a full table refuses a new name; a name the
// table may hold is not told; 250 new names after one surely there fail.
TEST(SoakFormulas, TheVariableTable) {
  VariableKnowledge k;
  k.maybe = {"A", "B"};
  FormulaWorld w;
  w.vars = &k;
  EXPECT_EQ(Said(EvaluateFormula("A+1", w)), "?");
  EXPECT_EQ(Said(EvaluateFormula("A=1:A+1", w)), "2");
  EXPECT_EQ(Said(EvaluateFormula("A=A+1:A", w)), "?");  // the old value of a name the table may hold
  EXPECT_EQ(Said(EvaluateFormula("C=C+1:C", w)), "1");  // a new name reads 0 in its own expression
  EXPECT_EQ(Said(EvaluateFormula(FillingFormula())), "");   // into an empty table
  EXPECT_EQ(Said(EvaluateFormula(FillingFormula(), w)), "?");  // into a table that may hold a name
  k.inTable = {"B"};
  const FormulaAnswer filled = EvaluateFormula(FillingFormula(), w);
  EXPECT_EQ(Said(filled), "Err変数定義ﾊ250個ﾏﾃﾞ");
  EXPECT_TRUE(filled.filled);
  k.full = true;
  EXPECT_EQ(Said(EvaluateFormula("B=2:B*2", w)), "4");
  EXPECT_EQ(Said(EvaluateFormula("C=2:C*2", w)), "Err変数定義ﾊ250個ﾏﾃﾞ");
  EXPECT_EQ(Said(EvaluateFormula("A=2:A*2", w)), "?");
  EXPECT_EQ(AssignedNames("@A=1:B =2~:3:=4"), (std::vector<std::string>{"A", "B "}));
}

// The written formulas: every error of the evaluator (but the table's
// limit, which FillingFormula gives) comes up, along with values, and the
// estimator can tell nearly every answer.
TEST(SoakFormulas, WrittenFormulasReachEveryAnswer) {
  std::mt19937_64 rng(79);
  const auto rand = [&rng](int n) { return int(rng() % std::uint64_t(n)); };
  VariableKnowledge k;
  k.maybe.insert(GeneratedNames().begin(), GeneratedNames().end());
  std::map<std::string, int> seen;
  int unknown = 0, total = 0;
  for (const FormulaSite::Where where :
       {FormulaSite::Where::Cell, FormulaSite::Where::FormulaColumn, FormulaSite::Where::CalcBox}) {
    FormulaSite site;
    site.where = where;
    site.rowLetters = {'F'};
    site.parentLetters = {'F'};
    site.totalLetters = {'G'};
    site.noColumn = {'I', 'z'};
    site.width = where == FormulaSite::Where::FormulaColumn ? 30 : 0;
    site.vars = &k;
    for (int i = 0; i < 4000; ++i) {
      const std::string f = GenerateFormula(rand, site);
      const FormulaAnswer a = EvaluateFormula(f, Row());
      ++total;
      if (a.kind == FormulaAnswer::Kind::Unknown) ++unknown;
      std::string key = Said(a);
      if (a.kind == FormulaAnswer::Kind::Value) key = a.value.units % 10000 == 0 ? "whole" : "fraction";
      if (key.find("Err 未定義ﾃﾞｽ") != std::string::npos) key = "Err 未定義ﾃﾞｽ";
      if (key.rfind("Err ???", 0) == 0) key = "Err ???";
      ++seen[key];
    }
  }
  for (const char* want : {"whole", "fraction", "", "!range", "!", "Err()の数が違います", "Err) ﾊ ﾀﾞﾒ",
                           "Err初ﾒﾉ*/ﾊ ﾀﾞﾒ", "Err 未定義ﾃﾞｽ", "Err変数定義間違ｲ", "Err 式の設定ｴﾗｰ",
                           "＾記号は式の中で１ｹの仕様です", "LOG記号は式の中で１ｹの仕様です", kFormulaErrorText, "Err ???"})
    EXPECT_GT(seen[want], 0) << "never: " << want;
  EXPECT_LT(unknown * 40, total) << unknown << " of " << total << " cannot be told";
}

}  // namespace
}  // namespace kv::soak
