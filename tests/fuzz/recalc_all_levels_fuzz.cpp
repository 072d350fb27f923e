// Feeds arbitrary bytes to the recalculation of all levels as the level work
// files of a three-level estimate (on every level a name, an amount carried
// into the parent's amount, a quantity formula with its answer column, a
// price, and a second amount computed from quantity and price and summed).
// The first byte splits the rest among the three files. Whatever the files
// hold, the recalculation either succeeds or reports and leaves every file
// exactly as it was; it never reads past a file, follows a chain forever or
// writes half a record.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../../bench/quiet_ui.h"
#include "fuzz_program_folder.h"
#include "calc/calc_engine.h"
#include "calc/recalc_all_levels.h"
#include "state/column_defs.h"
#include "state/column_numbers.h"
#include "state/program_state.h"

namespace {

namespace stdfs = std::filesystem;

std::string Read(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Fixture {
  kv::bench::QuietUi ui;
  kv::ProgramState st{ui};
  kv::CalcEngine engine;

  Fixture() {
    kv::fuzz::UseTemporaryProgramFolder(st, "kvrecalc-fuzz");
    st.DataLen = 256;
    st.Imax = 200;
    st.LevelCount = 3;
    st.H_Link = "10";
    st.calc = &engine;
    for (int l = 1; l <= 8; ++l) {
      st.LevelExt[l] = ".Y" + std::to_string(l);
      st.ColCount[l] = 2;
      st.ColStart[l][1] = 20;
      st.ColWidth[l][1] = 10;
      st.ColType[l][1] = "C";
      st.ColStart[l][2] = 30;
      st.ColWidth[l][2] = 12;
      st.ColType[l][2] = "0";
      st.ColTotalKind[l][2] = "SUM";
      st.ColCarryDef[l][2] = "->[$B";
      const struct {
        const char* type;
        int start, width;
        const char* rowDef;
      } more[] = {{"S", 42, 12, ""}, {"A2", 54, 10, ""}, {"0", 64, 10, ""}, {"A", 74, 12, "[[D*[[E"}};
      int c = 2;
      for (const auto& m : more) {
        ++c;
        st.ColType[l][c] = m.type;
        st.ColStart[l][c] = m.start;
        st.ColWidth[l][c] = m.width;
        st.ColFormula[l][c] = m.rowDef;
      }
      st.ColTotalKind[l][6] = "SUM";
      st.ColCount[l] = c;
      st.FormatMasks[l] = kv::MakeColumnMasks(st, l);
    }
    if (!kv::SumColumnFind(st)) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture f;
  if (size < 1) return 0;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t a = rest.size() * (data[0] & 0x0F) / 16, b = a + (rest.size() - a) * (data[0] >> 4) / 16;
  const std::string files[3] = {rest.substr(0, a), rest.substr(a, b - a), rest.substr(b)};
  for (int l = 1; l <= 3; ++l)
    std::ofstream(f.st.WorkFileBase + f.st.LevelExt[l], std::ios::binary | std::ios::trunc) << files[l - 1];

  const bool done = kv::RecalcFromTopLevel(f.st, f.st.WorkFileBase);
  for (int l = 1; l <= 3; ++l) {
    const std::string now = Read(f.st.WorkFileBase + f.st.LevelExt[l]);
    if (!done && now != files[l - 1]) std::abort();
    // A file the recalculation rewrote holds whole records; one no chain
    // reached (a damaged level below an empty top level) is left as it was.
    if (done && now != files[l - 1] && now.size() % 256 != 0) std::abort();
  }
  return 0;
}
