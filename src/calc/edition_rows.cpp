#include "calc/edition_rows.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <system_error>

#include "calc/calc_cells.h"
#include "calc/kept_level_files.h"
#include "core/level_links.h"
#include "core/stored_number.h"
#include "platform/codepage.h"
#include "state/program_state.h"
#include "state/warn_msg_box.h"
#include "storage/level_chain.h"
#include "storage/level_files.h"
#include "storage/level_read.h"
#include "storage/row_record.h"

namespace kv {
namespace {

constexpr char kKindOld = 'K';         // older code of the tax and expense rows
constexpr char kKindOldExpense = '}';  // older code of the expense row
constexpr char kKindOverhead = 'Z';
constexpr char kKindConsumables = 'S';
constexpr size_t kRowsNamed = 10;
// How a row kind 3 passes over is named: it counts in no sum.
constexpr std::string_view kNotCounted = "（この版では合計に含めません）";

// The kind as the level reader leaves it.
char KindAsRead(const ProgramState& st, std::string_view rec) {
  const char kind = RecordByte(rec, kKindPos);
  if (kind == kKindOld) return st.SystemKind == 2 ? kKindTax : kKindExpense;
  if (kind == kKindOldExpense) return kKindExpense;
  return kind;
}

// Every sheet of a work set from the top sheet down, each level file read
// once into memory.
class EstimateWalk {
 public:
  EstimateWalk(ProgramState& st, const std::string& workBase)
      : st_(st), base_(workBase), hex_(IsHexBase(st.H_Link)), deepest_(std::clamp(st.LevelCount, 1, kMaxLevels)) {}

  std::vector<RowOutOfEdition> Run() {
    Sheet(1, 1, "");
    return std::move(found_);
  }

 private:
  const RecordSource* Source(int level) {
    Level& l = levels_[static_cast<size_t>(level)];
    if (!l.read) {
      l.read = true;
      std::error_code ec;
      if (ReadWholeFileInto(LevelFilePath(st_, base_, level), l.bytes, ec))
        l.source = std::make_unique<MemoryRecords>(l.bytes, st_.DataLen);
    }
    return l.source.get();
  }

  // The first line of a row's first column, as the user knows the row.
  std::string RowName(int level, std::string_view rec) const {
    std::string_view name = CellTrimmed(st_, rec, level, 1);
    name = name.substr(0, name.find_first_of("\r\n"));
    return FromSjis(name);
  }

  // The sheet of `level` from `first`, the breakdown of the row `owner`
  // names. Returns false once a sheet is found damaged: the walk ends there.
  bool Sheet(int level, int first, const std::string& owner) {
    const RecordSource* src = Source(level);
    if (src == nullptr) return true;
    SheetChain chain;
    if (ReadSheetChain(*src, level == 1, first, hex_, SheetRowLimit(st_) + 1, chain)) return false;
    int row = 0;
    for (const std::string& rec : chain.records) {
      if (RecordByte(rec, kKindPos) == kClosingKind) break;
      ++row;
      if (const char* name = RowEditionCannotCompute(st_, level, rec)) found_.push_back({level, owner, row, name});
      if (level >= deepest_) continue;
      const std::optional<int> below = ReadStoredLink(LinkField(rec, kChildPos), hex_);
      if (!below || *below < 1) continue;
      // A breakdown named twice is damage its readers tell; read once here.
      if (levels_[static_cast<size_t>(level + 1)].entered.Enter(*below)) continue;
      if (!Sheet(level + 1, *below, RowName(level, rec))) return false;
    }
    return true;
  }

  struct Level {
    bool read = false;
    std::string bytes;
    std::unique_ptr<MemoryRecords> source;  // null when the file is not there or cannot be read
    BreakdownsEntered entered;
  };
  ProgramState& st_;
  const std::string& base_;
  const bool hex_;
  const int deepest_;
  std::array<Level, kMaxLevels + 1> levels_;
  std::vector<RowOutOfEdition> found_;
};

}  // namespace

bool ExpenseRateHeld(const ProgramState& st, int level, std::string_view rec) {
  if (level < 1 || level > kMaxLevels) return false;
  const std::string_view rate = CellTrimmed(st, rec, level, st.FormulaColumn[static_cast<size_t>(level)]);
  return rate.size() >= 4 && (st.SystemKind != 1 || rate.starts_with("[@"));
}

bool ExpenseRateMarked(const ProgramState& st, int level, std::string_view rec) {
  if (level < 1 || level > kMaxLevels) return false;
  return CellTrimmed(st, rec, level, st.FormulaColumn[static_cast<size_t>(level)]).starts_with("[@");
}

const char* RowEditionCannotCompute(const ProgramState& st, int level, std::string_view rec) {
  if (st.SystemKind == 1) return nullptr;
  switch (KindAsRead(st, rec)) {
    case kKindOverhead:
      return "諸経費行";
    case kKindConsumables:
      return "消耗品雑材行";
    case kKindExpense:
      // Kind 3 passes expense rows over: they count in no sum.
      if (st.SystemKind == 3) {
        static const std::string name = "経費行" + std::string(kNotCounted);
        return name.c_str();
      }
      // A row marked "[@" with too short a rate is this edition's own,
      // passed over by its calculation.
      return ExpenseRateHeld(st, level, rec) || ExpenseRateMarked(st, level, rec) ? nullptr : "経費行";
    default:
      return nullptr;
  }
}

std::vector<RowOutOfEdition> RowsOutOfEdition(ProgramState& st, const std::string& workBase) {
  if (st.SystemKind == 1 || workBase.empty()) return {};
  return EstimateWalk(st, workBase).Run();
}

std::string EditionRowsText(const std::vector<RowOutOfEdition>& rows) {
  std::string text = "この見積には、この版では計算できない行があります。\n";
  for (size_t i = 0; i < rows.size() && i < kRowsNamed; ++i)
    text += "\n第" + std::to_string(rows[i].level) + "階層" +
            (rows[i].level > 1 ? "「" + rows[i].sheet + "」" : std::string()) + "の " + std::to_string(rows[i].row) +
            " 行目: " + rows[i].name;
  if (rows.size() > kRowsNamed) text += "\nほか " + std::to_string(rows.size() - kRowsNamed) + " 行";
  // The ending says of the sums what holds for the rows named: counted as
  // stored, or (the expense rows of kind 3) counted in none.
  const auto notCounted = [](const RowOutOfEdition& r) { return r.name.find(kNotCounted) != std::string::npos; };
  const bool someNotCounted = std::any_of(rows.begin(), rows.end(), notCounted);
  const bool someCounted = !std::all_of(rows.begin(), rows.end(), notCounted);
  if (!someNotCounted)
    text += "\n\nこれらの行の金額は計算し直さず、記録されたままで合計に含めます。\n";
  else if (!someCounted)
    text += "\n\nこれらの行の金額は計算し直さず、記録されたままにします。合計には含めません。\n";
  else
    text +=
        "\n\nこれらの行の金額は計算し直さず、記録されたままにします。"
        "「合計に含めません」とある行のほかは、記録された金額で合計に含めます。\n";
  text += "計算し直すには、設備版で開いてください。";
  return text;
}

void EditionRowsTell(ProgramState& st) {
  const std::vector<RowOutOfEdition> rows = RowsOutOfEdition(st, st.WorkFileBase);
  if (!rows.empty()) WarnMsgBox(st, EditionRowsText(rows));
}

}  // namespace kv
