#pragma once
// The sheet in memory and its path, kept before a command that reads other
// sheets into the same storage, and given back when the command stops.
#include <array>
#include <string>

#include "state/sheet_state.h"

namespace kv {

struct SheetSnapshot {
  explicit SheetSnapshot(const SheetState& st)
      : rows(st.SheetRows),
        recNos(st.RowRecNos),
        used(st.UsedRows),
        level(st.CurrentLevel),
        total(st.SheetTotalRecord),
        objNo(st.SheetObjNo),
        parents(st.ParentRows),
        pathTotals(st.PathTotalRecords) {}
  void Restore(SheetState& st) const {
    st.SheetRows = rows;
    st.RowRecNos = recNos;
    st.UsedRows = used;
    st.CurrentLevel = level;
    st.SheetTotalRecord = total;
    st.SheetObjNo = objNo;
    st.ParentRows = parents;
    st.PathTotalRecords = pathTotals;
  }
  std::array<std::string, kMaxSheetRows + 2> rows;
  std::array<int, kMaxSheetRows + 2> recNos;
  int used;
  int level;
  std::string total;
  std::string objNo;
  std::array<std::string, 9> parents;
  std::array<std::string, 9> pathTotals;
};

}  // namespace kv
