/*
 * CalcEngine implements CalcServices by forwarding each call to the kv free function of the same
 * name, so storage and start-up reach the calculation through `st.calc`. Calls that bring no level
 * context of their own are given `CurrentLevelContext`: the level on screen, its parent row and
 * `SheetTotalRecord`. `RowFormulaCalc` computes with grid row 0 and no painting, while
 * `RowFormulaCalcAt` passes its grid row and paint flag through. The two column checks are
 * answered here from the loaded definitions.
 */
#include "calc/calc_engine.h"

#include "calc/edition_rows.h"
#include "calc/equipment/equipment_aggregation.h"
#include "calc/equipment/equipment_definitions.h"
#include "calc/equipment/equipment_recalc.h"
#include "calc/formula_evaluate.h"
#include "calc/formula_order.h"
#include "calc/level_calc.h"
#include "calc/recalc_all_levels.h"
#include "calc/row_calc.h"
#include "calc/row_definition_reads.h"
#include "calc/special_rows.h"
#include "calc/zoku_unit_round.h"
#include "state/program_state.h"

namespace kv {
namespace {

// The sheet on screen: `CurrentLevel`, its parent row and its closing record.
LevelContext CurrentLevelContext(const ProgramState& st) {
  const int level = st.CurrentLevel;
  // Only levels 2..8 have a parent row, read from `ParentRows[level - 1]` (level 3 reads index 2);
  // level 1 and any other level get an empty one.
  const bool hasParent = level >= 2 && level <= 8;
  return {level, hasParent ? std::string_view(st.ParentRows[static_cast<size_t>(level - 1)]) : std::string_view(),
          st.SheetTotalRecord};
}

}  // namespace

bool CalcEngine::RowFormulaOrderBuild(ProgramState& st, int level) { return kv::RowFormulaOrderBuild(st, level); }

bool CalcEngine::TotalFormulaOrderBuild(ProgramState& st, int level) {
  return kv::TotalFormulaOrderBuild(st, level);
}

void CalcEngine::LevelCalc(ProgramState& st, int level, std::string& closingRecord, int row, int usedRows) {
  kv::LevelCalc(st, level, closingRecord, row, usedRows);
}

void CalcEngine::RowFormulaCalc(ProgramState& st, const LevelContext& ctx, std::string& rowRecord, int changedCol) {
  // Grid row 0 with painting off: the record is computed in memory and nothing is painted.
  kv::RowFormulaCalc(st, ctx, 0, rowRecord, changedCol, false);
}

std::string CalcEngine::FormulaEvaluate(ProgramState& st, std::string_view record, std::string_view formula) {
  // The formula is read against the sheet on screen, so a formula naming the parent row or the
  // closing record sees those of `CurrentLevel`.
  return kv::FormulaEvaluate(st, CurrentLevelContext(st), record, formula);
}

bool CalcEngine::IsFormulaError(std::string_view result) { return kv::IsFormulaError(result); }

void CalcEngine::RowCalc(ProgramState& st, std::string& rowRecord) {
  kv::RowCalc(st, CurrentLevelContext(st), rowRecord);
}

void CalcEngine::RowFormulaCalcAt(ProgramState& st, int gridRow, std::string& rowRecord, int changedCol, bool paint) {
  kv::RowFormulaCalc(st, CurrentLevelContext(st), gridRow, rowRecord, changedCol, paint);
}

std::optional<std::uint64_t> CalcEngine::RowDefinitionsReading(ProgramState& st, int changedCol) {
  // The definitions are those of `CurrentLevel`, whatever sheet the caller works on.
  return kv::RowDefinitionsReading(st, st.CurrentLevel, changedCol);
}

void CalcEngine::RowDefinitionsCompute(ProgramState& st, std::string& rowRecord, std::uint64_t definitions) {
  kv::RowDefinitionsCompute(st, CurrentLevelContext(st), rowRecord, definitions);
}

void CalcEngine::LevelRecalcAndShow(ProgramState& st, std::string& totalRecord, int firstRow, int rowCount) {
  kv::LevelRecalcAndShow(st, totalRecord, firstRow, rowCount);
}

void CalcEngine::TotalRowsMask(ProgramState& st, int rowCount) { kv::TotalRowsMask(st, rowCount); }

bool CalcEngine::InsertSpecialRow(ProgramState& st, GridModel& grid, int index) {
  return kv::InsertSpecialRow(st, grid, index);
}

bool CalcEngine::ZokuPairUpdate(ProgramState& st, std::string& rowRecord, int level, int col, int row) {
  return kv::ZokuPairUpdate(st, rowRecord, level, col, row);
}

std::string CalcEngine::ZokuUnitRoundAt(ProgramState& st, std::string_view rowRecord, std::string value, int col,
                                        int level) {
  return kv::ZokuUnitRoundAt(st, rowRecord, std::move(value), col, level);
}

bool CalcEngine::IsSikiRuleColumn(ProgramState& st, int col) {
  // Outside `SystemKind` 1 no column is a rule's totals column.
  if (st.SystemKind != 1) return false;
  // Entries run from index 1 up to the smaller of `SikiCount` and `kMaxEquipEntries`; each rule
  // text is parsed again at every call, its totals column being the letter at its third byte.
  for (int i = 1; i <= st.SikiCount && i <= kMaxEquipEntries; ++i)
    if (SikiRuleParse(st.SikiRules[static_cast<size_t>(i)]).ruleCol == col) return true;
  return false;
}

bool CalcEngine::IsZokuUnitColumn(ProgramState& st, int col) {
  if (st.SystemKind != 1) return false;
  // The same bounds as the rule check, comparing the unit column of each pair in turn.
  for (int i = 1; i <= st.ZokuCount && i <= kMaxEquipEntries; ++i)
    if (st.ZokuUnitCols[static_cast<size_t>(i)] == col) return true;
  return false;
}

// The program state is not read: the answer depends on `workBase` alone.
bool CalcEngine::IsEquipmentSiwakeFile(ProgramState&, const std::string& workBase) {
  return kv::IsEquipmentSiwakeFile(workBase);
}

void CalcEngine::EditionRowsTell(ProgramState& st) { kv::EditionRowsTell(st); }

void CalcEngine::SbClearDefinitions(ProgramState& st) { kv::SbClearDefinitions(st); }

void CalcEngine::SbLoadDefinitions(ProgramState& st, const std::string& path) { kv::SbLoadDefinitions(st, path); }

void CalcEngine::RecalcFromTopLevel(ProgramState& st, const std::string& workBase) {
  kv::RecalcFromTopLevel(st, workBase);
}

void CalcEngine::RecalcEquipmentTotals(ProgramState& st, bool paint) { kv::RecalcEquipmentTotals(st, paint); }

}  // namespace kv
