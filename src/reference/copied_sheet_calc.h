#pragma once
// The computing of what a reference copy brings: a copied row is computed by
// the estimate's own row definitions, and every breakdown a copy of lower
// levels appends is computed bottom-up at its own level — its item rows, the
// totals of each breakdown below carried into the row that owns it, then the
// sheet's totals into its closing record — so that its parent row takes its
// total as recording the breakdown would give it. Nothing else is touched.
// Without a calculation engine (`st.calc` null) nothing is computed.
#include <string>
#include <string_view>
#include <vector>

#include "state/sheet_snapshot.h"

namespace kv {

struct ProgramState;

// Whether a copied row is computed: an item row that is not a memo row and
// holds something past its links (a blank row stays blank).
bool CopiedRowComputed(std::string_view row);

// The totals of a breakdown of `level` (`totals`, its closing record) carried
// into `row`, a row of level - 1 owned by `parent` (empty at level 1) in the
// sheet whose closing record is `closing`, as recording the breakdown
// carries them. Nothing for empty totals or without a calculation engine.
void CopiedTotalsCarry(ProgramState& st, int level, const std::string& totals, std::string& row,
                       const std::string& parent, const std::string& closing);

// The sheet in memory set aside while copied sheets are computed in its place
// (the calculation works on `SheetRows`), given back whole when it ends.
class SheetSetAside {
 public:
  explicit SheetSetAside(ProgramState& st);
  ~SheetSetAside();
  SheetSetAside(const SheetSetAside&) = delete;
  SheetSetAside& operator=(const SheetSetAside&) = delete;

 private:
  ProgramState& st_;
  SheetSnapshot kept_;
  bool noDisplay_;
};

// One copied sheet of `level` (its records in chain order, the closing record
// last when it has one) owned by the row `parent`: computed from the bottom
// up while a SheetSetAside holds the sheet in memory aside. Made, it has
// computed its item rows; then each breakdown's totals are carried into its
// row (Carry), then the sheet's totals are computed (Close).
class CopiedSheetCalc {
 public:
  CopiedSheetCalc(ProgramState& st, int level, std::vector<std::string>& records, std::string parent);
  // The totals of the breakdown of records[i] carried into it.
  void Carry(size_t i, const std::string& totals);
  // The sheet's totals computed into its closing record; that record (of a
  // chain without one, the closing record it would be read with), or empty
  // without a calculation engine.
  std::string Close();

 private:
  ProgramState& st_;
  int level_;
  std::vector<std::string>& records_;
  std::string parent_;
  bool closed_;
  std::string closing_;  // the sheet's closing record, as stored until Close
};

}  // namespace kv
